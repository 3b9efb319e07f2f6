// The check that a run of the machine wrote nothing: which logged commands
// count as writes, and that an empty log does not pass.

#include "SimTestSupport.h"
#include "support/SentWrites.h"

namespace {

sim::LogEntry entry(std::vector<std::uint8_t> cdb, std::uint32_t direction) {
    sim::LogEntry e;
    e.cdb = std::move(cdb);
    e.direction = direction;
    return e;
}

std::vector<std::uint8_t> ata16(std::uint8_t command, std::uint8_t feature = 0) {
    std::vector<std::uint8_t> cdb(16, 0);
    cdb[0] = 0x85;
    cdb[4] = feature;
    cdb[14] = command;
    return cdb;
}

TEST(SentWrites, WhatCountsAsAWrite) {
    struct Case {
        const char* what;
        sim::LogEntry logged;
        bool writes;
    };
    const Case cases[] = {
        {"inquiry in", entry({0x12, 0, 0, 0, 96, 0}, 0), false},
        {"controller read", entry({0x26, 0, 0, 0, 0, 0, 0x11, 0, 0, 0}, 0), false},
        {"test unit ready, no data", entry({0x00, 0, 0, 0, 0, 0}, 5), false},
        {"controller write", entry({0x27, 0, 0, 0, 0, 0, 0x51, 0, 0, 0}, 2), true},
        {"controller write logged without data", entry({0x27, 0, 0, 0, 0, 0, 0x51, 0, 0, 0}, 5), true},
        {"any command with data out", entry({0xC0, 0, 0, 0, 0, 0}, 2), true},
        {"any command with data both ways", entry({0xC0, 0, 0, 0, 0, 0}, 4), true},
        {"write(10) refused before its data", entry({0x2A, 0, 0, 0, 0, 0, 0, 0, 1, 0}, 5), true},
        {"write(16)", entry({0x8A, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0}, 5), true},
        {"mode select(10)", entry({0x55, 0x10, 0, 0, 0, 0, 0, 0, 24, 0}, 5), true},
        {"send diagnostic", entry({0x1D, 0x10, 0, 0, 8, 0}, 5), true},
        {"write buffer", entry({0x3B, 0x05, 0, 0, 0, 0, 0, 0, 0, 0}, 5), true},
        {"sanitize", entry({0x48, 0x01, 0, 0, 0, 0, 0, 0, 0, 0}, 5), true},
        {"format unit", entry({0x04, 0, 0, 0, 0, 0}, 5), true},
        {"ATA identify through pass-through", entry(ata16(0xEC), 0), false},
        {"ATA read log through pass-through", entry(ata16(0x2F), 0), false},
        {"ATA sanitize status query", entry(ata16(0xB4, 0x00), 5), false},
        {"ATA sanitize block erase", entry(ata16(0xB4, 0x12), 5), true},
        {"ATA write log", entry(ata16(0x3F), 5), true},
        {"ATA security erase", entry(ata16(0xF4), 5), true},
        {"ATA pass-through(12) write DMA", entry({0xA1, 0, 0, 0, 0, 0, 0, 0, 0, 0xCA, 0, 0}, 5), true},
        {"no command block", entry({}, 5), false},
    };
    for (const auto& c : cases) EXPECT_EQ(simtest::writes(c.logged), c.writes) << c.what;
}

TEST(SentWrites, PassesOnlyWhenCommandsWereSentAndNoneWrites) {
    auto machine = simtest::demo();
    platform::ScopedPlatform scope{machine->platform()};
    EXPECT_FALSE(simtest::sentNothingThatWrites(*machine));   // nothing sent yet

    const int controller = platform::current().devices().open("/dev/sg0", O_RDWR);
    ASSERT_GE(controller, 0);
    simtest::ciss(controller, {0x12, 0, 0, 0, 96, 0}, 96);
    EXPECT_TRUE(simtest::sentNothingThatWrites(*machine));

    simtest::bmicWrite(controller, 0x51, std::vector<std::uint8_t>(512, 0));
    const auto result = simtest::sentNothingThatWrites(*machine);
    EXPECT_FALSE(result);
    EXPECT_NE(std::string(result.message()).find("commands that write"), std::string::npos) << result.message();
}

} // namespace
