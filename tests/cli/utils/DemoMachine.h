#pragma once
// The library set up on a simulated machine as the command-line program sets
// it up (by default the bundled demo: one controller, RAID 5 array A on
// 1I:1:1-4 with the spare 1I:1:7, RAID 1 array B on 1I:1:5-6, unassigned
// 2I:1:1-2), each controller fully read; and a printer that writes into a
// text. The process-wide caches are reset before and after, as a fresh
// program would have them.

#include "cli/shell/CLIPrinter.h"
#include "common/OutputStream.h"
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

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace utilstest {

class TextStream : public Common::OutputStream {
public:
    void write(const char* data, const std::size_t& length) override { text.append(data, length); }
    std::string text;
};

// Every device below the root, depth first.
inline void forEachDevice(const Core::DevicePtr& device, const std::function<void(const Core::DevicePtr&)>& visit) {
    for (auto c = device->ChildrenBegin(); c != device->ChildrenEnd(); ++c) {
        visit(*c);
        forEachDevice(*c, visit);
    }
}

class SimModel {
public:
    explicit SimModel(const std::string& topology = sim::defaultMachineText())
        : m_machine(sim::Machine::fromText(topology, &m_error)) {
        EXPECT_TRUE(m_machine) << m_error;
        m_scope = std::make_unique<platform::ScopedPlatform>(m_machine->platform());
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
        controller = *root->ChildrenBegin();
    }

    ~SimModel() {
        SetAllowedControllerDiscovery(AllowedControllerMask::kDisabled, {});
        setCommandCacheEnabled(false);
        setDeviceCacheDefault(false);
        resetAdapterCache();
    }

    sim::Machine& machine() { return *m_machine; }

    // The first device of that type whose attributes hold every given pair.
    Core::DevicePtr find(const std::string& type, std::initializer_list<std::pair<const char*, const char*>> with = {}) {
        Core::DevicePtr found;
        forEachDevice(root, [&](const Core::DevicePtr& d) {
            if (found || !d->HasAttributeValue("ATTR_NAME_TYPE", type)) return;
            for (const auto& w : with)
                if (!d->HasAttributeValue(w.first, w.second)) return;
            found = d;
        });
        return found;
    }
    // A physical drive by port, box and bay.
    Core::DevicePtr drive(const char* port, const char* box, const char* bay) {
        return find("ATTR_VALUE_TYPE_PHYSICAL_DRIVE",
                    {{"ATTR_NAME_PORT", port}, {"ATTR_NAME_BOX", box}, {"ATTR_NAME_BAY", bay}});
    }
    Core::DevicePtr array(const char* label) { return find("ATTR_VALUE_TYPE_ARRAY", {{"ATTR_NAME_ARRAY_LABEL", label}}); }
    Core::DevicePtr logicalDrive(const char* number) {
        return find("ATTR_VALUE_TYPE_LOGICAL_DRIVE", {{"ATTR_NAME_DRIVE_NUMBER", number}});
    }

    Core::DevicePtr root;
    Core::DevicePtr controller;

private:
    std::string m_error;
    std::unique_ptr<sim::Machine> m_machine;
    std::unique_ptr<platform::ScopedPlatform> m_scope;
    testsupport::FakeClock m_fake;
    Common::ScopedClock m_clock{m_fake};
    DRXKAL_PRIVATE::KALGlobals m_state;
    DRXKAL_PRIVATE::ScopedKALGlobals m_globals{m_state};
};

// A short, facade-free description of a device for comparing lists.
inline std::string describe(const Core::DevicePtr& d) {
    const std::string type = d->GetValueAsString("ATTR_NAME_TYPE");
    if (type == "ATTR_VALUE_TYPE_ARRAY") return "array " + d->GetValueAsString("ATTR_NAME_ARRAY_LABEL");
    if (type == "ATTR_VALUE_TYPE_LOGICAL_DRIVE") return "ld " + d->GetValueAsString("ATTR_NAME_DRIVE_NUMBER");
    if (type == "ATTR_VALUE_TYPE_PHYSICAL_DRIVE")
        return "pd " + d->GetValueAsString("ATTR_NAME_PORT") + ":" + d->GetValueAsString("ATTR_NAME_BOX") + ":" +
               d->GetValueAsString("ATTR_NAME_BAY");
    return type;
}

} // namespace utilstest
