// Logical drives as "show" prints them: the one-line form under its array
// heading, the detailed form with geometry, status and progress, parity
// initialization, the host's disks and the member drives of each mirror or
// parity group, and the caching and encryption lines.

#include "DriveShowRig.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using drvshow::Form;
using drvshow::kRebuildMachine;
using drvshow::setText;
using drvshow::show;
using drvshow::ShowRig;

// Eight drives in one array: a RAID 50 drive of two parity groups with two
// mounted partitions, and a RAID 5 drive under rapid parity initialization.
const char kParityMachine[] = R"(
machine name=parity
controller slot=2 pci=0000:0c:00.0 id=1c5e:0a10 board=1c5e:103c driver=qzva serial=PSIMSHOWC02 firmware=1.04 build=39 model="C310" cache=2048 ports=1I
enclosure port=1I box=1 bays=8 vendor=VELAR model="12G BACKPLANE" serial=SIMBP04001 firmware=1.20
drive port=1I box=1 bay=1-8 vendor=VELAR model=SIM600SAS serial=SIMP firmware=VQA4 size=600GB interface=sas rpm=15000
array name=A drives=1I:1:1-8
logicaldrive number=0 array=A raid=50 strip=128 size=100GB label=wide mounts=1:/boot,2:/
logicaldrive number=1 array=A raid=5 strip=64 size=50GB state=rpi-in-progress
)";

const std::string kNine(9, ' ');

// The machine's logical drives have 255 heads of 32 sectors and as many
// whole cylinders as their blocks fill, 65535 at most.
std::string geometry(const std::string& cylinders) {
    return kNine + "Heads: 255\n" + kNine + "Sectors Per Track: 32\n" + kNine + "Cylinders: " + cylinders + "\n";
}

// A logical drive's unique identifier: the controller's NAA 6 name of the
// volume, made of the maker's prefix, the two FNV-1a hashes of the
// controller's serial number and of "serial/number", and the number.
const std::string kDemoId0 = "6001C5E0AB42FF195E86B4B600000000";      // PSIMC0010A1B2C, 0
const std::string kDemoId1 = "6001C5E0AB42FF195F86B64900000001";      // PSIMC0010A1B2C, 1
const std::string kRebuildId0 = "6001C5E04E538CF3C31DB76C00000000";   // PSIMSHOWC01, 0
const std::string kParityId0 = "6001C5E04F538E86BE9458E100000000";    // PSIMSHOWC02, 0
const std::string kParityId1 = "6001C5E04F538E86BD94574E00000001";    // PSIMSHOWC02, 1
const std::string kCachingId0 = "6001C5E05253933FEE7CA60000000000";   // PSIMSHOWC05, 0
const std::string kCachingId1 = "6001C5E05253933FEF7CA79300000001";   // PSIMSHOWC05, 1

const std::string kArrayRpiNote =
    "This array contains a logical drive that is undergoing rapid parity\n"
    "initialization. Most operations on this array will not be available until the\n"
    "parity initialization process completes.\n\n";

const std::string kDriveRpiNotice =
    "\n"
    "This logical drive is currently undergoing rapid parity initialization.  The\n"
    "logical drive will not be available to the operating system until the\n"
    "initialization process completes.  Most operations on the logical drive will\n"
    "not be available while the initialization is in progress.\n";

TEST(LogicalDriveShow, DemoListsEachDriveUnderItsArray) {
    ShowRig rig(drvshow::demoTopology());
    EXPECT_EQ(rig.run("controller slot=1 logicaldrive all show"),
              "\n"
              "Velar Array C310 in Slot 1\n"
              "\n"
              "   array A\n"
              "\n"
              "      logicaldrive 1 (1.6 TB, RAID 5, OK)\n"
              "\n"
              "   array B\n"
              "\n"
              "      logicaldrive 2 (447.0 GB, RAID 1, OK)\n"
              "\n");
}

TEST(LogicalDriveShow, DemoRaid5InDetail) {
    ShowRig rig(drvshow::demoTopology());
    const std::string out = rig.run("controller slot=1 logicaldrive 1 show detail");
    // Four data drives with a 512-block strip: three strips of data, 768 KB.
    EXPECT_EQ(out, "\n"
                   "Velar Array C310 in Slot 1\n"
                   "\n"
                   "   array A\n"
                   "\n"
                   "      Logical Drive: 1\n"
                   "         Size: 1.6 TB\n"
                   "         Fault Tolerance: 5\n"
                   "         Heads: 255\n"
                   "         Sectors Per Track: 32\n"
                   "         Cylinders: 65535\n"
                   "         Strip Size: 256 KB\n"
                   "         Full Stripe Size: 768 KB\n"
                   "         Status: OK\n"
                   "         MultiDomain Status: OK\n"
                   "         Caching:  Enabled\n"
                   "         Parity Initialization Status: Initialization Completed\n"
                   "         Unique Identifier: " +
                       kDemoId0 +
                       "\n"
                       "         Disk Name: /dev/sda \n"
                       "         Mount Points: None\n"
                       "         Logical Drive Label: data\n"
                       "         Drive Type: Data\n"
                       "         LD Acceleration Method: Controller Cache\n"
                       "\n");
}

TEST(LogicalDriveShow, DemoMirrorListsItsDrivesByMirrorGroup) {
    ShowRig rig(drvshow::demoTopology());
    const std::string out = rig.run("controller slot=1 logicaldrive 2 show");
    EXPECT_EQ(out, "\n"
                   "Velar Array C310 in Slot 1\n"
                   "\n"
                   "   array B\n"
                   "\n"
                   "      Logical Drive: 2\n"
                   "         Size: 447.0 GB\n"
                   "         Fault Tolerance: 1\n"
                   "         Heads: 255\n"
                   "         Sectors Per Track: 32\n"
                   "         Cylinders: 65535\n"
                   "         Strip Size: 256 KB\n"
                   "         Full Stripe Size: 256 KB\n"
                   "         Status: OK\n"
                   "         MultiDomain Status: OK\n"
                   "         Caching:  Enabled\n"
                   "         Unique Identifier: " +
                       kDemoId1 +
                       "\n"
                       "         Disk Name: /dev/sdb \n"
                       "         Mount Points: None\n"
                       "         Logical Drive Label: system\n"
                       "         Mirror Group 1:\n"
                       "            physicaldrive 1I:1:5 (port 1I:box 1:bay 5, Solid State SATA, 480 GB, OK)\n"
                       "         Mirror Group 2:\n"
                       "            physicaldrive 1I:1:6 (port 1I:box 1:bay 6, Solid State SATA, 480 GB, OK)\n"
                       "         Drive Type: Data\n"
                       "         LD Acceleration Method: Controller Cache\n"
                       "\n");
}

TEST(LogicalDriveShow, RebuildingDriveShowsItsProgress) {
    ShowRig rig(kRebuildMachine);
    EXPECT_EQ(rig.run("controller slot=3 logicaldrive all show"),
              "\n"
              "Velar Array C310 in Slot 3\n"
              "\n"
              "   array A\n"
              "\n"
              "      logicaldrive 1 (558.8 GB, RAID 1, Recovering, 75% complete)\n"
              "\n"
              "   array B\n"
              "\n"
              "      logicaldrive 2 (558.8 GB, RAID 0, OK)\n"
              "\n");

    const std::string out = rig.run("controller slot=3 logicaldrive 1 show");
    EXPECT_EQ(out, "\n"
                   "Velar Array C310 in Slot 3\n"
                   "\n"
                   "   array A\n"
                   "\n"
                   "      Logical Drive: 1\n"
                   "         Size: 558.8 GB\n"
                   "         Fault Tolerance: 1\n" +
                       geometry("65535") +
                       "         Strip Size: 256 KB\n"
                       "         Full Stripe Size: 256 KB\n"
                       "         Status: Recovering, 75% complete\n"
                       "         MultiDomain Status: OK\n"
                       "         Caching:  Enabled\n"
                       "         Unique Identifier: " +
                       kRebuildId0 +
                       "\n"
                       "         Disk Name: /dev/sda \n"
                       "         Mount Points: None\n"
                       "         Logical Drive Label: mirror\n"
                       "         Mirror Group 1:\n"
                       "            physicaldrive 1I:1:1 (port 1I:box 1:bay 1, SAS, 600 GB, OK)\n"
                       "         Mirror Group 2:\n"
                       "            physicaldrive 1I:1:3 (port 1I:box 1:bay 3, SAS, 600 GB, Failed)\n"
                       "         Drive Type: Data\n"
                       "         LD Acceleration Method: Controller Cache\n"
                       "\n");
}

TEST(LogicalDriveShow, ParityGroupsMountsAndRapidParityInitialization) {
    ShowRig rig(kParityMachine);
    EXPECT_EQ(rig.run("controller slot=2 logicaldrive all show"),
              "\n"
              "Velar Array C310 in Slot 2\n"
              "\n"
              "   array A\n"
              "\n" +
                  kArrayRpiNote +
                  "      logicaldrive 1 (93.1 GB, RAID 50, OK)\n" + kDriveRpiNotice +
                  "      logicaldrive 2 (46.6 GB, RAID 5, Rapid Parity Initialization In Progress)\n"
                  "\n");

    // Eight drives in two groups with a 256-block strip: three strips of
    // one group's data, 384 KB.
    std::string out = rig.run("controller slot=2 logicaldrive 1 show");
    std::string members;
    for (int group = 0; group < 2; ++group) {
        members += "         Parity Group " + std::to_string(group + 1) + ":\n";
        for (int bay = group * 4 + 1; bay <= group * 4 + 4; ++bay)
            members += "            physicaldrive 1I:1:" + std::to_string(bay) + " (port 1I:box 1:bay " +
                       std::to_string(bay) + ", SAS, 600 GB, OK)\n";
    }
    EXPECT_EQ(out, "\n"
                   "Velar Array C310 in Slot 2\n"
                   "\n"
                   "   array A\n"
                   "\n" +
                       kArrayRpiNote +
                       "      Logical Drive: 1\n"
                       "         Size: 93.1 GB\n"
                       "         Fault Tolerance: 50\n"
                       "         Number of Parity Groups: 2\n" +
                       geometry("23935") +
                       "         Strip Size: 128 KB\n"
                       "         Full Stripe Size: 384 KB\n"
                       "         Status: OK\n"
                       "         MultiDomain Status: OK\n"
                       "         Caching:  Enabled\n"
                       "         Parity Initialization Status: Initialization Completed\n"
                       "         Unique Identifier: " +
                       kParityId0 +
                       "\n"
                       // Partitions of 2^21 sectors are 1024 MB; numbers show one up.
                       // A mounted disk is in use by the host.
                       "         Disk Name: /dev/sda \n"
                       "         Mount Points: /boot 1024 MB Partition Number 2, / 1024 MB Partition Number 3\n"
                       "         OS Status: LOCKED\n"
                       "         Logical Drive Label: wide\n" +
                       members +
                       "         Drive Type: Data\n"
                       "         LD Acceleration Method: Controller Cache\n"
                       "\n");

    out = rig.run("controller slot=2 logicaldrive 2 show");
    // Seven strips of 128 blocks: 448 KB.
    EXPECT_EQ(out, "\n"
                   "Velar Array C310 in Slot 2\n"
                   "\n"
                   "   array A\n"
                   "\n" +
                       kArrayRpiNote + kDriveRpiNotice +
                       "      Logical Drive: 2\n"
                       "         Size: 46.6 GB\n"
                       "         Fault Tolerance: 5\n" +
                       geometry("11967") +
                       "         Strip Size: 64 KB\n"
                       "         Full Stripe Size: 448 KB\n"
                       "         Status: Rapid Parity Initialization In Progress\n"
                       "         MultiDomain Status: OK\n"
                       "         Caching:  Enabled\n"
                       "         Parity Initialization Status: Rapid Parity Initialization In Progress\n"
                       "         Parity Initialization Progress: 100.00% complete\n"
                       "         Unique Identifier: " +
                       kParityId1 +
                       "\n"
                       "         Disk Name: /dev/sdb \n"
                       "         Mount Points: None\n"
                       "         Drive Type: Data\n"
                       "         LD Acceleration Method: Controller Cache\n"
                       "\n");
}

// A RAID 5 data drive cached by a RAID 1 drive on the controller's cache
// array; the controller counts 300 read hits against 100 misses and 500 write
// hits without a miss, with a quarter of 400 dirty lines still to flush.
const char kCachingMachine[] = R"(
machine name=caching
controller slot=1 pci=0000:0b:00.0 id=1c5e:0a10 board=1c5e:103c driver=qzva serial=PSIMSHOWC05 firmware=1.04 build=39 model="C310" max-logical=64 max-physical=128 cache=1024 ssd-cache=yes ports=1I
drive port=1I box=1 bay=1-4 vendor=VELAR model=SIM600SAS serial=SIMC firmware=VQA4 size=600GB interface=sas rpm=15000
drive port=1I box=1 bay=5-6 vendor=VELAR model=SIM480SSD serial=SIMCS firmware=SSD2 size=480GB interface=sata rpm=0
array name=A drives=1I:1:1-4
array name=B drives=1I:1:5-6
logicaldrive number=0 array=A raid=5 size=8160000
logicaldrive number=1 array=B raid=1 size=4080000 cache-for=0
)";

TEST(LogicalDriveShow, CachingPairShowsItsStatistics) {
    ShowRig rig(kCachingMachine);
    EXPECT_EQ(rig.run("controller slot=1 logicaldrive all show"),
              "\n"
              "Velar Array C310 in Slot 1\n"
              "\n"
              "   array A\n"
              "\n"
              "      logicaldrive 1 (3.9 GB, RAID 5, OK, cached)\n"
              "\n"
              "   VelarCache array B\n"
              "\n"
              "      logicaldrive 2 (1.9 GB, RAID 1, OK, VelarCache for Logical Drive 1)\n"
              "\n");

    const std::string cacheLines = "         Cache Write Policy: writeback\n"
                                   "         Cache Write Policy Status: OK\n";
    const std::string pairLines = "         Primary LUN: 1\n"
                                  "         Cache LUN: 2\n"
                                  "         LU Cache State: Good\n"
                                  "         Starting Dirty Cache Lines: 400\n"
                                  "         Cache Flush Progress: 0.750000\n"
                                  "         Read Cache Hits: 300\n"
                                  "         Read Cache Misses (Total): 100\n"
                                  "         Read Cache Hit Rate: 75%\n"
                                  "         Write Cache Hits: 500\n"
                                  "         Write Cache Misses (Total): 0\n"
                                  "         Write Cache Hit Rate: 100%\n";
    std::string out = rig.run("controller slot=1 logicaldrive 1 show");
    EXPECT_EQ(out, "\n"
                   "Velar Array C310 in Slot 1\n"
                   "\n"
                   "   array A\n"
                   "\n"
                   "      Logical Drive: 1\n"
                   "         Size: 3.9 GB\n"
                   "         Fault Tolerance: 5\n" +
                       geometry("1000") +
                       "         Strip Size: 256 KB\n"
                       "         Full Stripe Size: 768 KB\n"
                       "         Status: OK\n"
                       "         MultiDomain Status: OK\n"
                       "         Caching:  Enabled\n"
                       "         Parity Initialization Status: Initialization Completed\n"
                       "         Unique Identifier: " +
                       kCachingId0 +
                       "\n"
                       "         Disk Name: /dev/sda \n"
                       "         Mount Points: None\n"
                       "         Drive Type: Data\n" +
                       cacheLines + "         Caching Association: VelarCache for Logical Drive\n" + pairLines +
                       "         LD Acceleration Method: QZR Velarcache\n"
                       "\n");

    // The cache drive itself has no acceleration method of its own.
    out = rig.run("controller slot=1 logicaldrive 2 show");
    EXPECT_EQ(out, "\n"
                   "Velar Array C310 in Slot 1\n"
                   "\n"
                   "   VelarCache array B\n"
                   "\n"
                   "      Logical Drive: 2\n"
                   "         Size: 1.9 GB\n"
                   "         Fault Tolerance: 1\n" +
                       geometry("500") +
                       "         Strip Size: 256 KB\n"
                       "         Full Stripe Size: 256 KB\n"
                       "         Status: OK\n"
                       "         MultiDomain Status: OK\n"
                       "         Caching:  Enabled\n"
                       "         Unique Identifier: " +
                       kCachingId1 +
                       "\n"
                       "         Disk Name: /dev/sdb \n"
                       "         Mount Points: None\n"
                       "         Mirror Group 1:\n"
                       "            physicaldrive 1I:1:5 (port 1I:box 1:bay 5, Solid State SATA, 480 GB, OK)\n"
                       "         Mirror Group 2:\n"
                       "            physicaldrive 1I:1:6 (port 1I:box 1:bay 6, Solid State SATA, 480 GB, OK)\n"
                       "         Drive Type: Cache\n" +
                       cacheLines + "         Caching Association: Cache LUN\n" + pairLines + "\n");
}

TEST(LogicalDriveShow, StatisticsThatCannotBeReadShowZeroRates) {
    // The controller refuses the statistics sense of the cache unit; the read
    // still succeeds with nothing counted.
    ShowRig rig(std::string(kCachingMachine) + "fault bmic=0xC1 block=65537 target=controller times=always errno=5\n");
    const std::string out = rig.run("controller slot=1 logicaldrive 1 show");
    const std::string tail = "         Cache Flush Progress: 0.750000\n"
                             "         Read Cache Hit Rate: 0\n"
                             "         Write Cache Hit Rate: 0\n"
                             "         LD Acceleration Method: QZR Velarcache\n"
                             "\n";
    ASSERT_GE(out.size(), tail.size()) << out;
    EXPECT_EQ(out.substr(out.size() - tail.size()), tail) << out;
}

// --- Cases set up on the demo machine after discovery -----------------------

class DemoLogicalDrive : public ::testing::Test {
protected:
    ShowRig rig{drvshow::demoTopology()};
    Core::DevicePtr ld;
    void SetUp() override {
        rig.discover();
        ld = rig.logicalDrive(0);
    }
    std::string summary() { return show({ld}, Form{}); }
    std::string detail() { return show({ld}, Form{.detail = true}); }
    static std::string arrayA() { return "Velar Array C310 in Slot 1\n\n   array A\n\n"; }
    // The demo drive's detailed lines from "Status: " to "Drive Type: ", with
    // its status text and the lines a case adds.
    std::string detailBlock(const std::string& status, const std::string& beforeDriveType = "",
                            const std::string& tail = "         LD Acceleration Method: Controller Cache\n",
                            const std::string& afterIdentifier = "", const std::string& driveType = "Data") {
        return arrayA() +
               "      Logical Drive: 1\n"
               "         Size: 1.6 TB\n"
               "         Fault Tolerance: 5\n"
               "         Heads: 255\n"
               "         Sectors Per Track: 32\n"
               "         Cylinders: 65535\n"
               "         Strip Size: 256 KB\n"
               "         Full Stripe Size: 768 KB\n"
               "         Status: " +
               status +
               "\n"
               "         MultiDomain Status: OK\n"
               "         Caching:  Enabled\n"
               "         Parity Initialization Status: Initialization Completed\n"
               "         Unique Identifier: " +
               kDemoId0 + "\n" + afterIdentifier +
               "         Disk Name: /dev/sda \n"
               "         Mount Points: None\n"
               "         Logical Drive Label: data\n" +
               beforeDriveType + "         Drive Type: " + driveType + "\n" + tail;
    }
};

TEST_F(DemoLogicalDrive, StatusTextsOfWorkUnderWay) {
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, const char*>> attributes;
        const char* summaryStatus;
        const char* detailStatus;
    };
    const Case cases[] = {
        {"transforming without a figure",
         {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_EXPANDING"}},
         "Transforming, 0.00% complete",
         "Transforming, 0.00% complete"},
        {"encoding",
         {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_ENCRYPTION_MIGRATION"},
          {"ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_ENCODE_RUNNING", "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ENCODE_RUNNING_TRUE"},
          {"ATTR_NAME_EXPAND_PERCENT_COMPLETE", "12.5"}},
         "Encryption Encode Running, 12.50% complete",
         "Encryption Encode Running, 12.50% complete"},
        {"rekeying",
         {{"ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_REKEY_RUNNING", "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_REKEY_RUNNING_TRUE"}},
         "Encryption Rekey Running, 0.00% complete",
         "Encryption Rekey Running, 0.00% complete"},
        {"recovering without a figure",
         {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_RECOVERING"}},
         "Recovering, 0% complete",
         "Recovering, 0% complete"},
        // The one-line form names the erase; the detailed form keeps the
        // status and shows the erase on lines of its own.
        {"erasing",
         {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_ERASE_IN_PROGRESS"},
          {"ATTR_NAME_ERASE_STATUS", "ATTR_VALUE_ERASE_STATUS_QUEUED_FOR_ERASE"}},
         "Queued For Erase",
         "Erase In Progress"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ShowRig fresh(drvshow::demoTopology());
        fresh.discover();
        ld = fresh.logicalDrive(0);
        for (const auto& [name, value] : c.attributes) setText(ld, name, value);
        EXPECT_EQ(summary(), arrayA() + "      logicaldrive 1 (1.6 TB, RAID 5, " + c.summaryStatus + ")\n");
        const std::string erase = std::string(c.what) == "erasing" ? "         Erase Status: Queued For Erase\n" : "";
        EXPECT_EQ(detail(), detailBlock(c.detailStatus, "", "         LD Acceleration Method: Controller Cache\n", erase));
    }
}

TEST_F(DemoLogicalDrive, CachingRemarksOfTheOneLineForm) {
    setText(ld, "ATTR_NAME_CACHING_ASSOCIATION", "ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN");
    EXPECT_EQ(summary(), arrayA() + "      logicaldrive 1 (1.6 TB, RAID 5, OK, cached)\n");

    // A cache drive names the drive it caches, one up from the stored number.
    setText(ld, "ATTR_NAME_CACHING_ASSOCIATION", "ATTR_VALUE_CACHING_ASSOCIATION_CACHE_LUN");
    setText(ld, "ATTR_NAME_PRIMARY_LUN", "0");
    EXPECT_EQ(summary(), arrayA() + "      logicaldrive 1 (1.6 TB, RAID 5, OK, VelarCache for Logical Drive 1)\n");

    setText(ld, "ATTR_NAME_CACHING_ASSOCIATION", "ATTR_VALUE_CACHING_ASSOCIATION_NONE");
    setText(ld, "ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN");
    EXPECT_EQ(summary(), arrayA() + "      logicaldrive 1 (1.6 TB, RAID 5, OK, Backup)\n");
}

TEST_F(DemoLogicalDrive, CacheDriveLinesReplaceTheAccelerationMethod) {
    setText(ld, "ATTR_NAME_CACHING_ASSOCIATION", "ATTR_VALUE_CACHING_ASSOCIATION_CACHE_LUN");
    setText(ld, "ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE");
    setText(ld, "ATTR_NAME_CACHE_WRITE_POLICY", "ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK");
    setText(ld, "ATTR_NAME_CACHE_WRITE_POLICY_REQUESTED", "ATTR_VALUE_CACHE_WRITE_POLICY_REQUESTED_WRITETHROUGH");
    setText(ld, "ATTR_NAME_CACHE_WRITE_POLICY_STATUS", "ATTR_VALUE_CACHE_WRITE_POLICY_STATUS_OK");
    setText(ld, "ATTR_NAME_PRIMARY_LUN", "0");
    setText(ld, "ATTR_NAME_CACHE_LUN", "1");
    setText(ld, "ATTR_NAME_LU_CACHE_STATE", "ATTR_VALUE_LU_CACHE_STATE_GOOD");
    setText(ld, "ATTR_NAME_STARTING_DIRTY_CACHE_LINES", "17");
    setText(ld, "ATTR_NAME_CACHE_FLUSH_PROGRESS_PERCENT", "40");
    EXPECT_EQ(detail(), detailBlock("OK", "",
                                    "         Cache Write Policy: writeback\n"
                                    "         Cache Write Policy Requested: writethrough\n"
                                    "         Cache Write Policy Status: OK\n"
                                    "         Caching Association: Cache LUN\n"
                                    "         Primary LUN: 1\n"
                                    "         Cache LUN: 2\n"
                                    "         LU Cache State: Good\n"
                                    "         Starting Dirty Cache Lines: 17\n"
                                    "         Cache Flush Progress: 40\n",
                                    "", "Cache"));

    // The same policy text twice needs no second line; a drive the controller
    // cannot use has no policy line at all.
    setText(ld, "ATTR_NAME_CACHE_WRITE_POLICY_REQUESTED", "ATTR_VALUE_CACHE_WRITE_POLICY_REQUESTED_WRITEBACK");
    setText(ld, "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_UNSUPPORTED_ON_THIS_CONTROLLER");
    const std::string out = detail();
    EXPECT_EQ(out.find("Cache Write Policy: "), std::string::npos) << out;
    EXPECT_EQ(out.find("Cache Write Policy Requested"), std::string::npos) << out;
    EXPECT_NE(out.find("         Cache Write Policy Status: OK\n"), std::string::npos) << out;
}

TEST_F(DemoLogicalDrive, EncryptionLinesFollowTheController) {
    setText(ld, "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION", "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON");
    setText(ld, "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT", "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT_FALSE");
    setText(ld, "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS",
            "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS_NO_OP");
    EXPECT_EQ(detail(), detailBlock("OK"));

    auto controller = rig.all("ATTR_VALUE_TYPE_ARRAY_CONTROLLER").front();
    setText(controller, "ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE");
    EXPECT_EQ(detail(), detailBlock("OK", "",
                                    "         LD Acceleration Method: Controller Cache\n"
                                    "         Encryption: On\n"
                                    "         Encryption Key Wait: False\n"
                                    "         Encryption Volatile Keys Status: No Operation\n"));
}

TEST_F(DemoLogicalDrive, MessagesLockAndTransformationWarning) {
    Common::list<Core::AttributeValue> messages;
    messages.push_back(Core::AttributeValue("Surface scan pending"));
    messages.push_back(Core::AttributeValue("Cache disabled by battery"));
    ld->SetAttribute(Core::AttributePair("ATTR_NAME_STATE", Core::AttributeValue(messages)));
    setText(ld, "ATTR_NAME_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM", "ATTR_VALUE_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM_TRUE");
    auto volume = rig.all("ATTR_VALUE_TYPE_STORAGE_VOLUME").front();
    setText(volume, "ATTR_NAME_VOLUME_IN_USE", "ATTR_VALUE_VOLUME_IN_USE_TRUE");

    const std::string expected = arrayA() +
                                 "      Logical Drive: 1\n"
                                 "         Size: 1.6 TB\n"
                                 "         Fault Tolerance: 5\n"
                                 "         Heads: 255\n"
                                 "         Sectors Per Track: 32\n"
                                 "         Cylinders: 65535\n"
                                 "         Strip Size: 256 KB\n"
                                 "         Full Stripe Size: 768 KB\n"
                                 "         Status: OK\n"
                                 "         MultiDomain Status: OK\n"
                                 "         Caching:  Enabled\n"
                                 "         Parity Initialization Status: Initialization Completed\n"
                                 "         Unique Identifier: " +
                                 kDemoId0 +
                                 "\n"
                                 "         Stripe size too large for transformation: True\n"
                                 "         Disk Name: /dev/sda \n"
                                 "         Mount Points: None\n"
                                 "         OS Status: LOCKED\n"
                                 "   Logical Drive Message: Surface scan pending\n"
                                 "   Logical Drive Message: Cache disabled by battery\n"
                                 "         Logical Drive Label: data\n"
                                 "         Drive Type: Data\n"
                                 "         LD Acceleration Method: Controller Cache\n";
    EXPECT_EQ(detail(), expected);

    // A state that is no list prints no message.
    setText(ld, "ATTR_NAME_STATE", "ATTR_VALUE_STATE_OK");
    EXPECT_EQ(detail().find("Logical Drive Message"), std::string::npos);
}

TEST_F(DemoLogicalDrive, FullStripeWithoutAParityGroupCountIsZero) {
    // A RAID 50 drive whose group count is missing cannot be divided into
    // groups; it shows no stripe rather than a wrapped-around one.
    setText(ld, "ATTR_NAME_RAID", "ATTR_VALUE_RAID_50");
    const std::string out = detail();
    EXPECT_NE(out.find("         Fault Tolerance: 50\n         Heads: 255\n"), std::string::npos) << out;
    EXPECT_NE(out.find("         Full Stripe Size: 0 KB\n"), std::string::npos) << out;

    setText(ld, "ATTR_NAME_PARITY_GROUP_COUNT", "0");
    EXPECT_NE(detail().find("         Number of Parity Groups: 0\n"), std::string::npos);
    EXPECT_NE(detail().find("         Full Stripe Size: 0 KB\n"), std::string::npos);
}

TEST_F(DemoLogicalDrive, OneHeadingPerArrayAndConfigurationListingGroups) {
    auto second = rig.logicalDrive(1);
    EXPECT_EQ(show({ld, second}, Form{}), arrayA() +
                                              "      logicaldrive 1 (1.6 TB, RAID 5, OK)\n"
                                              "\n   array B\n\n"
                                              "      logicaldrive 2 (447.0 GB, RAID 1, OK)\n");
    // The listing prints no heading and sets the group apart once; the array
    // display, not run here, would start the next group.
    EXPECT_EQ(show({ld, second}, Form{.configListing = true}),
              "\n"
              "      logicaldrive 1 (1.6 TB, RAID 5, OK)\n"
              "      logicaldrive 2 (447.0 GB, RAID 1, OK)\n");
}

} // namespace
