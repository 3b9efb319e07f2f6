// The logical drive reader's configuration, geometry, cache, spare, surface,
// type and boot-target steps on the simulated machine.

#include "support/LogicalDriveTree.h"

#include "core/GlobalCapabilityMask.h"
#include "sim/MachineState.h"

#include <cctype>

namespace {

using namespace readertest;

const std::string kController = "controller slot=1 serial=PSIMLD02 max-logical=64 max-physical=128 cache=1024";
const std::string kDrives =
    "drive port=1I box=1 bay=1-8 size=600GB interface=sas rpm=15000\n"
    "drive port=2I box=1 bay=1-2 size=600GB interface=sas rpm=15000\n"
    "array name=A drives=1I:1:1-4 spares=1I:1:8\n"
    "array name=B drives=1I:1:5-6\n"
    "array name=C drives=2I:1:1-2\n";

struct Expect {
    const char* name;
    std::string value;   // "" = absent
};

void check(const Core::DevicePtr& drive, std::initializer_list<Expect> expected) {
    for (const auto& e : expected) {
        SCOPED_TRACE(e.name);
        EXPECT_EQ(drive->HasAttribute(e.name), !e.value.empty());
        EXPECT_EQ(text(drive, e.name), e.value);
    }
}

TEST(LogicalDriveAttributes, Raid5AndRaid1Drives) {
    Tree tree(kController + "\n" + kDrives +
              "ld number=0 array=A raid=5 size=8160000 label=data\n"
              "ld number=1 array=B raid=1 size=8160000 label=system\n");
    ASSERT_TRUE(tree.controller);
    tree.readAll();
    // 8160000 blocks are 1000 cylinders of 255 heads and 32 sectors; RAID 5
    // keeps them on 3 data drives of 4, RAID 1 on 1 of 2.
    check(tree.drives.at(0),
          {{LD::ATTR_NAME_RAID, LD::ATTR_VALUE_RAID_5},
           {LD::ATTR_NAME_STRIPE_SIZE, "512"},
           {LD::ATTR_NAME_DRIVES_FOR_FAULT_TOLERANCE, "1"},
           {LD::ATTR_NAME_PARITY_GROUP_COUNT, ""},
           {LD::ATTR_NAME_PARITY_SHIFT, LD::ATTR_VALUE_PARITY_SHIFT_EVERY_STRIPE},
           {LD::ATTR_NAME_PARITY_DISTRIBUTION, LD::ATTR_VALUE_PARITY_DISTRIBUTION_LEFT_ASYMMETRIC},
           {LD::ATTR_NAME_BOOT_SUPPORT, LD::ATTR_VALUE_BOOT_SUPPORT_ENABLED},
           {LD::ATTR_NAME_IS_VOLUME_HIDDEN, LD::ATTR_VALUE_IS_VOLUME_HIDDEN_FALSE},
           {"ATTR_NAME_DRIVE_MIX", "ATTR_VALUE_DRIVE_MIX_FALSE"},
           {"ATTR_NAME_SPARE_REBUILD_MODE", "ATTR_VALUE_SPARE_REBUILD_MODE_DEDICATED"},
           {LD::ATTR_NAME_LOGICAL_DRIVE_NAME, "data"},
           {LD::ATTR_NAME_DATA_OFFSET, "0"},
           {LD::ATTR_NAME_BACKUP_TIMESTAMP, ""},
           {LD::ATTR_NAME_HEADS, "255"},
           {LD::ATTR_NAME_SECTORS, "32"},
           {LD::ATTR_NAME_CYLINDERS, "1000"},
           {LD::ATTR_NAME_TOTAL_BLOCKS, "10880000"},
           {LD::ATTR_NAME_BLOCKS_PER_DRIVE, "2720000"},
           {LD::ATTR_NAME_USEABLE_BLOCKS, "8160000"},
           {LD::ATTR_NAME_BLOCK_SIZE, "512"},
           {LD::ATTR_NAME_ALIGNMENT_SIZE, "512"},
           {LD::ATTR_NAME_IS_BIG_LOGICAL_DRIVE, ""},
           {AC::ATTR_NAME_STRIPE_SIZE_FULL_VOLUME, "1536"},
           {LD::ATTR_NAME_STATUS, LD::ATTR_VALUE_STATUS_OK},
           {LD::ATTR_NAME_PARITY_INITIALIZATION_STATUS, LD::ATTR_VALUE_PARITY_INITIALIZATION_STATUS_COMPLETED},
           {LD::ATTR_NAME_SURFACE_ANALYSIS_PASS_TIME, "3600"},
           {LD::ATTR_NAME_SURFACE_ANALYSIS_PASS_COUNT, "2"},
           {LD::ATTR_NAME_SURFACE_ANALYSIS_BLOCKS_REASSIGNED, "0"},
           {LD::ATTR_NAME_SURFACE_ANALYSIS_UNCORRECTED_ERROR, ""},
           {LD::ATTR_NAME_ARRAY_ACCELERATOR, LD::ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED},
           {LD::ATTR_NAME_CACHING_ASSOCIATION, LD::ATTR_VALUE_CACHING_ASSOCIATION_NONE},
           {LD::ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR, LD::ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_CONTROLLER_CACHE},
           {LD::ATTR_NAME_LOGICAL_DRIVE_TYPE, LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA},
           {LD::ATTR_NAME_BOOT_TARGET, ""}});
    check(tree.drives.at(1),
          {{LD::ATTR_NAME_RAID, LD::ATTR_VALUE_RAID_1},
           {LD::ATTR_NAME_DRIVES_FOR_FAULT_TOLERANCE, "1"},
           {LD::ATTR_NAME_PARITY_SHIFT, ""},
           {LD::ATTR_NAME_PARITY_DISTRIBUTION, ""},
           {LD::ATTR_NAME_LOGICAL_DRIVE_NAME, "system"},
           {LD::ATTR_NAME_TOTAL_BLOCKS, "16320000"},
           {LD::ATTR_NAME_BLOCKS_PER_DRIVE, "8160000"},
           {AC::ATTR_NAME_STRIPE_SIZE_FULL_VOLUME, "1024"},
           {LD::ATTR_NAME_PARITY_INITIALIZATION_STATUS, ""},
           {LD::ATTR_NAME_SURFACE_ANALYSIS_PASS_TIME, ""},
           {LD::ATTR_NAME_STATUS, LD::ATTR_VALUE_STATUS_OK}});
    const std::string id = text(tree.drives.at(0), LD::ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER);
    ASSERT_EQ(id.size(), 32u);
    for (char c : id) EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(c)) || (c >= 'A' && c <= 'F')) << id;
    EXPECT_NE(id, text(tree.drives.at(1), LD::ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER));
}

TEST(LogicalDriveAttributes, FullStripeAgainstTheControllersLimit) {
    struct Case {
        const char* what;
        const char* maxSafe;       // nullptr = absent
        const char* transformation;
        std::string tooLarge;
    };
    const Case cases[] = {
        {"limit equal to the full stripe", "1536", "4096", LD::ATTR_VALUE_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM_FALSE},
        {"limit one block smaller", "1535", "4096", LD::ATTR_VALUE_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM_TRUE},
        {"transformation memory is the smaller limit", "4096", "1000", LD::ATTR_VALUE_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM_TRUE},
        {"no transformation memory", "4096", nullptr, ""},
        {"no safe size", nullptr, "4096", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Tree tree(kController + "\n" + kDrives + "ld number=0 array=A raid=5 size=8160000\n");
        ASSERT_TRUE(tree.controller);
        if (c.maxSafe) tree.setController(AC::ATTR_NAME_MAX_SAFE_FULL_STRIPE_SIZE, c.maxSafe);
        if (c.transformation) tree.setController(AC::ATTR_NAME_TRANSFORMATION_CACHE_SIZE, c.transformation);
        tree.read(0);
        check(tree.drives.at(0), {{AC::ATTR_NAME_STRIPE_SIZE_FULL_VOLUME, "1536"},
                                  {LD::ATTR_NAME_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM, c.tooLarge}});
    }
}

TEST(LogicalDriveAttributes, FullStripeOfParityGroups) {
    // RAID 60 over 8 drives in 2 parity groups: 512 x ((8 - 4) / 2).
    Tree tree(kController + "\ndrive port=1I box=1 bay=1-8 size=600GB interface=sas rpm=15000\n"
                            "array name=A drives=1I:1:1-8\n"
                            "ld number=0 array=A raid=60 size=8160000\n");
    ASSERT_TRUE(tree.controller);
    tree.read(0);
    check(tree.drives.at(0), {{LD::ATTR_NAME_RAID, LD::ATTR_VALUE_RAID_60},
                              {LD::ATTR_NAME_PARITY_GROUP_COUNT, "2"},
                              {AC::ATTR_NAME_STRIPE_SIZE_FULL_VOLUME, "1024"}});
}

TEST(LogicalDriveAttributes, SpareStatusFollowsItsSwitches) {
    struct Case {
        bool experimental;
        const char* predictive;   // nullptr = absent
        std::string designated, activated, predictiveActive;
    };
    const Case cases[] = {
        {false, nullptr, "", "", ""},
        {false, "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_DISABLED", "", "", ""},
        {true, nullptr, LD::ATTR_VALUE_VOLUME_SPARE_STATUS_DESIGNATED_TRUE, LD::ATTR_VALUE_VOLUME_SPARE_STATUS_ACTIVATED_FALSE, ""},
        {false, "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED", "", "",
         LD::ATTR_VALUE_VOLUME_SPARE_STATUS_PREDICTIVE_REBUILD_ACTIVE_FALSE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.experimental ? "experimental " : "") + (c.predictive ? c.predictive : ""));
        Tree tree(kController + "\n" + kDrives + "ld number=0 array=A raid=5 size=8160000\n");
        ASSERT_TRUE(tree.controller);
        if (c.predictive) tree.setController(AC::ATTR_NAME_PREDICTIVE_SPARE_REBUILD, c.predictive);
        Interface::RizededAra::GlobalCapabilityMaskClass::m_EnableExperimental = c.experimental;
        tree.read(0);
        Interface::RizededAra::GlobalCapabilityMaskClass::m_EnableExperimental = false;
        check(tree.drives.at(0), {{LD::ATTR_NAME_VOLUME_SPARE_STATUS_DESIGNATED, c.designated},
                                  {LD::ATTR_NAME_VOLUME_SPARE_STATUS_ACTIVATED, c.activated},
                                  {LD::ATTR_NAME_VOLUME_SPARE_STATUS_PREDICTIVE_REBUILD_ACTIVE, c.predictiveActive}});
    }
}

TEST(LogicalDriveAttributes, ParityInitialisationInProgress) {
    Tree tree(kController + "\n" + kDrives + "ld number=0 array=A raid=5 size=8160000 state=parity-init left=680000\n");
    ASSERT_TRUE(tree.controller);
    tree.read(0);
    check(tree.drives.at(0), {{LD::ATTR_NAME_PARITY_INITIALIZATION_STATUS, LD::ATTR_VALUE_PARITY_INITIALIZATION_STATUS_IN_PROGRESS},
                              {LD::ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE, "40"}});
}

TEST(LogicalDriveAttributes, BootTarget) {
    struct Case {
        const char* what;
        bool primaryIsDrive, secondaryIsDrive, hasPrimary;
        bool target;
    };
    const Case cases[] = {
        {"primary", true, false, true, true},
        {"secondary only", false, true, true, true},
        {"neither", false, false, true, false},
        {"no primary attribute", false, true, false, false},
    };
    Tree tree(kController + "\n" + kDrives + "ld number=0 array=A raid=5 size=8160000\n");
    ASSERT_TRUE(tree.controller);
    tree.read(0);
    const std::string id = text(tree.drives.at(0), LD::ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tree.controller->RemoveAttribute(AC::ATTR_NAME_BOOT_VOLUME_PRIMARY);
        if (c.hasPrimary) tree.setController(AC::ATTR_NAME_BOOT_VOLUME_PRIMARY, c.primaryIsDrive ? id : "600508B1001C0000");
        tree.setController(AC::ATTR_NAME_BOOT_VOLUME_SECONDARY, c.secondaryIsDrive ? id : "600508B1001C0001");
        tree.read(0);
        check(tree.drives.at(0), {{LD::ATTR_NAME_BOOT_TARGET, c.target ? LD::ATTR_VALUE_BOOT_TARGET_TRUE : ""}});
        // The bottom-up pass checks again and never removes it.
        tree.read(0, 2);
        check(tree.drives.at(0), {{LD::ATTR_NAME_BOOT_TARGET, c.target ? LD::ATTR_VALUE_BOOT_TARGET_TRUE : ""}});
    }
}

TEST(LogicalDriveAttributes, LabelsAsPeopleReadThem) {
    using namespace std::string_literals;
    struct Case {
        const char* what;
        std::string label;   // stored as the controller keeps it, zero-padded to 64 bytes
        std::string name;
    };
    const Case cases[] = {
        {"ten letters then zeros", "Accounting", "Accounting"},
        {"leading zero byte", "\0ledger"s, " ledger"},
        {"last byte a blank keeps inner zeros and trailing blanks as blanks",
         "AB\0CD"s + std::string(59, ' '), "AB CD" + std::string(59, ' ')},
        {"unprintable byte inside", "a\x07"s + "b", "a b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Tree tree(kController + "\n" + kDrives + "ld number=0 array=A raid=5 size=8160000\n");
        ASSERT_TRUE(tree.controller);
        tree.machine->state(0).labels[0] = c.label;
        tree.read(0);
        EXPECT_EQ(text(tree.drives.at(0), LD::ATTR_NAME_LOGICAL_DRIVE_NAME), c.name);
    }
}

TEST(LogicalDriveAttributes, ControllerOfThirtyTwoLogicalDrives) {
    // The legacy forms: the cache-disabled map as one 32-bit number, the
    // surface analysis counters in the structure itself.
    std::string controller = kController;
    controller.replace(controller.find("max-logical=64"), 14, "max-logical=32");
    Tree tree(controller + "\n" + kDrives + "ld number=5 array=A raid=5 size=8160000\n");
    ASSERT_TRUE(tree.controller);
    std::vector<std::uint8_t> cache(512, 0);
    cache[0] = 0x20;   // logical drive 5
    tree.machine->state(0).stored["C1"] = cache;
    tree.read(5);
    check(tree.drives.at(5), {{LD::ATTR_NAME_ARRAY_ACCELERATOR, LD::ATTR_VALUE_ARRAY_ACCELERATOR_DISABLED},
                              {LD::ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR, LD::ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_ALL_DISABLED},
                              {LD::ATTR_NAME_SURFACE_ANALYSIS_PASS_TIME, "3600"},
                              {LD::ATTR_NAME_SURFACE_ANALYSIS_PASS_COUNT, "2"}});
    cache[0] = 0x10;   // logical drive 4 only
    tree.machine->state(0).stored["C1"] = cache;
    tree.read(5);
    check(tree.drives.at(5), {{LD::ATTR_NAME_ARRAY_ACCELERATOR, LD::ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED}});
}

// Logical drive 0 on C and its split-off backup 1 on B, of one size.
const std::string kSplit = kController + "\n" + kDrives +
                           "ld number=0 array=C raid=0 size=8160000\n"
                           "ld number=1 array=B raid=0 size=8160000 mirror-of=0\n";

TEST(LogicalDriveAttributes, SplitMirrorRoles) {
    Tree tree(kSplit);
    ASSERT_TRUE(tree.controller);
    tree.readAll();
    const Core::DevicePtr primary = tree.drives.at(0), backup = tree.drives.at(1);
    check(backup, {{LD::ATTR_NAME_SIGNATURE_OTHER, text(primary, LD::ATTR_NAME_SIGNATURE)},
                   {LD::ATTR_NAME_IS_VOLUME_HIDDEN, LD::ATTR_VALUE_IS_VOLUME_HIDDEN_TRUE},
                   {LD::ATTR_NAME_BACKUP_TIMESTAMP, "2015-03-07 09:05"},
                   {LD::ATTR_NAME_LOGICAL_DRIVE_TYPE, LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP}});
    check(primary, {{LD::ATTR_NAME_SIGNATURE_OTHER, text(backup, LD::ATTR_NAME_SIGNATURE)},
                    {LD::ATTR_NAME_LOGICAL_DRIVE_TYPE, LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_PRIMARY}});
    EXPECT_EQ(FindPartnerLogicalDrive(backup), primary);
    EXPECT_EQ(FindPartnerLogicalDrive(primary), backup);
    // The bottom-up pass sends only the configuration sense of the type decision.
    tree.machine->clearLog();
    tree.read(1, 2);
    EXPECT_EQ(tree.opcodes(), std::vector<int>{0x50});

    // The primary's failure orphans the backup.
    primary->SetAttribute(Core::AttributePair(LD::ATTR_NAME_STATUS, Core::AttributeValue(LD::ATTR_VALUE_STATUS_FAILED)));
    tree.read(1, 2);
    check(backup, {{LD::ATTR_NAME_LOGICAL_DRIVE_TYPE, LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN}});
    // A backup made visible leaves the primary an ordinary data drive.
    backup->SetAttribute(Core::AttributePair(LD::ATTR_NAME_IS_VOLUME_HIDDEN, Core::AttributeValue(LD::ATTR_VALUE_IS_VOLUME_HIDDEN_FALSE)));
    tree.read(0, 2);
    check(primary, {{LD::ATTR_NAME_LOGICAL_DRIVE_TYPE, LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA}});
    // Without a partner signature there is nothing to look for.
    backup->RemoveAttribute(LD::ATTR_NAME_SIGNATURE_OTHER);
    EXPECT_FALSE(FindPartnerLogicalDrive(backup));
    tree.read(1, 2);
    check(backup, {{LD::ATTR_NAME_LOGICAL_DRIVE_TYPE, LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA}});
}

TEST(LogicalDriveAttributes, BackupWhosePrimaryIsGone) {
    Tree tree(kSplit, {0});
    ASSERT_TRUE(tree.controller);
    tree.readAll();
    check(tree.drives.at(1), {{LD::ATTR_NAME_LOGICAL_DRIVE_TYPE, LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN}});
}

// A split-off pair of mirrored levels on a controller that does not mirror
// n ways: only RAID 0 drives pair there.
TEST(LogicalDriveAttributes, SplitMirrorLevelsThatCannotPair) {
    for (const char* level : {"1", "10"}) {
        SCOPED_TRACE(level);
        Tree tree(kController + "\n" + kDrives + "ld number=0 array=C raid=" + level +
                  " size=8160000\nld number=1 array=B raid=" + level + " size=8160000 mirror-of=0\n");
        ASSERT_TRUE(tree.controller);
        tree.readAll();
        const Core::DevicePtr primary = tree.drives.at(0), backup = tree.drives.at(1);
        // The signatures still name each other ...
        EXPECT_EQ(FindPartnerLogicalDrive(backup), primary);
        EXPECT_EQ(FindPartnerLogicalDrive(primary), backup);
        // ... but they are no pair: the primary is a data drive, the
        // split-off backup an orphan.
        check(primary, {{LD::ATTR_NAME_LOGICAL_DRIVE_TYPE, LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA}});
        check(backup,
              {{LD::ATTR_NAME_LOGICAL_DRIVE_TYPE, LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN}});
    }
}

// Logical drive 1 caches logical drive 0; 2 is on its own.
const std::string kCaching = kController + " ssd-cache=yes\n" + kDrives +
                             "ld number=0 array=A raid=5 size=8160000\n"
                             "ld number=1 array=B raid=1 size=8160000 cache-for=0\n"
                             "ld number=2 array=C raid=1 size=8160000\n";

TEST(LogicalDriveAttributes, CacheAttributesWithSsdCaching) {
    Tree tree(kCaching);
    ASSERT_TRUE(tree.controller);
    tree.setController(AC::ATTR_NAME_SSD_CACHING_SUPPORTED, AC::ATTR_VALUE_SSD_CACHING_SUPPORTED_TRUE);
    tree.setController(AC::ATTR_NAME_SSD_CACHING_VERSION, "2");
    tree.readAll();
    check(tree.drives.at(0),
          {{LD::ATTR_NAME_CACHING_ASSOCIATION, LD::ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN},
           {LD::ATTR_NAME_PRIMARY_LUN, "0"},
           {LD::ATTR_NAME_CACHE_LUN, "1"},
           {LD::ATTR_NAME_LU_CACHE_STATE, LD::ATTR_VALUE_LU_CACHE_STATE_GOOD},
           {LD::ATTR_NAME_DIRTY_CACHE_LINES, "100"},
           {LD::ATTR_NAME_STARTING_DIRTY_CACHE_LINES, "400"},
           {LD::ATTR_NAME_CACHE_FLUSH_PROGRESS_PERCENT, "0.750000"},
           {LD::ATTR_NAME_CACHE_WRITE_POLICY, LD::ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK},
           {LD::ATTR_NAME_CACHE_WRITE_POLICY_STATUS, LD::ATTR_VALUE_CACHE_WRITE_POLICY_STATUS_OK},
           {LD::ATTR_NAME_CACHE_WRITE_POLICY_REQUESTED, LD::ATTR_VALUE_CACHE_WRITE_POLICY_REQUESTED_WRITEBACK},
           {LD::ATTR_NAME_CACHE_ALGORITHM, LD::ATTR_VALUE_CACHE_ALGORITHM_HASHING},
           {LD::ATTR_NAME_CACHE_LINE_SIZE, "128"},
           {LD::ATTR_NAME_ARRAY_ACCELERATOR, LD::ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED},
           {LD::ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR, LD::ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_SSD_CACHE},
           {LD::ATTR_NAME_STATUS, LD::ATTR_VALUE_STATUS_OK},
           {LD::ATTR_NAME_LOGICAL_DRIVE_TYPE, LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA}});
    check(tree.drives.at(1),
          {{LD::ATTR_NAME_CACHING_ASSOCIATION, LD::ATTR_VALUE_CACHING_ASSOCIATION_CACHE_LUN},
           {LD::ATTR_NAME_PRIMARY_LUN, "0"},
           {LD::ATTR_NAME_CACHE_LUN, "1"},
           {LD::ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR, LD::ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_CONTROLLER_CACHE},
           {LD::ATTR_NAME_LOGICAL_DRIVE_TYPE, LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE},
           {AC::ATTR_NAME_STRIPE_SIZE_FULL_VOLUME, ""}});
    check(tree.drives.at(2), {{LD::ATTR_NAME_CACHING_ASSOCIATION, LD::ATTR_VALUE_CACHING_ASSOCIATION_NONE},
                              {LD::ATTR_NAME_LU_CACHE_STATE, ""},
                              {LD::ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR,
                               LD::ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_CONTROLLER_CACHE}});
    // The primary asks for its own statistics (page 1, unit 0) and for its
    // cache drive's settings (page 0, unit 1); the transfer length is the one
    // the controller's cache status taught the transport for the opcode.
    const std::vector<std::uint8_t> statistics{0x26, 0x01, 0x00, 0x01, 0x00, 0x00, 0xC1};
    const std::vector<std::uint8_t> settings{0x26, 0x01, 0x00, 0x00, 0x00, 0x01, 0xC1};
    tree.machine->clearLog();
    tree.read(0);
    int seen = 0;
    for (const auto& entry : tree.machine->log()) {
        const std::vector<std::uint8_t> head(entry.cdb.begin(), entry.cdb.begin() + std::min<std::size_t>(7, entry.cdb.size()));
        seen |= (head == statistics ? 1 : 0) | (head == settings ? 2 : 0);
    }
    EXPECT_EQ(seen, 3);

    // A first-version cache leaves the write policy reason alone.
    tree.setController(AC::ATTR_NAME_SSD_CACHING_VERSION, "1");
    tree.drives.at(0)->RemoveAttribute(LD::ATTR_NAME_CACHE_WRITE_POLICY_STATUS);
    tree.read(0);
    check(tree.drives.at(0), {{LD::ATTR_NAME_CACHE_WRITE_POLICY_STATUS, ""},
                              {LD::ATTR_NAME_CACHE_WRITE_POLICY_REQUESTED,
                               LD::ATTR_VALUE_CACHE_WRITE_POLICY_REQUESTED_WRITEBACK}});
}

TEST(LogicalDriveAttributes, CacheAttributesWithoutSsdCaching) {
    Tree tree(kCaching);
    ASSERT_TRUE(tree.controller);
    tree.readAll();
    // A pair on a controller that does not report SSD caching.
    check(tree.drives.at(0), {{LD::ATTR_NAME_CACHING_ASSOCIATION, LD::ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN},
                              {LD::ATTR_NAME_CACHE_WRITE_POLICY, LD::ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK},
                              {LD::ATTR_NAME_LU_CACHE_STATE, ""},
                              {LD::ATTR_NAME_CACHE_ALGORITHM, ""},
                              {LD::ATTR_NAME_STATUS, LD::ATTR_VALUE_STATUS_UNSUPPORTED_ON_THIS_CONTROLLER}});
    check(tree.drives.at(2), {{LD::ATTR_NAME_STATUS, LD::ATTR_VALUE_STATUS_OK}});

    // No cache module: the accelerator is off for every drive.
    Tree bare(kController.substr(0, kController.find(" cache=")) + " cache=0\n" + kDrives +
              "ld number=0 array=A raid=5 size=8160000\n");
    ASSERT_TRUE(bare.controller);
    bare.read(0);
    check(bare.drives.at(0), {{LD::ATTR_NAME_ARRAY_ACCELERATOR, LD::ATTR_VALUE_ARRAY_ACCELERATOR_DISABLED},
                              {LD::ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR,
                               LD::ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_ALL_DISABLED}});
}

} // namespace
