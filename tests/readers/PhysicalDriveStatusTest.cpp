// The status decision of the physical drive reader, as a table over the
// identify reply's flags.

#include "readers/ReadPhysicalDriveInfo.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using Operations::ReadPhysicalDriveInfo;

struct Case {
    const char* what;
    std::uint8_t deviceFlags;
    std::uint8_t moreDeviceFlags;
    std::uint16_t extraDeviceFlags;
    std::uint8_t qvm;
    std::uint8_t failureReason;
    std::uint64_t blocks;
    bool transient;
    bool eraseRunning;
    const char* status; // null: an erase decides
    bool controllerErase;
};

constexpr const char* kOk = "ATTR_VALUE_STATUS_OK";
constexpr const char* kFailed = "ATTR_VALUE_STATUS_FAILED";
constexpr const char* kPsa = "ATTR_VALUE_STATUS_FAILED_DUE_TO_PSA";
constexpr const char* kPredictive = "ATTR_VALUE_STATUS_PREDICTIVE_FAILURE";

const Case kCases[] = {
    {"usable", 0x03, 0, 0, 0, 0, 100, false, false, kOk, false},
    {"bit 0 alone is usable", 0x01, 0, 0, 0, 0, 100, false, false, kOk, false},
    {"not usable", 0x00, 0x0F, 0x0600, 1, 0, 100, true, false, kFailed, false},
    {"not usable, PSA", 0x00, 0, 0, 0, 55, 100, false, false, kPsa, false},
    {"not usable wins over a running sanitize", 0x00, 0, 0, 0, 0, 100, false, true, kFailed, false},
    {"wear-out trip wins over QVM", 0x03, 0, 0x0600, 3, 0, 100, false, false, kPredictive, false},
    {"trip without extended information", 0x03, 0, 0x0200, 0, 0, 100, false, false, kOk, false},
    {"QVM code", 0x03, 0, 0, 2, 0, 100, false, false, "ATTR_VALUE_STATUS_NOT_SUPPORTED", false},
    {"transient beats predictive", 0x03, 0x07, 0, 0, 0, 100, true, false,
     "ATTR_VALUE_STATUS_TRANSIENT_DATA_DRIVE", false},
    {"held for erase", 0x00, 0x07, 0x0010, 0, 0, 0, false, false, nullptr, true},
    {"sanitize running keeps its status", 0x03, 0x07, 0, 0, 0, 100, false, true, nullptr, false},
    {"predictive 0x05 alone is not", 0x03, 0x05, 0, 0, 0, 100, false, false, kOk, false},
    {"predictive 0x07", 0x03, 0x07, 0, 0, 0, 100, false, false, kPredictive, false},
    {"predictive 0x0D", 0x03, 0x0D, 0, 0, 0, 100, false, false, kPredictive, false},
    {"predictive 0x0A without 0x05", 0x03, 0x0A, 0, 0, 0, 100, false, false, kOk, false},
    {"no size", 0x03, 0, 0, 0, 0, 0, false, false, "ATTR_VALUE_STATUS_SIZE_NOT_VALID", false},
};

TEST(PhysicalDriveStatus, FirstMatchingRuleDecides) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        PHYSICAL_DRIVE_STATUS reply;
        std::memset(&reply, 0, sizeof reply);
        reply.bDeviceFlags = c.deviceFlags;
        reply.bMoreDeviceFlags = c.moreDeviceFlags;
        reply.wExtraDeviceFlags = c.extraDeviceFlags;
        reply.bQVMSupport = c.qvm;
        reply.bLastFailureReason = c.failureReason;
        const auto decision =
            ReadPhysicalDriveInfo::DecideStatus(reply, c.blocks, c.transient, c.eraseRunning);
        EXPECT_EQ(decision.status == nullptr ? std::string("(erase)") : std::string(decision.status),
                  c.status == nullptr ? std::string("(erase)") : std::string(c.status));
        EXPECT_EQ(decision.controllerErase, c.controllerErase);
        EXPECT_EQ(decision.notSupported, c.qvm != 0 && c.status != nullptr &&
                                             std::string(c.status) == "ATTR_VALUE_STATUS_NOT_SUPPORTED");
    }
}

// Drives over 2 TiB report a saturated 32-bit count; only a controller that
// handles them takes the 64-bit one.
TEST(PhysicalDriveStatus, TotalBlocksAboveTwoTebibytes) {
    PHYSICAL_DRIVE_STATUS reply;
    std::memset(&reply, 0, sizeof reply);
    reply.dwTotalBlocks = 0xFFFFFFFFu;
    reply.qwBIGTotalBlockCount = 7814037168ull;
    EXPECT_EQ(ReadPhysicalDriveInfo::TotalBlocks(reply, true), 7814037168ull);
    EXPECT_EQ(ReadPhysicalDriveInfo::TotalBlocks(reply, false), 4294967295ull);
    reply.dwTotalBlocks = 1000;
    EXPECT_EQ(ReadPhysicalDriveInfo::TotalBlocks(reply, true), 1000u);
}

} // namespace
