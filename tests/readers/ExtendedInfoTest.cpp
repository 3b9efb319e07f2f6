// Wear and health logs of drives outside the array controllers, read from
// the simulated machine's SAS adapter and NVMe controller, and the wear rule
// on its own.

#include "core/KeelMod.h"
#include "core/ModRoot.h"
#include "core/Registry.h"
#include "discovery/DiscoverHostBusAdapter.h"
#include "discovery/DiscoverNonVelarArrayPhysicalDrive.h"
#include "readers/ReadExtendedInfo.h"
#include "registry/OperationSets.h"
#include "schema/Controllers.h"
#include "schema/Drives.h"
#include "schema/Enclosures.h"
#include "sim/Machine.h"
#include "transport/scan/DeviceDescriptor.h"
#include "transport/scan/DeviceTables.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace {

const char kMachine[] = R"(
machine name=wear
hba slot=3 pci=0000:21:00.0 id=1c5e:0b20 board=1c5e:0201 driver=mpt2sas model="SIM SAS HBA"
drive port=0 model=SIMSATA960 serial=SIMSA01 firmware=SSD1 size=960GB interface=sata rpm=0 hours=1000 used=50
drive port=1 model=SIM1TSATA serial=SIMSA02 firmware=HDD1 size=1TB interface=sata rpm=7200
drive port=2 model=SIM1200SAS vendor=VELAR serial=SIMSS03 firmware=S001 size=1200GB interface=sas rpm=0 hours=5000 used=12.34 cycles=77
drive port=3 model=SIM800SAS vendor=VELAR serial=SIMSS04 firmware=S001 size=800GB interface=sas rpm=0 hours=9000 used=99.5 trip=yes log-full=yes cycles=12
drive port=4 model=SIM480SATA serial=SIMSA05 firmware=SSD1 size=480GB interface=sata rpm=0 hours=0 used=7
hba slot=4 pci=0000:22:00.0 id=1c5e:0c10 board=1c5e:0301 driver=nvme model="SIM NVME"
drive model=SIMNV1600 serial=SIMNV01 firmware=WXYZ0131 size=1600GB interface=nvme rpm=0 hours=2000 used=3 temperature=37
)";

using Attributes = std::map<std::string, std::string>;
constexpr const char* kAbsent = "<absent>";

std::string attr(const Core::DevicePtr& device, const std::string& name) {
    return device->HasAttribute(name) ? device->GetValueAsString(name) : kAbsent;
}

void expectAttributes(const Core::DevicePtr& device, const Attributes& expected) {
    for (const auto& [name, value] : expected)
        EXPECT_EQ(attr(device, name), value) << name;
}

std::vector<Core::DevicePtr> children(const Core::DevicePtr& device) {
    return std::vector<Core::DevicePtr>(device->ChildrenBegin(), device->ChildrenEnd());
}

class WearLogs : public ::testing::Test {
protected:
    std::unique_ptr<sim::Machine> machine = sim::Machine::fromText(kMachine);
    platform::ScopedPlatform scope{machine->platform()};

    // Drives by serial number: the SATA ones and the NVMe one as their
    // adapters find them, the SAS ones through an enclosure's list.
    std::map<std::string, Core::DevicePtr> drives() {
        Core::DeviceFactory factory;
        Core::DevicePtr root = Core::Device::CloneTree(factory.GetRoot());
        Operations::DiscoverHostBusAdapter adapters;
        adapters.visit(static_cast<Schema::ModRoot&>(*root));
        Operations::DiscoverNonVelarArrayPhysicalDrive discover;
        std::map<std::string, Core::DevicePtr> found;
        for (auto& adapter : children(root)) {
            auto& hba = static_cast<Schema::HostBusAdapter&>(*adapter);
            discover.visit(hba);
            if (attr(adapter, "ATTR_NAME_ADAPTER_TYPE") == "ATTR_VALUE_ADAPTER_TYPE_GENERIC_HBA") {
                Core::DevicePtr enclosure(new Schema::StorageEnclosure(1, "SIMENC1", "5001C5E00000EEEE", 0));
                auto& box = static_cast<Schema::StorageEnclosure&>(*enclosure);
                for (const auto& block : Core::SysMod::BlockDeviceList(hba.GetDescriptor())) {
                    DescriptorFields fields;
                    ParseDeviceDescriptor(block, fields);
                    fields[Descriptor::kVolumeBusType] = "SCSI";
                    fields[Descriptor::kTransportKind] = "5";
                    box.m_descriptors.push_back(BuildDeviceDescriptor(fields));
                }
                discover.visit(box);
                for (auto& drive : children(enclosure))
                    if (attr(drive, "ATTR_NAME_INTERFACE").find("SAS") != std::string::npos)
                        found[attr(drive, "ATTR_NAME_SERIAL_NUMBER")] = drive;
            }
            for (auto& drive : children(adapter))
                found[attr(drive, "ATTR_NAME_SERIAL_NUMBER")] = drive;
        }
        return found;
    }

    static Core::OperationReturn read(const Core::DevicePtr& drive) {
        Operations::ReadExtendedInfo reader;
        return reader.visit(static_cast<Schema::NonVelarArrayPhysicalDrive&>(*drive));
    }
};

TEST_F(WearLogs, EachKindOfDrivePublishesItsLogs) {
    ASSERT_TRUE(machine);
    auto found = drives();
    struct Case {
        const char* serial;
        Attributes expected;
    };
    const Case cases[] = {
        {"SIMSS03",
         {{"ATTR_NAME_EXINFO_SUPPORTED_LOG_PAGE_LIST", "00 0d 2f 36 "},
          {"ATTR_NAME_EXINFO_SUPPORTED", "ATTR_VALUE_EXINFO_SUPPORTED_TRUE"},
          {"ATTR_NAME_EXINFO_POWER_ON_HOURS", "5000"},
          {"ATTR_NAME_EXINFO_SSD_UTILIZATION", "12.340000"},
          {"ATTR_NAME_EXINFO_LOG_FULL", "ATTR_VALUE_EXINFO_LOG_FULL_FALSE"},
          {"ATTR_NAME_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT",
           "ATTR_VALUE_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT_FALSE"},
          {"ATTR_NAME_EXINFO_POWER_CYCLES", "77"},
          // 87.66 / (12.34 / 5000 * 24) = 1479.9
          {"ATTR_NAME_EXINFO_SSD_REMAINING_DAYS_UNTIL_WEAROUT", "1479"},
          {"ATTR_NAME_EXINFO_HAS_56DAY_WARNING", "ATTR_VALUE_EXINFO_HAS_56DAY_WARNING_FALSE"},
          {"ATTR_NAME_EXINFO_HAS_UTILIZATION_WARNING", "ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_NONE"}}},
        // The endurance limit is reported: no estimate from this run.
        {"SIMSS04",
         {{"ATTR_NAME_EXINFO_SSD_UTILIZATION", "99.500000"},
          {"ATTR_NAME_EXINFO_LOG_FULL", "ATTR_VALUE_EXINFO_LOG_FULL_TRUE"},
          {"ATTR_NAME_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT",
           "ATTR_VALUE_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT_TRUE"},
          {"ATTR_NAME_EXINFO_POWER_CYCLES", "12"},
          {"ATTR_NAME_EXINFO_SSD_REMAINING_DAYS_UNTIL_WEAROUT", kAbsent},
          {"ATTR_NAME_EXINFO_HAS_56DAY_WARNING", kAbsent},
          {"ATTR_NAME_EXINFO_HAS_UTILIZATION_WARNING", kAbsent}}},
        {"SIMSA01",
         {{"ATTR_NAME_EXINFO_SUPPORTED_LOG_PAGE_LIST", "00 04 30 b6 "},
          {"ATTR_NAME_EXINFO_SUPPORTED", "ATTR_VALUE_EXINFO_SUPPORTED_TRUE"},
          {"ATTR_NAME_EXINFO_POWER_ON_HOURS", "1000"},
          {"ATTR_NAME_EXINFO_SSD_UTILIZATION", "50.000000"},
          // 50 / (50 / 1000 * 24) = 41.67
          {"ATTR_NAME_EXINFO_SSD_REMAINING_DAYS_UNTIL_WEAROUT", "41"},
          {"ATTR_NAME_EXINFO_HAS_56DAY_WARNING", "ATTR_VALUE_EXINFO_HAS_56DAY_WARNING_TRUE"},
          {"ATTR_NAME_EXINFO_HAS_UTILIZATION_WARNING", "ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_NONE"},
          {"ATTR_NAME_EXINFO_LOG_FULL", "ATTR_VALUE_EXINFO_LOG_FULL_FALSE"},
          {"ATTR_NAME_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT", kAbsent},
          {"ATTR_NAME_EXINFO_POWER_CYCLES", kAbsent}}},
        // No hours: the figures, but neither days nor warnings.
        {"SIMSA05",
         {{"ATTR_NAME_EXINFO_POWER_ON_HOURS", "0"},
          {"ATTR_NAME_EXINFO_SSD_UTILIZATION", "7.000000"},
          {"ATTR_NAME_EXINFO_SSD_REMAINING_DAYS_UNTIL_WEAROUT", kAbsent},
          {"ATTR_NAME_EXINFO_HAS_56DAY_WARNING", kAbsent},
          {"ATTR_NAME_EXINFO_HAS_UTILIZATION_WARNING", kAbsent}}},
        // A hard disk has no wear log.
        {"SIMSA02",
         {{"ATTR_NAME_EXINFO_SUPPORTED_LOG_PAGE_LIST", "00 04 30 "},
          {"ATTR_NAME_EXINFO_SUPPORTED", "ATTR_VALUE_EXINFO_SUPPORTED_FALSE"},
          {"ATTR_NAME_EXINFO_POWER_ON_HOURS", kAbsent}}},
        {"SIMNV01",
         {{"ATTR_NAME_EXINFO_SUPPORTED", "ATTR_VALUE_EXINFO_SUPPORTED_TRUE"},
          {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"},
          {"ATTR_NAME_WARNING_AVAILABLE_SPARE_SPACE_BELOW_THRESHOLD",
           "ATTR_VALUE_WARNING_AVAILABLE_SPARE_SPACE_BELOW_THRESHOLD_FALSE"},
          {"ATTR_NAME_WARNING_VOLATILE_MEMORY_BACKUP_DEVICE_FAILED",
           "ATTR_VALUE_WARNING_VOLATILE_MEMORY_BACKUP_DEVICE_FAILED_FALSE"},
          {"ATTR_NAME_CURRENT_TEMPERATURE", "37"},
          {"ATTR_NAME_EXINFO_SSD_UTILIZATION", "3"},
          {"ATTR_NAME_EXINFO_POWER_ON_HOURS", "2000"},
          // 97 / (3 / 2000 * 24) = 2694.4
          {"ATTR_NAME_EXINFO_SSD_REMAINING_DAYS_UNTIL_WEAROUT", "2694"},
          {"ATTR_NAME_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT",
           "ATTR_VALUE_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT_FALSE"},
          {"ATTR_NAME_EXINFO_SUPPORTED_LOG_PAGE_LIST", kAbsent}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.serial);
        ASSERT_TRUE(found.count(c.serial));
        const Core::DevicePtr& drive = found[c.serial];
        EXPECT_TRUE(read(drive).IsSuccess());
        expectAttributes(drive, c.expected);
    }
}

TEST_F(WearLogs, OnlySolidStateDrivesAreOffered) {
    ASSERT_TRUE(machine);
    auto found = drives();
    Operations::ReadExtendedInfo reader;
    auto filter = reader.pFilter();
    const std::map<std::string, bool> offered = {
        {"SIMSS03", true}, {"SIMSA01", true}, {"SIMNV01", true}, {"SIMSA02", false}};
    for (const auto& [serial, available] : offered) {
        SCOPED_TRACE(serial);
        Core::FilterReturn verdict = filter->Apply(found[serial]);
        EXPECT_EQ(verdict.IsAvailable(), available);
        if (!available) {
            EXPECT_EQ(verdict.GetValueAsString(
                          Interface::KeelMod::UnavailableOperationReason::ATTR_NAME_UNAVAILABLE_REASON),
                      "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE");
        }
    }
}

sim::FaultSpec fault(std::optional<std::uint8_t> scsi, std::optional<std::uint8_t> nvme, const char* target) {
    sim::FaultSpec f;
    f.scsiOpcode = scsi;
    f.nvmeOpcode = nvme;
    f.target = target;
    f.senseKey = 5;
    f.asc = 0x24;
    return f;
}

// A failing log leaves its attributes out; the reader still succeeds.
TEST_F(WearLogs, FailingLogsLeaveTheirAttributesOut) {
    ASSERT_TRUE(machine);
    auto found = drives();
    struct Case {
        const char* name;
        const char* serial;
        sim::FaultSpec fault;
        Attributes expected;
    };
    const Case cases[] = {
        {"log sense refused",
         "SIMSS03",
         fault(0x4D, std::nullopt, "serial:SIMSS03"),
         {{"ATTR_NAME_EXINFO_SUPPORTED_LOG_PAGE_LIST", kAbsent},
          {"ATTR_NAME_EXINFO_SUPPORTED", kAbsent},
          {"ATTR_NAME_EXINFO_POWER_CYCLES", kAbsent}}},
        {"read log refused",
         "SIMSA01",
         fault(0x85, std::nullopt, "serial:SIMSA01"),
         {{"ATTR_NAME_EXINFO_SUPPORTED_LOG_PAGE_LIST", kAbsent}, {"ATTR_NAME_EXINFO_SUPPORTED", kAbsent}}},
        // The health log fails: the SCSI view gives the pages and the temperature.
        {"health log refused",
         "SIMNV01",
         fault(std::nullopt, 0x02, "serial:SIMNV01"),
         {{"ATTR_NAME_EXINFO_SUPPORTED", "ATTR_VALUE_EXINFO_SUPPORTED_FALSE"},
          {"ATTR_NAME_EXINFO_SUPPORTED_LOG_PAGE_LIST", "00 0d 2f "},
          {"ATTR_NAME_CURRENT_TEMPERATURE", "37"},
          {"ATTR_NAME_EXINFO_POWER_ON_HOURS", kAbsent},
          {"ATTR_NAME_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT", kAbsent}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        machine->clearFaults();
        machine->injectFault(c.fault);
        Core::DevicePtr drive = found[c.serial];
        for (const auto& [name, value] : c.expected)
            drive->RemoveAttribute(name);
        EXPECT_TRUE(read(drive).IsSuccess());
        expectAttributes(drive, c.expected);
    }
}

// The NVMe critical-warning byte, percentage used and temperature.
TEST(NvmeHealth, FollowsTheCriticalWarningAndTheWear) {
    struct Case {
        const char* keys;
        Attributes expected;
    };
    const Case cases[] = {
        {"critical=0x10 used=10 temperature=0",
         {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"},
          {"ATTR_NAME_WARNING_VOLATILE_MEMORY_BACKUP_DEVICE_FAILED",
           "ATTR_VALUE_WARNING_VOLATILE_MEMORY_BACKUP_DEVICE_FAILED_TRUE"},
          {"ATTR_NAME_WARNING_DEVICE_RELIABILITY_DEGRADED",
           "ATTR_VALUE_WARNING_DEVICE_RELIABILITY_DEGRADED_FALSE"},
          {"ATTR_NAME_CURRENT_TEMPERATURE", kAbsent}}}, // 273 K
        {"critical=0x04 used=100",
         {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_PREDICTIVE_FAILURE"},
          {"ATTR_NAME_WARNING_DEVICE_RELIABILITY_DEGRADED",
           "ATTR_VALUE_WARNING_DEVICE_RELIABILITY_DEGRADED_TRUE"},
          {"ATTR_NAME_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT",
           "ATTR_VALUE_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT_TRUE"},
          {"ATTR_NAME_EXINFO_SSD_REMAINING_DAYS_UNTIL_WEAROUT", kAbsent},
          {"ATTR_NAME_EXINFO_HAS_56DAY_WARNING", kAbsent}}},
        {"critical=0x04 used=99",
         {{"ATTR_NAME_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT",
           "ATTR_VALUE_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT_FALSE"},
          {"ATTR_NAME_EXINFO_HAS_UTILIZATION_WARNING", "ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_2PERCENT"},
          {"ATTR_NAME_EXINFO_SSD_REMAINING_DAYS_UNTIL_WEAROUT", "0"}}}, // 1 / (99 / 2000 * 24)
        {"critical=0x01 used=0 hours=0",
         {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_PREDICTIVE_FAILURE"},
          {"ATTR_NAME_EXINFO_POWER_ON_HOURS", "0"},
          {"ATTR_NAME_EXINFO_SSD_UTILIZATION", "0"},
          {"ATTR_NAME_EXINFO_SSD_REMAINING_DAYS_UNTIL_WEAROUT", kAbsent},
          {"ATTR_NAME_EXINFO_HAS_56DAY_WARNING", "ATTR_VALUE_EXINFO_HAS_56DAY_WARNING_FALSE"},
          {"ATTR_NAME_EXINFO_HAS_UTILIZATION_WARNING", "ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_NONE"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        const std::string text =
            std::string("hba pci=0000:22:00.0 driver=nvme\n"
                        "drive model=SIMNV serial=SIMNV09 size=800GB interface=nvme rpm=0 hours=2000 ") +
            c.keys + "\n";
        std::string error;
        auto machine = sim::Machine::fromText(text, &error);
        ASSERT_TRUE(machine) << error;
        platform::ScopedPlatform scope(machine->platform());
        DescriptorFields nvme;
        nvme[Descriptor::kNode] = "/dev/nvme0";
        Core::DevicePtr reached(new Schema::NonVelarArrayPhysicalDrive("", BuildDeviceDescriptor(nvme)));
        reached->SetAttribute(
            Core::AttributePair("ATTR_NAME_INTERFACE", Core::AttributeValue("ATTR_VALUE_INTERFACE_NVME")));
        Operations::ReadExtendedInfo reader;
        EXPECT_TRUE(reader.visit(static_cast<Schema::NonVelarArrayPhysicalDrive&>(*reached)).IsSuccess());
        expectAttributes(reached, c.expected);
    }
}

// A full re-enumeration of the model root finds the adapters, their drives
// and the drives' logs.
TEST_F(WearLogs, ReenumerationFindsAdaptersDrivesAndLogs) {
    ASSERT_TRUE(machine);
    registerDiscoveryOperations();
    enableDiscoveryOperations();
    Core::DevicePtr root = Core::Device::CloneTree(Core::DeviceFactory().GetRoot());
    Core::Device::ReenumeratePredicate everything;
    root->Reenumerate(everything);
    std::map<std::string, Core::DevicePtr> found;
    // The adapters also carry the storage volumes of their block devices.
    for (auto& adapter : children(root))
        for (auto& drive : children(adapter))
            if (attr(drive, "ATTR_NAME_TYPE") == "ATTR_VALUE_TYPE_NON_VELARARRAY_PHYSICAL_DRIVE")
                found[attr(drive, "ATTR_NAME_SERIAL_NUMBER")] = drive;
    EXPECT_EQ(found.size(), 4u); // three SATA drives and the NVMe drive
    ASSERT_TRUE(found.count("SIMNV01"));
    EXPECT_EQ(attr(found["SIMNV01"], "ATTR_NAME_EXINFO_POWER_ON_HOURS"), "2000");
    ASSERT_TRUE(found.count("SIMSA01"));
    EXPECT_EQ(attr(found["SIMSA01"], "ATTR_NAME_EXINFO_SSD_REMAINING_DAYS_UNTIL_WEAROUT"), "41");
    // A hard disk is not offered the reader.
    ASSERT_TRUE(found.count("SIMSA02"));
    EXPECT_EQ(attr(found["SIMSA02"], "ATTR_NAME_EXINFO_SUPPORTED"), kAbsent);
}

// Behind an array controller only SAS and SATA SSDs are read here; an NVMe
// drive passes the filter but is left alone.
TEST(ControllerDrive, AnNvmeDriveIsVisitedWithoutCommands) {
    auto machine = sim::Machine::fromText("machine name=none\n");
    ASSERT_TRUE(machine);
    platform::ScopedPlatform scope(machine->platform());
    Core::DevicePtr drive(new Schema::PhysicalDrive("", 3, 0));
    drive->SetAttribute(
        Core::AttributePair("ATTR_NAME_INTERFACE", Core::AttributeValue("ATTR_VALUE_INTERFACE_NVME")));
    Operations::ReadExtendedInfo reader;
    EXPECT_TRUE(reader.pFilter()->Apply(drive).IsAvailable());
    EXPECT_TRUE(reader.visit(static_cast<Schema::PhysicalDrive&>(*drive)).IsSuccess());
    EXPECT_EQ(attr(drive, "ATTR_NAME_EXINFO_SUPPORTED"), kAbsent);
    EXPECT_TRUE(machine->log().empty());
}

// The wear rule: days until wear-out and the two warnings.
TEST(WearEstimate, FollowsTheUsedShareAndTheHours) {
    struct Case {
        double utilization, hours;
        const char* days;
        bool dayWarning;
        const char* utilizationWarning;
    };
    const Case cases[] = {
        {50, 1000, "41", true, "NONE"},
        {100, 5000, "0", true, "2PERCENT"},
        {120, 5000, "0", true, "2PERCENT"}, // counted as 100
        {0, 1000, nullptr, false, "NONE"},  // nothing used yet: no division
        {50, 0, nullptr, false, "NONE"},    // no hours: no division
        {95, 1000, "2", true, "5PERCENT"},  // 5 / (0.095 * 24)
        {98, 1000, "0", true, "2PERCENT"},
        {94.99, 100000, "219", false, "NONE"},
        {58, 1856, "56", true, "NONE"},    // exactly 56 days
        {58, 1856.5, "56", false, "NONE"}, // 56.015 days
        // Barely worn after many hours: the count is the largest one shown.
        {0.01, 1e12, "4294967295", false, "NONE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.utilization << "% after " << c.hours << " h");
        Core::DevicePtr drive(new Schema::NonVelarArrayPhysicalDrive("", ""));
        Operations::ReadExtendedInfo::PublishWearEstimate(*drive, c.utilization, c.hours);
        EXPECT_EQ(attr(drive, "ATTR_NAME_EXINFO_SSD_REMAINING_DAYS_UNTIL_WEAROUT"),
                  c.days ? c.days : kAbsent);
        EXPECT_EQ(attr(drive, "ATTR_NAME_EXINFO_HAS_56DAY_WARNING"),
                  c.dayWarning ? "ATTR_VALUE_EXINFO_HAS_56DAY_WARNING_TRUE"
                               : "ATTR_VALUE_EXINFO_HAS_56DAY_WARNING_FALSE");
        EXPECT_EQ(attr(drive, "ATTR_NAME_EXINFO_HAS_UTILIZATION_WARNING"),
                  std::string("ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_") + c.utilizationWarning);
    }
}

} // namespace
