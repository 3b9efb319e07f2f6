// The program text as qzdrxcli takes it, fuzzed and run the whole way: the
// arguments (settings, secrets blanked), the configuration file merged into
// the command text, the text split at ";" and every piece run through the
// command layer (its worker thread, the command area, the prompts answered
// from the input) on the small simulated machine. The layer and the library
// are set up once; the machine, the caches and the layer's kept state (the
// implicit target, the view) are reset between inputs.
//
// Input: a flags byte (bit 0: the configuration file exists; bit 1: produced
// files go to removable media), the arguments as words ended by NUL up to an
// empty word, the configuration file (16-bit length, then its bytes), then
// the lines the user types at the prompts.

#include "FuzzCommandLayer.h"
#include "FuzzMachine.h"
#include "FuzzSemaphores.h"

#include "cli/shell/CommandDriver.h"
#include "cli/shell/CommandLayer.h"
#include "cli/shell/ProgramOptions.h"
#include "cli/shell/Settings.h"
#include "cli/utils/StorageUTILS.h"
#include "core/ControllerLock.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <unistd.h>

namespace {

volatile std::size_t g_sink;
using fuzzing::check;

using fuzzing::Typist;

struct Setup {
    fuzzing::MachineRig rig{fuzzing::kSmallMachine, false};
    Typist typist;
    fuzzing::PrivateDirectory directory;
};

Setup& setup() {
    static Setup* made = [] {
        auto* s = new Setup;
        SetShellConsole(&s->typist);
        QZDRXCLI::sRemoteServerAddress.clear();
        ConnectAndInitialize(false, false, false, false, false, false);
        if (!DRXKCL_PRIVATE::IsCommandLayerReady()) std::abort();
        // The worker ends before the statics it waits on go away, as the
        // program ends it.
        std::atexit([] { DRXKCL_PRIVATE::ExitCommandLayer(); });
        return s;
    }();
    return *made;
}

std::vector<std::string> words(fuzzing::Input& in) {
    std::vector<std::string> out{"qzdrxcli"};
    while (!in.empty() && out.size() < 48) {
        std::string word = in.field();
        if (word.empty()) break;
        out.push_back(std::move(word));
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzzing::defaultFlags(argc, argv);
    setup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::Input in(data, size);
    auto& s = setup();
    const std::uint8_t flags = in.byte();
    const std::vector<std::string> arguments = words(in);
    const std::string configuration = in.text(true);
    s.typist.reset(in.restText());
    s.rig.reset();
    // Files a command saves land in a private directory, emptied after every
    // input.
    std::optional<fuzzing::InDirectory> here(std::in_place, s.directory);

    std::vector<std::vector<char>> storage;
    std::vector<char*> argv;
    for (const auto& word : arguments)
        storage.emplace_back(word.c_str(), word.c_str() + word.size() + 1);
    for (auto& word : storage)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    const bool exitOnError = QZDRXCLI::isExitOnError;
    ProgramOptions options = ReadProgramOptions(static_cast<int>(arguments.size()), argv.data());
    // Only a server this process started may be reached; the remote session
    // has its own harness.
    QZDRXCLI::sRemoteServerAddress.clear();

    int status = 0;
    if (!options.mopup && !options.configFile.empty()) {
        if (flags & 1) s.rig.machine().tree().addFile(options.configFile, configuration);
        status = ReadConfigFile(options.configFile, options.commandText);
    }
    if (!options.mopup && status == 0) {
        DRXKCL_PRIVATE::_enableExitOnError = QZDRXCLI::isExitOnError;
        s.rig.rediscover();
        const std::string& text = options.commandText;
        bool done = false;
        for (std::size_t start = 0, pieces = 0; !done && pieces < 16; ++pieces) {
            const std::size_t separator = text.find(';', start);
            const std::string piece =
                text.substr(start, separator == std::string::npos ? std::string::npos : separator - start);
            g_sink = static_cast<std::size_t>(RunCommandLine(piece, flags & 2, done));
            if (separator == std::string::npos) break;
            start = separator + 1;
        }
    }
    g_sink = s.typist.written();
    here.reset();

    // What the text set is the next input's no more.
    QZDRXCLI::isExitOnError = exitOnError;
    DRXKCL_PRIVATE::_enableExitOnError = exitOnError;
    DRXKCL_PRIVATE::m_sCmdTarget.clear();
    DRXKCL_PRIVATE::_view = false;
    DRXCOMMON::ReleaseAllControllerLocks();
    CError::m_nErrorCode = 0;
    CError::m_errorEncountered = false;
    s.directory.empty();
    return 0;
}
