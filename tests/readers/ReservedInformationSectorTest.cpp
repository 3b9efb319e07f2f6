// The reserved information sector reader against the simulated drives: the
// reads it sends and its verdict on intact, damaged, short and absent sectors.

#include "support/SimControllerTree.h"

#include "discovery/DiscoverPhysicalDrive.h"
#include "readers/ReservedInformationSector.h"

#include <gtest/gtest.h>

namespace {

using simtree::Tree;

// Block reads sent to the drives: (operation code, first block, blocks).
struct Read {
    std::uint8_t opcode;
    std::uint64_t block;
    std::uint32_t blocks;
    bool operator==(const Read& other) const {
        return opcode == other.opcode && block == other.block && blocks == other.blocks;
    }
};

std::uint64_t bigEndian(const std::vector<std::uint8_t>& bytes, std::size_t at, std::size_t width) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i)
        value = value << 8 | bytes[at + i];
    return value;
}

std::vector<Read> readsIn(const sim::Machine& machine) {
    std::vector<Read> reads;
    for (const auto& e : machine.log()) {
        const auto& cdb = e.cdb;
        if (cdb.size() >= 10 && cdb[0] == 0x28)
            reads.push_back({0x28, bigEndian(cdb, 2, 4), std::uint32_t(bigEndian(cdb, 7, 2))});
        if (cdb.size() >= 16 && cdb[0] == 0x88)
            reads.push_back({0x88, bigEndian(cdb, 2, 8), std::uint32_t(bigEndian(cdb, 10, 4))});
    }
    return reads;
}

Core::DevicePtr onlyDrive(Tree& tree) {
    Operations::DiscoverPhysicalDrive discovery;
    discovery.visit(tree.arrayController());
    auto drives = Tree::drivesBelow(tree.controller);
    EXPECT_EQ(drives.size(), 1u);
    return drives.empty() ? Core::DevicePtr() : drives.begin()->second;
}

TEST(ReservedInformationSector, IntactSectorIsReadEightBlocksAtATime) {
    Tree tree("controller serial=SIMCTRL0001\ndrive port=1I box=2 bay=5 serial=RISDRIVE size=600GB\n");
    auto drive = onlyDrive(tree);
    tree.machine->clearLog();
    ReservedInformationSector sector(static_cast<Schema::PhysicalDrive&>(*drive));
    EXPECT_TRUE(sector.IsValid());
    // 64 blocks from block 32: eight reads of eight blocks.
    std::vector<Read> expected;
    for (std::uint64_t i = 0; i < 8; ++i)
        expected.push_back({0x28, 32 + 8 * i, 8});
    EXPECT_EQ(readsIn(*tree.machine), expected);
    EXPECT_EQ(sector.GetCreatingControllerSerialNumber(), "SIMCTRL0001");
    EXPECT_EQ(sector.GetCreatingControllerDriveIndex(), 0);
    EXPECT_EQ(sector.GetCreatingControllerDriveBox(), 2);
    EXPECT_EQ(sector.GetCreatingControllerDriveBay(), 5);
    EXPECT_EQ(sector.GetDriveEntryText(), std::string("RISDRIVE") + std::string(12, '\0'));
}

TEST(ReservedInformationSector, DamagedShortAndAbsentSectorsAreNotValid) {
    struct Case {
        const char* drive;
        bool failFirstRead;
        std::size_t reads;
    };
    const Case cases[] = {
        {"drive port=1I bay=1 size=600GB ris=bad-signature", false, 8},
        {"drive port=1I bay=1 size=600GB ris=bad-crc", false, 8},
        {"drive port=1I bay=1 size=600GB", true, 1},           // the reading stops at the failed read
        {"drive port=1I bay=1 size=600GB ris=none", false, 0}, // no sector: nothing is read
        {"drive port=1I bay=1 size=600GB status=failed", false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.drive);
        Tree tree(std::string("controller\n") + c.drive + "\n");
        auto drive = onlyDrive(tree);
        if (c.failFirstRead) {
            sim::FaultSpec fault;
            fault.scsiOpcode = 0x28;
            fault.senseKey = 3;
            fault.asc = 0x11;
            tree.machine->injectFault(fault);
        }
        tree.machine->clearLog();
        ReservedInformationSector sector(static_cast<Schema::PhysicalDrive&>(*drive));
        EXPECT_FALSE(sector.IsValid());
        EXPECT_EQ(readsIn(*tree.machine).size(), c.reads);
    }
}

// Where the sector lies and how large it is decides the reads: eight blocks
// at a time only when the size allows, READ(16) where a block lies above
// the 32-bit limit, nothing for a size no controller reports.
TEST(ReservedInformationSector, PlacementDecidesTheReads) {
    struct Case {
        const char* placement;
        std::vector<Read> reads;
        bool valid;
    };
    const Case cases[] = {
        {"ris-start=100 ris-blocks=12",
         {{0x28, 100, 1},
          {0x28, 101, 1},
          {0x28, 102, 1},
          {0x28, 103, 1},
          {0x28, 104, 1},
          {0x28, 105, 1},
          {0x28, 106, 1},
          {0x28, 107, 1},
          {0x28, 108, 1},
          {0x28, 109, 1},
          {0x28, 110, 1},
          {0x28, 111, 1}},
         true},
        {"ris-start=4294967040 ris-blocks=16", {{0x28, 4294967040, 8}, {0x28, 4294967048, 8}}, true},
        {"ris-start=4294967296 ris-blocks=16", {{0x88, 4294967296, 8}, {0x88, 4294967304, 8}}, true},
        // A run that would wrap round the 32-bit limit is read with READ(16).
        {"ris-start=4294967288 ris-blocks=16", {{0x88, 4294967288, 8}, {0x88, 4294967296, 8}}, true},
        {"ris-start=32 ris-blocks=5000", {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.placement);
        Tree tree(std::string("controller serial=SIMCTRL0001\ndrive port=1I bay=1 size=4TB ") + c.placement +
                  "\n");
        auto drive = onlyDrive(tree);
        tree.machine->clearLog();
        ReservedInformationSector sector(static_cast<Schema::PhysicalDrive&>(*drive));
        EXPECT_EQ(readsIn(*tree.machine), c.reads);
        EXPECT_EQ(sector.IsValid(), c.valid);
    }
    // Twelve blocks hold the serial number but not this drive's entry.
    Tree small("controller serial=SIMCTRL0001\ndrive port=1I box=2 bay=5 size=1TB ris-blocks=12\n");
    auto drive = onlyDrive(small);
    ReservedInformationSector sector(static_cast<Schema::PhysicalDrive&>(*drive));
    EXPECT_EQ(sector.GetCreatingControllerSerialNumber(), "SIMCTRL0001");
    EXPECT_EQ(sector.GetCreatingControllerDriveBox(), 0);
    EXPECT_EQ(sector.GetDriveEntryText(), "");
}

} // namespace
