// The physical drive reader on the simulated machine: identity, size and
// health of a SAS and a SATA drive, the status a drive's state gives, the
// creating-controller record of its reserved sector and its MNP counters.

#include "support/SimControllerTree.h"

#include "core/GlobalCapabilityMask.h"
#include "discovery/DiscoverPhysicalDrive.h"
#include "readers/ReadPhysicalDriveInfo.h"

#include <gtest/gtest.h>

namespace {

using simtree::Tree;

// Two drives on a controller without enclosures: drive 0 SAS, drive 1 SATA.
constexpr const char* kTwoDrives = "controller serial=SIMCTRL0001\n"
                                   "drive port=1I bay=1 vendor=VELAR model=SIM600SAS serial=SASSER01 "
                                   "firmware=VQA4 size=600GB interface=sas rpm=15000\n"
                                   "drive port=2I bay=3 vendor=ATA model=SIM1TSATA serial=SATASER2 "
                                   "firmware=VQC2 size=1TB interface=sata rpm=7200\n";

// Keeps the process-wide switch as the test found it.
class ControllerInfoSwitch {
public:
    explicit ControllerInfoSwitch(bool on)
        : m_saved(Interface::RizededAra::GlobalCapabilityMaskClass::m_PDriveControllerInfo) {
        Interface::RizededAra::GlobalCapabilityMaskClass::m_PDriveControllerInfo = on;
    }
    ~ControllerInfoSwitch() {
        Interface::RizededAra::GlobalCapabilityMaskClass::m_PDriveControllerInfo = m_saved;
    }

private:
    bool m_saved;
};

// Discovers the controller's drives and reads each; every visit must succeed.
std::map<unsigned, Core::DevicePtr> discoverAndRead(Tree& tree) {
    Operations::DiscoverPhysicalDrive discovery;
    EXPECT_TRUE(discovery.visit(tree.arrayController()).IsSuccess());
    auto drives = Tree::drivesBelow(tree.controller);
    Operations::ReadPhysicalDriveInfo reader;
    for (auto& [number, drive] : drives)
        EXPECT_EQ(
            reader.visit(static_cast<Schema::PhysicalDrive&>(*drive)).GetValueAsString("ATTR_NAME_STATUS"),
            "ATTR_VALUE_STATUS_SUCCESS");
    return drives;
}

std::string padded(const std::string& text, std::size_t width) {
    return text + std::string(width - text.size(), ' ');
}

struct Expected {
    const char* name;
    std::string value;
};

void expectAttributes(const Core::Device& drive, const std::vector<Expected>& expected) {
    for (const auto& e : expected)
        EXPECT_EQ(drive.GetValueAsString(e.name), e.value) << e.name;
}

TEST(ReadPhysicalDriveInfo, IdentitySizeAndHealthOfASasAndASataDrive) {
    ControllerInfoSwitch on(true);
    Tree tree(kTwoDrives);
    auto drives = discoverAndRead(tree);
    ASSERT_EQ(drives.size(), 2u);

    // 600 GB in 512-byte blocks: 1171875000; labelled 600 GB, i.e. 600 x 1024^3 bytes.
    expectAttributes(
        *drives[0], {
                        {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"},
                        {"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SAS"},
                        {"ATTR_NAME_TOTAL_BLOCKS", "1171875000"},
                        {"ATTR_NAME_BLOCK_SIZE", "512"},
                        {"ATTR_NAME_NATIVE_BLOCK_SIZE", "512"},
                        {"ATTR_NAME_MARKETING_BLOCKS", "1258291210"},
                        {"ATTR_NAME_RIS_BLOCKS", "96"},
                        {"ATTR_NAME_DRIVE_MODEL", padded("VELAR   SIM600SAS", 40)},
                        {"ATTR_NAME_SERIAL_NUMBER", padded("SASSER01", 40)},
                        {"ATTR_NAME_FIRMWARE_REVISION", "VQA4    "},
                        {"ATTR_NAME_DRIVE_REQUIRES_FW_UPDATE", "ATTR_VALUE_DRIVE_REQUIRES_FW_UPDATE_FALSE"},
                        {"ATTR_NAME_MIN_GOOD_FIRMWARE_REVISION", ""},
                        {"ATTR_NAME_STAMPED", "ATTR_VALUE_STAMPED_YES"},
                        {"ATTR_NAME_LAST_FAILURE_REASON", "ATTR_VALUE_LAST_FAILURE_REASON_NO_FAILURE"},
                        {"ATTR_NAME_PHY_COUNT", "2"},
                        {"ATTR_NAME_ROTATIONAL_SPEED", "15000"},
                        {"ATTR_NAME_NCQ_CAPABLE", ""},
                        {"ATTR_NAME_UNSUPPORTED_CONFIG_MEMBER", "ATTR_VALUE_UNSUPPORTED_CONFIG_MEMBER_FALSE"},
                        {"ATTR_NAME_CURRENT_TEMPERATURE", "32"},
                        {"ATTR_NAME_TEMPERATURE_THRESHOLD", "60"},
                        {"ATTR_NAME_MAXIMUM_TEMPERATURE", "40"},
                        {"ATTR_NAME_LOCATION_HINT", "ATTR_VALUE_LOCATION_HINT_NONE"},
                        {"ATTR_NAME_PORT", "1I"},
                        {"ATTR_NAME_BOX", "1"},
                        {"ATTR_NAME_BAY", "1"},
                        {"ATTR_NAME_RIS_VALID", "ATTR_VALUE_RIS_VALID_TRUE"},
                        {"ATTR_NAME_CREATING_CONTROLLER_SERIAL_NUMBER", "SIMCTRL0001"},
                        {"ATTR_NAME_CREATING_CONTROLLER_DRIVE_INDEX", "0"},
                        {"ATTR_NAME_CREATING_CONTROLLER_DRIVE_BOX", "1"},
                        {"ATTR_NAME_CREATING_CONTROLLER_DRIVE_BAY", "1"},
                    });
    EXPECT_EQ(drives[0]->GetValueAsString("ATTR_NAME_WWID").substr(0, 8), "50014C50");
    EXPECT_EQ(drives[0]->GetValueAsString("ATTR_NAME_WWID").size(), 16u);

    // 1 TB: 1953125000 blocks, not in the table; labelled 1 x 1024^4 bytes.
    expectAttributes(*drives[1], {
                                     {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"},
                                     {"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SATA"},
                                     {"ATTR_NAME_TOTAL_BLOCKS", "1953125000"},
                                     {"ATTR_NAME_MARKETING_BLOCKS", "2147483650"},
                                     {"ATTR_NAME_DRIVE_MODEL", padded("ATA     SIM1TSATA", 40)},
                                     {"ATTR_NAME_PHY_COUNT", "1"},
                                     {"ATTR_NAME_ROTATIONAL_SPEED", "7200"},
                                     {"ATTR_NAME_NCQ_CAPABLE", "ATTR_VALUE_NCQ_CAPABLE_TRUE"},
                                     {"ATTR_NAME_NCQ_ENABLED", "ATTR_VALUE_NCQ_ENABLED_TRUE"},
                                     {"ATTR_NAME_PORT", "2I"},
                                     {"ATTR_NAME_BAY", "3"},
                                     {"ATTR_NAME_CREATING_CONTROLLER_DRIVE_INDEX", "1"},
                                     {"ATTR_NAME_CREATING_CONTROLLER_DRIVE_BAY", "3"},
                                 });
}

// The MNP counters of a stamped drive: all-ones counters are not kept,
// except the predictive failures, shown as they are.
TEST(ReadPhysicalDriveInfo, MnpCountersOfAStampedDrive) {
    Tree tree(kTwoDrives);
    auto drives = discoverAndRead(tree);
    expectAttributes(*drives[0], {
                                     {"ATTR_NAME_MNP_SERVICE_HOURS", "1234"},
                                     {"ATTR_NAME_MNP_PREDICTIVE_FAILURES", "4294967295"},
                                     {"ATTR_NAME_MNP_SECTORS_READ", "987654321"},
                                     {"ATTR_NAME_MNP_SECTORS_WRITTEN", "123456789"},
                                     {"ATTR_NAME_MNP_HARD_READ_ERRORS", "2"},
                                     {"ATTR_NAME_MNP_RETRY_RECOVERED_READ_ERRORS", "7"},
                                     {"ATTR_NAME_MNP_ECC_RECOVERED_READ_ERRORS", "31"},
                                     {"ATTR_NAME_MNP_HARD_WRITE_ERRORS", "0"},
                                     {"ATTR_NAME_MNP_SEEK_COUNT", ""},
                                     {"ATTR_NAME_MNP_DRQ_TIME_OUTS", ""},
                                     {"ATTR_NAME_MNP_OTHER_TIME_OUTS", "4"},
                                     {"ATTR_NAME_MNP_SPIN_UP_ERRORS", "1"},
                                     {"ATTR_NAME_MNP_HOT_PLUG_COUNT", "5"},
                                     {"ATTR_NAME_MNP_MEDIA_FAILURES", "6"},
                                 });
    // The command names the drive and the two parameter bytes 0 and 2.
    bool seen = false;
    for (const auto& entry : tree.machine->log())
        if (entry.cdb.size() >= 10 && entry.cdb[0] == 0x26 && entry.cdb[6] == 0xA0 && entry.cdb[2] == 1) {
            seen = true;
            EXPECT_EQ(entry.cdb[3], 0);
            EXPECT_EQ(entry.cdb[4], 2);
        }
    EXPECT_TRUE(seen);
}

TEST(ReadPhysicalDriveInfo, UnstampedDriveIsNotAskedForCounters) {
    Tree tree("controller\ndrive port=1I bay=1 size=600GB stamped=no\n");
    auto drives = discoverAndRead(tree);
    for (const auto& entry : tree.machine->log())
        EXPECT_FALSE(entry.cdb.size() > 6 && entry.cdb[6] == 0xA0);
    EXPECT_FALSE(drives[0]->HasAttribute("ATTR_NAME_MNP_SERVICE_HOURS"));
    EXPECT_EQ(drives[0]->GetValueAsString("ATTR_NAME_STAMPED"), "ATTR_VALUE_STAMPED_NO");
}

// The status a drive's state gives, and what a failing identify command
// leaves: the reader still succeeds and the drive shows the failure.
TEST(ReadPhysicalDriveInfo, StatusOfFailedErasedAndUnreachableDrives) {
    ControllerInfoSwitch on(false);
    struct Case {
        const char* drive;
        bool failIdentify;
        std::vector<Expected> expected;
    };
    const Case cases[] = {
        {"drive port=1I bay=1 size=600GB status=failed",
         false,
         {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"},
          {"ATTR_NAME_LAST_FAILURE_REASON", "ATTR_VALUE_LAST_FAILURE_REASON_INIT_REPLACEMENT_TOO_SMALL"},
          {"ATTR_NAME_TOTAL_BLOCKS", "1171875000"}}},
        {"drive port=1I bay=1 size=600GB erase=40",
         false,
         {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_ERASE_IN_PROGRESS"},
          {"ATTR_NAME_ERASE_STATUS", "ATTR_VALUE_ERASE_STATUS_ERASING"},
          {"ATTR_NAME_ERASE_PATTERN", "ATTR_VALUE_ERASE_PATTERN_OVERWRITE"},
          {"ATTR_NAME_ERASE_PERCENT_COMPLETE", "40"}}},
        {"drive port=1I bay=1 size=600GB",
         true,
         {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"},
          {"ATTR_NAME_TOTAL_BLOCKS", ""},
          {"ATTR_NAME_DRIVE_MODEL", ""},
          {"ATTR_NAME_RIS_VALID", ""},
          {"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_PARALLEL"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.drive);
        Tree tree(std::string("controller\n") + c.drive + "\n");
        if (c.failIdentify) {
            sim::FaultSpec fault;
            fault.bmicOpcode = 0x15;
            tree.machine->injectFault(fault);
        }
        auto drives = discoverAndRead(tree);
        ASSERT_EQ(drives.size(), 1u);
        expectAttributes(*drives[0], c.expected);
        EXPECT_FALSE(drives[0]->HasAttribute("ATTR_NAME_SANITIZE_ERASE_RUNNING"));
    }
}

// A controller that erases its drives itself reports their sanitize
// abilities; a drive that has none counts as not sanitizable. The machine
// reports the times overwrite 120, block erase 30, crypto scramble 2.
TEST(ReadPhysicalDriveInfo, SanitizeAbilitiesOfAControllerErasedDrive) {
    Tree tree("controller\ndrive port=1I bay=1 model=SIM480SSD size=480GB interface=sata rpm=0 "
              "sanitize=crypto,block,overwrite,unrestricted\n"
              "drive port=1I bay=2 size=600GB rpm=10000\n");
    tree.setOnController("ATTR_NAME_CONTROLLER_SCRUBBER_SUPPORTED",
                         "ATTR_VALUE_CONTROLLER_SCRUBBER_SUPPORTED_TRUE");
    auto drives = discoverAndRead(tree);
    expectAttributes(
        *drives[0],
        {
            {"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SATA_SSD"},
            {"ATTR_NAME_SANITIZE_ERASE_SUPPORTED", "ATTR_VALUE_SANITIZE_ERASE_SUPPORTED_TRUE"},
            {"ATTR_NAME_SANITIZE_WHITELISTED_DRIVE", "ATTR_VALUE_SANITIZE_WHITELISTED_DRIVE_FALSE"},
            {"ATTR_NAME_SANITIZE_METHOD_CRYPTO_SCRAMBLE_SUPPORTED",
             "ATTR_VALUE_SANITIZE_METHOD_CRYPTO_SCRAMBLE_SUPPORTED_TRUE"},
            {"ATTR_NAME_SANITIZE_METHOD_BLOCK_ERASE_SUPPORTED",
             "ATTR_VALUE_SANITIZE_METHOD_BLOCK_ERASE_SUPPORTED_TRUE"},
            {"ATTR_NAME_SANITIZE_METHOD_OVERWRITE_SUPPORTED",
             "ATTR_VALUE_SANITIZE_METHOD_OVERWRITE_SUPPORTED_TRUE"},
            {"ATTR_NAME_SANITIZE_UNRESTRICTED_SUPPORTED", "ATTR_VALUE_SANITIZE_UNRESTRICTED_SUPPORTED_TRUE"},
            {"ATTR_NAME_SANITIZE_ESTIMATED_TIME", "120"},
            {"ATTR_NAME_SANITIZE_CRYPTO_SCRAMBLE_ESTIMATED_TIME", "2"},
        });
    expectAttributes(*drives[1],
                     {
                         {"ATTR_NAME_SANITIZE_ERASE_SUPPORTED", "ATTR_VALUE_SANITIZE_ERASE_SUPPORTED_FALSE"},
                         {"ATTR_NAME_SANITIZE_METHOD_OVERWRITE_SUPPORTED", ""},
                         {"ATTR_NAME_SANITIZE_ESTIMATED_TIME", ""},
                     });
}

// In HBA mode the unassigned drives belong to the host and are exposed to
// it; a spare in array mode is not.
TEST(ReadPhysicalDriveInfo, HbaModeDrivesAreExposedToTheHost) {
    Tree hba("controller mode=hba\ndrive port=1I bay=1 size=600GB rpm=10000\n");
    hba.setOnController("ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_HBA");
    auto drives = discoverAndRead(hba);
    expectAttributes(*drives[0],
                     {
                         {"ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_HBA_MODE"},
                         {"ATTR_NAME_DRIVE_EXPOSED_TO_OS", "ATTR_VALUE_DRIVE_EXPOSED_TO_OS_TRUE"},
                         {"ATTR_NAME_MASKED_FROM_HBA_HAS_RIS", "ATTR_VALUE_MASKED_FROM_HBA_HAS_RIS_FALSE"},
                         {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"},
                     });

    Tree raid("controller\ndrive port=1I bay=1-3 size=600GB rpm=10000\n"
              "array name=A drives=1I:1:1-2 spares=1I:1:3\nld number=0 array=A raid=1\n");
    drives = discoverAndRead(raid);
    expectAttributes(*drives[2],
                     {
                         {"ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_SPARE"},
                         {"ATTR_NAME_IS_ACTIVE_SPARE", "ATTR_VALUE_IS_ACTIVE_SPARE_FALSE"},
                         {"ATTR_NAME_DRIVE_EXPOSED_TO_OS", "ATTR_VALUE_DRIVE_EXPOSED_TO_OS_FALSE"},
                         {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"},
                     });
}

// A second visit with the same reply leaves the same attributes; stale
// values that a condition no longer supports go.
TEST(ReadPhysicalDriveInfo, RepeatedVisitsAgree) {
    Tree tree(kTwoDrives);
    auto drives = discoverAndRead(tree);
    const std::string first = drives[0]->GetValueAsString("ATTR_NAME_STATUS");
    auto attributes = [](const Core::Device& d) {
        std::string text;
        for (auto it = d.Attributes().begin(); it != d.Attributes().end(); ++it)
            text += it->first + "=" + it->second.text() + "\n";
        return text;
    };
    const std::string before = attributes(*drives[0]);
    drives[0]->SetAttribute(
        Core::AttributePair("ATTR_NAME_BOOT_TARGET", Core::AttributeValue("ATTR_VALUE_BOOT_TARGET_TRUE")));
    Operations::ReadPhysicalDriveInfo reader;
    reader.visit(static_cast<Schema::PhysicalDrive&>(*drives[0]));
    EXPECT_EQ(attributes(*drives[0]), before);
    EXPECT_EQ(first, "ATTR_VALUE_STATUS_OK");
}

} // namespace
