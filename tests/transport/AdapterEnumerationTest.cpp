#include "core/GlobalCapabilityMask.h"
#include "transport/identification/AllowedControllers.h"
#include "transport/scan/AdapterEnumeration.h"
#include "transport/scan/AdapterIterator.h"
#include "transport/senders/LinuxIoctl.h"

#include "FixtureSystem.h"

#include <gtest/gtest.h>

#include <cstring>
#include <scsi/sg.h>
#include <vector>

namespace {

using namespace Interface::SysMod::Discovery;

void scsiHost(testsupport::RootedFileSystem& fs, const std::string& parent, const std::string& host,
              const std::string& procName) {
    std::string dir = parent + "/" + host;
    fs.dir(dir);
    fs.link("/sys/bus/scsi/devices/" + host, "../../.." + dir.substr(4));
    fs.file(dir + "/scsi_host/" + host + "/proc_name", procName + "\n");
    fs.link("/sys/class/scsi_host/" + host, "../.." + dir.substr(4) + "/scsi_host/" + host);
}

// The machine of these tests: an array controller whose second LUN is the
// controller's generic node, a CSMI host bus adapter, an NVMe device, an
// unrelated SATA adapter, a USB controller and a few SCSI hosts.
struct AdapterMachine : fixture::Machine {
    static constexpr const char* kArray = "/sys/devices/pci0000:00/0000:0b:00.0";
    static constexpr const char* kHba = "/sys/devices/pci0000:00/0000:03:00.0";
    static constexpr const char* kNvme = "/sys/devices/pci0000:00/0000:05:00.0";
    static constexpr const char* kSata = "/sys/devices/pci0000:00/0000:06:00.0";

    int inquiries = 0;

    AdapterMachine() {
        fixture::pciDevice(files, "0000:0b:00.0", "0x010700", "0x1c5e", "0x0a10", "0x1c5e", "0x1003", "qzva");
        std::string lun = std::string(kArray) + "/host2/target2:0:0/2:0:0:";
        files.file(lun + "0/type", "0\n");
        files.dir(lun + "0/scsi_generic/sg2");
        files.file(lun + "1/type", "12\n");
        files.dir(lun + "1/scsi_generic/sg3");
        files.file(std::string(kArray) + "/host2/scsi_host/host2/qz_ssd_velar_path_status", "disabled\n");
        scsiHost(files, "/sys/devices/pci0000:00/0000:0b:00.0", "host2", "qzva");

        fixture::pciDevice(files, "0000:03:00.0", "0x010700", "0x1d00", "0x0072", "0x1d00", "0x3020", "mpt2sas");
        fixture::pciDevice(files, "0000:05:00.0", "0x010802", "0x1d01", "0x0001", "0x1d01", "0x0001", "nvme");
        files.dir(std::string(kNvme) + "/nvme/nvme0/nvme0n1");
        files.link(std::string(kNvme) + "/block", "nvme/nvme0");
        fixture::pciDevice(files, "0000:06:00.0", "0x010601", "0x1d00", "0x0100", "0x1d00", "0x0100", "ahci");
        scsiHost(files, "/sys/devices/pci0000:00/0000:06:00.0", "host5", "ahci");
        fixture::pciDevice(files, "0000:07:00.0", "0x0c0330", "0x1d00", "0x0200", "0x1d00", "0x0200", "xhci_hcd");
        scsiHost(files, "/sys/devices/virtual", "host9", "iscsi_tcp");
        scsiHost(files, "/sys/devices/virtual", "host8", "usb-storage");

        files.file("/usr/share/hwdata/pci.ids",
                   "# comment\n1d00  Nimbus Storage\n\t0072  NX-72 SAS Adapter\n\t0100  NX SATA Controller\n"
                   "1d01  Quillon Flash\n\t0002  QF-2\n");

        devices.nodes = {"/dev/sg3", "/dev/mpt2ctl"};
        devices.handler = [this](const std::string& node, unsigned long request, void* argument) {
            return answer(node, request, argument);
        };
    }

    int answer(const std::string& node, unsigned long request, void* argument) {
        if (node == "/dev/sg3" && request == LinuxIoctl::kTwcissGetDriverVersion) {
            *static_cast<std::uint32_t*>(argument) = 0x00030210;
            return 0;
        }
        if (node == "/dev/sg3" && request == LinuxIoctl::kTwcissGetPciInfo) {
            auto* info = static_cast<LinuxIoctl::TwcissPciInfo*>(argument);
            info->domain = 0;
            info->bus = 0x0B;
            info->devFn = 0x08;
            return 0;
        }
        if (node == "/dev/sg3" && request == LinuxIoctl::kSgIo) {
            auto* header = static_cast<sg_io_hdr*>(argument);
            ++inquiries;
            auto* data = static_cast<std::uint8_t*>(header->dxferp);
            const char serial[] = "  SER123  ";
            data[1] = 0x80;
            data[3] = sizeof serial - 1;
            std::memcpy(data + 4, serial, sizeof serial - 1);
            header->status = 0;
            return 0;
        }
        if (node == "/dev/mpt2ctl" && request == LinuxIoctl::kCsmiGetControllerConfig) {
            auto* config = static_cast<LinuxIoctl::CsmiControllerConfigBuffer*>(argument);
            if (config->header.controllerNumber != 1) return -ENODEV;
            config->slotNumber = 5;
            config->busAddress[0] = 3;
            std::strcpy(config->serialNumber, "HBA-SER");
            config->majorRevision = 1, config->minorRevision = 2, config->buildRevision = 3, config->releaseRevision = 4;
            config->biosMajorRevision = 5, config->biosMinorRevision = 6, config->biosBuildRevision = 7,
            config->biosReleaseRevision = 8;
            return 0;
        }
        if (node == "/dev/mpt2ctl" && request == LinuxIoctl::kCsmiGetDriverInfo) {
            auto* info = static_cast<LinuxIoctl::CsmiDriverInfoBuffer*>(argument);
            info->majorRevision = 9, info->minorRevision = 10, info->buildRevision = 11, info->releaseRevision = 12;
            return 0;
        }
        if (node == "/dev/mpt2ctl" && request == LinuxIoctl::kCsmiGetControllerStatus) {
            static_cast<LinuxIoctl::CsmiControllerStatusBuffer*>(argument)->status = 3;
            return 0;
        }
        return -ENOTTY;
    }
};

DescriptorFields fieldsOf(const std::string& descriptor) {
    DescriptorFields fields;
    ParseDeviceDescriptor(descriptor, fields);
    return fields;
}

DescriptorFields expect(std::initializer_list<std::pair<std::size_t, const char*>> set) {
    DescriptorFields fields;
    for (const auto& [index, value] : set) fields[index] = value;
    return fields;
}

void expectFields(const std::string& descriptor, const DescriptorFields& want) {
    DescriptorFields got = fieldsOf(descriptor);
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], want[i]) << "field " << i;
}

struct Lists {
    std::list<std::string> arrays, csmi, nvme, other;
};

Lists enumerate(const StorageAdapterDiscoveryPredicate& predicate) {
    Lists l;
    enumerateAdapters(l.arrays, l.csmi, l.nvme, l.other, predicate);
    return l;
}

TEST(AdapterEnumeration, SortsTheMachinesAdaptersIntoFourLists) {
    AdapterMachine m;
    Lists l = enumerate(StorageAdapterIterator::IteratorDiscoveryPredicate());

    ASSERT_EQ(l.arrays.size(), 1u);
    expectFields(l.arrays.front(),
                 expect({{0, "1C5E0A10"}, {1, "1C5E1003"}, {2, "010700"}, {3, AdapterMachine::kArray},
                         {4, "/dev/sg3"}, {5, "UNKNOWN"}, {6, "SER123"}, {9, "OK"}, {11, "qzva"}, {12, "qzva"},
                         {13, "3.2.16"}, {14, "YES:DISABLED"}, {15, "00000B0100"}, {20, "0"},
                         {21, "CISS:0000000000000000"}, {23, "ARRAY_CONTROLLER"}}));

    ASSERT_EQ(l.csmi.size(), 1u);
    expectFields(l.csmi.front(),
                 expect({{0, "1D000072"}, {1, "1D003020"}, {2, "010700"}, {3, AdapterMachine::kHba},
                         {4, "/dev/mpt2ctl:CSMIDEVID:1"}, {5, "S:5"}, {6, "HBA-SER"}, {7, "1.2-3.4"},
                         {8, "5.6-7.8"}, {9, "OFFLINE"}, {11, "mpt2sas"}, {12, "mpt2sas"}, {13, "9.10.11.12"},
                         {15, "0000030000"}, {16, AdapterMachine::kHba}, {17, "NX-72 SAS Adapter"}, {20, "2"},
                         {23, "CSMI_HBA"}}));

    ASSERT_EQ(l.nvme.size(), 1u);
    expectFields(l.nvme.front(),
                 expect({{0, "1D010001"}, {1, "1D010001"}, {2, "010802"}, {3, AdapterMachine::kNvme},
                         {4, "/dev/nvme0"}, {11, "nvme"}, {12, "nvme"}, {15, "0000050000"},
                         {16, AdapterMachine::kNvme}, {17, "Adapter: Quillon Flash"}, {20, "5"},
                         {23, "NVME_DEVICE"}}));

    // The SATA adapter from the PCI walk, then the iSCSI host; the qzva, ahci
    // and usb-storage hosts add nothing and the USB controller is not looked at.
    ASSERT_EQ(l.other.size(), 2u);
    expectFields(l.other.front(),
                 expect({{0, "1D000100"}, {1, "1D000100"}, {2, "010601"}, {3, AdapterMachine::kSata},
                         {11, "ahci"}, {12, "ahci"}, {15, "0000060000"}, {16, AdapterMachine::kSata},
                         {17, "NX SATA Controller"}, {20, "5"}, {23, "DUMB_HBA"}}));
    expectFields(l.other.back(),
                 expect({{0, "0000"}, {1, "0000"}, {2, "0000"}, {3, "/sys/devices/virtual/host9"}, {5, "UNKNOWN"},
                         {9, "OK"}, {11, "iscsi_tcp"}, {12, "iscsi_tcp"}, {15, "0000000000"}, {16, "host9"},
                         {17, "iscsi_tcp"}, {22, "OTHER"}, {23, "DUMB_HBA"}}));

    // The database is read once for the whole enumeration.
    EXPECT_EQ(m.files.reads["/usr/share/hwdata/pci.ids"], 1);
    EXPECT_EQ(m.devices.openHandles, 0);
}

TEST(AdapterEnumeration, MaskedOrUnknownControllersBecomeOtherAdapters) {
    AdapterMachine m;
    SetAllowedControllerDiscovery(AllowedControllerMask::kEnabled, {"ATTR_VALUE_CONTROLLER_NAME_VELAR_B210"});
    Lists masked = enumerate(StorageAdapterIterator::IteratorDiscoveryPredicate());
    SetAllowedControllerDiscovery(AllowedControllerMask::kDisabled, {});
    EXPECT_TRUE(masked.arrays.empty());
    // PCI walk order: the SATA adapter, then the refused controller.
    ASSERT_EQ(masked.other.size(), 3u);
    DescriptorFields refused = fieldsOf(*std::next(masked.other.begin()));
    EXPECT_EQ(refused[Descriptor::kDriverName], "qzva");
    EXPECT_EQ(refused[Descriptor::kDeviceKind], "DUMB_HBA");
    EXPECT_EQ(refused[Descriptor::kTransportKind], "5");
    EXPECT_EQ(m.inquiries, 0);

    // Without a CSMI node answering, the host bus adapter is another adapter
    // that keeps its CSMI transport number.
    m.devices.nodes = {"/dev/sg3"};
    Lists unmatched = enumerate(StorageAdapterIterator::IteratorDiscoveryPredicate());
    EXPECT_TRUE(unmatched.csmi.empty());
    ASSERT_EQ(unmatched.other.size(), 3u);
    DescriptorFields hba = fieldsOf(*std::next(unmatched.other.begin()));
    EXPECT_EQ(hba[Descriptor::kDriverName], "mpt2sas");
    EXPECT_EQ(hba[Descriptor::kDeviceKind], "DUMB_HBA");
    EXPECT_EQ(hba[Descriptor::kTransportKind], "2");
}

// Host bus adapters of the CSMI driver are matched to its control node
// indexes by PCI location, in index order; an adapter outside PCI domain 0
// never matches and stays another adapter with its CSMI transport number.
TEST(AdapterEnumeration, CsmiNodesMatchTheirAdaptersInIndexOrder) {
    fixture::Machine m;
    for (const char* address : {"0000:03:00.0", "0000:04:00.0", "0001:05:00.0"})
        fixture::pciDevice(m.files, address, "0x010700", "0x1d00", "0x0072", "0x1d00", "0x3020", "mpt2sas");
    m.devices.nodes = {"/dev/mpt2ctl"};
    std::vector<std::uint32_t> indexes;
    m.devices.handler = [&](const std::string&, unsigned long request, void* argument) {
        if (request != LinuxIoctl::kCsmiGetControllerConfig) return -ENOTTY;
        auto* config = static_cast<LinuxIoctl::CsmiControllerConfigBuffer*>(argument);
        indexes.push_back(config->header.controllerNumber);
        config->slotNumber = 0xFFFF;
        config->busAddress[0] = config->header.controllerNumber == 0 ? 4 : config->header.controllerNumber == 1 ? 3 : 5;
        return 0;
    };
    Lists l = enumerate(StorageAdapterIterator::IteratorDiscoveryPredicate());

    ASSERT_EQ(l.csmi.size(), 2u);
    DescriptorFields first = fieldsOf(l.csmi.front()), second = fieldsOf(l.csmi.back());
    EXPECT_EQ(first[Descriptor::kControllerKey], "/sys/devices/pci0000:00/0000:04:00.0");
    EXPECT_EQ(first[Descriptor::kNode], "/dev/mpt2ctl:CSMIDEVID:0");
    EXPECT_EQ(second[Descriptor::kControllerKey], "/sys/devices/pci0000:00/0000:03:00.0");
    EXPECT_EQ(second[Descriptor::kNode], "/dev/mpt2ctl:CSMIDEVID:1");
    EXPECT_EQ(first[Descriptor::kSlot], "");   // the adapter reports no slot
    EXPECT_EQ(first[Descriptor::kStatus], "UNKNOWN");   // no status answer

    ASSERT_EQ(l.other.size(), 1u);
    DescriptorFields unmatched = fieldsOf(l.other.front());
    EXPECT_EQ(unmatched[Descriptor::kPciLocation], "0001050000");
    EXPECT_EQ(unmatched[Descriptor::kDeviceKind], "DUMB_HBA");
    EXPECT_EQ(unmatched[Descriptor::kTransportKind], "2");
    EXPECT_EQ(unmatched[Descriptor::kNode], "");
    // An adapter stays unmatched: every one of the 256 indexes is tried.
    EXPECT_EQ(indexes.size(), 256u);
}

// SCSI hosts of the virtual controller driver have no PCI function: accepted
// ones are array controllers under the fixed board identifier when their
// controller LUN answers, and stay other adapters, as first described,
// when it does not.
TEST(AdapterEnumeration, VirtualControllerHostsBecomeArrayControllers) {
    const std::string host = "/sys/devices/platform/qzvr/host7";
    struct Case {
        const char* what;
        bool lun;
        std::vector<std::string> nodes;
        bool listedAsController;
    };
    const Case cases[] = {
        {"controller LUN answers", true, {"/dev/sg9"}, true},
        {"no controller LUN", false, {"/dev/sg9"}, false},
        {"node does not open", true, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fixture::Machine m;
        scsiHost(m.files, "/sys/devices/platform/qzvr", "host7", "qzvr");
        m.files.file(host + "/target7:0:0/7:0:0:0/type", c.lun ? "12\n" : "0\n");
        m.files.dir(host + "/target7:0:0/7:0:0:0/scsi_generic/sg9");
        m.devices.nodes = c.nodes;
        m.devices.handler = [](const std::string&, unsigned long request, void* argument) {
            if (request != LinuxIoctl::kSgIo) return -ENOTTY;
            auto* header = static_cast<sg_io_hdr*>(argument);
            auto* data = static_cast<std::uint8_t*>(header->dxferp);
            data[1] = 0x80, data[3] = 6;
            std::memcpy(data + 4, "VR-SER", 6);
            header->status = 0;
            return 0;
        };
        Lists l = enumerate(StorageAdapterIterator::IteratorDiscoveryPredicate());
        ASSERT_EQ(l.arrays.size() + l.other.size(), 1u);
        if (c.listedAsController) {
            ASSERT_EQ(l.arrays.size(), 1u);
            expectFields(l.arrays.front(),
                         expect({{0, "1C5EF000"}, {1, "1C5EF000"}, {2, "0000"}, {3, host.c_str()}, {4, "/dev/sg9"},
                                 {5, "UNKNOWN"}, {6, "VR-SER"}, {9, "OK"}, {11, "qzvr"}, {12, "qzvr"},
                                 {15, "0000000000"}, {16, "host7"}, {17, "qzvr"}, {20, "0"},
                                 {21, "CISS:0000000000000000"}, {22, "OTHER"}, {23, "ARRAY_CONTROLLER"}}));
        } else {
            ASSERT_EQ(l.other.size(), 1u);
            expectFields(l.other.front(),
                         expect({{0, "0000"}, {1, "0000"}, {2, "0000"}, {3, host.c_str()},
                                 {4, c.lun ? "/dev/sg9" : ""}, {5, "UNKNOWN"}, {9, "OK"}, {11, "qzvr"}, {12, "qzvr"},
                                 {15, "0000000000"}, {16, "host7"}, {17, "qzvr"}, {22, "OTHER"},
                                 {23, "DUMB_HBA"}}));
        }
    }
}

// The path-state attribute of the controller driver: only drivers other
// than twciss are asked, and only "enabled" in it enables.
TEST(AdapterEnumeration, VelarPathStateOfArrayControllers) {
    struct Case {
        const char* driver;
        const char* attribute;
        const char* state;
    };
    const Case cases[] = {
        {"qzva", "enabled\n", "YES:ENABLED"},
        {"qzva", "disabled\n", "YES:DISABLED"},
        {"qzva", nullptr, "NO"},
        {"twciss", "enabled\n", "NO"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.driver) + " " + (c.attribute ? c.attribute : "none"));
        fixture::Machine m;
        const std::string dir = "/sys/devices/pci0000:00/0000:0b:00.0";
        fixture::pciDevice(m.files, "0000:0b:00.0", "0x010400", "0x1c5e", "0x0a10", "0x1c5e", "0x1003", c.driver);
        m.files.file(dir + "/host2/target2:0:0/2:0:0:0/type", "12\n");
        m.files.dir(dir + "/host2/target2:0:0/2:0:0:0/scsi_generic/sg3");
        if (c.attribute) m.files.file(dir + "/host2/scsi_host/host2/qz_ssd_velar_path_status", c.attribute);
        m.devices.nodes = {"/dev/sg3"};
        Lists l = enumerate(StorageAdapterIterator::IteratorDiscoveryPredicate());
        ASSERT_EQ(l.arrays.size(), 1u);
        EXPECT_EQ(fieldsOf(l.arrays.front())[Descriptor::kSsdPath], c.state);
    }
}

TEST(AdapterPredicate, Rules) {
    FillStorageAdapterDriverWhiteList();
    struct Case {
        const char* what;
        std::string pci, board, driver;
        const char* mask;
        std::vector<std::string> names;
        bool generic;
        EnStorageAdapterType type;
    };
    const std::string known = "ATTR_VALUE_CONTROLLER_NAME_VELAR_A120";
    const Case cases[] = {
        {"named and allowed", "1C5E0B00", "1C5E1003", "qzva", AllowedControllerMask::kDisabled, {}, false,
         ADAPTER_ARRAY_CONTROLLER},
        {"named but masked", "1C5E0B00", "1C5E1003", "qzva", AllowedControllerMask::kEnabled, {"X"}, false,
         ADAPTER_OTHER},
        {"unknown board", "1C5E0B00", "1C5E7777", "qzva", AllowedControllerMask::kDisabled, {}, false, ADAPTER_OTHER},
        {"unknown board, generic", "1C5E0B00", "1C5E7777", "qzva", AllowedControllerMask::kDisabled, {}, true,
         ADAPTER_ARRAY_CONTROLLER},
        {"aacraid named", "1C5E0B00", "1c5e1003", "aacraid", AllowedControllerMask::kEnabled, {known}, false,
         ADAPTER_AACRAID_CONTROLLER},
        {"nvme without board check", "1D010001", "FFFFFFFF", "nvme", AllowedControllerMask::kEnabled, {}, false,
         ADAPTER_NVME},
        {"mpt2sas", "1D000072", "1D003020", "mpt2sas", AllowedControllerMask::kEnabled, {}, false, ADAPTER_CSMI_HBA},
        {"qzvr host", "0000", "0000", "qzvr", AllowedControllerMask::kDisabled, {}, false, ADAPTER_OTHER},
        {"not white-listed", "1D000100", "1D000100", "ahci", AllowedControllerMask::kDisabled, {}, false,
         ADAPTER_OTHER},
        {"case matters", "1C5E0B00", "1C5E1003", "QZVA", AllowedControllerMask::kDisabled, {}, false, ADAPTER_OTHER},
        {"empty board", "1D010001", "", "nvme", AllowedControllerMask::kDisabled, {}, false, ADAPTER_OTHER},
        {"nine characters", "1D010001", "1D0100011", "nvme", AllowedControllerMask::kDisabled, {}, false,
         ADAPTER_OTHER},
        {"not hexadecimal", "1D010001", "1D01000G", "nvme", AllowedControllerMask::kDisabled, {}, false,
         ADAPTER_OTHER},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetAllowedControllerDiscovery(c.mask, c.names);
        Interface::RizededAra::GlobalCapabilityMaskClass::m_EnableGenericControllerSupport = c.generic;
        DescriptorFields fields;
        fields[Descriptor::kPciIdentity] = c.pci;
        fields[Descriptor::kPciSubsystem] = c.board;
        fields[Descriptor::kDriverName] = c.driver;
        EnStorageAdapterType type = static_cast<EnStorageAdapterType>(99);
        EXPECT_TRUE(StorageAdapterIterator::IteratorDiscoveryPredicate()(fields, type));
        EXPECT_EQ(type, c.type);
    }
    Interface::RizededAra::GlobalCapabilityMaskClass::m_EnableGenericControllerSupport = false;
    SetAllowedControllerDiscovery(AllowedControllerMask::kDisabled, {});

    EnStorageAdapterType type = ADAPTER_NVME;
    EXPECT_TRUE(StorageAdapterDiscoveryPredicate()(DescriptorFields{}, type));
    EXPECT_EQ(type, ADAPTER_OTHER);
    StorageAdapterDriverBlackList["ahci"] = ADAPTER_OTHER;
    DescriptorFields ahci;
    ahci[Descriptor::kDriverName] = "ahci";
    EXPECT_FALSE(StorageAdapterIterator::IteratorDiscoveryPredicate()(ahci, type));
    StorageAdapterDriverBlackList.clear();
}

TEST(AdapterEnumeration, PciAddressKeys) {
    EXPECT_EQ(makePciAddressKey("0000:0b:00.1"), "00000B0001");
    EXPECT_EQ(makePciAddressKey("0001:ff:1f.7"), "0001FF1F07");
    EXPECT_EQ(makePciAddressKey("0000:0b:00.10"), "");
    EXPECT_EQ(makePciAddressKey("0000-0b:00.1"), "");
}

} // namespace
