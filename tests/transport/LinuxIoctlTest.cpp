#include "transport/LinuxIoctl.h"

#include <gtest/gtest.h>

// The layouts themselves are checked at compile time; this pins the request
// numbers that no sizeof can derive.
TEST(LinuxIoctl, RequestNumbersOfTheDriverInterfaces) {
    struct Case { unsigned long request; unsigned long expected; };
    const Case cases[] = {
        {LinuxIoctl::kTwcissRegisterNewDisk, 0x420E},
        {LinuxIoctl::kTwcissGetDriverVersion, 0x80044209},
        {LinuxIoctl::kAacSendFib, 0x42008},
        {LinuxIoctl::kAacSendRawSrb, 0x4204C},
        {LinuxIoctl::kAacMiniportRevCheck, 0x420EC},
        {LinuxIoctl::kAacResetIop, 0x42170},
        {LinuxIoctl::kCsmiSspPassthru, 0xCC770018},
        {LinuxIoctl::kCsmiPauseActivity, 0xCC770031},
    };
    for (const auto& c : cases) EXPECT_EQ(c.request, c.expected);
}
