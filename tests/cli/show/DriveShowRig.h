#pragma once
// The drive displays on a simulated machine: whole command lines through the
// interpreter, or one show operation over devices picked from the tree (for
// cases that need an attribute the machine cannot produce, set on the device
// after discovery).

#include "cli/interpreter/StorageCLI.h"
#include "cli/shell/CLIPrinter.h"
#include "cli/show/ShowOp.h"
#include "cli/utils/StorageUTILS.h"

#include "core/Device.h"
#include "core/DeviceFinder.h"
#include "discovery/DiscoverNonVelarArrayPhysicalDrive.h"
#include "registry/service/KAL.h"
#include "registry/service/KALGlobals.h"
#include "registry/service/PathFunctions.h"
#include "schema/Controllers.h"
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

namespace drvshow {

// Array A mirrored over bays 1 and 3 (bay 3 failed, the spare in bay 4
// rebuilding in its place, a quarter of the way from done), array B on bay 2
// alone, bay 5 unassigned.
inline constexpr char kRebuildMachine[] = R"(
machine name=rebuild
controller slot=3 pci=0000:0d:00.0 id=1c5e:0a10 board=1c5e:103c driver=qzva serial=PSIMSHOWC01 firmware=1.04 build=39 model="C310" cache=2048 ports=1I
enclosure port=1I box=1 bays=8 vendor=VELAR model="12G BACKPLANE" serial=SIMBP03001 firmware=1.20
drive port=1I box=1 bay=1-2 vendor=VELAR model=SIM600SAS serial=SIMR firmware=VQA4 size=600GB interface=sas rpm=15000
drive port=1I box=1 bay=3 vendor=VELAR model=SIM600SAS serial=SIMF firmware=VQA4 size=600GB interface=sas rpm=15000 status=failed
drive port=1I box=1 bay=4-5 vendor=VELAR model=SIM600SAS serial=SIMS firmware=VQA4 size=600GB interface=sas rpm=15000
array name=A drives=1I:1:1,1I:1:3 spares=1I:1:4
array name=B drives=1I:1:2
logicaldrive number=0 array=A raid=1 strip=256 label=mirror state=rebuilding left=292968750 rebuild=1I:1:4
logicaldrive number=1 array=B raid=0 strip=128 label=scratch
)";

inline std::string demoTopology() { return sim::defaultMachineText(); }

class ShowRig {
public:
    explicit ShowRig(const std::string& topology) : m_machine(sim::Machine::fromText(topology, &m_error)) {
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
        m_root = m_state.m_DeviceManager.GetRoot();
    }

    ~ShowRig() {
        SetAllowedControllerDiscovery(AllowedControllerMask::kDisabled, {});
        setCommandCacheEnabled(false);
        setDeviceCacheDefault(false);
        resetAdapterCache();
    }

    // One command line through a fresh interpreter; the output.
    std::string run(const std::string& line) {
        Common::OutputStreamToBuffer out;
        CLIPrinter printer(&out);
        CError::m_nErrorCode = 0;
        {
            StorageCLI cli(printer, nullptr);
            bool diagnostic = false;
            cli.Execute(line, diagnostic);
        }
        m_code = CError::m_nErrorCode;
        return out.getString();
    }
    int code() const { return m_code; }

    // Reads the whole tree below every adapter, the drives of host bus
    // adapters with their wear included.
    void discover() {
        Core::Device::ReenumeratePredicate everything;
        for (auto& controller : all("ATTR_VALUE_TYPE_ARRAY_CONTROLLER")) controller->Reenumerate(everything);
        for (auto& adapter : all("ATTR_VALUE_TYPE_HBA")) {
            adapter->Reenumerate(everything);
            Operations::DiscoverNonVelarArrayPhysicalDrive drives;
            drives.visit(static_cast<Schema::HostBusAdapter&>(*adapter));
            for (auto child = adapter->ChildrenBegin(); child != adapter->ChildrenEnd(); ++child)
                (*child)->Refresh();
        }
    }

    std::vector<Core::DevicePtr> all(const char* type, Core::DevicePtr below = Core::DevicePtr()) {
        Core::DeviceList found;
        Core::DeviceFinder finder(below ? below : m_root);
        finder.AddCriterion(Core::AttributePair("ATTR_NAME_TYPE", Core::AttributeValue(type)));
        finder.FindAll(found, Core::DeviceFinder::DOWN);
        return std::vector<Core::DevicePtr>(found.begin(), found.end());
    }

    // The physical drive at port:box:bay.
    Core::DevicePtr drive(const std::string& port, const std::string& box, const std::string& bay) {
        for (auto& d : all("ATTR_VALUE_TYPE_PHYSICAL_DRIVE"))
            if (d->GetValueAsString("ATTR_NAME_PORT") == port && d->GetValueAsString("ATTR_NAME_BOX") == box &&
                d->GetValueAsString("ATTR_NAME_BAY") == bay)
                return d;
        ADD_FAILURE() << "no drive " << port << ":" << box << ":" << bay;
        return Core::DevicePtr();
    }

    // The logical drive with the stored number (one less than shown).
    Core::DevicePtr logicalDrive(int number) {
        for (auto& d : all("ATTR_VALUE_TYPE_LOGICAL_DRIVE"))
            if (d->GetValueAsString("ATTR_NAME_DRIVE_NUMBER") == std::to_string(number)) return d;
        ADD_FAILURE() << "no logical drive " << number;
        return Core::DevicePtr();
    }

    sim::Machine& machine() { return *m_machine; }
    Core::DevicePtr root() { return m_root; }

private:
    std::string m_error;
    std::unique_ptr<sim::Machine> m_machine;
    std::unique_ptr<platform::ScopedPlatform> m_scope;
    testsupport::FakeClock m_fake;
    std::unique_ptr<Common::ScopedClock> m_clock;
    DRXKAL_PRIVATE::KALGlobals m_state;
    std::unique_ptr<DRXKAL_PRIVATE::ScopedKALGlobals> m_globals;
    Core::DevicePtr m_root;
    int m_code = 0;
};

// The flags of one show operation, as the show command's builders pass them.
struct Form {
    bool detail = false;
    bool configListing = false;
    bool physicalView = false;
    bool ssdInfo = false;
};

// One show operation over the devices, in order, printing into a string.
inline std::string show(const std::vector<Core::DevicePtr>& devices, Form form) {
    Common::OutputStreamToBuffer out;
    CLIPrinter printer(&out);
    CShowOp op(form.detail, printer, form.configListing, false, false, true, false, form.physicalView, form.ssdInfo,
               false, form.configListing);
    for (const auto& device : devices) op(device);
    return out.getString();
}

inline void setText(const Core::DevicePtr& device, const char* name, const std::string& value) {
    device->SetAttribute(Core::AttributePair(name, Core::AttributeValue(value.c_str())));
}

} // namespace drvshow
