// The SSD cache statistics operation on the simulated machine: where it is
// offered, which unit it asks for and how it counts.

#include "support/LogicalDriveTree.h"

#include "diagnostics/ReadSSDCacheStats.h"
#include "core/KeelMod.h"
#include "sim/MachineState.h"

#include <cstring>

namespace {

using namespace readertest;
namespace Diag = Interface::DiagnosticMod::LogicalDrive;

const std::string kCaching =
    "controller slot=1 serial=PSIMSC01 max-logical=64 max-physical=128 cache=1024 ssd-cache=yes\n"
    "drive port=1I box=1 bay=1-6 size=600GB interface=sas rpm=15000\n"
    "array name=A drives=1I:1:1-4\n"
    "array name=B drives=1I:1:5-6\n"
    "ld number=0 array=A raid=5 size=8160000\n"
    "ld number=1 array=B raid=1 size=4080000 cache-for=0\n"
    "ld number=2 array=B raid=1 size=4080000\n";

std::string reasonOf(const Core::FilterReturn& verdict) {
    return verdict.GetValueAsString(Interface::KeelMod::UnavailableOperationReason::ATTR_NAME_UNAVAILABLE_REASON);
}

TEST(SSDCacheStats, OfferedOnCachingPairsOfCachingControllers) {
    Tree tree(kCaching);
    ASSERT_TRUE(tree.controller);
    tree.setController(AC::ATTR_NAME_SSD_CACHING_SUPPORTED, AC::ATTR_VALUE_SSD_CACHING_SUPPORTED_TRUE);
    tree.readAll();
    Operations::ReadSSDCacheStats stats;
    EXPECT_EQ(stats.Category(), 1);
    EXPECT_EQ(stats.GetPhaseFlags(), 0);
    EXPECT_EQ(stats.Name(), "OPERATION_READ_SSD_CACHE_STATS");
    EXPECT_TRUE(stats.pFilter()->Apply(tree.drives.at(0)).IsAvailable());
    EXPECT_TRUE(stats.pFilter()->Apply(tree.drives.at(1)).IsAvailable());
    const Core::FilterReturn single = stats.pFilter()->Apply(tree.drives.at(2));
    EXPECT_FALSE(single.IsAvailable());
    EXPECT_EQ(reasonOf(single), Interface::KeelMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);

    // Neither enabled nor supported: no drive of the controller qualifies.
    tree.controller->RemoveAttribute(AC::ATTR_NAME_SSD_CACHING_SUPPORTED);
    const Core::FilterReturn refused = stats.pFilter()->Apply(tree.drives.at(0));
    EXPECT_FALSE(refused.IsAvailable());
    EXPECT_EQ(reasonOf(refused), "ATTR_VALUE_UNAVAILABLE_REASON_FEATURE_NOT_SUPPORTED");
    tree.setController(AC::ATTR_NAME_SSD_CACHING_ENABLED, AC::ATTR_VALUE_SSD_CACHING_ENABLED_TRUE);
    EXPECT_TRUE(stats.pFilter()->Apply(tree.drives.at(0)).IsAvailable());
}

// A statistics page as the controller fills it.
std::vector<std::uint8_t> page(std::uint16_t validLength, std::uint64_t readHits, std::uint64_t readDoLoad,
                               std::uint64_t readTotal, std::uint64_t writeHits) {
    std::vector<std::uint8_t> bytes(512, 0);
    auto put = [&](std::size_t at, std::uint64_t value, std::size_t width) {
        for (std::size_t i = 0; i < width; ++i) bytes[at + i] = std::uint8_t(value >> (8 * i));
    };
    put(0, validLength, 2);
    put(8, readHits, 8);
    put(16, readDoLoad, 8);
    put(24, 2, 8);   // loading
    put(76, readTotal, 8);
    put(92, 7, 8);   // read misses locked
    put(40, writeHits, 8);
    return bytes;
}

TEST(SSDCacheStats, CountsAndRates) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> stats;
        std::string hits, total, locked, rate, writeRate;   // "" = absent
    };
    const Case cases[] = {
        {"short page: total summed, no locked counts", page(98, 3, 1, 99, 0), "3", "3", "", "50.000000", ""},
        {"extended page: the page's total", page(99, 3, 1, 1, 5), "3", "1", "7", "75.000000", "100.000000"},
        {"nothing counted", page(112, 0, 0, 0, 0), "0", "0", "7", "", ""},
        {"all bits set", page(112, ~0ull, 0, 0, 0), "18446744073709551615", "0", "7", "100.000000", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Tree tree(kCaching);
        ASSERT_TRUE(tree.controller);
        tree.setController(AC::ATTR_NAME_SSD_CACHING_SUPPORTED, AC::ATTR_VALUE_SSD_CACHING_SUPPORTED_TRUE);
        tree.readAll();
        tree.machine->state(0).stored["C1.01"] = c.stats;
        tree.machine->clearLog();
        Operations::ReadSSDCacheStats stats;
        const Core::OperationReturn result = stats.visit(tree.ld(0));
        EXPECT_TRUE(result.IsSuccess());
        auto value = [&](const char* name) { return result.GetValueAsString(name); };
        EXPECT_EQ(value(Diag::ATTR_NAME_READ_CACHE_HITS), c.hits);
        EXPECT_EQ(value(Diag::ATTR_NAME_READ_CACHE_MISSES_TOTAL), c.total);
        EXPECT_EQ(value(Diag::ATTR_NAME_READ_CACHE_MISSES_LOCKED), c.locked);
        EXPECT_EQ(value(Diag::ATTR_NAME_READ_CACHE_HIT_RATE), c.rate);
        EXPECT_EQ(result.HasAttribute(Diag::ATTR_NAME_READ_CACHE_HIT_RATE), !c.rate.empty());
        EXPECT_EQ(value(Diag::ATTR_NAME_WRITE_CACHE_HIT_RATE), c.writeRate);
        // The primary drive asks for its cache drive's page, always from the controller.
        ASSERT_EQ(tree.machine->log().size(), 1u);
        const auto& cdb = tree.machine->log().front().cdb;
        EXPECT_EQ(std::vector<std::uint8_t>(cdb.begin(), cdb.begin() + 7),
                  (std::vector<std::uint8_t>{0x26, 0x01, 0x00, 0x01, 0x00, 0x01, 0xC1}));
    }
}

TEST(SSDCacheStats, AFailedSenseIsASuccessWithoutCounts) {
    Tree tree(kCaching);
    ASSERT_TRUE(tree.controller);
    tree.setController(AC::ATTR_NAME_SSD_CACHING_SUPPORTED, AC::ATTR_VALUE_SSD_CACHING_SUPPORTED_TRUE);
    tree.readAll();
    sim::FaultSpec fault;
    fault.bmicOpcode = 0xC1;
    tree.machine->injectFault(fault);
    Operations::ReadSSDCacheStats stats;
    const Core::OperationReturn result = stats.visit(tree.ld(1));
    EXPECT_TRUE(result.IsSuccess());
    EXPECT_FALSE(result.HasAttribute(Diag::ATTR_NAME_READ_CACHE_HITS));
    EXPECT_FALSE(result.HasAttribute(Interface::KeelMod::OperationReturn::ATTR_NAME_SCSI_SENSE_KEY));
}

} // namespace
