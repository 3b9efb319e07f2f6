// The controller's PCIe link and SSD caching attributes.

#include "ControllerPublisherKit.h"

#include "core/GlobalCapabilityMask.h"
#include "readers/ControllerAttributeGroups.h"

namespace {

using publishertest::put;
using publishertest::SimController;
using namespace Operations::ControllerAttributeGroups;

const std::string kFamily = "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_";

TEST(ControllerPcieLink, TwoFamiliesAndGenerationsOneToThree) {
    struct Case {
        const char* family;
        std::uint8_t generation, width;
        const char* gen;     // "": nothing published, the earlier value stays
        const char* lanes;   // "": nothing published
    };
    const Case cases[] = {
        {"VORNAX", 3, 8, "ATTR_VALUE_PCIE_GEN_GEN3", "8"},
        {"GLENMOOR", 2, 0, "ATTR_VALUE_PCIE_GEN_GEN2", ""},
        {"GLENMOOR", 1, 16, "ATTR_VALUE_PCIE_GEN_GEN1", "16"},
        {"VORNAX", 4, 16, "", ""},
        {"VORNAX", 0, 8, "", ""},
        {"ORCHIDE", 3, 8, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.family << " gen " << unsigned(c.generation));
        SimController sim("controller\n");
        sim.set("ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY", kFamily + c.family);
        sim.set("ATTR_NAME_PCIE_GEN", "earlier");
        sim.set("ATTR_NAME_PCIE_WIDTH", "earlier");
        sim.identify->bPCIEGeneration = c.generation;
        sim.identify->bPCIEWidth = c.width;
        PublishPcieLink(*sim.controller, sim.identify);
        EXPECT_EQ(sim.value("ATTR_NAME_PCIE_GEN"), *c.gen ? c.gen : "earlier");
        EXPECT_EQ(sim.value("ATTR_NAME_PCIE_WIDTH"), *c.lanes ? c.lanes : "earlier");
    }
}

class CacheSwitch {
public:
    explicit CacheSwitch(bool on) { Interface::RizededAra::GlobalCapabilityMaskClass::m_VelarCacheSupport = on; }
    ~CacheSwitch() { Interface::RizededAra::GlobalCapabilityMaskClass::m_VelarCacheSupport = true; }
};

const char* const kLevels[] = {"RAID1_RAID10", "RAID5_RAID50", "RAID6_RAID60", "RAID5_WRITEBACK"};

TEST(ControllerSsdCaching, SupportVersionAndLevelFlags) {
    struct Case {
        const char* what;
        bool capability;
        std::uint8_t features, version;
        const char* supported;   // TRUE or FALSE
        const char* levels;      // TRUE, FALSE or "" (absent)
        std::size_t senses;
    };
    const Case cases[] = {
        {"version 2, every level", true, 0x1F, 2, "TRUE", "TRUE", 1},
        {"version 1 enables no level", true, 0x1F, 1, "TRUE", "FALSE", 1},
        {"capability switched off", false, 0x1F, 2, "FALSE", "", 0},
        {"controller without it", true, 0x1E, 2, "FALSE", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CacheSwitch cacheSwitch(c.capability);
        SimController sim("controller ssd-cache=yes\n");
        sim.identify->pbFeaturesSupported[6] = c.features;
        sim.identify->pbFeaturesSupported[7] = c.version;
        sim.machine->clearLog();
        PublishSsdCaching(*sim.controller, sim.identify);
        EXPECT_EQ(sim.value("ATTR_NAME_SSD_CACHING_SUPPORTED"), std::string("ATTR_VALUE_SSD_CACHING_SUPPORTED_") + c.supported);
        for (const char* level : kLevels) {
            const std::string name = std::string("ATTR_NAME_SSD_CACHING_") + level + "_ENABLED";
            if (*c.levels) EXPECT_EQ(sim.value(name), std::string("ATTR_VALUE_SSD_CACHING_") + level + "_ENABLED_" + c.levels);
            else EXPECT_FALSE(sim.has(name)) << name;
        }
        if (*c.levels) EXPECT_EQ(sim.value("ATTR_NAME_SSD_CACHING_VERSION"), std::to_string(c.version));
        else EXPECT_FALSE(sim.has("ATTR_NAME_SSD_CACHING_VERSION"));
        EXPECT_EQ(sim.sent(0xC1), c.senses);
    }
}

TEST(ControllerSsdCaching, OnlySomeLevelsWithVersionTwo) {
    SimController sim("controller ssd-cache=yes\n");
    sim.identify->pbFeaturesSupported[6] = 0x01 | 0x04 | 0x10;   // RAID 5/50 and RAID 5 write-back
    sim.identify->pbFeaturesSupported[7] = 2;
    PublishSsdCaching(*sim.controller, sim.identify);
    const char* expected[] = {"FALSE", "TRUE", "FALSE", "TRUE"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(sim.value(std::string("ATTR_NAME_SSD_CACHING_") + kLevels[i] + "_ENABLED"),
                  std::string("ATTR_VALUE_SSD_CACHING_") + kLevels[i] + "_ENABLED_" + expected[i]);
}

// A RAM information page with four distinct algorithm records.
std::vector<std::uint8_t> ramInfo(std::uint16_t validLength) {
    std::vector<std::uint8_t> page(512, 0);
    put(page, 0, validLength, 2);
    put(page, 3, 1000, 4);    // memory used
    put(page, 7, 65536, 4);   // memory available
    for (unsigned k = 0; k < 4; ++k) {
        const std::size_t at = 11 + 7 * k;
        page[at] = std::uint8_t(k + 1);          // type
        page[at + 1] = std::uint8_t(16 << k);    // bytes per cache line
        put(page, at + 2, 0x0200 + k, 2);        // fixed header size
        page[at + 4] = std::uint8_t(k + 2);      // data volumes per cache volume
        page[at + 5] = std::uint8_t(40 + k);     // cache volume size bits
        page[at + 6] = std::uint8_t(50 + k);     // data volume size bits
    }
    return page;
}

TEST(ControllerSsdCaching, TheValidLengthCountsTheAlgorithmSets) {
    struct Case {
        std::uint16_t validLength;
        unsigned sets;
    };
    const Case cases[] = {{37, 4}, {200, 4}, {36, 3}, {30, 3}, {29, 2}, {23, 2}, {22, 1}, {16, 1}, {15, 0}, {9, 0}, {0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.validLength);
        SimController sim("controller ssd-cache=yes\n");
        sim.plant(0xC0, 0x00830000, ramInfo(c.validLength));   // the reply of page 3
        PublishSsdCaching(*sim.controller, sim.identify);
        EXPECT_EQ(sim.value("ATTR_NAME_SSD_CACHING_MEMORY_AVAILABLE"), "65536");
        EXPECT_EQ(sim.value("ATTR_NAME_SSD_CACHING_MEMORY_USED"), "1000");
        for (unsigned k = 0; k < 4; ++k) {
            const std::string algo = "ATTR_NAME_SSD_CACHING_ALGO" + std::to_string(k);
            if (k < c.sets) {
                EXPECT_EQ(sim.value(algo + "_TYPE"), std::to_string(k + 1));
                EXPECT_EQ(sim.value(algo + "_BYTES_PER_CACHE_LINE"), std::to_string(16 << k));
                EXPECT_EQ(sim.value(algo + "_FIXED_HEADER_SIZE"), std::to_string(0x200 + k));
                EXPECT_EQ(sim.value(algo + "_DATAVOLS_PER_CACHEVOL"), std::to_string(k + 2));
                EXPECT_EQ(sim.value(algo + "_MAXCACHEVOL_BITS"), std::to_string(40 + k));
                EXPECT_EQ(sim.value(algo + "_MAXDATAVOL_BITS"), std::to_string(50 + k));
            } else {
                EXPECT_FALSE(sim.has(algo + "_TYPE")) << algo;
            }
        }
    }
}

TEST(ControllerSsdCaching, AFailedSenseKeepsTheEarlierFiguresAndTheVisitHearsNothing) {
    SimController sim("controller ssd-cache=yes\n");
    sim.set("ATTR_NAME_SSD_CACHING_MEMORY_USED", "earlier");
    sim.set("ATTR_NAME_SSD_CACHING_ALGO0_TYPE", "earlier");
    sim::FaultSpec fault;
    fault.bmicOpcode = 0xC1;
    fault.bmicBlock = 0x00030000;
    sim.machine->injectFault(fault);
    PublishSsdCaching(*sim.controller, sim.identify);
    EXPECT_EQ(sim.value("ATTR_NAME_SSD_CACHING_SUPPORTED"), "ATTR_VALUE_SSD_CACHING_SUPPORTED_TRUE");
    EXPECT_EQ(sim.value("ATTR_NAME_SSD_CACHING_VERSION"), "2");
    EXPECT_EQ(sim.value("ATTR_NAME_SSD_CACHING_MEMORY_USED"), "earlier");
    EXPECT_EQ(sim.value("ATTR_NAME_SSD_CACHING_ALGO0_TYPE"), "earlier");
    EXPECT_FALSE(sim.has("ATTR_NAME_SSD_CACHING_MEMORY_AVAILABLE"));
}

TEST(ControllerSsdCaching, AControllerInHostBusAdapterModePublishesNothing) {
    SimController sim("controller mode=hba ssd-cache=yes\n");
    ASSERT_EQ(sim.identify->bCurrentControllerMode, 1);
    sim.machine->clearLog();
    PublishSsdCaching(*sim.controller, sim.identify);
    EXPECT_FALSE(sim.has("ATTR_NAME_SSD_CACHING_SUPPORTED"));
    EXPECT_EQ(sim.sent(0xC1), 0u);
}

} // namespace
