// Decision tables of the array reader's arithmetic: the layout of logical
// drives along the member drives, the free space, the alignment's least
// common multiple and the array label.

#include "readers/LeastCommonMultiple.h"
#include "readers/ReadArrayInfo.h"

#include "core/ModRoot.h"
#include "schema/Schema.h"

#include <gtest/gtest.h>

namespace {

using Operations::ArrayLayout::Extent;
using Operations::ArrayLayout::FreeBlocks;
using Operations::ArrayLayout::Lay;

TEST(ArrayLayout, GapsAlignmentAndTheNextDataOffset) {
    struct Case {
        const char* name;
        std::vector<Extent> extents;
        std::uint64_t blockSize, alignment;
        bool gaps, unaligned;
        unsigned last;
        std::uint64_t packedEnd, next, maxAligned;
    };
    const Case cases[] = {
        {"contiguous", {{0, 0, 1000}, {1, 1000, 500}}, 512, 4096, false, false, 1, 1504, 1504, 4096},
        {"hole", {{0, 0, 1000}, {1, 2000, 500}}, 512, 4096, true, false, 1, 2504, 2504, 8192},
        {"one at the start", {{0, 0, 1000}}, 512, 4096, false, false, 0, 1000, 1000, 0},
        {"one not at the start", {{0, 100, 50}}, 512, 4096, true, true, 0, 152, 152, 2048},
        {"same offset, higher number wins", {{0, 0, 1000}, {1, 0, 500}}, 512, 4096, false, false, 1, 504, 504, 0},
        {"overlap", {{0, 0, 1000}, {1, 600, 500}}, 512, 4096, true, false, 1, 1104, 1104, 4096},
        {"block size 0 counts as 512", {{0, 0, 1000}, {1, 1000, 500}}, 0, 4096, false, false, 1, 1504, 1504, 4096},
        {"no alignment", {{0, 0, 1000}, {1, 1000, 501}}, 512, 0, false, false, 1, 1501, 1501, 4096},
        {"alignment below the block size", {{0, 0, 1000}, {1, 1000, 501}}, 4096, 512, false, false, 1, 1501, 1501,
         32768},
        {"start beyond bit 20", {{0, 0, 2097152}, {1, 2097152, 10}}, 512, 4096, false, false, 1, 2097168, 2097168, 0},
        {"no logical drive", {}, 512, 4096, false, false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto layout = Lay(c.extents, c.blockSize, c.alignment);
        EXPECT_EQ(layout.gaps, c.gaps);
        EXPECT_EQ(layout.unaligned, c.unaligned);
        EXPECT_EQ(layout.last, c.last);
        EXPECT_EQ(layout.packedEnd, c.packedEnd);
        EXPECT_EQ(layout.nextDataOffset, c.next);
        EXPECT_EQ(layout.maxAlignedBytes, c.maxAligned);
    }
}

TEST(ArrayLayout, FreeBlocksCountOverTheDataDrivesAndNeverWrap) {
    struct Case {
        const char* name;
        bool failed;
        std::uint64_t total, reserved, packedEnd, drives, free;
    };
    const Case cases[] = {
        {"three drives", false, 100000, 32, 1504, 3, 295392},
        {"no logical drive", false, 100000, 32, 0, 2, 199936},
        {"failed array", true, 100000, 32, 1504, 3, 0},
        {"full", false, 100000, 32, 99968, 3, 0},
        {"reserved beyond the drive", false, 10, 32, 0, 3, 0},
        {"no data drive", false, 100000, 32, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FreeBlocks(c.failed, c.total, c.reserved, c.packedEnd, c.drives), c.free);
    }
}

TEST(ArrayLayout, LeastCommonMultipleCountsZeroAsOne) {
    struct Case {
        std::uint64_t a, b, lcm;
    };
    const Case cases[] = {{4096, 512, 4096}, {512, 4096, 4096}, {0, 512, 512}, {0, 0, 1},
                          {512, 520, 33280}, {65535, 65534, 4294770690ull}};
    for (const Case& c : cases) EXPECT_EQ(LeastCommonMultiple<std::uint64_t>(c.a, c.b), c.lcm) << c.a << " " << c.b;
    EXPECT_EQ(LeastCommonMultiple<std::uint32_t>(4096, 512), 4096u);
}

TEST(ArrayLabel, ArrayNumbersBecomeLetters) {
    namespace AR = Interface::RizededAra::Array;
    struct Case {
        const char* number;
        const char* label;
    };
    const Case cases[] = {{"0", "A"},   {"25", "Z"},    {"26", "AA"},  {"27", "AB"},    {"51", "AZ"},
                          {"52", "BA"}, {"701", "ZZ"}, {"702", "AAA"}, {"65535", "CRXP"}};
    PhysicalDriveMap none;
    LogicalDriveMap logical;
    Schema::Array array(0, logical, none, none, none, none, none, {}, 0, false);
    Operations::ReadArrayInfo reader;
    for (const Case& c : cases) {
        array.SetAttribute(Core::AttributePair(AR::ATTR_NAME_ARRAY_NUMBER, Core::AttributeValue(c.number)));
        reader.PublishArrayLabel(array);
        EXPECT_EQ(array.GetValueAsString(AR::ATTR_NAME_ARRAY_LABEL), c.label) << c.number;
    }
    // Without a number the label stays as it was.
    array.RemoveAttribute(AR::ATTR_NAME_ARRAY_NUMBER);
    reader.PublishArrayLabel(array);
    EXPECT_EQ(array.GetValueAsString(AR::ATTR_NAME_ARRAY_LABEL), "CRXP");
}

} // namespace
