#pragma once
// The library set up on a simulated machine as the command-line program sets
// it up. The process keeps replies, rescan times and the allowed controllers
// across set-ups: they are reset before and after, so each model starts as a
// fresh program would and later tests of the process start without them.

#include "core/Device.h"
#include "registry/service/KAL.h"
#include "registry/service/KALGlobals.h"
#include "registry/service/PathFunctions.h"
#include "registry/service/ReenumeratePredicates.h"
#include "sim/Machine.h"
#include "support/FakeClock.h"
#include "transport/cache/CachedScans.h"
#include "transport/cache/CommandCache.h"
#include "transport/identification/AllowedControllers.h"
#include "transport/platform/Platform.h"

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>

namespace testsupport {

class ProgramModel {
public:
    enum Read { TopLevelOnly, ControllersRead };

    // topology: a whole machine text. ControllersRead re-enumerates each
    // controller as a selected master device, as the displays see it.
    // options: a state file or command log for the machine.
    explicit ProgramModel(const std::string& topology = sim::defaultMachineText(), Read read = ControllersRead,
                          const sim::MachineOptions& options = {})
        : m_machine(machineFrom(topology, options)) {
        setCommandCacheEnabled(false);
        resetAdapterCache();
        DRXKAL_PRIVATE::gLastRescanTime = 0;
        DRXKAL_PRIVATE::gMasterDeviceRefreshTimeTable.clear();
        m_fake.advance(std::chrono::seconds(100));
        DRXKAL::Initialize("qzdrxcli", false, false, false);
        root = m_state.m_DeviceManager.GetRoot();
        if (read == TopLevelOnly) return;
        for (auto c = root->ChildrenBegin(); c != root->ChildrenEnd(); ++c) {
            Interface::RizededAra::DefaultReenumeratePredicate predicate(*c);
            (*c)->Reenumerate(predicate);
        }
    }

    ~ProgramModel() {
        SetAllowedControllerDiscovery(AllowedControllerMask::kDisabled, {});
        setCommandCacheEnabled(false);
        setDeviceCacheDefault(false);
        resetAdapterCache();
    }

    ProgramModel(const ProgramModel&) = delete;
    ProgramModel& operator=(const ProgramModel&) = delete;

    sim::Machine& machine() { return *m_machine; }

    Core::DevicePtr root;

private:
    // A topology that does not read fails the test instead of crashing it.
    static std::unique_ptr<sim::Machine> machineFrom(const std::string& topology, const sim::MachineOptions& options) {
        std::string error;
        std::unique_ptr<sim::Machine> machine = sim::Machine::fromText(topology, &error, options);
        if (!machine) throw std::runtime_error("the topology does not read: " + error);
        return machine;
    }

    std::unique_ptr<sim::Machine> m_machine;
    platform::ScopedPlatform m_scope{m_machine->platform()};
    FakeClock m_fake;
    Common::ScopedClock m_clock{m_fake};
    DRXKAL_PRIVATE::KALGlobals m_state;
    DRXKAL_PRIVATE::ScopedKALGlobals m_globals{m_state};
};

} // namespace testsupport
