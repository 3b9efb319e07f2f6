#pragma once
// The show command on a simulated machine as the command worker runs it: the
// library set up on the machine, one look-up object and one printer into a
// string per command line, the look-up object published as the line's own.

#include "cli/interpreter/StorageCLI.h"
#include "cli/shell/CLIPrinter.h"
#include "cli/shell/CommandLayer.h"
#include "cli/utils/StorageUTILS.h"

#include "core/Device.h"
#include "core/DeviceFinder.h"
#include "registry/service/KAL.h"
#include "registry/service/KALGlobals.h"
#include "registry/service/PathFunctions.h"
#include "sim/Machine.h"
#include "support/FakeClock.h"
#include "transport/cache/CachedScans.h"
#include "transport/cache/CommandCache.h"
#include "transport/identification/AllowedControllers.h"
#include "transport/platform/Platform.h"

#include "common/OutputStream.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace showtest {

struct Run {
    std::string output;
    int code = 0;
};

class Rig {
public:
    explicit Rig(const std::string& topology) : m_machine(sim::Machine::fromText(topology, &m_error)) {
        EXPECT_TRUE(m_machine) << m_error;
        m_scope = std::make_unique<platform::ScopedPlatform>(m_machine->platform());
        m_clock = std::make_unique<Common::ScopedClock>(m_fake);
        m_globals = std::make_unique<DRXKAL_PRIVATE::ScopedKALGlobals>(m_state);
        setCommandCacheEnabled(false);
        resetAdapterCache();
        DRXKAL_PRIVATE::gLastRescanTime = 0;
        DRXKAL_PRIVATE::gMasterDeviceRefreshTimeTable.clear();
        m_fake.advance(std::chrono::seconds(100));
        DRXKAL::Initialize("qzdrxcli", false, false, false);
        root = m_state.m_DeviceManager.GetRoot();
    }

    ~Rig() {
        DRXKCL_PRIVATE::storUtils = Common::shared_ptr<StorageUTILS>();
        SetAllowedControllerDiscovery(AllowedControllerMask::kDisabled, {});
        setCommandCacheEnabled(false);
        setDeviceCacheDefault(false);
        resetAdapterCache();
    }

    // One command line through a fresh interpreter, as the command layer runs it.
    Run run(const std::string& line, bool physicalView = false) {
        Common::OutputStreamToBuffer out;
        CLIPrinter printer(&out);
        CError::m_nErrorCode = 0;
        DRXKCL_PRIVATE::storUtils = Common::shared_ptr<StorageUTILS>(new StorageUTILS(printer, false));
        {
            StorageCLI cli(printer, DRXKCL_PRIVATE::storUtils.get());
            cli.SetViewPhysical(physicalView);
            bool diagnostic = false;
            cli.Execute(line, diagnostic);
        }
        DRXKCL_PRIVATE::storUtils = Common::shared_ptr<StorageUTILS>();
        Run result;
        result.output = out.getString();
        result.code = CError::m_nErrorCode;
        return result;
    }

    // Devices of a type below the root, in tree order.
    std::vector<Core::DevicePtr> all(const char* type) {
        Core::DeviceList found;
        Core::DeviceFinder finder(root);
        finder.AddCriterion(Core::AttributePair("ATTR_NAME_TYPE", Core::AttributeValue(type)));
        finder.FindAll(found, Core::DeviceFinder::DOWN);
        return std::vector<Core::DevicePtr>(found.begin(), found.end());
    }

    sim::Machine& machine() { return *m_machine; }

    Core::DevicePtr root;

private:
    std::string m_error;
    std::unique_ptr<sim::Machine> m_machine;
    std::unique_ptr<platform::ScopedPlatform> m_scope;
    testsupport::FakeClock m_fake;
    std::unique_ptr<Common::ScopedClock> m_clock;
    DRXKAL_PRIVATE::KALGlobals m_state;
    std::unique_ptr<DRXKAL_PRIVATE::ScopedKALGlobals> m_globals;
};

inline void setText(const Core::DevicePtr& device, const char* name, const std::string& value) {
    device->SetAttribute(Core::AttributePair(name, Core::AttributeValue(value.c_str())));
}

// The error layout of the printer for a message that fits on one line.
inline std::string error(const std::string& message) { return "\nError: " + message + "\n\n"; }

} // namespace showtest
