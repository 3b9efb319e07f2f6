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

#include "FuzzCommandLayer.h"
#include "FuzzMachine.h"
#include "FuzzSemaphores.h"

#include "cli/utils/StorageUTILS.h"
#include "core/ControllerLock.h"

namespace {

volatile std::size_t g_sink;

void display(const char* typed) { g_sink = fuzzing::runDisplay(typed); }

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
