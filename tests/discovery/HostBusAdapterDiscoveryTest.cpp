// Host bus adapters and the drives outside the array controllers, found on
// a simulated machine with a SAS adapter (SATA and SAS drives) and an NVMe
// controller.

#include "core/KeelMod.h"
#include "core/ModRoot.h"
#include "core/Registry.h"
#include "discovery/DiscoverHostBusAdapter.h"
#include "discovery/DiscoverNonVelarArrayPhysicalDrive.h"
#include "discovery/DriveIdentity.h"
#include "schema/Controllers.h"
#include "schema/Drives.h"
#include "schema/Enclosures.h"
#include "sim/Machine.h"
#include "transport/cache/CommandCache.h"
#include "transport/scan/DeviceDescriptor.h"
#include "transport/scan/DeviceTables.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace {

const char kMachine[] = R"(
machine name=adapters
hba slot=3 pci=0000:21:00.0 id=1c5e:0b20 board=1c5e:0201 driver=mpt2sas model="SIM SAS HBA"
drive port=0 model=SIMSATA960 serial=SIMSA01 firmware=ABCD1234 size=960GB interface=sata rpm=0 wwn=5001C5E012345678 hours=1000 used=50
drive port=1 model=SIM1TSATA serial=SIMSA02 firmware=HDD1 size=1TB interface=sata rpm=7200 wwn=5001C5E0AABBCC00
drive port=2 model=SIM1200SAS vendor=VELAR serial=SIMSS03 firmware=S001 size=1200GB interface=sas rpm=0 wwn=5001C5E011112220 hours=5000 used=12.34 cycles=77
hba slot=4 pci=0000:22:00.0 id=1c5e:0c10 board=1c5e:0301 driver=nvme model="SIM NVME"
drive model=SIMNV1600 serial=SIMNV01 firmware=WXYZ0131 size=1600GB interface=nvme rpm=0 wwn=00253800000000AB hours=2000 used=3 temperature=37
)";

std::string attr(const Core::DevicePtr& device, const char* name) {
    return device->HasAttribute(name) ? device->GetValueAsString(name) : "<absent>";
}

std::vector<Core::DevicePtr> children(const Core::DevicePtr& device) {
    return std::vector<Core::DevicePtr>(device->ChildrenBegin(), device->ChildrenEnd());
}

Core::DevicePtr newRoot() {
    Core::DeviceFactory factory;
    return Core::Device::CloneTree(factory.GetRoot());
}

void expectAttributes(const Core::DevicePtr& device, const std::map<std::string, std::string>& expected) {
    for (const auto& [name, value] : expected)
        EXPECT_EQ(attr(device, name.c_str()), value) << name;
}

class Adapters : public ::testing::Test {
protected:
    std::unique_ptr<sim::Machine> machine = sim::Machine::fromText(kMachine);
    platform::ScopedPlatform scope{machine->platform()};

    Core::DevicePtr discoverAdapters(const Core::DevicePtr& root) {
        Operations::DiscoverHostBusAdapter discover;
        EXPECT_TRUE(discover.visit(static_cast<Schema::ModRoot&>(*root)).IsSuccess());
        return root;
    }
    // The adapters with their drives, as re-enumeration finds them.
    Core::DevicePtr discoverAll() {
        Core::DevicePtr root = discoverAdapters(newRoot());
        Operations::DiscoverNonVelarArrayPhysicalDrive drives;
        for (auto& adapter : children(root))
            EXPECT_TRUE(drives.visit(static_cast<Schema::HostBusAdapter&>(*adapter)).IsSuccess());
        return root;
    }
    std::size_t commandCount(std::uint8_t opcode) const {
        std::size_t count = 0;
        for (const auto& entry : machine->log())
            if (!entry.cdb.empty() && entry.cdb[0] == opcode && entry.kind != "NVME") ++count;
        return count;
    }
};

TEST_F(Adapters, EachAdapterIsFoundOnceWithItsPciIdentityAndModelNames) {
    ASSERT_TRUE(machine);
    Core::DevicePtr root = discoverAdapters(newRoot());
    discoverAdapters(root); // again: the same adapters
    auto found = children(root);
    ASSERT_EQ(found.size(), 2u);
    // The NVMe list is walked before the other adapters.
    expectAttributes(found[0], {
                                   {"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_HBA"},
                                   {"ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_NVME"},
                                   {"ATTR_NAME_PCI_BUS", "34"},
                                   {"ATTR_NAME_SUBSYSTEM_ID", "475923201"},
                                   {"ATTR_NAME_SUBSYSTEM_ID_HEX", "1C5E0301"},
                                   {"ATTR_NAME_DEVICE_ID", "475925520"},
                                   {"ATTR_NAME_DEVICE_ID_HEX", "1C5E0C10"},
                                   {"ATTR_NAME_HBA_NAME", "ATTR_VALUE_HBA_NAME_QN100"},
                                   {"ATTR_NAME_MARKETING_NAME", "Velar QN100 NVMe Solid State Drive"},
                               });
    expectAttributes(found[1], {
                                   {"ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_GENERIC_HBA"},
                                   {"ATTR_NAME_BUS_TYPE", "ATTR_VALUE_BUS_TYPE_PCI"},
                                   {"ATTR_NAME_PCI_DOMAIN", "0"},
                                   {"ATTR_NAME_PCI_BUS", "33"},
                                   {"ATTR_NAME_PCI_DEVICE", "0"},
                                   {"ATTR_NAME_PCI_FUNCTION", "0"},
                                   {"ATTR_NAME_SLOT", "ATTR_VALUE_SLOT_UNKNOWN"},
                                   {"ATTR_NAME_SUBSYSTEM_ID", "475922945"},
                                   {"ATTR_NAME_DEVICE_ID_HEX", "1C5E0B20"},
                                   {"ATTR_NAME_HBA_NAME", "ATTR_VALUE_HBA_NAME_QB110"},
                                   {"ATTR_NAME_MARKETING_NAME", "Velar QB110 12Gb SAS Host Bus Adapter"},
                                   {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"},
                                   {"ATTR_NAME_FIRMWARE_VERSION", "<absent>"},
                               });
    EXPECT_EQ(found[1]->GetUniqueId(), "HBA:0_33_0_0");
}

// The descriptor fields that decide: PCI location (15), slot (5), kind
// (23), subsystem (1) and the operating system's model text (17).
TEST(HostBusAdapterIdentity, FollowsTheDescriptorFields) {
    struct Case {
        const char* location;
        const char* slot;
        const char* kind;
        const char* subsystem;
        const char* model;
        bool added;
        std::map<std::string, std::string> expected;
    };
    const Case cases[] = {
        {"0000050000",
         "S:3",
         "CSMI_HBA",
         "1C5E0203",
         "",
         true,
         {{"ATTR_NAME_PCI_DOMAIN", "0"},
          {"ATTR_NAME_PCI_BUS", "5"},
          {"ATTR_NAME_PCI_FUNCTION", "0"},
          {"ATTR_NAME_SLOT", "3"},
          {"ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_CSMI_HBA"},
          {"ATTR_NAME_HBA_NAME", "ATTR_VALUE_HBA_NAME_QB140"}}},
        {"FFFF05FF01",
         "UNKNOWN",
         "NVME_DEVICE",
         "12345678",
         "Other Maker NVMe",
         true,
         {{"ATTR_NAME_PCI_DOMAIN", "<absent>"},
          {"ATTR_NAME_PCI_BUS", "5"},
          {"ATTR_NAME_PCI_DEVICE", "<absent>"},
          {"ATTR_NAME_PCI_FUNCTION", "1"},
          {"ATTR_NAME_SLOT", "ATTR_VALUE_SLOT_UNKNOWN"},
          {"ATTR_NAME_SUBSYSTEM_ID", "305419896"},
          {"ATTR_NAME_SUBSYSTEM_ID_HEX", "12345678"},
          {"ATTR_NAME_HBA_NAME", "<absent>"},
          {"ATTR_NAME_MARKETING_NAME", "Other Maker NVMe"}}},
        {"0000050000",
         "X:3",
         "DUMB_HBA",
         "12345678",
         "",
         true,
         {{"ATTR_NAME_SLOT", "ATTR_VALUE_SLOT_UNKNOWN"},
          {"ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_GENERIC_HBA"},
          {"ATTR_NAME_MARKETING_NAME", "Host Bus Adapter"}}},
        {"0000050000",
         "S:",
         "DUMB_HBA",
         "1C5E0201",
         "Ignored",
         true,
         {{"ATTR_NAME_SLOT", "<absent>"},
          {"ATTR_NAME_MARKETING_NAME", "Velar QB110 12Gb SAS Host Bus Adapter"}}},
        {"000005000", "S:3", "DUMB_HBA", "1C5E0201", "", false, {}},
        {"00000500000", "S:3", "DUMB_HBA", "1C5E0201", "", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.location) + " " + c.slot + " " + c.kind);
        DescriptorFields fields;
        fields[Descriptor::kPciLocation] = c.location;
        fields[Descriptor::kSlot] = c.slot;
        fields[Descriptor::kDeviceKind] = c.kind;
        fields[Descriptor::kPciSubsystem] = c.subsystem;
        fields[Descriptor::kPciIdentity] = "1C5E0B20";
        fields[Descriptor::kMarketingName] = c.model;
        const std::string descriptor = BuildDeviceDescriptor(fields);
        Core::DevicePtr adapter(new Schema::HostBusAdapter(descriptor));
        EXPECT_EQ(HostBusAdapterDiscovery::IdentifyHostBusAdapter(*adapter, descriptor), c.added);
        expectAttributes(adapter, c.expected);
    }
}

TEST_F(Adapters, DrivesAreFoundOnceUnderTheirAdapterWithTheirIdentity) {
    ASSERT_TRUE(machine);
    Core::DevicePtr root = discoverAll();
    // A second pass finds the same drives: each stays one child.
    Operations::DiscoverNonVelarArrayPhysicalDrive drives;
    for (auto& adapter : children(root))
        drives.visit(static_cast<Schema::HostBusAdapter&>(*adapter));
    auto adapters = children(root);
    ASSERT_EQ(adapters.size(), 2u);

    auto nvme = children(adapters[0]);
    ASSERT_EQ(nvme.size(), 1u);
    EXPECT_EQ(nvme[0]->GetUniqueId(), "NONVAPD:SIMNV01");
    expectAttributes(nvme[0], {
                                  {"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_NON_VELARARRAY_PHYSICAL_DRIVE"},
                                  {"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_NVME"},
                                  {"ATTR_NAME_SERIAL_NUMBER", "SIMNV01"},
                                  {"ATTR_NAME_DRIVE_MODEL", "SIMNV1600"},
                                  {"ATTR_NAME_FIRMWARE_REVISION", "0131"},
                                  {"ATTR_NAME_TOTAL_BLOCKS", "3125000000"},
                                  {"ATTR_NAME_WWID", "<absent>"},
                              });

    // The SAS drive refuses the ATA pass-through that a generic adapter's
    // disks are identified with, so only the two SATA drives stay.
    auto sata = children(adapters[1]);
    ASSERT_EQ(sata.size(), 2u);
    EXPECT_EQ(sata[0]->GetUniqueId(), "NONVAPD:5001C5E012345678");
    expectAttributes(sata[0], {
                                  {"ATTR_NAME_WWID", "5001C5E012345678"},
                                  {"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SATA_SSD"},
                                  {"ATTR_NAME_DRIVE_MODEL", "SIMSATA960"},
                                  {"ATTR_NAME_SERIAL_NUMBER", "SIMSA01"},
                                  {"ATTR_NAME_FIRMWARE_REVISION", "1234"},
                                  {"ATTR_NAME_TOTAL_BLOCKS", "1875000000"},
                              });
    EXPECT_EQ(sata[1]->GetUniqueId(), "NONVAPD:5001C5E0AABBCC00");
    expectAttributes(sata[1], {
                                  {"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SATA"},
                                  {"ATTR_NAME_FIRMWARE_REVISION", "HDD1"},
                                  {"ATTR_NAME_TOTAL_BLOCKS", "1953125000"},
                              });
}

// A storage enclosure behind a CSMI adapter hands over the descriptors of
// its drives; the SAS drive is identified by SCSI commands through them.
TEST_F(Adapters, AnEnclosuresDrivesAreIdentifiedBySCSI) {
    ASSERT_TRUE(machine);
    Core::DevicePtr root = discoverAdapters(newRoot());
    auto adapters = children(root);
    ASSERT_EQ(adapters.size(), 2u);
    Core::SysMod::BlockDeviceList blocks(static_cast<Schema::HostBusAdapter&>(*adapters[1]).GetDescriptor());
    ASSERT_EQ(blocks.size(), 3u);
    Core::DevicePtr held(new Schema::StorageEnclosure(1, "SIMENC1", "5001C5E00000EEEE", 0));
    auto& box = static_cast<Schema::StorageEnclosure&>(*held);
    std::string last;
    for (const auto& block : blocks) {
        DescriptorFields fields;
        ParseDeviceDescriptor(block, fields);
        fields[Descriptor::kVolumeBusType] = "SCSI";
        fields[Descriptor::kTransportKind] = "5"; // reached through the SCSI generic node
        last = BuildDeviceDescriptor(fields);
        box.m_descriptors.push_back(last);
    }
    box.m_descriptors.push_back(last); // listed twice: still one drive

    Operations::DiscoverNonVelarArrayPhysicalDrive drives;
    EXPECT_TRUE(drives.visit(box).IsSuccess());
    auto found = children(held);
    ASSERT_EQ(found.size(), 3u);
    // The target port's NAA designator follows the logical unit's and wins.
    const Core::DevicePtr& sas = found[2];
    EXPECT_EQ(sas->GetUniqueId(), "NONVAPD:5001C5E011112221");
    expectAttributes(sas, {
                              {"ATTR_NAME_WWID", "5001C5E011112221"},
                              {"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SAS_SSD"},
                              {"ATTR_NAME_DRIVE_MODEL", "VELAR   SIM1200SAS"},
                              {"ATTR_NAME_SERIAL_NUMBER", "SIMSS03"},
                              {"ATTR_NAME_FIRMWARE_REVISION", "S001"},
                              {"ATTR_NAME_TOTAL_BLOCKS", "2343750000"},
                          });
    // SATA drives behind the translation layer list the ATA information page.
    expectAttributes(found[0], {{"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SATA_SSD"}});
    expectAttributes(found[1], {{"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SATA"}});
    // The rotation rate comes from page 0xB1, so MODE SENSE is never sent.
    EXPECT_EQ(commandCount(0x5A), 0u);
}

// On a CSMI adapter the physical device table decides: drives behind an
// expander that carries an enclosure processor are the enclosure's; drives
// on a port, behind a bare expander or behind a non-expander stay the
// adapter's. The table is served from the adapter's scan cache, with the
// drives' descriptors reaching the simulated disks.
TEST_F(Adapters, ACsmiAdapterLeavesEnclosureDrivesToTheEnclosure) {
    ASSERT_TRUE(machine);
    Core::DevicePtr root = discoverAdapters(newRoot());
    auto& sasAdapter = static_cast<Schema::HostBusAdapter&>(*children(root)[1]);
    Core::SysMod::BlockDeviceList blocks(sasAdapter.GetDescriptor());
    ASSERT_EQ(blocks.size(), 3u);
    std::vector<std::string> disks(blocks.begin(), blocks.end());

    auto device = [](std::string base, const char* kind, const char* address, const char* attached) {
        DescriptorFields fields;
        ParseDeviceDescriptor(base, fields);
        fields[Descriptor::kTransportKind] = "5";
        fields[Descriptor::kDeviceKind] = kind;
        fields[Descriptor::kAddress] = address;
        fields[Descriptor::kAttachedAddress] = attached;
        return BuildDeviceDescriptor(fields);
    };
    const char* port = "CSMI:0:0000000000000000";
    PhysicalDeviceMap table;
    table[Descriptor::kKindExpander].push_back(device("", "EXPANDER", "CSMI:0:500A000000000001", port));
    table[Descriptor::kKindExpander].push_back(
        device("", "EXPANDER", "CSMI:1:500B000000000001", "CSMI:1:0000000000000000"));
    table[Descriptor::kKindSep].push_back(
        device("", "SEP", "CSMI:0:500A00000000003E", "CSMI:0:500A000000000001"));
    table[Descriptor::kKindSep].push_back(
        device("", "SEP", "CSMI:2:500C00000000003E", "CSMI:2:500C000000000001"));
    table[Descriptor::kKindPhysicalDrive].push_back(device(
        disks[0], "PHYSICAL_DRIVE", "CSMI:0:5001C5E012345679", "CSMI:0:500A000000000001")); // enclosure
    table[Descriptor::kKindPhysicalDrive].push_back(device(
        disks[1], "PHYSICAL_DRIVE", "CSMI:1:5001C5E0AABBCC01", "CSMI:1:500B000000000001")); // bare expander
    table[Descriptor::kKindPhysicalDrive].push_back(device(
        disks[2], "PHYSICAL_DRIVE", "CSMI:2:5001C5E011112221", "CSMI:2:500C000000000001")); // no expander
    const std::string adapterDescriptor = sasAdapter.GetDescriptor();
    const bool cacheWas = isCommandCacheEnabled();
    setCommandCacheEnabled(true);
    addDeviceCache(adapterDescriptor);
    setDeviceCacheEnabled(adapterDescriptor, true);
    _CACHE_STATE* entry = findDeviceCache(adapterDescriptor);
    ASSERT_NE(entry, nullptr);
    entry->physicalDevices = table;
    entry->physicalScanned = true;

    sasAdapter.SetAttribute(Core::AttributePair("ATTR_NAME_ADAPTER_TYPE",
                                                Core::AttributeValue("ATTR_VALUE_ADAPTER_TYPE_CSMI_HBA")));
    machine->clearLog();
    Operations::DiscoverNonVelarArrayPhysicalDrive drives;
    EXPECT_TRUE(drives.visit(sasAdapter).IsSuccess());
    resetDeviceCache(adapterDescriptor);
    setCommandCacheEnabled(cacheWas);

    std::vector<std::string> ids;
    for (const auto& drive : children(children(root)[1]))
        ids.push_back(drive->GetUniqueId());
    EXPECT_EQ(ids, (std::vector<std::string>{"NONVAPD:5001C5E0AABBCC01", "NONVAPD:5001C5E011112221"}));
    // The enclosure's drive is not even asked.
    DescriptorFields first;
    ParseDeviceDescriptor(disks[0], first);
    for (const auto& entry : machine->log())
        EXPECT_NE(entry.node, first[Descriptor::kNode]);
}

// The transport kind of a block device chooses its identification; on an
// NVMe adapter every block device is identified as NVMe.
TEST_F(Adapters, TheBlockDeviceKindChoosesTheIdentification) {
    ASSERT_TRUE(machine);
    Core::DevicePtr root = discoverAdapters(newRoot());
    auto& nvmeAdapter = static_cast<Schema::HostBusAdapter&>(*children(root)[0]);
    auto& sasAdapter = static_cast<Schema::HostBusAdapter&>(*children(root)[1]);
    const std::string nvmeBlock = *Core::SysMod::BlockDeviceList(nvmeAdapter.GetDescriptor()).begin();
    const std::string sataBlock = *Core::SysMod::BlockDeviceList(sasAdapter.GetDescriptor()).begin();
    struct Case {
        const char* kind;
        bool nvmeAdapter;
        const char* firstCommand; // "NVME", "ATA", "SCSI" or "" for none
    };
    const Case cases[] = {
        {"SCSI", true, "NVME"},  {"NVME", false, "NVME"}, {"SCSIPT", false, "ATA"},
        {"SCSI", false, "SCSI"}, {"RAID", false, ""},     {"OTHER", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << (c.nvmeAdapter ? " on NVMe" : ""));
        DescriptorFields fields;
        ParseDeviceDescriptor(c.nvmeAdapter || std::string(c.kind) == "NVME" ? nvmeBlock : sataBlock, fields);
        fields[Descriptor::kVolumeBusType] = c.kind;
        fields[Descriptor::kTransportKind] = "5";
        auto& adapter = c.nvmeAdapter ? nvmeAdapter : sasAdapter;
        machine->clearLog();
        DiscoverBlockDevice(adapter, BuildDeviceDescriptor(fields), c.nvmeAdapter,
                            nvmeAdapter.GetDescriptor());
        std::string first;
        if (!machine->log().empty()) {
            const auto& entry = machine->log().front();
            first = entry.kind == "NVME"                         ? "NVME"
                    : !entry.cdb.empty() && entry.cdb[0] == 0x85 ? "ATA"
                                                                 : "SCSI";
        }
        EXPECT_EQ(first, c.firstCommand);
    }
}

struct Failure {
    const char* name;
    sim::FaultSpec fault;
    std::size_t nvmeDrives, sataDrives;
    const char* nvmeIdentity; // when an NVMe drive stays
};

sim::FaultSpec fault(std::optional<std::uint8_t> scsi, std::optional<std::uint8_t> nvme, const char* target) {
    sim::FaultSpec f;
    f.scsiOpcode = scsi;
    f.nvmeOpcode = nvme;
    f.target = target;
    f.senseKey = 5;
    f.asc = 0x24;
    return f;
}

TEST_F(Adapters, DrivesWhoseIdentificationFailsAreLeftOut) {
    ASSERT_TRUE(machine);
    const Failure cases[] = {
        // Identify fails: the SCSI identification runs with the NVMe rule,
        // world-wide id (the EUI-64), a colon and the serial number.
        {"identify", fault(std::nullopt, 0x06, "serial:SIMNV01"), 1, 2, "NONVAPD:00253800000000AB:SIMNV01"},
        // Identify succeeds but the block device reports no capacity.
        {"capacity", fault(0x25, std::nullopt, "serial:SIMNV01"), 0, 2, nullptr},
        // A SATA drive whose IDENTIFY DEVICE is refused.
        {"ata identify", fault(0x85, std::nullopt, "serial:SIMSA02"), 1, 1, "NONVAPD:SIMNV01"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        machine->clearFaults();
        sim::FaultSpec f = c.fault;
        machine->injectFault(f);
        Core::DevicePtr root = discoverAll();
        auto adapters = children(root);
        ASSERT_EQ(adapters.size(), 2u);
        auto nvme = children(adapters[0]);
        EXPECT_EQ(nvme.size(), c.nvmeDrives);
        if (c.nvmeIdentity && !nvme.empty()) { EXPECT_EQ(nvme[0]->GetUniqueId(), c.nvmeIdentity); }
        EXPECT_EQ(children(adapters[1]).size(), c.sataDrives);
    }
}

// The capacity of a drive reached through its block device, in 512-byte
// units, from READ CAPACITY(10), or (16) when the first reports 0xFFFFFFFF.
TEST(DriveCapacity, CountsIn512ByteUnits) {
    struct Case {
        const char* size; // blocks of the given length
        unsigned block;
        bool longFails; // READ CAPACITY(16) refused
        const char* total;
    };
    const Case cases[] = {
        {"268435456", 4096, false, "2147483648"}, // last block 0x0FFFFFFF
        {"268435456", 512, false, "268435456"},
        {"4294967297", 512, false, "4294967297"}, // beyond (10): read with (16)
        {"4294967297", 512, true, "0"},           // (16) refused: still handed over
        // A count that would not fit 64 bits in 512-byte units shows the
        // largest one instead of wrapping to a small number.
        {"18446744073709551615", 4096, false, "18446744073709551615"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << " x " << c.block);
        const std::string text =
            std::string("hba pci=0000:22:00.0 driver=nvme\ndrive serial=SIMNV09 interface=nvme rpm=0 size=") +
            c.size + " block=" + std::to_string(c.block) + "\n";
        std::string error;
        auto machine = sim::Machine::fromText(text, &error);
        ASSERT_TRUE(machine) << error;
        platform::ScopedPlatform scope(machine->platform());
        if (c.longFails) machine->injectFault(fault(0x9E, std::nullopt, ""));
        Core::DevicePtr root = newRoot();
        Operations::DiscoverHostBusAdapter adapters;
        adapters.visit(static_cast<Schema::ModRoot&>(*root));
        ASSERT_EQ(children(root).size(), 1u);
        Operations::DiscoverNonVelarArrayPhysicalDrive drives;
        drives.visit(static_cast<Schema::HostBusAdapter&>(*children(root)[0]));
        auto found = children(children(root)[0]);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(attr(found[0], "ATTR_NAME_TOTAL_BLOCKS"), c.total);
    }
}

// A unit serial number page whose length byte promises more than the
// 255-byte reply holds is read to the end of the reply only.
TEST(DriveSerialPage, IsReadWithinTheReply) {
    const std::string serial(255, 'S');
    auto machine = sim::Machine::fromText("hba pci=0000:22:00.0 driver=nvme\n"
                                          "drive interface=nvme rpm=0 size=1GB wwn=00253800000000AB serial=" +
                                          serial + "\n");
    ASSERT_TRUE(machine);
    platform::ScopedPlatform scope(machine->platform());
    machine->injectFault(fault(std::nullopt, 0x06, "")); // identified through SCSI
    Core::DevicePtr root = newRoot();
    Operations::DiscoverHostBusAdapter adapters;
    adapters.visit(static_cast<Schema::ModRoot&>(*root));
    Operations::DiscoverNonVelarArrayPhysicalDrive drives;
    drives.visit(static_cast<Schema::HostBusAdapter&>(*children(root)[0]));
    auto found = children(children(root)[0]);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(attr(found[0], "ATTR_NAME_SERIAL_NUMBER"), std::string(251, 'S'));
    EXPECT_EQ(found[0]->GetUniqueId(), "NONVAPD:00253800000000AB:" + std::string(251, 'S'));
}

// SATA drives without a world wide name are known by their serial number,
// and without either by a number taken afresh at every identification.
TEST(AtaIdentity, FallsBackToTheSerialAndThenToACounter) {
    auto machine = sim::Machine::fromText("hba pci=0000:21:00.0 driver=mpt2sas\n"
                                          "drive interface=sata size=1GB wwn=none serial=\"  SER1\"\n"
                                          "drive interface=sata size=1GB wwn=none serial=none\n"
                                          "drive interface=sata size=1GB wwn=none serial=none\n");
    ASSERT_TRUE(machine);
    platform::ScopedPlatform scope(machine->platform());
    Core::DevicePtr root = newRoot();
    Operations::DiscoverHostBusAdapter adapters;
    adapters.visit(static_cast<Schema::ModRoot&>(*root));
    ASSERT_EQ(children(root).size(), 1u);
    auto& adapter = static_cast<Schema::HostBusAdapter&>(*children(root)[0]);
    Operations::DiscoverNonVelarArrayPhysicalDrive drives;
    drives.visit(adapter);
    auto found = children(children(root)[0]);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0]->GetUniqueId(), "NONVAPD:SER1");
    EXPECT_EQ(attr(found[0], "ATTR_NAME_WWID"), "<absent>");
    const std::string first = found[1]->GetUniqueId().substr(8), second = found[2]->GetUniqueId().substr(8);
    EXPECT_EQ(std::stoul(second), std::stoul(first) + 1);
    // The next pass numbers them anew: they come as new drives.
    drives.visit(adapter);
    EXPECT_EQ(children(children(root)[0]).size(), 5u);
}

TEST(DriveIdentityText, BytesAsHexadecimal) {
    const std::uint8_t bytes[] = {0x00, 0xAB};
    EXPECT_EQ(BytesToHexText(bytes, 2, ":"), "00:AB");
    EXPECT_EQ(BytesToHexText(bytes, 2, ""), "00AB");
    EXPECT_EQ(BytesToHexText(bytes, 0, ":"), "");
    EXPECT_EQ(BytesToHexText(nullptr, 2, ":"), "");
    EXPECT_EQ(ByteToHexText(0x0F), "0F");
}

} // namespace
