#include "transport/cache/CachedScans.h"
#include "transport/identification/AllowedControllers.h"
#include "transport/scan/AdapterIterator.h"
#include "transport/scan/DeviceTables.h"
#include "transport/senders/ConcreteDevices.h"
#include "transport/senders/LinuxIoctl.h"

#include "FixtureSystem.h"

#include <gtest/gtest.h>

namespace {

const std::string kArray = "/sys/devices/pci0000:00/0000:0b:00.0";
const std::string kOtherArray = "/sys/devices/pci0000:00/0000:0c:00.0";

// Two array controllers whose generic nodes open, and a logical LUN report
// that names logical drive 3 on each.
struct ScanMachine : fixture::Machine {
    int sent = 0;

    ScanMachine() {
        setCommandCacheEnabled(false);
        resetAdapterCache();
        controller("0000:0b:00.0", "sg3");
        controller("0000:0c:00.0", "sg4");
        devices.nodes = {"/dev/sg3", "/dev/sg4"};
        devices.handler = [this](const std::string&, unsigned long request, void* argument) {
            if (request != LinuxIoctl::kTwcissPassthru) return -ENOTTY;
            ++sent;
            auto* p = static_cast<LinuxIoctl::TwcissPassthru*>(argument);
            auto* data = static_cast<std::uint8_t*>(p->buffer);
            if (p->bufferSize >= 8) data[3] = 24;
            if (p->bufferSize >= 32) data[8] = 3;
            return 0;
        };
    }
    ~ScanMachine() {
        setCommandCacheEnabled(false);
        resetAdapterCache();
    }

    void controller(const std::string& address, const std::string& sg) {
        fixture::pciDevice(files, address, "0x010400", "0x1c5e", "0x0a10", "0x1c5e", "0x1003", "qzva");
        std::string lun = "/sys/devices/pci0000:00/" + address + "/host0/target0:0:0/0:0:0:0";
        files.file(lun + "/type", "12\n");
        files.dir(lun + "/scsi_generic/" + sg);
    }

    int enumerations() { return files.reads["/sys/devices/pci0000:00/0000:0b:00.0/class"]; }
};

std::string controllerOf(const std::list<std::string>& list, std::size_t index) {
    return *std::next(list.begin(), static_cast<long>(index));
}

TEST(CachedScans, AdapterListsComeFromOneEnumerationWhileTheCacheIsOn) {
    ScanMachine m;
    StorageAdapterIterator first;
    ASSERT_EQ(first.m_ArrayControllers.size(), 2u);
    SetAllowedControllerDiscovery(AllowedControllerMask::kEnabled, {});
    StorageAdapterIterator masked;
    SetAllowedControllerDiscovery(AllowedControllerMask::kDisabled, {});
    EXPECT_TRUE(masked.m_ArrayControllers.empty());
    EXPECT_EQ(m.enumerations(), 2);
    EXPECT_FALSE(hasDeviceCache(controllerOf(first.m_ArrayControllers, 0)));

    setCommandCacheEnabled(true);
    setDeviceCacheDefault(true);
    StorageAdapterIterator cached;
    SetAllowedControllerDiscovery(AllowedControllerMask::kEnabled, {});
    StorageAdapterIterator stillCached;
    SetAllowedControllerDiscovery(AllowedControllerMask::kDisabled, {});
    EXPECT_EQ(m.enumerations(), 3);
    EXPECT_EQ(cached.m_ArrayControllers, first.m_ArrayControllers);
    EXPECT_EQ(stillCached.m_ArrayControllers, first.m_ArrayControllers);
    EXPECT_EQ(stillCached.m_OtherAdapters, first.m_OtherAdapters);
    EXPECT_TRUE(isDeviceCacheEnabled(controllerOf(cached.m_ArrayControllers, 0)));
    EXPECT_TRUE(isDeviceCacheEnabled(controllerOf(cached.m_ArrayControllers, 1)));

    // Off and on again: the entries are gone for good, the lists stay.
    setCommandCacheEnabled(false);
    setCommandCacheEnabled(true);
    StorageAdapterIterator afterwards;
    EXPECT_EQ(m.enumerations(), 3);
    EXPECT_FALSE(hasDeviceCache(controllerOf(afterwards.m_ArrayControllers, 0)));
}

TEST(CachedScans, ControllerScansRunOnceUntilSomethingIsWritten) {
    ScanMachine m;
    setCommandCacheEnabled(true);
    setDeviceCacheDefault(true);
    StorageAdapterIterator adapters;
    ASSERT_EQ(adapters.m_ArrayControllers.size(), 2u);
    ConcreteSCSIDevice one(controllerOf(adapters.m_ArrayControllers, 0));
    ConcreteSCSIDevice two(controllerOf(adapters.m_ArrayControllers, 1));
    m.sent = 0;

    Core::SysMod::LogicalDeviceTable first(one);
    int perDiscovery = m.sent;
    ASSERT_GT(perDiscovery, 0);
    ASSERT_EQ(first.m_LocalDrives.size(), 1u);
    // A number the controller did not report is made up, in this table only.
    auto made = first.Find(7);
    DescriptorFields fields;
    ParseDeviceDescriptor(made->second, fields);
    EXPECT_EQ(fields[Descriptor::kAddress], "BMIC:7");
    EXPECT_EQ(fields[Descriptor::kDeviceKind], "LOCAL_LOGICAL_DRIVE");
    EXPECT_EQ(first.Find(7)->second, made->second);
    EXPECT_EQ(m.sent, perDiscovery);

    Core::SysMod::LogicalDeviceTable second(one);
    EXPECT_EQ(m.sent, perDiscovery);
    EXPECT_EQ(second.m_LocalDrives.size(), 1u);
    Core::SysMod::LogicalDeviceTable other(two);
    EXPECT_EQ(m.sent, 2 * perDiscovery);

    // A write to the first controller: its next table asks again, the
    // second controller's does not.
    Interface::SysMod::Command::BMICRequest write{};
    write.direction = Interface::SysMod::Command::kDirectionOut;
    cachedSubmitBmic(controllerOf(adapters.m_ArrayControllers, 0), write, false, false);
    int afterWrite = m.sent;
    Core::SysMod::LogicalDeviceTable third(one);
    Core::SysMod::LogicalDeviceTable otherAgain(two);
    EXPECT_EQ(m.sent, afterWrite + perDiscovery);
}

TEST(CachedScans, TablesWithoutCacheAskEveryTime) {
    ScanMachine m;
    StorageAdapterIterator adapters;
    ConcreteSCSIDevice one(controllerOf(adapters.m_ArrayControllers, 0));
    Core::SysMod::LogicalDeviceTable first(one);
    int perDiscovery = m.sent;
    Core::SysMod::LogicalDeviceTable second(one);
    EXPECT_EQ(m.sent, 2 * perDiscovery);

    m.files.file("/etc/mtab", "");
    std::list<std::string> blocks;
    cachedScanBlockDevices(controllerOf(adapters.m_ArrayControllers, 0), blocks);
    cachedScanBlockDevices(controllerOf(adapters.m_ArrayControllers, 0), blocks);
    EXPECT_EQ(m.files.reads["/etc/mtab"], 2);
}

// With the scan kept, numbers and kinds are read from it in place and answer
// as a table of the controller would; a rediscovered number goes into a
// table of the reader's own, never into the kept scan.
TEST(DeviceTables, NumbersAndKindsReadTheKeptScanAsATableWould) {
    ScanMachine m;
    setCommandCacheEnabled(true);
    setDeviceCacheDefault(true);
    StorageAdapterIterator adapters;
    ConcreteSCSIDevice controller(controllerOf(adapters.m_ArrayControllers, 0));
    auto drive = [](const std::string& kind, const std::string& number) {
        DescriptorFields fields;
        fields[Descriptor::kDeviceKind] = kind;
        fields[Descriptor::kDeviceNumber] = number;
        return BuildDeviceDescriptor(fields);
    };
    PhysicalDeviceMap kept;
    kept[5].push_back(drive("EXPANDER", "4"));
    kept[0].push_back(drive("PHYSICAL_DRIVE", "4"));
    kept[0].push_back(drive("PHYSICAL_DRIVE", "9"));
    _CACHE_STATE* entry = findDeviceCache(controller.GetDescriptor());
    ASSERT_NE(entry, nullptr);
    entry->physicalDevices = kept;
    entry->physicalScanned = true;
    m.sent = 0;

    Core::SysMod::PhysicalDeviceTable table(controller);
    Core::SysMod::PhysicalDeviceNumbers numbers(controller);
    for (std::uint16_t n : {4, 9}) EXPECT_EQ(numbers.FindOrRediscover(n, 0), table.FindByNumber(n)) << n;
    EXPECT_EQ(numbers.FindOrRediscover(4, 0), drive("EXPANDER", "4"));   // the larger kind wins
    DescriptorFields fields;
    ParseDeviceDescriptor(numbers.FindOrRediscover(11, 0), fields);
    EXPECT_EQ(fields[Descriptor::kDeviceNumber], "11");
    EXPECT_EQ(fields[Descriptor::kAddress], "CISS:");
    EXPECT_EQ(numbers.FindOrRediscover(9, 0), drive("PHYSICAL_DRIVE", "9"));
    EXPECT_EQ(entry->physicalDevices[0].size(), 2u);

    using Descriptors = std::vector<std::string>;
    EXPECT_EQ(Core::SysMod::PhysicalDeviceTable::DescriptorsOf(controller, 5), Descriptors{drive("EXPANDER", "4")});
    EXPECT_EQ(Core::SysMod::PhysicalDeviceTable::DescriptorsOf(controller, 0),
              (Descriptors{drive("PHYSICAL_DRIVE", "4"), drive("PHYSICAL_DRIVE", "9")}));
    EXPECT_TRUE(Core::SysMod::PhysicalDeviceTable::DescriptorsOf(controller, 6).empty());
    EXPECT_EQ(m.sent, 0);

    // Without the cache every reader scans for itself, as a table does.
    setCommandCacheEnabled(false);
    Core::SysMod::PhysicalDeviceNumbers scanning(controller);
    const int perScan = m.sent;
    EXPECT_GT(perScan, 0);
    Core::SysMod::PhysicalDeviceTable::DescriptorsOf(controller, 5);
    EXPECT_EQ(m.sent, 2 * perScan);
}

TEST(DeviceTables, PhysicalDevicesByKindAndNumber) {
    ScanMachine m;
    StorageAdapterIterator adapters;
    ConcreteSCSIDevice controller(controllerOf(adapters.m_ArrayControllers, 0));
    Core::SysMod::PhysicalDeviceTable table(controller);
    table.m_DevicesByKind = PhysicalDeviceMap();
    auto drive = [](const std::string& kind, const std::string& number) {
        DescriptorFields fields;
        fields[Descriptor::kDeviceKind] = kind;
        fields[Descriptor::kDeviceNumber] = number;
        return BuildDeviceDescriptor(fields);
    };
    table.m_DevicesByKind[0].push_back(drive("PHYSICAL_DRIVE", "4"));
    table.m_DevicesByKind[5].push_back(drive("EXPANDER", "4"));
    table.m_DevicesByKind[0].push_back(drive("PHYSICAL_DRIVE", "9"));

    EXPECT_EQ(table.Contains(6), 0u);
    EXPECT_EQ(table.DescriptorsBegin(6), table.DescriptorsEnd(6));
    EXPECT_EQ(table.Contains(6), 0u);
    EXPECT_EQ(table.FindByNumber(4), drive("EXPANDER", "4"));   // the larger kind comes later and wins
    EXPECT_EQ(table.FindByNumber(9), drive("PHYSICAL_DRIVE", "9"));
    EXPECT_EQ(table.FindByNumber(11), "");

    std::string found = table.Rediscover(controller, 11, 0);
    DescriptorFields fields;
    ParseDeviceDescriptor(found, fields);
    EXPECT_EQ(fields[Descriptor::kAddress], "CISS:");
    EXPECT_EQ(fields[Descriptor::kDeviceNumber], "11");
    EXPECT_EQ(table.Contains(0), 3u);

    DescriptorFields hba;
    hba[Descriptor::kDeviceKind] = "CSMI_HBA";
    ConcreteSCSIDevice adapter(BuildDeviceDescriptor(hba));
    EXPECT_EQ(table.Rediscover(adapter, 12, 0), "");

    EXPECT_EQ(Core::SysMod::PhysicalDeviceTable::GetDeviceKind(drive("EXTERNAL_ARRAY_CONTROLLER", "1")), 8);
    DescriptorFields ciss, bmic;
    ciss[Descriptor::kAddress] = "CISS:0000004000000000";
    bmic[Descriptor::kAddress] = "BMIC:3";
    EXPECT_EQ(Core::SysMod::PhysicalDeviceTable::GetPort(BuildDeviceDescriptor(ciss)), 0);
    EXPECT_EQ(Core::SysMod::PhysicalDeviceTable::GetDeviceAddress(BuildDeviceDescriptor(bmic)), "");
}

} // namespace
