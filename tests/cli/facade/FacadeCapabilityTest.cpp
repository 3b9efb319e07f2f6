// Values held against what an operation offers: size ranges in MB, cache
// ratios, listed values with their default and current marks, offered drives
// and the nested ranges of the create capability.

#include "FacadeFakes.h"

#include <gtest/gtest.h>

namespace {

using namespace facadetest;

Core::CapabilityPtr sizeRange(const std::string& minimum, const std::string& maximum) {
    Core::CapabilityPtr entry = cap({{"ATTR_NAME_ATTRIBUTE_NAME", "ATTR_NAME_USEABLE_BLOCKS"},
                                     {"ATTR_NAME_INSTANCE_RANGE", "ATTR_VALUE_INSTANCE_RANGE_OPEN"},
                                     {"ATTR_NAME_MINIMUM_VALUE", minimum},
                                     {"ATTR_NAME_MAXIMUM_VALUE", maximum}});
    cap({{"ATTR_NAME_USEABLE_BLOCKS", minimum}}, entry);
    return entry;
}

TEST(FacadeRangeValue, SizesInMegabytesWithinTheRange) {
    Printed p;
    // 1 MB to 1,024,000 MB.
    Core::CapabilityPtr entry = sizeRange("2048", "2097152000");
    const std::pair<const char*, bool> cases[] = {
        {"1", true},   {"1024000", true}, {"1024001", false}, {"0", false},   {"min", true},
        {"max", true}, {"default", true}, {"maxmbr", false},  {"abc", false}, {"nan", false},
    };
    for (const auto& [value, accepted] : cases) {
        Core::CapabilityPtr chosen = p.facade.ResolveRangeValue(entry, "ATTR_NAME_USEABLE_BLOCKS", value);
        EXPECT_EQ(!chosen.isNull(), accepted) << value;
        if (accepted) {
            EXPECT_EQ(chosen.get(), (*entry->InstancesBegin()).get()) << value;
        }
    }
    // The MBR limit is offered once the maximum reaches 2^32 blocks.
    EXPECT_TRUE(p.facade.ResolveRangeValue(sizeRange("2048", "4294967295"), "", "maxmbr").isNull());
    EXPECT_FALSE(p.facade.ResolveRangeValue(sizeRange("2048", "4294967296"), "", "maxmbr").isNull());
}

TEST(FacadeRangeValue, TheSmallestSizeRoundsToTheNearestMegabyte) {
    Printed p;
    Core::CapabilityPtr entry = sizeRange("1536", "20480"); // 0.75 MB to 10 MB
    EXPECT_TRUE(p.facade.ResolveRangeValue(entry, "", "0.9").isNull());
    EXPECT_FALSE(p.facade.ResolveRangeValue(entry, "", "1").isNull());
    EXPECT_FALSE(p.facade.ResolveRangeValue(entry, "", "10").isNull());
    EXPECT_TRUE(p.facade.ResolveRangeValue(entry, "", "10.5").isNull());
}

// Bounds beyond 2^31 MB are compared in full, not cut to 32 bits.
TEST(FacadeRangeValue, VeryLargeSizeBoundsStayWhole) {
    Printed p;
    Core::CapabilityPtr entry = sizeRange("2048", "9007199254740992"); // 2^53 blocks = 2^42 MB
    EXPECT_FALSE(p.facade.ResolveRangeValue(entry, "", "4398046511104").isNull());
    EXPECT_FALSE(p.facade.ResolveRangeValue(entry, "", "3000000000").isNull());
    EXPECT_TRUE(p.facade.ResolveRangeValue(entry, "", "4398046511105").isNull());
}

Core::CapabilityPtr ratioRange(const std::string& increment) {
    Core::CapabilityPtr entry = cap({{"ATTR_NAME_ATTRIBUTE_NAME", "ATTR_NAME_CACHE_RATIO_READ_PERCENT"},
                                     {"ATTR_NAME_INSTANCE_RANGE", "ATTR_VALUE_INSTANCE_RANGE_OPEN"},
                                     {"ATTR_NAME_MINIMUM_VALUE", "0"},
                                     {"ATTR_NAME_MAXIMUM_VALUE", "100"},
                                     {"ATTR_NAME_CACHE_RATIO_INCREMENT", increment}});
    cap({{"ATTR_NAME_CACHE_RATIO_READ_PERCENT", "25"}}, entry);
    return entry;
}

TEST(FacadeRangeValue, CacheRatiosAddUpAndFollowTheIncrement) {
    Printed p;
    Core::CapabilityPtr entry = ratioRange("5");
    const std::pair<const char*, bool> cases[] = {
        {"25/75", true},  {"0/100", true},   {"100/0", true}, {"50", true},     {"25.5/74.5", true},
        {"max", true},    {"default", true}, {"min", false},  {"25/70", false}, {"110/-10", false},
        {"23/77", false}, {"?", false},      {"", false},
    };
    for (const auto& [value, accepted] : cases)
        EXPECT_EQ(!p.facade.ResolveRangeValue(entry, "ATTR_NAME_CACHE_RATIO_READ_PERCENT", value).isNull(),
                  accepted)
            << value;
}

// Without a usable increment no ratio can be on its grid; nothing divides by 0.
TEST(FacadeRangeValue, ARatioRangeWithoutIncrementAcceptsOnlyKeywords) {
    Printed p;
    for (const char* increment : {"", "0", "0.5"}) {
        Core::CapabilityPtr entry = ratioRange(increment);
        EXPECT_TRUE(p.facade.ResolveRangeValue(entry, "", "25/75").isNull()) << increment;
        EXPECT_FALSE(p.facade.ResolveRangeValue(entry, "", "max").isNull()) << increment;
    }
}

TEST(FacadeRangeValue, ListedValuesDefaultsAndCurrentValues) {
    Printed p;
    Core::CapabilityPtr entry = cap({{"ATTR_NAME_ATTRIBUTE_NAME", "ATTR_NAME_RAID"}});
    Core::CapabilityPtr r0 = cap({{"ATTR_NAME_RAID", "ATTR_VALUE_RAID_0"}}, entry);
    Core::CapabilityPtr r5 = cap({{"ATTR_NAME_RAID", "ATTR_VALUE_RAID_5"},
                                  {"ATTR_NAME_DEFAULT_VALUE", "ATTR_VALUE_DEFAULT_VALUE_TRUE"},
                                  {"ATTR_NAME_CURRENT_VALUE", "ATTR_VALUE_CURRENT_VALUE_TRUE"}},
                                 entry);
    Core::CapabilityPtr r6 = cap({{"ATTR_NAME_RAID", "ATTR_VALUE_RAID_6"},
                                  {"ATTR_NAME_DEFAULT_VALUE", "ATTR_VALUE_DEFAULT_VALUE_TRUE"},
                                  {"ATTR_NAME_CURRENT_VALUE", "ATTR_VALUE_CURRENT_VALUE_TRUE"}},
                                 entry);
    EXPECT_EQ(p.facade.ResolveRangeValue(entry, "ATTR_NAME_RAID", "ATTR_VALUE_RAID_6").get(), r6.get());
    EXPECT_EQ(p.facade.ResolveRangeValue(entry, "ATTR_NAME_RAID", "ATTR_VALUE_RAID_0").get(), r0.get());
    EXPECT_EQ(p.facade.ResolveRangeValue(entry, "ATTR_NAME_RAID", "default").get(), r5.get());
    EXPECT_EQ(p.facade.ResolveRangeValue(entry, "ATTR_NAME_RAID", "current").get(), r5.get());
    EXPECT_TRUE(p.facade.ResolveRangeValue(entry, "ATTR_NAME_RAID", "attr_value_raid_0").isNull());
    EXPECT_TRUE(p.facade.ResolveRangeValue(entry, "ATTR_NAME_STRIPE_SIZE", "ATTR_VALUE_RAID_0").isNull());
    for (const char* value : {"default", "max", "min", "current", "1"})
        EXPECT_TRUE(p.facade.ResolveRangeValue(Core::CapabilityPtr(), "ATTR_NAME_RAID", value).isNull())
            << value;
}

TEST(FacadeCapability, OffersOnlyWhatTheNamedEntryLists) {
    Printed p;
    Core::DevicePtr root = makeRoot();
    Core::DevicePtr controller = add(root, "C", {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"}});
    Core::CapabilityPtr capability = cap({});
    Core::CapabilityPtr modes = cap({{"ATTR_NAME_ATTRIBUTE_NAME", "ATTR_NAME_SPARE_MODE"}}, capability);
    Core::CapabilityPtr legacy = cap({{"ATTR_NAME_SPARE_MODE", "ATTR_VALUE_SPARE_MODE_LEGACY"}}, modes);
    // A value one level deeper is not offered by the entry itself.
    cap({{"ATTR_NAME_SPARE_MODE", "ATTR_VALUE_SPARE_MODE_PREDICTIVE_SPARE_REBUILD"}}, legacy);
    Core::OperationPtr op(new PreparedOperation("OPERATION_WRITE_X", capability));

    EXPECT_TRUE(p.facade.IsParameterSupported(controller, op, "ATTR_NAME_SPARE_MODE",
                                              "ATTR_VALUE_SPARE_MODE_LEGACY"));
    EXPECT_FALSE(p.facade.IsParameterSupported(controller, op, "ATTR_NAME_SPARE_MODE",
                                               "ATTR_VALUE_SPARE_MODE_PREDICTIVE_SPARE_REBUILD"));
    EXPECT_FALSE(
        p.facade.IsParameterSupported(controller, op, "ATTR_NAME_RAID", "ATTR_VALUE_SPARE_MODE_LEGACY"));
    EXPECT_FALSE(p.facade.IsParameterSupported(controller, Core::OperationPtr(), "ATTR_NAME_SPARE_MODE",
                                               "ATTR_VALUE_SPARE_MODE_LEGACY"));

    EXPECT_TRUE(p.facade.CapabilityOffers(modes, "ATTR_NAME_SPARE_MODE", "ATTR_VALUE_SPARE_MODE_LEGACY"));
    EXPECT_FALSE(p.facade.CapabilityOffers(modes, "ATTR_NAME_SPARE_MODE",
                                           "ATTR_VALUE_SPARE_MODE_PREDICTIVE_SPARE_REBUILD"));
    EXPECT_FALSE(p.facade.CapabilityOffers(cap({}), "ATTR_NAME_SPARE_MODE", "ATTR_VALUE_SPARE_MODE_LEGACY"));
}

TEST(FacadeCapability, OfferedDrivesSitFourLevelsDown) {
    Printed p;
    Core::DevicePtr root = makeRoot();
    Core::DevicePtr controller = add(root, "C", {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"}});
    Core::CapabilityPtr capability = cap({});
    Core::CapabilityPtr first = cap({{"ATTR_NAME_ATTRIBUTE_NAME", "ATTR_NAME_INTERFACE"}}, capability);
    Core::CapabilityPtr sas = cap({{"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SAS"}}, first);
    // Third level: only a candidate, not an offered drive.
    Core::CapabilityPtr drives =
        cap({{"ATTR_NAME_ATTRIBUTE_NAME", "ATTR_NAME_UNIQUE_ID"}, {"ATTR_NAME_UNIQUE_ID", "PD:9"}}, sas);
    cap({{"ATTR_NAME_UNIQUE_ID", "PD:1"}}, drives);
    cap({{"ATTR_NAME_UNIQUE_ID", "PD:2"}}, drives);
    Core::OperationPtr op(new PreparedOperation("OPERATION_WRITE_CREATE_ARRAY", capability));

    EXPECT_TRUE(p.facade.CapabilityIncludesDevice(controller, op, "PD:2"));
    EXPECT_FALSE(p.facade.CapabilityIncludesDevice(controller, op, "PD:9"));
    EXPECT_FALSE(p.facade.CapabilityIncludesDevice(controller, op, "pd:2"));
    Core::OperationPtr empty(new PreparedOperation("OPERATION_WRITE_CREATE_ARRAY", cap({})));
    EXPECT_FALSE(p.facade.CapabilityIncludesDevice(controller, empty, "PD:1"));
}

TEST(FacadeCapability, SizeRangeOfALevelStripAndSectorCount) {
    Printed p;
    Core::DevicePtr root = makeRoot();
    Core::DevicePtr array = add(root, "A", {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"}});
    Core::CapabilityPtr capability = cap({});
    Core::CapabilityPtr raid = cap({{"ATTR_NAME_ATTRIBUTE_NAME", "ATTR_NAME_RAID"}}, capability);
    Core::CapabilityPtr r5 = cap({{"ATTR_NAME_RAID", "ATTR_VALUE_RAID_5"}}, raid);
    Core::CapabilityPtr strips = cap({{"ATTR_NAME_ATTRIBUTE_NAME", "ATTR_NAME_STRIPE_SIZE"}}, r5);
    Core::CapabilityPtr s512 = cap({{"ATTR_NAME_STRIPE_SIZE", "512"}}, strips);
    Core::CapabilityPtr sectors = cap({{"ATTR_NAME_ATTRIBUTE_NAME", "ATTR_NAME_SECTORS"}}, s512);
    Core::CapabilityPtr s32 = cap({{"ATTR_NAME_SECTORS", "32"}}, sectors);
    cap({{"ATTR_NAME_ATTRIBUTE_NAME", "ATTR_NAME_USEABLE_BLOCKS"},
         {"ATTR_NAME_MINIMUM_VALUE", "2048"},
         {"ATTR_NAME_MAXIMUM_VALUE", "900000"}},
        s32);
    Core::OperationPtr op(new PreparedOperation("OPERATION_WRITE_CREATE_LOGICAL_DRIVE", capability));

    std::string minimum = "unset", maximum = "unset";
    EXPECT_TRUE(p.facade.GetSizeRange(array, op, "ATTR_VALUE_RAID_5", "512", "32", minimum, maximum));
    EXPECT_EQ(minimum, "2048");
    EXPECT_EQ(maximum, "900000");
    minimum = maximum = "unset";
    EXPECT_FALSE(p.facade.GetSizeRange(array, op, "ATTR_VALUE_RAID_5", "512", "63", minimum, maximum));
    EXPECT_FALSE(p.facade.GetSizeRange(array, op, "ATTR_VALUE_RAID_6", "512", "32", minimum, maximum));
    EXPECT_EQ(minimum, "unset");
    EXPECT_EQ(maximum, "unset");
}

TEST(FacadeCapability, AValueOfTheRootOrOfTheEntryForIt) {
    Printed p;
    Core::DevicePtr root = makeRoot();
    Core::DevicePtr controller = add(root, "C", {});
    Core::CapabilityPtr capability = cap({{"ATTR_NAME_MAXIMUM_VALUE", "root"}});
    cap({{"ATTR_NAME_ATTRIBUTE_NAME", "ATTR_NAME_LABEL"}, {"ATTR_NAME_LABEL", "entry"}}, capability);
    Core::OperationPtr op(new PreparedOperation("OPERATION_WRITE_X", capability));
    std::string value;
    EXPECT_TRUE(p.facade.GetCapabilityValue(controller, op, "ATTR_NAME_MAXIMUM_VALUE", value));
    EXPECT_EQ(value, "root");
    EXPECT_TRUE(p.facade.GetCapabilityValue(controller, op, "ATTR_NAME_LABEL", value));
    EXPECT_EQ(value, "entry");
    value = "kept";
    EXPECT_FALSE(p.facade.GetCapabilityValue(controller, op, "ATTR_NAME_RAID", value));
    EXPECT_EQ(value, "kept");
}

TEST(FacadeZeroPad, PadsToOneShortOfTheWidth) {
    Printed p;
    EXPECT_EQ(p.facade.ZeroPad("A", 6), "0000A");
    EXPECT_EQ(p.facade.ZeroPad("12", 6), "00012");
    EXPECT_EQ(p.facade.ZeroPad("12345", 6), "12345");
    EXPECT_EQ(p.facade.ZeroPad("1234567", 6), "1234567");
    EXPECT_EQ(p.facade.ZeroPad("AB", 3), "AB");
    EXPECT_EQ(p.facade.ZeroPad("", 6), "00000");
    EXPECT_EQ(p.facade.ZeroPad("1I", 0), "1I");
    EXPECT_EQ(p.facade.ZeroPad("17", 32), std::string(29, '0') + "17");
}

} // namespace
