#include "transport/senders/LinuxIoctl.h"

#include <gtest/gtest.h>

// The layouts themselves are checked at compile time; this pins the request
// numbers that no sizeof can derive.
TEST(LinuxIoctl, RequestNumbersOfTheDriverInterfaces) {
    struct Case { unsigned long request; unsigned long expected; };
    const Case cases[] = {
        {LinuxIoctl::kTwcissPassthru, 0xC058420B},
        {LinuxIoctl::kTwcissBigPassthru, 0xC0604212},
        {LinuxIoctl::kTwcissGetLunInfo, 0x800C4211},
        {LinuxIoctl::kTwcissGetPciInfo, 0x80084201},
        {LinuxIoctl::kTwcissRegisterNewDisk, 0x420E},
        {LinuxIoctl::kTwcissGetDriverVersion, 0x80044209},
        {LinuxIoctl::kAacSendFib, 0x42008},
        {LinuxIoctl::kAacSendRawSrb, 0x4204C},
        {LinuxIoctl::kAacMiniportRevCheck, 0x420EC},
        {LinuxIoctl::kAacResetIop, 0x42170},
        {LinuxIoctl::kSgIo, 0x2285},
        {LinuxIoctl::kNvmeAdminCommand, 0xC0484E41},
        {LinuxIoctl::kCsmiGetDriverInfo, 0xCC770001},
        {LinuxIoctl::kCsmiGetControllerConfig, 0xCC770002},
        {LinuxIoctl::kCsmiGetControllerStatus, 0xCC770003},
        {LinuxIoctl::kCsmiGetPhyInfo, 0xCC770014},
        {LinuxIoctl::kCsmiSmpPassthru, 0xCC770017},
        {LinuxIoctl::kCsmiSspPassthru, 0xCC770018},
        {LinuxIoctl::kCsmiPauseActivity, 0xCC770031},
        {LinuxIoctl::kCsmiResumeActivity, 0xCC770032},
    };
    for (const auto& c : cases) EXPECT_EQ(c.request, c.expected) << std::hex << c.expected;
}
