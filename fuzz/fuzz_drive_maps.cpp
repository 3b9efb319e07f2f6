// Drive maps read from and written into controller structures whose offset
// fields the controller fills: a map of any place, length and offset width
// over a structure of any length, and the structure views over fuzzed
// structures for controllers of any drive limits.

#include "FuzzSupport.h"
#include "support/FakeBmicLimits.h"

#include "diagnostics/DriveMapViews.h"
#include "schema/ControllerDriveMaps.h"
#include "schema/DriveMap.h"

namespace {

volatile std::size_t g_sink;

template <class S>
Common::copy_ptr<S> structureFrom(const std::vector<std::uint8_t>& bytes) {
    Common::copy_ptr<S> p;
    p.allocateArray(bytes.size());
    if (!bytes.empty()) std::memcpy(reinterpret_cast<std::uint8_t*>(p.get()), bytes.data(), bytes.size());
    return p;
}

template <class View, class S>
void view(const std::vector<std::uint8_t>& bytes, BMICDevice& controller, std::uint16_t drive) {
    auto structure = structureFrom<S>(bytes);
    View map(structure, controller);
    g_sink = map.GetEntryCount() + map.CountDrives() + map.HasDrive(drive);
    map.SetDrive(drive);
    map.WriteToStructure(structure);
    View again(structure, controller);
    g_sink = again.HasSameBits(map);
}

void plainMap(fuzzing::Input& in) {
    const std::uint64_t offset = in.u64() % 0x20000;
    const std::uint64_t length = in.u16();
    const bool swap = in.byte() & 1;
    const std::uint8_t width = in.byte() % 10;
    const std::uint16_t drive = in.u16();
    auto bytes = in.rest();
    DriveMap map;
    map.SetRepresentation(offset, length, swap, width);
    map.ReadFromStructure(bytes.data(), bytes.size());
    map.SetDrive(drive);
    map.ClearDrive(static_cast<std::uint16_t>(drive + 1));
    DriveMap other = map;
    other.Invert();
    map.OrWith(other);
    map.Intersect(other);
    map.AssignBits(other);
    g_sink = map.CountDrives() + map.HasDrive(drive);
    map.WriteToStructure(bytes.data(), bytes.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::Input in(data, size);
    fuzzing::FakeMachine machine(in);
    const std::uint8_t selector = in.byte();
    if (selector % 8 == 0) {
        plainMap(in);
        return 0;
    }
    const std::uint16_t maxLogical = in.u16();
    const std::uint16_t maxPhysical = in.u16();
    const std::uint16_t drive = in.u16();
    const auto bytes = in.rest();
    testsupport::FakeBmicLimits controller(maxLogical, maxPhysical);
    switch (selector % 8) {
    case 1: view<LogicalDriveConfigDataDriveMap, LOGICAL_DRIVE_CONFIG>(bytes, controller, drive); break;
    case 2: view<CacheDisabledLogicalDriveMap, CACHE_CONFIG_STATUS>(bytes, controller, drive); break;
    case 3: view<IdentifyControllerZonedInDriveMap, IDENTIFY_CONTROLLER>(bytes, controller, drive); break;
    case 4: view<LogicalDriveStatusRedundantPathFailureMap, LOGICAL_DRIVE_STATUS>(bytes, controller, drive); break;
    case 5: view<SurfaceStatusCurrentBlockView, SURFACE_STATUS>(bytes, controller, drive); break;
    case 6: view<MaintenanceFlagsView, MAINTENANCE_OPERATION>(bytes, controller, drive); break;
    default:
        view<InconsistentBlockView, SURFACE_STATUS>(bytes, controller, drive);
        view<TransformationCapabilityStatusView, SENSE_EXPANSION_ABILITY>(bytes, controller, drive);
        view<SurfaceAnalysisStatusView, SURFACE_STATUS>(bytes, controller, drive);
        break;
    }
    return 0;
}
