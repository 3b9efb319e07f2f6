// Hostile device replies where they do their harm: the whole discovery of
// the small simulated machine (adapters, controllers, logical and physical
// drives, enclosures, host bus adapters, NVMe), every reader the displays
// start, and the displays themselves, with the replies of the requests the
// input names spoiled: data overwritten, cut or filled, SCSI status and
// sense, CISS command status, residual counts, NVMe status and result,
// failed opens and ioctls.
//
// Input: a byte picking the display, then the spoiling plan (see
// HostileDevices in FuzzMachine.h).

#include "FuzzMachine.h"
#include "FuzzSemaphores.h"

#include "cli/console/CommandLinePreprocessor.h"
#include "cli/interpreter/StorageCLI.h"
#include "cli/shell/CLIPrinter.h"
#include "cli/utils/StorageUTILS.h"
#include "common/OutputStream.h"
#include "core/ControllerLock.h"

namespace {

volatile std::size_t g_sink;

// A display as the command layer runs it: the typed words in their canonical
// form first.
void display(const char* typed) {
    std::string line = PreprocessCommandLine(typed);
    line.erase(0, std::min(line.find_first_not_of(' '), line.size()));
    Common::OutputStreamToBuffer out;
    CLIPrinter printer(&out);
    {
        StorageCLI cli(printer, nullptr);
        bool diagnostic = false;
        cli.Execute(line, diagnostic);
    }
    g_sink = out.size();
    if (std::getenv("DRX_FUZZ_VERBOSE")) std::fputs(out.getString().c_str(), stderr);
}

constexpr const char* kDisplays[] = {
    "ctrl all show config detail",
    "ctrl all show detail",
    "ctrl all show status",
    "ctrl all show config",
    "ctrl all show ssdinfo detail",
    "ctrl slot=1 pd all show detail",
    "ctrl slot=1 ld all show detail",
    "ctrl slot=1 enclosure all show detail",
    "ctrl slot=1 array all show detail",
    "ctrl all pd all show status",
    "ctrl nonva show ssdinfo",
    "ctrl slot=1 show erasepattern",
};

fuzzing::MachineRig& rig() {
    static auto* made = new fuzzing::MachineRig();
    return *made;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzzing::defaultFlags(argc, argv);
    rig();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::Input in(data, size);
    auto& r = rig();
    const std::uint8_t which = in.byte();
    r.reset();
    r.devices().plan(in);
    CError::m_nErrorCode = 0;
    CError::m_shouldExitOnError = false;
    CError::m_errorEncountered = false;

    r.rediscover();
    display(kDisplays[which % (sizeof kDisplays / sizeof kDisplays[0])]);
    DRXCOMMON::ReleaseAllControllerLocks();
    CError::m_nErrorCode = 0;
    return 0;
}
