// The drives behind host bus adapters, the wear-out lines of solid state
// drives and the operating-system disk names of a drive.

#include "DriveShowRig.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using drvshow::Form;
using drvshow::setText;
using drvshow::show;
using drvshow::ShowRig;

// A SAS adapter with a solid state and a rotating SATA drive, and an NVMe
// adapter whose drive raises two critical warnings (spare space, reliability).
const char kAdapterMachine[] = R"(
machine name=adapters
hba slot=4 pci=0000:21:00.0 id=1c5e:0b20 board=1c5e:0201 driver=mpt2sas model="SIM SAS HBA"
drive port=0 model=SIM960SSD serial=SIMH01 firmware=SSD1 size=960GB interface=sata rpm=0 wwn=5001C5E012345678 used=12.34 hours=5000
drive port=1 model=SIM1TSATA serial=SIMH02 firmware=HDD1 size=1TB interface=sata rpm=7200 wwn=5001C5E0AABBCC00
hba slot=5 pci=0000:22:00.0 id=1c5e:0c10 board=1c5e:0301 driver=nvme model="SIM NVME"
drive model=SIMNV1600 serial=SIMNV01 firmware=WXYZ0131 size=1600GB interface=nvme rpm=0 wwn=00253800000000AB hours=2000 used=3 temperature=37 critical=0x05
)";

const std::string kNine(9, ' ');

class AdapterDrives : public ::testing::Test {
protected:
    ShowRig rig{kAdapterMachine};
    void SetUp() override { rig.discover(); }
    Core::DevicePtr drive(const std::string& serial) {
        for (auto& d : rig.all("ATTR_VALUE_TYPE_NON_VELARARRAY_PHYSICAL_DRIVE"))
            if (d->GetValueAsString("ATTR_NAME_SERIAL_NUMBER") == serial) return d;
        ADD_FAILURE() << "no drive " << serial;
        return Core::DevicePtr();
    }
};

TEST_F(AdapterDrives, OneLineEach) {
    EXPECT_EQ(show({drive("SIMH01"), drive("SIMH02"), drive("SIMNV01")}, Form{}),
              "Non Velar Array Controller: Velar QB110 12Gb SAS Host Bus Adapter\n"
              "         Non Velar Array Solid State SATA, 960 GB\n"
              "         Non Velar Array SATA, 1 TB\n"
              "Non Velar Array Controller: Velar QN100 NVMe Solid State Drive\n"
              "         Non Velar Array NVMe, 1.6 TB\n");
}

TEST_F(AdapterDrives, DetailWithWearFigures) {
    // 12.34 % of the rated writes used in 5000 hours leaves 87.66 %, about
    // 1479 more days at that rate.
    EXPECT_EQ(show({drive("SIMH01")}, Form{.detail = true}),
              "Non Velar Array Controller: Velar QB110 12Gb SAS Host Bus Adapter\n"
              "         Non Velar Array Solid State SATA\n"
              "         Size: 960 GB\n"
              "         Firmware Revision: SSD1\n"
              "         Serial Number: SIMH01\n"
              "         Model: SIM960SSD\n"
              "         Usage remaining: 87.66%\n"
              "         Power On Hours: 5000\n"
              "         Estimated Life Remaining based on workload to date: 1479 days\n"
              "\n");
    // A rotating drive has no wear lines.
    EXPECT_EQ(show({drive("SIMH02")}, Form{.detail = true, .ssdInfo = true}),
              "         Non Velar Array SATA\n"
              "         Size: 1 TB\n"
              "         Firmware Revision: HDD1\n"
              "         Serial Number: SIMH02\n"
              "         Model: SIM1TSATA\n"
              "\n");
    EXPECT_EQ(show({drive("SIMNV01")}, Form{.detail = true}),
              "Non Velar Array Controller: Velar QN100 NVMe Solid State Drive\n"
              "         Non Velar Array NVMe\n"
              "         Size: 1.6 TB\n"
              "         Firmware Revision: 0131\n"
              "         Serial Number: SIMNV01\n"
              "         Model: SIMNV1600\n"
              "         Current Temperature (C): 37\n"
              "         Usage remaining: 97.00%\n"
              "         Power On Hours: 2000\n"
              "         Estimated Life Remaining based on workload to date: 2694 days\n"
              "         SSD Smart Trip Wearout: False\n"
              "         NVMe SSD - available spare space below threshold.\n"
              "         NVMe SSD - device reliability has been degraded due to significant media related errors or "
              "any internal error that degrades the device's reliabiity.\n"
              "\n");
}

TEST_F(AdapterDrives, DriveTypeAndMissingSize) {
    auto hdd = drive("SIMH02");
    setText(hdd, "ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED");
    hdd->RemoveAttribute("ATTR_NAME_TOTAL_BLOCKS");
    // The drive type ends the first line, so the size piece stands alone.
    EXPECT_EQ(show({hdd}, Form{.ssdInfo = true}),
              "         Non Velar Array SATA      Drive Type: Unassigned Drive\n"
              ", ??? GB\n");
    // In detail the size is worked out from no blocks at all.
    EXPECT_EQ(show({hdd}, Form{.detail = true, .ssdInfo = true}),
              "         Non Velar Array SATA      Drive Type: Unassigned Drive\n"
              "\n"
              "         Size: 0 GB\n"
              "         Firmware Revision: HDD1\n"
              "         Serial Number: SIMH02\n"
              "         Model: SIM1TSATA\n"
              "\n");
    hdd->RemoveAttribute("ATTR_NAME_INTERFACE");
    EXPECT_EQ(show({hdd}, Form{.ssdInfo = true}), "      Drive Type: Unassigned Drive\n, ??? GB\n");
}

// --- Wear-out lines ------------------------------------------------------

class Wear : public ::testing::Test {
protected:
    ShowRig rig{drvshow::demoTopology()};
    Core::DevicePtr ssd;
    void SetUp() override {
        rig.discover();
        ssd = rig.drive("1I", "1", "5");
    }
    std::string wear() {
        Common::OutputStreamToBuffer out;
        CLIPrinter printer(&out);
        CShowOp op(true, printer, false, false, false, true, false, false, false, false, false);
        op.ShowSSDWearout(ssd);
        return out.getString();
    }
};

TEST_F(Wear, EveryLineOfADriveNearItsEnd) {
    EXPECT_EQ(wear(), kNine + "SSD Smart Trip Wearout: Not Supported\n");

    setText(ssd, "ATTR_NAME_EXINFO_SUPPORTED", "ATTR_VALUE_EXINFO_SUPPORTED_TRUE");
    setText(ssd, "ATTR_NAME_EXINFO_SSD_UTILIZATION", "99.000000");
    setText(ssd, "ATTR_NAME_EXINFO_POWER_ON_HOURS", "40000");
    setText(ssd, "ATTR_NAME_EXINFO_SSD_REMAINING_DAYS_UNTIL_WEAROUT", "16");
    setText(ssd, "ATTR_NAME_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT", "ATTR_VALUE_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT_TRUE");
    setText(ssd, "ATTR_NAME_EXINFO_HAS_56DAY_WARNING", "ATTR_VALUE_EXINFO_HAS_56DAY_WARNING_TRUE");
    setText(ssd, "ATTR_NAME_EXINFO_HAS_UTILIZATION_WARNING", "ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_2PERCENT");
    setText(ssd, "ATTR_NAME_EXINFO_LOG_FULL", "ATTR_VALUE_EXINFO_LOG_FULL_TRUE");
    // NVMe warnings belong to NVMe drives only.
    setText(ssd, "ATTR_NAME_WARNING_MEDIA_IN_READ_ONLY_MODE", "ATTR_VALUE_WARNING_MEDIA_IN_READ_ONLY_MODE_TRUE");
    EXPECT_EQ(wear(), kNine + "Usage remaining: 1.00%\n" + kNine + "Power On Hours: 40000\n" + kNine +
                          "Estimated Life Remaining based on workload to date: 16 days\n" + kNine +
                          "SSD Smart Trip Wearout: True\n" + kNine +
                          "SSD Status Message: SSD is approaching the maximum usage limit for writes (wear out) and "
                          "should be replaced immediately.\n" +
                          kNine +
                          "SSD has less than an estimated 56 days of life remaining before wearout and should be "
                          "replaced as soon as possible.\n" +
                          kNine + "SSD has less than 2% life remaining before wearout.\n" + kNine +
                          "The VelarSSD Wear Gauge log is full. Wear gauge parameters are not available.\n");

    setText(ssd, "ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_NVME");
    for (const char* name : {"ATTR_NAME_EXINFO_SSD_UTILIZATION", "ATTR_NAME_EXINFO_POWER_ON_HOURS",
                             "ATTR_NAME_EXINFO_SSD_REMAINING_DAYS_UNTIL_WEAROUT", "ATTR_NAME_EXINFO_HAS_56DAY_WARNING",
                             "ATTR_NAME_EXINFO_LOG_FULL"})
        ssd->RemoveAttribute(name);
    setText(ssd, "ATTR_NAME_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT", "ATTR_VALUE_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT_FALSE");
    setText(ssd, "ATTR_NAME_EXINFO_HAS_UTILIZATION_WARNING", "ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_5PERCENT");
    setText(ssd, "ATTR_NAME_WARNING_TEMPERATURE_EXCEEDED_CRITICAL_THRESHOLD",
            "ATTR_VALUE_WARNING_TEMPERATURE_EXCEEDED_CRITICAL_THRESHOLD_TRUE");
    setText(ssd, "ATTR_NAME_WARNING_VOLATILE_MEMORY_BACKUP_DEVICE_FAILED",
            "ATTR_VALUE_WARNING_VOLATILE_MEMORY_BACKUP_DEVICE_FAILED_TRUE");
    EXPECT_EQ(wear(), kNine + "SSD Smart Trip Wearout: False\n" + kNine +
                          "SSD has less than 5% life remaining before wearout.\n" + kNine +
                          "NVMe SSD - temperature exceeded critical threshold.\n" + kNine +
                          "NVMe SSD - media in read only mode.\n" + kNine +
                          "NVMe SSD - volatile memory backup device failed.\n");
}

TEST_F(Wear, UsageRemainingFigures) {
    setText(ssd, "ATTR_NAME_EXINFO_SUPPORTED", "ATTR_VALUE_EXINFO_SUPPORTED_TRUE");
    const std::pair<const char*, const char*> cases[] = {
        {"12.34", "87.66"}, {"0", "100.00"}, {"100.5", "-0.50"}, {"worn", "100.00"}, {"7.5 percent", "92.50"}};
    for (const auto& [used, left] : cases) {
        SCOPED_TRACE(used);
        setText(ssd, "ATTR_NAME_EXINFO_SSD_UTILIZATION", used);
        EXPECT_EQ(wear(), kNine + "Usage remaining: " + left + "%\n");
    }
}

TEST_F(Wear, RotatingDrivesHaveNone) {
    auto disk = rig.drive("2I", "1", "1");
    setText(disk, "ATTR_NAME_EXINFO_SUPPORTED", "ATTR_VALUE_EXINFO_SUPPORTED_TRUE");
    setText(disk, "ATTR_NAME_EXINFO_POWER_ON_HOURS", "100");
    ssd = disk;
    EXPECT_EQ(wear(), "");
}

TEST_F(Wear, ShownInThePhysicalDriveDetail) {
    setText(ssd, "ATTR_NAME_EXINFO_SUPPORTED", "ATTR_VALUE_EXINFO_SUPPORTED_TRUE");
    setText(ssd, "ATTR_NAME_EXINFO_POWER_ON_HOURS", "321");
    const std::string out = show({ssd}, Form{.detail = true});
    EXPECT_NE(out.find("         Maximum Temperature (C): 40\n"
                       "         Power On Hours: 321\n"
                       "         PHY Count: 1\n"),
              std::string::npos)
        << out;
}

// --- Operating-system disk names ------------------------------------------------

class DiskNames : public ::testing::Test {
protected:
    // Eight drives, one logical drive seen by the host as a disk with two
    // mounted partitions.
    ShowRig rig{R"(
machine name=mounts
controller slot=2 pci=0000:0c:00.0 id=1c5e:0a10 board=1c5e:103c driver=qzva serial=PSIMSHOWC04 firmware=1.04 build=39 model="C310" cache=2048 ports=1I
enclosure port=1I box=1 bays=8 vendor=VELAR model="12G BACKPLANE" serial=SIMBP05001 firmware=1.20
drive port=1I box=1 bay=1-2 vendor=VELAR model=SIM600SAS serial=SIMP firmware=VQA4 size=600GB interface=sas rpm=15000
array name=A drives=1I:1:1-2
logicaldrive number=0 array=A raid=1 strip=128 size=100GB label=os mounts=1:/boot,2:/
)"};
    Core::DevicePtr ld, volume;
    std::vector<Core::DevicePtr> extents;
    void SetUp() override {
        rig.discover();
        ld = rig.logicalDrive(0);
        volume = rig.all("ATTR_VALUE_TYPE_STORAGE_VOLUME").front();
        extents = rig.all("ATTR_VALUE_TYPE_DISK_EXTENT", volume);
        ASSERT_EQ(extents.size(), 2u);
    }
    std::string names(int level = 2, const std::string& indent = "      ") {
        Common::OutputStreamToBuffer out;
        CLIPrinter printer(&out);
        CShowOp op(true, printer, false, false, false, true, false, false, false, false, false);
        op.ShowOSDiskNames(ld, level, indent);
        return out.getString();
    }
};

TEST_F(DiskNames, AddressAndPartitions) {
    setText(volume, "ATTR_NAME_VOLUME_BUS_ID", "0");
    setText(volume, "ATTR_NAME_VOLUME_TARGET_ID", "0");
    setText(volume, "ATTR_NAME_VOLUME_LUN_ID", "1");
    setText(extents[1], "ATTR_NAME_DISK_EXTENT_SIZE", "142190592");
    EXPECT_EQ(names(), "      Disk Name: /dev/sda (Bus: 0,Target: 0,Lun: 1)\n"
                       "      Mount Points: /boot 1024 MB Partition Number 2, / 67.8 GB Partition Number 3\n");

    setText(volume, "ATTR_NAME_VOLUME_DISK_ID", "3");
    volume->RemoveAttribute("ATTR_NAME_VOLUME_TARGET_ID");
    EXPECT_EQ(names(3, kNine), kNine + "Disk Name: /dev/sda (Disk 3) (Bus: 0,Lun: 1)\n" + kNine +
                                   "Mount Points: /boot 1024 MB Partition Number 2, / 67.8 GB Partition Number 3\n");
}

TEST_F(DiskNames, PartitionPieces) {
    // No mount point: "Unknown"; no size or number: the mount points alone.
    extents[0]->RemoveAttribute("ATTR_NAME_DISK_EXTENT_MOUNT_POINT");
    extents[1]->RemoveAttribute("ATTR_NAME_DISK_EXTENT_SIZE");
    extents[1]->RemoveAttribute("ATTR_NAME_DISK_EXTENT_NUMBER");
    setText(extents[1], "ATTR_NAME_DISK_EXTENT_MOUNT_POINT", "/*-*/srv*-*/");
    EXPECT_EQ(names(), "      Disk Name: /dev/sda \n"
                       "      Mount Points: Unknown 1024 MB Partition Number 2, /, /srv\n");
}

TEST_F(DiskNames, SizesAtTheUnitBounds) {
    const std::pair<const char*, const char*> cases[] = {
        {"2", "0 MB"},       {"3", "1 KB"},          {"2048", "1024 KB"},         {"2049", "1 MB"},
        {"2097152", "1024 MB"}, {"2097153", "1.0 GB"}, {"2147483649", "1.0 TB"},
    };
    extents[1]->RemoveAttribute("ATTR_NAME_DISK_EXTENT_MOUNT_POINT");
    for (const auto& [sectors, size] : cases) {
        SCOPED_TRACE(sectors);
        setText(extents[0], "ATTR_NAME_DISK_EXTENT_SIZE", sectors);
        EXPECT_EQ(names(), std::string("      Disk Name: /dev/sda \n") + "      Mount Points: /boot " + size +
                               " Partition Number 2, Unknown 1024 MB Partition Number 3\n");
    }
}

TEST_F(DiskNames, NothingWithoutAVolumeAndNoneWithoutPartitions) {
    ld = rig.drive("1I", "1", "1");
    EXPECT_EQ(names(), "");
    ld = rig.logicalDrive(0);
    volume->RemoveAttribute("ATTR_NAME_DRIVE_ACCESS_NAME");
    for (auto& extent : extents) setText(extent, "ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_SOMETHING_ELSE");
    EXPECT_EQ(names(), "      Mount Points: None\n");
}

} // namespace
