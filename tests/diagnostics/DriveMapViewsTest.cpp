#include "diagnostics/DriveMapViews.h"
#include "schema/ControllerDriveMaps.h"
#include "support/FakeBmicLimits.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using testsupport::FakeBmicLimits;
using SurfaceCurrentBlock = SurfaceStatusCurrentBlockView;
using MaintenanceFlags = MaintenanceFlagsView;
using SurfaceAnalysisStatus = SurfaceAnalysisStatusView;
using SurfacePassTime = SurfaceAnalysisPassTimeView;
using ControllerResets = ControllerResetsView;
using InconsistentBlock = InconsistentBlockView;
using TransformationStatus = TransformationCapabilityStatusView;

template <class S>
std::uint8_t* raw(Common::copy_ptr<S>& p) {
    return reinterpret_cast<std::uint8_t*>(p.get());
}

template <class S>
Common::copy_ptr<S> structureOf(std::uint64_t bytes) {
    Common::copy_ptr<S> p;
    p.allocateArray(bytes);
    return p;
}

struct Expect {
    std::uint64_t position;
    std::uint64_t length;
    std::uint8_t width;
    std::uint64_t entries;
};

template <class View, class S>
void check(const Common::copy_ptr<S>& structure, std::uint16_t maxLogical, std::uint16_t maxPhysical, const Expect& e) {
    FakeBmicLimits controller(maxLogical, maxPhysical);
    View view(structure, controller);
    EXPECT_EQ(view.GetOffsetInStructure(), e.position);
    EXPECT_EQ(view.GetLength(), e.length);
    EXPECT_EQ(view.GetOffsetWidth(), e.width);
    EXPECT_EQ(view.GetEntryCount(), e.entries);
    EXPECT_FALSE(view.IsByteSwapped());
}

TEST(DriveMapViews, PhysicalFormsAtThe128DriveBoundary) {
    auto identify = structureOf<IDENTIFY_CONTROLLER>(1024);
    check<IdentifyControllerDrivePresentMap>(identify, 32, 128, {54, 16, 0, 128});
    check<IdentifyControllerDrivePresentMap>(identify, 32, 129, {162, 17, 2, 136});

    auto bus = structureOf<SENSE_BUS_PARAMETERS>(1536);
    check<SenseBusInstalledDriveMap>(bus, 32, 128, {216, 16, 0, 128});
    check<SenseBusInstalledDriveMap>(bus, 32, 129, {405, 17, 2, 136});
    check<SenseBusBayMap>(bus, 32, 128, {232, 16, 0, 128});
    check<SenseBusBayMap>(bus, 32, 129, {407, 17, 2, 136});

    auto surface = structureOf<SURFACE_STATUS>(8192);
    check<SurfaceCurrentBlock>(surface, 32, 100, {718, 512, 0, 128});
    check<SurfaceCurrentBlock>(surface, 32, 512, {1418, 4096, 4, 512});

    auto maintenance = structureOf<MAINTENANCE_OPERATION>(512);
    check<MaintenanceFlags>(maintenance, 32, 64, {8, 64, 0, 64});
    check<MaintenanceFlags>(maintenance, 32, 128, {8, 128, 0, 128});
    check<MaintenanceFlags>(maintenance, 32, 129, {264, 129, 2, 129});
}

TEST(DriveMapViews, LogicalFormsAtThe32DriveBoundary) {
    auto surface = structureOf<SURFACE_STATUS>(8192);
    check<SurfaceAnalysisStatus>(surface, 32, 128, {1230, 32, 0, 32});
    check<SurfaceAnalysisStatus>(surface, 33, 128, {1394, 66, 4, 33});
    check<SurfacePassTime>(surface, 32, 128, {270, 128, 0, 32});
    check<SurfacePassTime>(surface, 33, 128, {1398, 132, 4, 33});
    check<ControllerResets>(surface, 32, 128, {526, 64, 0, 32});
    check<ControllerResets>(surface, 40, 128, {1406, 80, 4, 40});
    check<InconsistentBlock>(surface, 32, 128, {1262, 128, 0, 32});
    check<InconsistentBlock>(surface, 33, 128, {1414, 264, 4, 33});
    check<SurfaceAnalysisPassCountView>(surface, 32, 128, {398, 128, 0, 32});
    check<SurfaceAnalysisPassCountView>(surface, 33, 128, {1402, 132, 4, 33});
    check<BlocksReassignedView>(surface, 32, 128, {590, 128, 0, 32});
    check<BlocksReassignedView>(surface, 33, 128, {1410, 132, 4, 33});
    auto expansion = structureOf<SENSE_EXPANSION_ABILITY>(512);
    check<TransformationStatus>(expansion, 32, 128, {8, 32, 0, 32});
    check<TransformationStatus>(expansion, 64, 128, {40, 64, 2, 64});
}

TEST(DriveMapViews, CopiesTheTableFoundThroughTheOffsetField) {
    auto surface = structureOf<SURFACE_STATUS>(8192);
    auto* bytes = raw(surface);
    bytes[1394] = 0x00;   // extended analysis status at 0x1800
    bytes[1395] = 0x18;
    bytes[0x1800] = 0x34;
    bytes[0x1801] = 0x12;
    bytes[0x1800 + 64] = 0x78;
    bytes[0x1800 + 65] = 0x56;
    FakeBmicLimits controller(33, 128);
    SurfaceAnalysisStatus view(surface, controller);
    ASSERT_EQ(view.GetLength(), 66u);
    EXPECT_EQ(view.GetBytes()[0], 0x34);
    EXPECT_EQ(view.GetBytes()[1], 0x12);
    EXPECT_EQ(view.GetBytes()[64], 0x78);
    EXPECT_EQ(view.GetBytes()[65], 0x56);
    bytes[0x1800] = 0;    // the view keeps its own copy
    EXPECT_EQ(view.GetBytes()[0], 0x34);
}

TEST(DriveMapViews, TablesOutsideTheStructureStayZero) {
    struct Case {
        std::uint64_t structureLength;
        std::uint32_t offset;
    };
    // 512 physical drives: a 4096-byte extended table.
    const Case cases[] = {
        {1500, 1600},               // offset beyond the structure
        {5000, 1000},               // table runs past the end
        {1420, 0xFFFFFFFF},         // offset near the top of the range
        {1420, 1000},               // offset field itself fits, table does not
        {8192, 0},                  // no extended table: the header is not one
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset);
        auto surface = structureOf<SURFACE_STATUS>(c.structureLength);
        auto* bytes = raw(surface);
        std::memset(bytes, 0xEE, c.structureLength);
        std::memcpy(bytes + 1418, &c.offset, 4);
        FakeBmicLimits controller(32, 512);
        SurfaceCurrentBlock view(surface, controller);
        ASSERT_EQ(view.GetLength(), 4096u);
        std::uint64_t nonZero = 0;
        for (std::uint64_t i = 0; i < view.GetLength(); ++i) nonZero += view.GetBytes()[i] != 0;
        EXPECT_EQ(nonZero, 0u);
    }
    // The offset field itself beyond a short structure.
    auto tiny = structureOf<SURFACE_STATUS>(100);
    FakeBmicLimits controller(32, 512);
    SurfaceCurrentBlock view(tiny, controller);
    EXPECT_EQ(view.GetBytes()[0], 0);
}

TEST(DriveMapViews, ClearingLeavesTheUsedPartAlone) {
    auto maintenance = structureOf<MAINTENANCE_OPERATION>(512);
    auto* bytes = raw(maintenance);
    std::memset(bytes, 0x11, 512);
    bytes[264] = 0x40;   // extended flags at 320
    bytes[265] = 0x01;
    FakeBmicLimits legacy(32, 64);
    MaintenanceFlags view(maintenance, legacy);
    view.ClearInStructure(maintenance);
    EXPECT_EQ(bytes[8], 0x11);       // the legacy part is the one in use
    EXPECT_EQ(bytes[319], 0x11);
    for (int i = 320; i < 384; ++i) EXPECT_EQ(bytes[i], 0) << i;
    EXPECT_EQ(bytes[384], 0x11);

    auto surface = structureOf<SURFACE_STATUS>(8192);
    std::memset(raw(surface), 0x22, 8192);
    FakeBmicLimits extended(32, 512);
    SurfaceCurrentBlock wide(surface, extended);
    wide.ClearInStructure(surface);
    EXPECT_EQ(raw(surface)[101], 0x22);
    for (int i = 102; i < 230; ++i) ASSERT_EQ(raw(surface)[i], 0) << i;
    for (int i = 718; i < 1230; ++i) ASSERT_EQ(raw(surface)[i], 0) << i;
    EXPECT_EQ(raw(surface)[1230], 0x22);
}

} // namespace
