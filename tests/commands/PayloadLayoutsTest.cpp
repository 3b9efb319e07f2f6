// The generated payload structures. Every offset and size is asserted where
// the structures are generated; these checks pin the places where a running
// sum of sizes would go wrong, and the mapping of types and arrays.

// The Linux SCSI and disk headers come first: their macros must not clash
// with the structure or member names.
#include <linux/hdreg.h>
#include <scsi/scsi.h>
#include <scsi/sg.h>

#include "commands/payload/PayloadLayouts.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace {

template <typename Member>
constexpr std::size_t extentOf(const Member&) {
    return std::extent_v<Member>;
}

TEST(PayloadLayouts, HolesKeepTheTableOffsets) {
    // No member covers byte 115 of the controller identify page.
    EXPECT_EQ(offsetof(IDENTIFY_CONTROLLER, bMoreSwappedCableFlags), 114u);
    EXPECT_EQ(offsetof(IDENTIFY_CONTROLLER, bAccessModuleStatus), 116u);
    EXPECT_EQ(offsetof(IDENTIFY_CONTROLLER, bKPRSupport), 117u);
    // The local NVRAM layouts skip 256 bytes after the configuration signature.
    EXPECT_EQ(offsetof(ANDROMAT_LOCAL_NVRAM, dwConfigurationSignature2), 460u);
    EXPECT_EQ(offsetof(ANDROMAT_LOCAL_NVRAM, reserved1), 844u);
    EXPECT_EQ(offsetof(DUSKWARD_LOCAL_NVRAM, reserved2), 844u);
    EXPECT_EQ(offsetof(DUSKWARD_LOCAL_NVRAM, reserved1), 1024u);
}

TEST(PayloadLayouts, TypesAndArrayExtents) {
    IDENTIFY_CONTROLLER identify{};
    static_assert(std::is_same_v<decltype(identify.cMarketingRevision), char>);
    EXPECT_EQ(offsetof(IDENTIFY_CONTROLLER, cMarketingRevision), 40u);

    SUBSYSTEM_PARAMETERS subsystem{};
    static_assert(std::is_same_v<std::remove_extent_t<decltype(subsystem.internalPortInfo)>, PHYSICAL_PORT_INFO>);
    EXPECT_EQ(extentOf(subsystem.internalPortInfo), 8u);
    EXPECT_EQ(offsetof(SUBSYSTEM_PARAMETERS, internalPortInfo), 496u);
    EXPECT_EQ(extentOf(subsystem.longConnectorNameExternal), 8u);

    PHYSICAL_DRIVE_STATUS drive{};
    static_assert(std::is_same_v<std::remove_extent_t<decltype(drive.wPHYToAttachedDeviceIndex)>, std::uint16_t>);
    EXPECT_EQ(extentOf(drive.wPHYToAttachedDeviceIndex), 256u);
    EXPECT_EQ(offsetof(PHYSICAL_DRIVE_STATUS, wPHYToAttachedDeviceIndex), 708u);

    SERIAL_SCSI_PHYSICAL_DRIVE_ERROR_LOG serial{};
    PARALLEL_SCSI_PHYSICAL_DRIVE_ERROR_LOG parallel{};
    EXPECT_EQ(extentOf(serial.PhysicalDriveErrorLogEntries), 64u);
    EXPECT_EQ(extentOf(parallel.PhysicalDriveErrorLogEntries), 20u);
    EXPECT_EQ(offsetof(PARALLEL_SCSI_PHYSICAL_DRIVE_ERROR_LOG, wEntryCount), 1u);  // packed

    VOLUME_PROFILE_DATA_TOTAL total{};
    EXPECT_EQ(extentOf(total.volumeProfileData), 14u);
    EXPECT_EQ(sizeof(VOLUME_PROFILE_DATA_TOTAL), 24368u);

    // A type without a layout of its own is kept as its bytes.
    SCSI_STANDARD_INQUIRY_DATA inquiry{};
    static_assert(std::is_same_v<decltype(inquiry.deviceInfo), std::uint8_t[8]>);

    static_assert(std::is_same_v<decltype(LOGICAL_DRIVE_CONFIG::logicalDriveParamTable), DRIVE_PARAM_TABLE>);
    EXPECT_EQ(offsetof(LOGICAL_DRIVE_CONFIG, logicalDriveParamTable), 30u);
    EXPECT_EQ(offsetof(PETREL_DDFF_FIXED, DDFFRequest) + sizeof(DDFF_REQUEST), 204u);
}

} // namespace
