#pragma once
// The bundled demo machine's model as the command-line program builds it:
// the library set up, then each controller re-enumerated as a selected
// master device.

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

#include <zlib.h>

#include <array>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace demomodel {

// The command-line program's set-up, then a full read of each controller.
class DemoModel {
public:
    explicit DemoModel(const std::string& extra = "")
        : m_machine(sim::Machine::fromText(sim::defaultMachineText() + extra)) {
        // The process keeps replies and rescan times across set-ups: start
        // each model as a fresh program would.
        setCommandCacheEnabled(false);
        resetAdapterCache();
        DRXKAL_PRIVATE::gLastRescanTime = 0;
        DRXKAL_PRIVATE::gMasterDeviceRefreshTimeTable.clear();
        m_fake.advance(std::chrono::seconds(100));
        DRXKAL::Initialize("qzdrxcli", false, false, false);
        root = m_state.m_DeviceManager.GetRoot();
        for (auto c = root->ChildrenBegin(); c != root->ChildrenEnd(); ++c) {
            Interface::RizededAra::DefaultReenumeratePredicate predicate(*c);
            (*c)->Reenumerate(predicate);
        }
    }

    // The set-up narrows the allowed controllers and switches the caches on:
    // later tests of this process start without them.
    ~DemoModel() {
        SetAllowedControllerDiscovery(AllowedControllerMask::kDisabled, {});
        setCommandCacheEnabled(false);
        setDeviceCacheDefault(false);
        resetAdapterCache();
    }

    sim::Machine& machine() { return *m_machine; }

    // Every device below the root by unique id.
    std::map<std::string, Core::DevicePtr> devices() {
        std::map<std::string, Core::DevicePtr> all;
        std::function<void(const Core::DevicePtr&)> walk = [&](const Core::DevicePtr& d) {
            for (auto c = d->ChildrenBegin(); c != d->ChildrenEnd(); ++c) {
                all[(*c)->GetUniqueId()] = *c;
                walk(*c);
            }
        };
        walk(root);
        return all;
    }

    Core::DevicePtr root;

private:
    std::unique_ptr<sim::Machine> m_machine;
    platform::ScopedPlatform m_scope{m_machine->platform()};
    testsupport::FakeClock m_fake;
    Common::ScopedClock m_clock{m_fake};
    DRXKAL_PRIVATE::KALGlobals m_state;
    DRXKAL_PRIVATE::ScopedKALGlobals m_globals{m_state};
};

// The controller id: CRC-32 over the 256-byte, zero-filled key "serial:location:PCI
// address:controller key" of the adapter's descriptor.
inline std::string controllerId() {
    const std::string key = "PSIMC0010A1B2C:UNKNOWN:00000B0000:/sys/devices/pci0000:00/0000:0b:00.0";
    std::array<unsigned char, 256> buffer{};
    std::memcpy(buffer.data(), key.data(), key.size());
    return "AC:" + std::to_string(crc32(0, buffer.data(), buffer.size()));
}

} // namespace demomodel
