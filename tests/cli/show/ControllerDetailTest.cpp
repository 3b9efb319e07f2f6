// The detailed controller listing ("ctrl slot=N show detail") of simulated
// controllers, compared whole: the bundled demo machine, a machine with two
// controllers (one with a failed battery, one without cache or battery and
// with encryption under a remote key manager), and a controller in HBA mode.
// Every expected line follows from the topology given here and the display
// texts of the listing.

#include "cli/shell/CLIPrinter.h"
#include "cli/show/ShowOp.h"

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

#include "common/OutputStream.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using DevicePtr = Core::DevicePtr;

// The library set up on a simulated machine, every controller read in full
// as the command-line program reads a target before showing it.
class DetailRig {
public:
    explicit DetailRig(const std::string& topology) : m_machine(sim::Machine::fromText(topology, &m_error)) {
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
        for (auto c = m_root->ChildrenBegin(); c != m_root->ChildrenEnd(); ++c) {
            Interface::RizededAra::DefaultReenumeratePredicate predicate(*c);
            (*c)->Reenumerate(predicate);
        }
        m_machine->clearLog();
    }

    ~DetailRig() {
        SetAllowedControllerDiscovery(AllowedControllerMask::kDisabled, {});
        setCommandCacheEnabled(false);
        setDeviceCacheDefault(false);
        resetAdapterCache();
    }

    DevicePtr controller(const std::string& slot) {
        for (auto c = m_root->ChildrenBegin(); c != m_root->ChildrenEnd(); ++c)
            if ((*c)->GetValueAsString("ATTR_NAME_SLOT") == slot) return *c;
        ADD_FAILURE() << "no controller in slot " << slot;
        return DevicePtr();
    }

    // "show detail" over the controllers, in the order given, through one
    // operation as the command's per-target loop runs it.
    std::string showDetail(const std::vector<DevicePtr>& controllers) {
        Common::OutputStreamToBuffer out;
        CLIPrinter printer(&out);
        CShowOp op(true, printer, false, false, false, true, false, false, false, false, false);
        for (const DevicePtr& controller : controllers) {
            Common::shared_ptr<Core::DeviceOperation> operation;
            EXPECT_FALSE(op.Execute(controller, operation));
            EXPECT_TRUE(operation.isNull());
        }
        return out.getString();
    }

    // Commands that reached the simulated devices since the tree was read.
    std::size_t commandsSent() const { return m_machine->log().size(); }

private:
    std::string m_error;
    std::unique_ptr<sim::Machine> m_machine;
    std::unique_ptr<platform::ScopedPlatform> m_scope;
    testsupport::FakeClock m_fake;
    std::unique_ptr<Common::ScopedClock> m_clock;
    DRXKAL_PRIVATE::KALGlobals m_state;
    std::unique_ptr<DRXKAL_PRIVATE::ScopedKALGlobals> m_globals;
    DevicePtr m_root;
};

// The three temperature sensors every simulated controller with a cache
// module reports, below its power and serial lines.
const std::string kThreeSensors =
    "   Sensor ID: 0\n"
    "      Location: Inlet Ambient\n"
    "      Current Value: 24\n"
    "      Max Value Since Power On: 31\n"
    "   Sensor ID: 1\n"
    "      Location: ASIC\n"
    "      Current Value: 45\n"
    "      Max Value Since Power On: 52\n"
    "   Sensor ID: 2\n"
    "      Location: Cache\n"
    "      Current Value: 35\n"
    "      Max Value Since Power On: 41\n";

const std::string kNoBootVolumes =
    "   Primary Boot Volume: None\n"
    "   Secondary Boot Volume: None\n";

TEST(ControllerDetail, DemoControllerWholeListing) {
    DetailRig rig(sim::defaultMachineText());
    // Two logical drives bring the operating settings and the cache ratio;
    // an idle surface scan of 3 tenths of a second reads as no delay.
    const std::string expected =
        "Velar Array C310 in Slot 1\n"
        "   Bus Interface: PCI\n"
        "   Slot: 1\n"
        "   Serial Number: PSIMC0010A1B2C\n"
        "   Cache Serial Number: CMPSIMC0010A1B2C\n"
        "   Controller Status: OK\n"
        "   Hardware Revision: B\n"
        "   Firmware Version: 1.04-39\n"
        "   Rebuild Priority: Low\n"
        "   Expand Priority: Medium\n"
        "   Surface Scan Delay: 0 secs\n"
        "   Surface Scan Mode: Disabled\n"
        "   Parallel Surface Scan Supported: No\n"
        "   Monitor and Performance Delay: Disabled\n"
        "   Elevator Sort: Enabled\n"
        "   Degraded Performance Optimization: Disabled\n"
        "   Inconsistency Repair Policy: Disabled\n"
        "   Wait for Cache Room: Disabled\n"
        "   Post Prompt Timeout: 0 secs\n"
        "   Cache Board Present: True\n"
        "   Cache Status: OK\n"
        "   Cache Ratio: 10% Read / 90% Write\n"
        "   Drive Write Cache: Disabled\n"
        "   Total Cache Size: 2.0 GB\n"
        "   Total Cache Memory Available: 2.0 GB\n"
        "   No-Battery Write Cache: Disabled\n"
        "   Cache Backup Power Source: Batteries\n"
        "   Battery/Capacitor Count: 1\n"
        "   Battery/Capacitor Status: OK\n"
        "   SATA NCQ Supported: True\n"
        "   Controller Temperature (C): 45\n"
        "   Cache Module Temperature (C): 35\n"
        "   Number of Ports: 2 Internal only\n"
        "   Driver Name: qzva\n"
        "   Driver Version: 3.4.20\n"
        "   PCI Address (Domain:Bus:Device.Function): 0000:0B:00.0\n"
        "   Negotiated PCIe Data Rate: PCIe 3.0 x8 (7880 MB/s)\n"
        "   Controller Mode: RAID\n"
        "   Controller Mode Reboot: Not Required\n"
        "   Latency Scheduler Setting: Disabled\n"
        "   Current Power Mode: MaxPerformance\n"
        "   Host Serial Number: SIMCHASSIS01\n"
        "   Sanitize Erase Supported: False\n" +
        kThreeSensors + kNoBootVolumes;
    EXPECT_EQ(rig.showDetail({rig.controller("1")}), expected);
    EXPECT_EQ(rig.commandsSent(), 0u);
}

const char* const kTwoControllers =
    "machine name=twocontrollers\n"
    "controller slot=1 pci=0000:0b:00.0 id=1c5e:0a10 board=1c5e:103c driver=qzva driver-version=3.4.20 "
    "serial=PSIMTWO0001 firmware=1.04 build=39 model=\"C310\" mode=raid cache=2048 battery=failed encryption=yes "
    "ports=1I\n"
    "drive port=1I box=1 bay=1 vendor=VELAR model=SIM600SAS serial=SIMTWO1 firmware=VQA4 size=600GB "
    "interface=sas rpm=15000\n"
    "controller slot=3 pci=0001:82:00.1 id=1c5e:0a10 board=1c5e:103c driver=qzva driver-version=3.4.20 "
    "serial=PSIMTWO0003 firmware=2.10 build=0 model=\"C310\" mode=raid cache=0 battery=none encryption=remote "
    "ports=1I,2E\n"
    "drive port=1I box=1 bay=1 vendor=VELAR model=SIM600SAS serial=SIMTWO3 firmware=VQA4 size=600GB "
    "interface=sas rpm=15000\n";

TEST(ControllerDetail, TwoControllersEachListTheirOwnCacheBatteryAndEncryption) {
    DetailRig rig(kTwoControllers);
    // Slot 1: no logical drives (no operating settings, no cache ratio), a
    // failed battery pack, and encryption offered but not turned on.
    const std::string first =
        "Velar Array C310 in Slot 1\n"
        "   Bus Interface: PCI\n"
        "   Slot: 1\n"
        "   Serial Number: PSIMTWO0001\n"
        "   Cache Serial Number: CMPSIMTWO0001\n"
        "   Controller Status: OK\n"
        "   Hardware Revision: B\n"
        "   Firmware Version: 1.04-39\n"
        "   Wait for Cache Room: Disabled\n"
        "   Post Prompt Timeout: 0 secs\n"
        "   Cache Board Present: True\n"
        "   Cache Status: OK\n"
        "   Drive Write Cache: Disabled\n"
        "   Total Cache Size: 2.0 GB\n"
        "   Total Cache Memory Available: 2.0 GB\n"
        "   No-Battery Write Cache: Disabled\n"
        "   Cache Backup Power Source: Batteries\n"
        "   Battery/Capacitor Count: 1\n"
        "   Battery/Capacitor Status: Failed (Replace Batteries)\n"
        "   SATA NCQ Supported: True\n"
        "   Controller Temperature (C): 45\n"
        "   Cache Module Temperature (C): 35\n"
        "   Number of Ports: 1 Internal only\n"
        "   Encryption: Disabled\n"
        "   Express Local Encryption: False\n"
        "   Driver Name: qzva\n"
        "   Driver Version: 3.4.20\n"
        "   PCI Address (Domain:Bus:Device.Function): 0000:0B:00.0\n"
        "   Negotiated PCIe Data Rate: PCIe 3.0 x8 (7880 MB/s)\n"
        "   Controller Mode: RAID\n"
        "   Controller Mode Reboot: Not Required\n"
        "   Latency Scheduler Setting: Disabled\n"
        "   Current Power Mode: MaxPerformance\n"
        "   Host Serial Number: SIMCHASSIS01\n"
        "   Sanitize Erase Supported: False\n" +
        kThreeSensors + kNoBootVolumes;
    // Slot 3: no cache module (a memory size of 0 blocks, no cache lines,
    // no battery), no firmware build, one internal and one external port,
    // encryption on with the master key from a remote key manager, and a
    // PCI address in domain 1. No logical drive uses the controller
    // password, so its line ends after "Not Set".
    const std::string second =
        "Velar Array C310 in Slot 3\n"
        "   Bus Interface: PCI\n"
        "   Slot: 3\n"
        "   Serial Number: PSIMTWO0003\n"
        "   Controller Status: OK\n"
        "   Hardware Revision: B\n"
        "   Firmware Version: 2.10\n"
        "   Post Prompt Timeout: 0 secs\n"
        "   Cache Board Present: False\n"
        "   Drive Write Cache: Disabled\n"
        "   Total Cache Size: 0 MB\n"
        "   SATA NCQ Supported: True\n"
        "   Controller Temperature (C): 45\n"
        "   Number of Ports: 2 (1 Internal / 1 External )\n"
        "   Encryption: Enabled\n"
        "   Express Local Encryption: False\n"
        "   Encryption Login Status: Not Logged In\n"
        "   Encryption Allow Plaintext Volumes: Allow\n"
        "   Encryption Key Management Mode: Remote Key Management Mode\n"
        "   Encryption Supported: True\n"
        "   Encryption RTC SRAM Status: Passed\n"
        "   Encryption Master Key reset in Progress: False\n"
        "   Encryption Local Key Cache Enabled: True\n"
        "   Encryption Local Master Key Cache Retry Attempts: 3\n"
        "   Encryption Local Master Key Cache Retry Interval: 10\n"
        "   Encryption Crypto Officer Password: Set\n"
        "   Encryption User Password: Set\n"
        "   Encryption FW Locked for Update: Unlocked\n"
        "   Encryption Physical Drive Count: 0\n"
        "   Encryption Controller Password: Not Set\n"
        "   Encryption Initial Master Key Status: Obtained\n"
        "   Encryption Initial Master Key Reset Status: Not Applicable\n"
        "   Encryption Initial Master Key Controller Key Status: Obtained\n"
        "   Encryption Local Key Cache Supported: True\n"
        "   Encryption Local Key Cache Persistent: True\n"
        "   Encryption Controller Locked: Unlocked\n"
        "   Encryption Has Suspended Controller Password: False\n"
        "   Encryption Controller Password Unlock Attempts Remaining: 0\n"
        "   Encryption Logical Drive(s) Locked For Missing Controller Password: False\n"
        "   Encryption Password Recovery Parameters Set: True\n"
        "   Encryption Master Key: Set\n"
        "   Encryption Remote Mode Master Key Mismatch: False\n"
        "   Encryption/QZR SSD Velar Path Mixing Supported: False\n"
        "   Encryption/QZR VelarCache Mixing Supported: False\n"
        "   Encryption Skip Controller Password Enabled: False\n"
        "   PMS Running: False\n"
        "   Driver Name: qzva\n"
        "   Driver Version: 3.4.20\n"
        "   PCI Address (Domain:Bus:Device.Function): 0001:82:00.1\n"
        "   Negotiated PCIe Data Rate: PCIe 3.0 x8 (7880 MB/s)\n"
        "   Controller Mode: RAID\n"
        "   Controller Mode Reboot: Not Required\n"
        "   Latency Scheduler Setting: Disabled\n"
        "   Current Power Mode: MaxPerformance\n"
        "   Host Serial Number: SIMCHASSIS01\n"
        "   Sanitize Erase Supported: False\n"
        "   Sensor ID: 0\n"
        "      Location: Inlet Ambient\n"
        "      Current Value: 24\n"
        "      Max Value Since Power On: 31\n"
        "   Sensor ID: 1\n"
        "      Location: ASIC\n"
        "      Current Value: 45\n"
        "      Max Value Since Power On: 52\n" +
        kNoBootVolumes;
    EXPECT_EQ(rig.showDetail({rig.controller("1"), rig.controller("3")}), first + second);
    EXPECT_EQ(rig.commandsSent(), 0u);
}

TEST(ControllerDetail, ControllerInHbaModeLeavesOutRaidOnlyLinesAndEncryption) {
    DetailRig rig(
        "machine name=hbamode\n"
        "controller slot=2 pci=0000:21:00.0 id=1c5e:0a10 board=1c5e:103c driver=qzva driver-version=3.4.20 "
        "serial=PSIMHBA0001 firmware=1.04 build=39 model=\"C310\" mode=hba cache=2048 battery=charging "
        "encryption=yes ports=1I\n"
        "drive port=1I box=1 bay=1 vendor=VELAR model=SIM600SAS serial=SIMHBA1 firmware=VQA4 size=600GB "
        "interface=sas rpm=15000\n");
    // In HBA mode the controller reports no cache lines and no logical
    // drives; the settings that only apply outside HBA mode, the adapter
    // lines and the whole encryption section stay out, while the HBA mode
    // line appears.
    const std::string expected =
        "Velar Array C310 in Slot 2 (HBA Mode)\n"
        "   Bus Interface: PCI\n"
        "   Slot: 2\n"
        "   Serial Number: PSIMHBA0001\n"
        "   Cache Serial Number: CMPSIMHBA0001\n"
        "   Controller Status: OK\n"
        "   Hardware Revision: B\n"
        "   Firmware Version: 1.04-39\n"
        "   Controller Temperature (C): 45\n"
        "   Cache Module Temperature (C): 35\n"
        "   Number of Ports: 1 Internal only\n"
        "   Driver Name: qzva\n"
        "   Driver Version: 3.4.20\n"
        "   HBA Mode Enabled: True\n"
        "   PCI Address (Domain:Bus:Device.Function): 0000:21:00.0\n"
        "   Negotiated PCIe Data Rate: PCIe 3.0 x8 (7880 MB/s)\n"
        "   Controller Mode: HBA\n"
        "   Controller Mode Reboot: Not Required\n"
        "   Current Power Mode: MaxPerformance\n"
        "   Host Serial Number: SIMCHASSIS01\n" +
        kThreeSensors + kNoBootVolumes;
    EXPECT_EQ(rig.showDetail({rig.controller("2")}), expected);
}

TEST(ControllerDetail, HbaModePendingOnARaidControllerDropsTheRaidOnlyLinesAndAsksForAReboot) {
    DetailRig rig(sim::defaultMachineText());
    DevicePtr controller = rig.controller("1");
    controller->SetAttribute(
        Core::AttributePair("ATTR_NAME_HBA_MODE_ENABLED", Core::AttributeValue("ATTR_VALUE_HBA_MODE_ENABLED_TRUE")));
    const std::string expected =
        "Velar Array C310 in Slot 1\n"
        "   Bus Interface: PCI\n"
        "   Slot: 1\n"
        "   Serial Number: PSIMC0010A1B2C\n"
        "   Cache Serial Number: CMPSIMC0010A1B2C\n"
        "   Controller Status: OK\n"
        "   Hardware Revision: B\n"
        "   Firmware Version: 1.04-39\n"
        "   Rebuild Priority: Low\n"
        "   Expand Priority: Medium\n"
        "   Surface Scan Delay: 0 secs\n"
        "   Surface Scan Mode: Disabled\n"
        "   Parallel Surface Scan Supported: No\n"
        "   Monitor and Performance Delay: Disabled\n"
        "   Elevator Sort: Enabled\n"
        "   Degraded Performance Optimization: Disabled\n"
        "   Inconsistency Repair Policy: Disabled\n"
        "   Cache Board Present: True\n"
        "   Cache Status: OK\n"
        "   Cache Ratio: 10% Read / 90% Write\n"
        "   Total Cache Size: 2.0 GB\n"
        "   Total Cache Memory Available: 2.0 GB\n"
        "   Cache Backup Power Source: Batteries\n"
        "   Battery/Capacitor Count: 1\n"
        "   Battery/Capacitor Status: OK\n"
        "   Controller Temperature (C): 45\n"
        "   Cache Module Temperature (C): 35\n"
        "   Number of Ports: 2 Internal only\n"
        "   Driver Name: qzva\n"
        "   Driver Version: 3.4.20\n"
        "   HBA Mode Enabled: True\n"
        "   PCI Address (Domain:Bus:Device.Function): 0000:0B:00.0\n"
        "   Negotiated PCIe Data Rate: PCIe 3.0 x8 (7880 MB/s)\n"
        "   Controller Mode: RAID\n"
        "   Controller Mode Reboot: Required\n"
        "   Latency Scheduler Setting: Disabled\n"
        "   Current Power Mode: MaxPerformance\n"
        "   Host Serial Number: SIMCHASSIS01\n"
        "   Sanitize Erase Supported: False\n" +
        kThreeSensors + kNoBootVolumes;
    EXPECT_EQ(rig.showDetail({controller}), expected);
}

} // namespace
