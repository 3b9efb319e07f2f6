// Why a controller's configuration is disabled, from its identify flags.

#include "readers/ReadArrayControllerInfo.h"
#include "schema/Controllers.h"

#include <gtest/gtest.h>

namespace {

using Operations::ReadArrayControllerInfo;

const std::string kStatus = "ATTR_NAME_CONTROLLER_DISABLED_CONFIG_STATUS";
const std::string kStatusValue = "ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_";
const std::string kSas = "ATTR_NAME_CONTROLLER_HAS_UNSUPPORTED_SAS_DRIVES";
const std::string kR5 = "ATTR_NAME_CONTROLLER_HAS_R5_WITHOUT_CACHE";

struct Fixture {
    Core::DevicePtr device{new Schema::ArrayController("c", false, 32, 128, "T")};
    Schema::ArrayController& controller = static_cast<Schema::ArrayController&>(*device);
    ReadArrayControllerInfo reader;
    ReadArrayControllerInfo::Identify identify;

    void run() { ReadArrayControllerInfo::PublishConfigurationDisabledStatus(reader, controller, identify); }
};

TEST(ControllerConfigurationDisabled, TheLastApplicableReasonWins) {
    struct Case {
        std::uint8_t swapped, moreSwapped;
        std::uint16_t yetMore;
        const char* status;
        bool sas;
        bool r5;
    };
    const Case cases[] = {
        {0, 0, 0, "OK", false, false},
        {0x04, 0, 0, "HAS_UNSUPPORTED_CONFIG", false, false},
        {0x24, 0, 0, "MAX_VOLUMES_REACHED", false, false},
        {0xC0, 0, 0, "MAX_PDRIVES_REACHED", false, false},   // the chain stops at its first bit
        {0x80, 0, 0, "NOT_BACKWARDS_COMPATIBLE", false, false},
        {0x20, 0x08, 0, "HAS_UNSUPPORTED_PARITY_RAID", false, false},
        {0, 0x10, 0, "HAS_UNSUPPORTED_PARITY_RAID", false, false},
        {0, 0x58, 0, "REDUNDANT_PATHS_NOT_SUPPORTED", false, false},
        {0, 0, 0x0618, "HAS_EXCEEDED_QMR_MAX_VOLUMES", true, true},
        {0, 0, 0x0014, "EXPANDER_FOUND_ON_QMR", false, false},
        {0, 0, 0x0070, "BAD_VOLUME_POS_ON_QMR", false, false},
        {0, 0, 0x0020, "HAS_UNSUPPORTED_QMR_RAID", false, false},
        {0x04, 0x40, 0x0040, "BAD_DRIVE_INDEX_ON_QMR", false, false},
        {0x04, 0, 0x0200, "HAS_UNSUPPORTED_CONFIG", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << unsigned(c.swapped) << " " << unsigned(c.moreSwapped) << " "
                                        << c.yetMore);
        Fixture f;
        f.identify->bSwappedCableFlags = c.swapped;
        f.identify->bMoreSwappedCableFlags = c.moreSwapped;
        f.identify->wYetMoreSwappedCableFlags = c.yetMore;
        f.run();
        EXPECT_EQ(f.controller.GetValueAsString(kStatus), kStatusValue + c.status);
        EXPECT_EQ(f.controller.GetValueAsString(kSas),
                  std::string("ATTR_VALUE_CONTROLLER_HAS_UNSUPPORTED_SAS_DRIVES_") + (c.sas ? "TRUE" : "FALSE"));
        if (c.r5) EXPECT_EQ(f.controller.GetValueAsString(kR5), "ATTR_VALUE_CONTROLLER_HAS_R5_WITHOUT_CACHE_TRUE");
        else EXPECT_FALSE(f.controller.HasAttribute(kR5));
    }
}

TEST(ControllerConfigurationDisabled, RaidFiveWithoutCacheIsNeverTakenBack) {
    Fixture f;
    f.identify->wYetMoreSwappedCableFlags = 0x0400;
    f.run();
    f.identify->wYetMoreSwappedCableFlags = 0;
    f.run();
    EXPECT_EQ(f.controller.GetValueAsString(kR5), "ATTR_VALUE_CONTROLLER_HAS_R5_WITHOUT_CACHE_TRUE");
    EXPECT_EQ(f.controller.GetValueAsString(kStatus), kStatusValue + "OK");
}

TEST(ControllerConfigurationDisabled, OutsideArrayModeNothingIsTouched) {
    struct Case {
        std::uint8_t mode;
        bool published;
    };
    // The mode counts because bit 20 is set and the fixed length covers it.
    const Case cases[] = {{0, true}, {1, false}, {2, true}, {3, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(unsigned(c.mode));
        Fixture f;
        f.identify->dwYetMoreControllerFlags = 1u << 20;
        f.identify->dwFixedStructureLength = 293;
        f.identify->bCurrentControllerMode = c.mode;
        f.identify->bSwappedCableFlags = 0x04;
        f.run();
        EXPECT_EQ(f.controller.HasAttribute(kStatus), c.published);
        EXPECT_EQ(f.controller.HasAttribute(kSas), c.published);
    }
    // A mode the data does not cover (fixed length 292) is no mode at all.
    Fixture f;
    f.identify->dwYetMoreControllerFlags = 1u << 20;
    f.identify->dwFixedStructureLength = 292;
    f.identify->bCurrentControllerMode = 1;
    f.run();
    EXPECT_EQ(f.controller.GetValueAsString(kStatus), kStatusValue + "OK");
}

} // namespace
