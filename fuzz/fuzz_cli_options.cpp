// What qzdrxcli reads before its first command: the arguments, the
// configuration file merged into the command text (a file of the fake file
// system), and the base64 text of produced files. The first byte picks the
// reader.

#include "FuzzSupport.h"

#include "cli/shell/Base64.h"
#include "cli/shell/ProgramOptions.h"
#include "cli/shell/Settings.h"

#include <cstdio>

namespace {

volatile std::size_t g_sink;
using fuzzing::check;

void configFile(fuzzing::Input& in, sim::MemoryFileSystem& files) {
    std::string commandText = in.text(true);
    const std::uint8_t where = in.byte();
    const std::string path = where & 1 ? "/root/qzdrx.cfg" : "/home/user/pass word.cfg";
    if (!(where & 2)) files.addFile(path, in.restText());
    const int status = ReadConfigFile(path, commandText);
    check((status == 0) == !(where & 2));
    g_sink = commandText.size();
}

void arguments(fuzzing::Input& in) {
    std::vector<std::string> words{"qzdrxcli"};
    while (!in.empty() && words.size() < 64) words.push_back(in.field());
    std::vector<std::vector<char>> storage;
    std::vector<char*> argv;
    for (const auto& word : words) storage.emplace_back(word.c_str(), word.c_str() + word.size() + 1);
    for (auto& s : storage) argv.push_back(s.data());
    argv.push_back(nullptr);
    // The settings it sets are left as they are: reading never looks at them.
    const ProgramOptions options = ReadProgramOptions(static_cast<int>(words.size()), argv.data());
    // Only secrets are blanked in the argument vector, each in place.
    for (std::size_t i = 1; i < words.size(); ++i) {
        const std::string now = argv[i];
        if (now != words[i])
            check(IsSecretWord(words[i]) && now.size() == words[i].size() &&
                  now.find_first_not_of(' ') == std::string::npos);
    }
    g_sink = options.commandText.size() + options.configFile.size() + QZDRXCLI::sRemoteServerAddress.size();
}

void base64(fuzzing::Input& in) {
    const std::string text = in.text(true);
    g_sink = Base64Decode(text).size();
    const auto bytes = in.rest();
    const std::string encoded = Base64Encode(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    check(encoded.size() == (bytes.size() + 2) / 3 * 4);
    const std::string decoded = Base64Decode(encoded);
    check(decoded == std::string(bytes.begin(), bytes.end()));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The merge reports malformed lines on standard output.
    std::freopen("/dev/null", "w", stdout);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::Input in(data, size);
    fuzzing::FakeMachine machine(in);
    switch (in.byte() % 3) {
    case 0: configFile(in, machine.files); break;
    case 1: arguments(in); break;
    default: base64(in); break;
    }
    return 0;
}
