// The command grammar the console's typing aids offer: the words a line may
// begin with (and the context words), and for each context word the words
// that may follow it anywhere later in the line. A trailing "=" marks a
// parameter name, which completion writes as name=. This is what TAB and F1
// offer, not what the interpreter accepts.

#include "cli/console/CmdLineProcessor.h"

#include <string_view>

namespace {

constexpr std::string_view kTopLevelWords =
    "add all array clear clearencryptionconfig controller create ctrl delete diag enableencryption "
    "enc enclosure encode exit expresslocalencryption flash heal help import ld logicaldrive login "
    "logout migrate modify nonva pd physicaldrive quit recoverpassword reenablecache rekey remove "
    "removectrlpasswd rescan sep serialnumber= set setcache setctrlpasswd setmasterkey "
    "setmasterkeycache setpasswd setrecoveryparams show slot= splitmirror ssdinfo= ssdpd= "
    "ssdphysicaldrive target version";

struct Followers {
    std::string_view contexts;
    std::string_view words;
};

constexpr Followers kFollowers[] = {
    {"add", "drives= spares= sparetype="},
    {"all", "delete diag setcache show"},
    {"array", "add all create delete heal ld logicaldrive modify remove show splitmirror"},
    {"clear", "target"},
    {"clearencryptionconfig delete", "forced"},
    {"controller ctrl",
     "all create delete diag logicaldrive modify nonva physicaldrive serialnumber= slot="},
    {"create",
     "datald= drives= numberparitygroups= parityinitializationmethod= raid= sectors= size= "
     "ssdoverprovisioningoptimization= ssdvelarpath= stripsize= type= volatileencryptionkeys= "
     "writepolicy="},
    {"diag", "file= rip= xml="},
    {"enableencryption", "encryption= localkeymanagermode= masterkey= mixedvolumes= password="},
    {"enc enclosure", "all serialnumber= show sn="},
    {"encode", "preservedata="},
    {"flash", "file="},
    {"heal", "drives="},
    {"help",
     "add all array arrayaccelerator autoconfig bootcontroller bootvolume cacheratio clear "
     "clearconfigdata config configurationmode consolidatespace controller create ctrl "
     "degradedperformanceoptimization delete detail diag drives drivewritecache elevatorsort "
     "enableencryption enableeraseddrive enclosure encryption erase erasepattern exit expand "
     "expandpriority expresslocalencryption flash heal help keymanagerauthentication logicaldrive "
     "migrate mnpdelay modify nobatterywritecache nonva parityinitializationmethod physicaldrive "
     "postprompttimeout queuedepth quit raid raid1writebuffering readcache rebuildpriority reenable "
     "reenablecache remove rescan sep serialnumber set shorthand show size slot "
     "spareactivationmode spares ssdinfo ssdpd status stoperase stripsize "
     "surfaceanalysiseventnotify target type version volatileencryptionkeyaction "
     "volatileencryptionkeys waitforcacheroom"},
    {"import", "masterkey="},
    {"ld", "add all delete modify rekey show"},
    {"logicaldrive", "add all delete encode modify show"},
    {"login", "password= user="},
    {"modify",
     "arrayaccelerator= bootcontroller= bootvolume= cacheratio= clearconfigdata configurationmode= "
     "consolidatespace ctrlpasswdstate= ctrlpassword= degradedperformanceoptimization= disablepd "
     "drives= drivewritecache= duration= elevatorsort= enableeraseddrive encryption= erase "
     "erasepattern= expand expandpriority= forced fwlock= hbamode= instantsecureerase "
     "keymanagerauthentication= latency= led= localkeymanagermode= masterkey= mixedvolumes= "
     "mnpdelay= newarray= nobatterywritecache= parallelsurfacescancount= portmode= "
     "postprompttimeout= powermode= queuedepth= raid= raid1writebuffering= raidmode= readcache= "
     "rebuildpriority= reenable serialnumber= size= spareactivationmode= spares= sparetype= "
     "ssdvelarpath= stoperase stripsize= surfaceanalysiseventnotify= surfacescandelay= "
     "unlockvolumes unrestricted= volatileencryptionkeyaction= volatileencryptionkeys= "
     "waitforcacheroom= writepolicy="},
    {"nonva", "show"},
    {"pd physicaldrive ssdpd ssdphysicaldrive", "add all modify show"},
    {"recoverpassword", "answer= password="},
    {"remove", "drives= spares="},
    {"sep", "all modify show"},
    {"serialnumber slot",
     "array autoconfig create delete diag enclosure logicaldrive modify physicaldrive "
     "reenablecache sep setcache show ssdpd"},
    {"set", "exitonerror= target view="},
    {"setcache splitmirror", "action="},
    {"setctrlpasswd", "password="},
    {"setmasterkey", "masterkey= masterkeycache= retrycnt= retryinterval="},
    {"setmasterkeycache", "masterkeycache= retrycnt= retryinterval="},
    {"setpasswd", "password= spassword= suser= user="},
    {"setrecoveryparams", "answer= question="},
    {"show", "config detail exitonerror pdctrlinfo ssdinfo status target view"},
    {"ssdinfo", "detail summary"},
    {"target", "controller ctrl"},
};

// Calls `visit` with each blank-separated word of the list.
template <class Visit>
void forEachWord(std::string_view list, Visit visit) {
    while (!list.empty()) {
        const std::size_t blank = list.find(' ');
        const std::string_view word = list.substr(0, blank);
        if (!word.empty()) visit(word);
        if (blank == std::string_view::npos) break;
        list.remove_prefix(blank + 1);
    }
}

void addWord(CmdLineProcessor& editor, CmdTreeNode* parent, std::string_view word) {
    const bool parameter = word.back() == '=';
    const std::string name(parameter ? word.substr(0, word.size() - 1) : word);
    editor.AddTreeNode(parent, name.c_str(), !parameter, nullptr, nullptr, nullptr);
}

}  // namespace

namespace DRXKCL_PRIVATE {

void BuildCompletionTree() { FillCompletionTree(CurrentCommandLine); }

void FillCompletionTree(CmdLineProcessor& editor) {
    forEachWord(kTopLevelWords, [&](std::string_view word) { addWord(editor, nullptr, word); });
    for (const Followers& row : kFollowers) {
        forEachWord(row.contexts, [&](std::string_view context) {
            CmdTreeNode* parent = editor.FindTopLevelNode(std::string(context));
            forEachWord(row.words, [&](std::string_view word) { addWord(editor, parent, word); });
        });
    }
}

}  // namespace DRXKCL_PRIVATE
