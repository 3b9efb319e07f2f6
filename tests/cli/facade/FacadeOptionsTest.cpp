// The option texts of operation arguments: sizes, cache ratios, timers, the
// surface scan, boot volumes, cache flushing, encryption switches and the
// general listing with its current and default marks.

#include "FacadeTree.h"

#include "cli/strings/AttributeFormat.h"
#include "cli/strings/StringMapper.h"

#include "common/Convert.h"

#include <gtest/gtest.h>

#include <string>

using namespace facadetree;

namespace {

const std::string kHeader = "\nAvailable options are:";

std::string options(const CapabilityPtr& klass, const char* attribute, const DevicePtr& device = DevicePtr(),
                    const std::string& raid = "", const std::string& groups = "1", bool locations = false) {
    Printed p;
    std::string text = p.facade.GetOptionsText(klass, attribute, device, raid, groups, locations);
    EXPECT_EQ(p.out(), "");
    return text;
}

CapabilityPtr withLimits(CapabilityPtr klass, const std::string& minimum, const std::string& maximum) {
    klass->SetAttribute(Core::AttributePair("ATTR_NAME_MINIMUM_VALUE", Core::AttributeValue(minimum)));
    klass->SetAttribute(Core::AttributePair("ATTR_NAME_MAXIMUM_VALUE", Core::AttributeValue(maximum)));
    return klass;
}

} // namespace

TEST(FacadeOptionsText, NothingToOffer) {
    EXPECT_EQ(options(CapabilityPtr(), "ATTR_NAME_RAID"), "\n   There are no options currently available.\n");
}

TEST(FacadeOptionsText, SizeRangesInMegabytes) {
    struct Case {
        const char *minimum, *maximum, *lines;
    };
    const Case cases[] = {
        {"4194304", "4294967295", "\n   Max: 2097151 (Units in MB)\n   Min: 2048 (Units in MB)"},
        {"4194304", "4294967296",
         "\n   Max: 2097152 (Units in MB)\n   Min: 2048 (Units in MB)"
         "\n   MaxMBR: Max. for MBR Partition Table (2097152 MB = 2 TB)"},
        {"3071", "6143", "\n   Max: 2 (Units in MB)\n   Min: 1 (Units in MB)"},
        {"3072", "6144", "\n   Max: 3 (Units in MB)\n   Min: 2 (Units in MB)"},
        // A size beyond what the lines can show is held at the largest number.
        {"0", "18446744073709551615",
         "\n   Max: 2147483647 (Units in MB)\n   Min: 0 (Units in MB)"
         "\n   MaxMBR: Max. for MBR Partition Table (2097152 MB = 2 TB)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.maximum);
        EXPECT_EQ(
            options(range("ATTR_NAME_USEABLE_BLOCKS", c.minimum, c.maximum), "ATTR_NAME_USEABLE_BLOCKS"),
            kHeader + c.lines + "\n");
    }
}

TEST(FacadeOptionsText, CacheRatioAndTimerRanges) {
    CapabilityPtr ratio = range("ATTR_NAME_CACHE_RATIO_READ_PERCENT", "0", "100");
    ratio->SetAttribute(Core::AttributePair("ATTR_NAME_CACHE_RATIO_INCREMENT", Core::AttributeValue("5")));
    EXPECT_EQ(options(ratio, "ATTR_NAME_CACHE_RATIO_READ_PERCENT"),
              kHeader + "\n   0% read / 100% write\n   .\n   .\n   100% read / 0% write"
                        "\n\n   Values must be in increments of 5%\n");

    EXPECT_EQ(options(range("ATTR_NAME_POST_PROMPT_TIMEOUT", "0", "120"), "ATTR_NAME_POST_PROMPT_TIMEOUT"),
              kHeader + "\n   Max: 120\n   Min: 0\n");

    // A timer offered as a list, not a range, is listed like any argument.
    CapabilityPtr listed = entry("ATTR_NAME_POST_PROMPT_TIMEOUT");
    offer(listed, "15", true);
    EXPECT_EQ(options(listed, "ATTR_NAME_POST_PROMPT_TIMEOUT"), kHeader + "\n   15 (default value)\n");
}

TEST(FacadeOptionsText, SurfaceScanDelayAndMode) {
    CapabilityPtr delay = withLimits(entry("ATTR_NAME_SURFACE_ANALYSIS_DELAY"), "0", "30");
    offer(delay, "3", false, true);
    EXPECT_EQ(options(delay, "ATTR_NAME_SURFACE_ANALYSIS_DELAY"),
              kHeader + "\n   0 = disabled | [1..30] secs (current: 3, default: )\n\n");

    // The extended delay counts tenths of a second.
    CapabilityPtr idle = entry("ATTR_NAME_SURFACE_ANALYSIS_DELAY_EXTENDED");
    offer(idle, "0", true);
    offer(idle, "30", false, true);
    EXPECT_EQ(options(idle, "surfacescanmode"),
              kHeader + "\n   disable (default)\n   high\n   idle (current, with surfacescandelay=3)\n");

    CapabilityPtr high = entry("ATTR_NAME_SURFACE_ANALYSIS_DELAY_EXTENDED");
    offer(high, "1", false, true);
    offer(high, "30", true);
    EXPECT_EQ(options(high, "surfacescanmode"),
              kHeader + "\n   disable\n   high (current)\n   idle (default, with surfacescandelay=3)\n");
}

TEST(FacadeOptionsText, BootVolumesNameTheCurrentDrive) {
    DevicePtr controller =
        add(root(), "ctrl",
            {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"}, {"ATTR_NAME_CONTROLLER_NAME", "V100"}});
    DevicePtr array = add(controller, "A", {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"}});
    DevicePtr logical = add(array, "ld",
                            {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"},
                             {"ATTR_NAME_DRIVE_NUMBER", "0"},
                             {"ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER", "600508B1"}});
    drive(controller, "pd", "1I", "1", "2", {{"ATTR_NAME_DRIVE_UNIQUE_ID", "5001C5E0"}});
    const std::string none = "00000000000000000000000000000000";

    CapabilityPtr both = entry("ATTR_NAME_BOOT_VOLUME_PRECEDENCE");
    offer(both, "ATTR_VALUE_BOOT_VOLUME_PRECEDENCE_PRIMARY");
    offer(both, "ATTR_VALUE_BOOT_VOLUME_PRECEDENCE_SECONDARY");
    set(controller,
        {{"ATTR_NAME_BOOT_VOLUME_PRIMARY", "600508B1"}, {"ATTR_NAME_BOOT_VOLUME_SECONDARY", none}});
    EXPECT_EQ(options(both, "ATTR_NAME_BOOT_VOLUME_PRECEDENCE", logical),
              kHeader + "\n   primary (current drive: logicaldrive 1)"
                        "\n   secondary\n   none\n");

    set(controller,
        {{"ATTR_NAME_BOOT_VOLUME_PRIMARY", none}, {"ATTR_NAME_BOOT_VOLUME_SECONDARY", "5001C5E0"}});
    EXPECT_EQ(options(both, "ATTR_NAME_BOOT_VOLUME_PRECEDENCE", controller),
              kHeader + "\n   primary"
                        "\n   secondary (current drive: physicaldrive 1I:1:2)\n   none\n");

    CapabilityPtr primaryOnly = entry("ATTR_NAME_BOOT_VOLUME_PRECEDENCE");
    offer(primaryOnly, "ATTR_VALUE_BOOT_VOLUME_PRECEDENCE_PRIMARY");
    set(controller, {{"ATTR_NAME_BOOT_VOLUME_PRIMARY", "unknown"}});
    EXPECT_EQ(options(primaryOnly, "ATTR_NAME_BOOT_VOLUME_PRECEDENCE", controller),
              kHeader + "\n   primary (current drive: )\n   none\n");
}

TEST(FacadeOptionsText, CacheFlagAndEncryptionSwitches) {
    CapabilityPtr flag = entry("ATTR_NAME_CACHE_FLAG");
    offer(flag, "ATTR_VALUE_CACHE_FLAG_DISABLE");
    offer(flag, "ATTR_VALUE_CACHE_FLAG_FLUSH");
    Printed p;
    EXPECT_EQ(options(flag, "ATTR_NAME_CACHE_FLAG"),
              kHeader + "\n   " + p.facade.ToCommandLineWord("ATTR_VALUE_CACHE_FLAG_FLUSH") + "\n   " +
                  p.facade.ToCommandLineWord("ATTR_VALUE_CACHE_FLAG_DISABLE") + "\n");

    // The switches list what the device's own operation supports.
    struct Case {
        std::initializer_list<const char*> supported;
        const char* lines;
    };
    const Case cases[] = {
        {{"ATTR_VALUE_VOLATILE_KEY_FALSE", "ATTR_VALUE_VOLATILE_KEY_TRUE"}, "\n   on\n   off"},
        {{"ATTR_VALUE_VOLATILE_KEY_FALSE"}, "\n   off"},
        {{"ATTR_VALUE_VOLATILE_KEY_TRUE"}, "\n   on"},
        {{}, ""},
    };
    for (const auto& c : cases) {
        CapabilityPtr key = entry("ATTR_NAME_VOLATILE_KEY");
        for (const char* value : c.supported)
            offer(key, value);
        CapabilityPtr capability(new Core::Capability());
        capability->OnCapabilityAdded(key);
        DevicePtr logical = add(root(), "ld", {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"}});
        static_cast<Node*>(logical.get())
            ->Offer(Core::OperationPtr(
                new FakeOperation("OPERATION_WRITE_SET_ENCRYPTION_DRIVE_OPTIONS", capability)));
        EXPECT_EQ(options(key, "ATTR_NAME_VOLATILE_KEY", logical), kHeader + c.lines + "\n");
        // Without the operation, or without a device, nothing is supported.
        EXPECT_EQ(options(key, "ATTR_NAME_VOLATILE_KEY", root()), kHeader + "\n");
        EXPECT_EQ(options(key, "ATTR_NAME_VOLATILE_KEY"), kHeader + "\n");
    }
}

TEST(FacadeOptionsText, GeneralListingMarksCurrentAndDefault) {
    CapabilityPtr klass = entry("ATTR_NAME_SURFACE_SCAN_PRIORITY_TEST");
    offer(klass, "Enabled", false, true);
    offer(klass, "Disabled", true);
    offer(klass, "Both", true, true);
    // A node without the argument's value gives an empty line.
    klass->OnCapabilityAdded(CapabilityPtr(new Core::Capability()));
    EXPECT_EQ(
        options(klass, "ATTR_NAME_SURFACE_SCAN_PRIORITY_TEST"),
        kHeader +
            "\n   enable (current value)\n   disable (default value)\n   both (current value) (default value)"
            "\n   \n");

    CapabilityPtr shrink = entry("ATTR_NAME_SHRINK_TYPE");
    offer(shrink, "ATTR_VALUE_SHRINK_TYPE_REMOVE_PARITY_GROUPS");
    offer(shrink, "ATTR_VALUE_SHRINK_TYPE_ORIGINAL");
    const std::string removing =
        Common::toLower(GetDisplayText("ATTR_VALUE_SHRINK_TYPE_REMOVE_PARITY_GROUPS"));
    const std::string original = Common::toLower(GetDisplayText("ATTR_VALUE_SHRINK_TYPE_ORIGINAL"));
    EXPECT_EQ(options(shrink, "ATTR_NAME_SHRINK_TYPE"),
              kHeader + "\n   yes (" + removing + ")\n   no (" + original + ")\n");
}

TEST(FacadeOptionsText, DriveLocationsAndStripSizesWithTheirFullStripe) {
    DevicePtr controller =
        add(root(), "ctrl",
            {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"}, {"ATTR_NAME_CONTROLLER_NAME", "V100"}});
    DevicePtr array = add(controller, "A", {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"}});
    DevicePtr d1 = drive(controller, "PD1", "1I", "1", "1");
    DevicePtr d2 = drive(controller, "PD2", "1I", "1", "2");
    DevicePtr d3 = drive(controller, "PD3", "1I", "1", "3");
    DevicePtr d4 = drive(controller, "PD4", "1I", "1", "4");
    associate(array, "ASSOCIATION_DATA_DRIVE", {d1, d2, d3, d4});

    CapabilityPtr drives = entry("ATTR_NAME_UNIQUE_ID");
    offer(drives, "PD2");
    offer(drives, "PD4", true);
    EXPECT_EQ(options(drives, "ATTR_NAME_UNIQUE_ID", array, "", "1", true),
              kHeader + "\n   1i:1:2\n   1i:1:4 (default value)\n");

    CapabilityPtr strips = entry("ATTR_NAME_STRIPE_SIZE");
    offer(strips, "512", true);
    offer(strips, "128");
    auto shown = [](const char* strip) {
        return Common::toLower(FormatAttributeValue("ATTR_NAME_STRIPE_SIZE", strip, ""));
    };
    EXPECT_EQ(options(strips, "ATTR_NAME_STRIPE_SIZE", array, "ATTR_VALUE_RAID_5", "1"),
              kHeader + "\n   " + shown("512") + " / Full Stripe Size: 768 kb (default value)\n   " +
                  shown("128") + " / 192 kb\n");
    // Without a level, or for a device that is not an array or logical
    // drive, the strip sizes stand alone.
    const std::string alone =
        kHeader + "\n   " + shown("512") + " (default value)\n   " + shown("128") + "\n";
    EXPECT_EQ(options(strips, "ATTR_NAME_STRIPE_SIZE", array), alone);
    EXPECT_EQ(options(strips, "ATTR_NAME_STRIPE_SIZE", controller, "ATTR_VALUE_RAID_5", "1"), alone);
}

TEST(FacadeOptionsText, ArgumentOptionsComeFromTheOperationsCapability) {
    CapabilityPtr klass = entry("ATTR_NAME_REBUILD_PRIORITY");
    offer(klass, "ATTR_VALUE_REBUILD_PRIORITY_LOW", true);
    CapabilityPtr capability(new Core::Capability());
    capability->OnCapabilityAdded(klass);
    Core::OperationPtr operation(
        new FakeOperation("OPERATION_WRITE_MANAGE_CONTROLLER_PARAMETERS", capability));
    DevicePtr controller = add(root(), "ctrl", {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"}});
    Printed p;
    EXPECT_EQ(p.facade.GetArgumentOptionsText(controller, operation, "ATTR_NAME_REBUILD_PRIORITY"),
              kHeader + "\n   " +
                  Common::toLower(FormatAttributeValue("ATTR_NAME_REBUILD_PRIORITY",
                                                       "ATTR_VALUE_REBUILD_PRIORITY_LOW", "")) +
                  " (default value)\n");
    EXPECT_EQ(p.facade.GetArgumentOptionsText(controller, operation, "ATTR_NAME_RAID"),
              "\n   There are no options currently available.\n");
    EXPECT_EQ(p.facade.GetArgumentOptionsText(controller, Core::OperationPtr(), "ATTR_NAME_RAID"),
              "\n   There are no options currently available.\n");
}
