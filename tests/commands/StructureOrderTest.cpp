#include "commands/BmicStructureOrder.h"
#include "commands/BmicTraits.h"
#include "commands/payload/CommandModule.h"

#include <gtest/gtest.h>

#include <bit>
#include <map>
#include <vector>

namespace {

std::map<std::uint32_t, unsigned> fieldsOf(const char* layout, std::uint32_t size) {
    std::map<std::uint32_t, unsigned> fields;
    bmic::forEachMultiByteField(layout, size, [&](std::uint32_t offset, unsigned width) { fields[offset] = width; });
    return fields;
}

} // namespace

TEST(StructureOrder, ConvertersFollowTheLayouts) {
    initializeCommandModule(false);
    struct Case {
        const char* layout;
        std::uint32_t size;
    };
    const Case cases[] = {
        {IdentifyControllerTrait::layout, IdentifyControllerTrait::size},
        {SenseControllerParametersTrait::layout, SenseControllerParametersTrait::size},
        {SenseBusParametersTrait::layout, SenseBusParametersTrait::size},
        {SenseControllerCacheConfigStatusTrait::layout, SenseControllerCacheConfigStatusTrait::size},
        {SenseMaintenanceTrait::layout, SenseMaintenanceTrait::size},
        {SenseSurfaceStatusTrait::layout, SenseSurfaceStatusTrait::size},
        {SetSurfaceAnalysisDelayTrait::layout, SetSurfaceAnalysisDelayTrait::size},
        {SenseMNPStatusTrait::layout, SenseMNPStatusTrait::size},
        {SetMNPDelayTrait::layout, SetMNPDelayTrait::size},
        {SenseMNPStatisticsTrait::layout, SenseMNPStatisticsTrait::size},
        {SenseExpansionAbilityTrait::layout, SenseExpansionAbilityTrait::size},
        {IdentifyPhysicalDriveTrait::layout, IdentifyPhysicalDriveTrait::size},
        {GetSerialSCSIPhysicalDriveErrorLogTrait::layout, GetSerialSCSIPhysicalDriveErrorLogTrait::size},
        {PassThroughSpecialInquiryTrait::layout, PassThroughSpecialInquiryTrait::size},
        {FlushDisableCacheTrait::layout, FlushDisableCacheTrait::size},
        {FailPhysicalDriveTrait::layout, FailPhysicalDriveTrait::size},
        {IdentifyLogicalDriveTrait::layout, IdentifyLogicalDriveTrait::size},
        {SenseLogicalDriveStatusTrait::layout, SenseLogicalDriveStatusTrait::size},
        {SenseLogicalDriveConfigurationTrait::layout, SenseLogicalDriveConfigurationTrait::size},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        const auto fields = fieldsOf(c.layout, c.size);
        EXPECT_FALSE(fields.empty());
        std::uint32_t end = 0;
        for (const auto& [offset, width] : fields) {
            EXPECT_GE(offset, end);   // no field overlaps the one before
            end = offset + width;
        }
        EXPECT_LE(end, c.size);
    }
    const auto identify = fieldsOf("IDENTIFY_CONTROLLER", 1024);
    EXPECT_EQ(identify.at(1), 4u);   // the configuration signature
    EXPECT_EQ(identify.count(0), 0u);
    EXPECT_EQ(fieldsOf("FLUSH_DISABLE_CACHE", 512), (std::map<std::uint32_t, unsigned>{{0, 2}}));
    // A buffer shorter than the structure bounds the walk.
    for (const auto& [offset, width] : fieldsOf("IDENTIFY_CONTROLLER", 20)) EXPECT_LE(offset + width, 20u);
    EXPECT_TRUE(fieldsOf("NO_SUCH_LAYOUT", 512).empty());
}

TEST(StructureOrder, LittleEndianHostsLeaveTheBytesAlone) {
    initializeCommandModule(false);
    std::vector<std::uint8_t> buffer(1024);
    for (std::size_t i = 0; i < buffer.size(); ++i) buffer[i] = static_cast<std::uint8_t>(i);
    const auto before = buffer;
    bmic::convertStructure("IDENTIFY_CONTROLLER", buffer.data(), 1024, 0);
    if constexpr (std::endian::native == std::endian::little) {
        EXPECT_EQ(buffer, before);
    }
}
