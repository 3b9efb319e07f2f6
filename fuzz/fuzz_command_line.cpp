// A command line as qzdrxcli takes it, fuzzed, on the simulated demo machine
// (set up once for the process): the preprocessor's canonical form, the
// split into target and command words with the misplaced-word checks, the
// target's grammar and wildcards, the resolution of the target to devices,
// the drive lists of "drives=" and "spares=", and then the interpreter
// itself for the lines that only read (a line naming "target" or "rescan"
// is left to the steps before: those take configuration locks, which are
// named semaphores of the real system, or rebuild the whole tree).
//
// Input: a flags byte (bit 0: the whole line is also read as a drive list;
// bit 1: a quiet resolution; bit 2: the interpreter runs the line), then the
// line.

#include "FuzzSupport.h"
#include "support/ProgramModel.h"

#include "cli/console/CommandLinePreprocessor.h"
#include "cli/console/KeywordTables.h"
#include "cli/interpreter/DriveList.h"
#include "cli/interpreter/StorageCLI.h"
#include "cli/interpreter/TargetResolver.h"
#include "cli/shell/CLIPrinter.h"
#include "cli/utils/StorageUTILS.h"
#include "core/ControllerLock.h"

#include <algorithm>

namespace {

volatile std::size_t g_sink;
using fuzzing::check;

void driveLists(const std::string& line, bool wholeLine, CLIPrinter& printer) {
    if (wholeLine) g_sink = ParsePhysicalDriveList(line, &printer, true).size();
    for (const std::string& word : SplitCommandLine(line, false, ' ')) {
        const auto pieces = SplitAtSeparator(word, "=");
        if (pieces.first == "drives" || pieces.first == "spares")
            g_sink = ParsePhysicalDriveList(pieces.second, &printer, false).size();
    }
}

void words(const std::string& line, CLIPrinter& printer, bool quiet) {
    const std::vector<std::string> all = SplitCommandLine(line, false, ' ');
    const auto firstCommand = std::find_if(all.begin(), all.end(), IsCommandWord);
    const std::vector<std::string> target(all.begin(), firstCommand);
    const std::vector<std::string> command(firstCommand, all.end());
    g_sink = FindMisplacedWord(command).size() + FindSecondCommandWord(command).size() +
             FindRepeatedParameter(command).size() + TargetHasWildcard(line) + SplitWords(line).size();

    CTargetResolver resolver(printer);
    g_sink = resolver.CheckWildcards(target.begin(), target.end()) + resolver.ParseTarget(target.begin(), target.end());
    g_sink = static_cast<std::size_t>(CTargetResolver::FirstDeviceWord(target.begin(), target.end()) - target.begin());
    const ResolvedList none;
    resolver.Resolve(line, none.begin(), none.end(), quiet, false, "show");
    ResolvedList devices;
    resolver.GetResolvedDevices(devices);
    g_sink = devices.size() + resolver.GetArrayLabelFilter().size();
}

bool onlyReads(const std::string& line) {
    return !line.empty() && line != "exit" && line != "quit" && line.find("target") == std::string::npos &&
           line.find("rescan") == std::string::npos;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Kept for the life of the process: the library on the demo machine.
    static auto* model = new testsupport::ProgramModel(sim::defaultMachineText(), testsupport::ProgramModel::TopLevelOnly);
    g_sink = model->root ? 1 : 0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::Input in(data, size);
    const std::uint8_t flags = in.byte();
    const std::string typed = in.restText();
    CError::m_nErrorCode = 0;
    CError::m_shouldExitOnError = false;
    CError::m_errorEncountered = false;

    Common::OutputStreamToBuffer out;
    CLIPrinter printer(&out);
    g_sink = SplitCommandLine(typed, true, ' ').size();
    std::string line = PreprocessCommandLine(typed);
    line.erase(0, std::min(line.find_first_not_of(' '), line.size()));

    driveLists(line, flags & 1, printer);
    words(line, printer, flags & 2);
    if ((flags & 4) && onlyReads(line)) {
        StorageCLI cli(printer, nullptr);
        bool diagnostic = false;
        cli.Execute(line, diagnostic);
    }
    g_sink = out.size();

    // Reading a line never takes a configuration lock.
    if (!DRXCOMMON::gControllerLockInstances.empty()) {
        DRXCOMMON::ReleaseAllControllerLocks();
        check(false);
    }
    CError::m_nErrorCode = 0;
    return 0;
}
