#include "transport/scan/AdapterIdentity.h"

#include "FixtureSystem.h"

#include <gtest/gtest.h>

namespace {

const std::string kDir = "/sys/devices/pci0000:00/0000:0b:00.0";

TEST(AdapterNode, NodesFoundBelowTheAdapter) {
    struct Case {
        const char* what;
        const char* driver;
        std::function<void(testsupport::RootedFileSystem&)> lay;
        bool result;
        const char* node;
    };
    auto lun = [](testsupport::RootedFileSystem& fs, const std::string& name, const char* type) {
        fs.file(kDir + "/host0/target0:0:0/" + name + "/type", std::string(type) + "\n");
    };
    const Case cases[] = {
        {"twciss block node", "twciss",
         [](testsupport::RootedFileSystem& fs) { fs.dir(kDir + "/disk0/block:twciss!c0d0"); }, true, "/dev/twciss/c0d0"},
        {"twciss sub-directory node", "twciss",
         [](testsupport::RootedFileSystem& fs) { fs.dir(kDir + "/twciss0/c1d0"); }, true, "/dev/twciss/c1d0"},
        {"generic node wins over the block node", "twciss",
         [&](testsupport::RootedFileSystem& fs) {
             fs.dir(kDir + "/disk0/block:twciss!c0d0");
             lun(fs, "0:0:0:0", "12");
             fs.dir(kDir + "/host0/target0:0:0/0:0:0:0/scsi_generic/sg5");
         },
         true, "/dev/sg5"},
        {"no storage-array LUN", "qzva",
         [&](testsupport::RootedFileSystem& fs) {
             lun(fs, "0:0:0:0", "0");
             fs.dir(kDir + "/host0/target0:0:0/0:0:0:0/scsi_generic/sg1");
         },
         false, ""},
        {"older generic link", "qzva",
         [&](testsupport::RootedFileSystem& fs) {
             lun(fs, "0:0:0:0", "12");
             fs.link(kDir + "/host0/target0:0:0/0:0:0:0/generic", "../../../../../../class/scsi_generic/sg7");
         },
         true, "/dev/sg7"},
        {"nvme block name", "nvme", [](testsupport::RootedFileSystem& fs) { fs.dir(kDir + "/block/nvme0n1"); }, false,
         "/dev/nvme0"},
        {"nvme controller name", "nvme", [](testsupport::RootedFileSystem& fs) { fs.dir(kDir + "/nvme/nvme2"); }, false,
         "/dev/nvme2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fixture::Machine m;
        m.files.dir(kDir);
        c.lay(m.files);
        DescriptorFields fields;
        EXPECT_EQ(findAdapterNode(kDir, c.driver, fields), c.result);
        EXPECT_EQ(fields[Descriptor::kNode], c.node);
    }
}

TEST(AdapterNode, PciNamesFromEitherDatabase) {
    fixture::Machine m;
    EXPECT_EQ(lookupPciAdapterName("1d000072"), "");
    m.files.file("/usr/share/pci.ids", "1d00  Nimbus Storage\n\t0072  NX-72\n1d01  Quillon\n\t0073  Q-73\n");
    EXPECT_EQ(lookupPciAdapterName("1d000072"), "NX-72");
    EXPECT_EQ(lookupPciAdapterName("1d000073"), "Q-73");   // the search runs on into later vendors
    EXPECT_EQ(lookupPciAdapterName("1d010099"), "Adapter: Quillon");
    EXPECT_EQ(lookupPciAdapterName("1d020072"), "");
    m.files.file("/usr/share/hwdata/pci.ids", "1d00  Nimbus\n\t0072  From hwdata\n");
    EXPECT_EQ(lookupPciAdapterName("1d000072"), "From hwdata");
    m.files.file("/usr/share/misc/pci.ids", "1d00  Nimbus\n\t0072  Linked into hwdata\n");
    m.files.link("/usr/share/hwdata/pci.ids", "../misc/pci.ids");
    EXPECT_EQ(lookupPciAdapterName("1d000072"), "Linked into hwdata");
}

} // namespace
