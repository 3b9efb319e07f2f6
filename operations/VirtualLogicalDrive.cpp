#include "operations/VirtualLogicalDrive.h"

#include "commands/transport/Transports.h"
#include "common/Convertible.h"
#include "common/DebugLog.h"
#include "core/DeviceFinder.h"
#include "operations/ConfigNames.h"
#include "schema/LogicalDriveRules.h"
#include "schema/OwningDevice.h"

#include <numeric>

namespace {

using namespace cfgnames;
using Common::Convertible;

std::string text(const Core::Device& device, const char* name) { return device.GetValueAsString(name); }

PhysicalDriveMap mapFor(const Core::DevicePtr& device) {
    if (auto* transport = dynamic_cast<BMICDevice*>(device.get())) return PhysicalDriveMap(*transport);
    PhysicalDriveMap map;
    map.SetRepresentation(0, 16, true, 0);
    return map;
}

std::uint32_t cacheSizeOf(const Core::DevicePtr& device) {
    const Core::DevicePtr owner = FindOwningController(device);
    if (!owner) return 0;
    Core::DeviceFinder finder(owner);
    finder.AddCriterion(Core::AttributePair(ATTR_NAME_TYPE, Core::AttributeValue(ATTR_VALUE_TYPE_ARRAY_CONTROLLER)));
    const Core::DevicePtr controller = finder.Find(Core::DeviceFinder::DOWN);
    return controller ? Convertible::toUInt32(text(*controller, ATTR_NAME_TRANSFORMATION_CACHE_SIZE)) : 0;
}

} // namespace

bool VirtualLogicalDrive::Group::operator==(const Group& other) const {
    return parityGroupCount == other.parityGroupCount && blockSize == other.blockSize &&
           blocksPerDrive == other.blocksPerDrive && dataOffset == other.dataOffset &&
           faultToleranceDriveCount == other.faultToleranceDriveCount && stripeSize == other.stripeSize &&
           usableBlocks == other.usableBlocks && raidLevel == other.raidLevel &&
           dataDriveMap.HasSameBits(other.dataDriveMap) && parityDistribution == other.parityDistribution &&
           parityShift == other.parityShift && acceleratorBypass == other.acceleratorBypass &&
           alignmentSize == other.alignmentSize;
}

VirtualLogicalDrive::VirtualLogicalDrive(const Core::DevicePtr& logicalDrive) : device(logicalDrive) {
    const Core::Device& d = *logicalDrive;
    number = static_cast<std::int16_t>(Convertible::toUInt16(text(d, ATTR_NAME_DRIVE_NUMBER)));
    sectorsPerTrack = Convertible::toUInt8(text(d, ATTR_NAME_SECTORS));
    m_current.dataDriveMap = mapFor(logicalDrive);

    const Core::DevicePtr controller = FindOwningController(logicalDrive);
    predictiveSpareRebuild =
        controller && controller->HasAttributeValue(ATTR_NAME_PREDICTIVE_SPARE_REBUILD, ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED);

    Group& g = m_current;
    g.alignmentSize = Convertible::toUInt64(text(d, ATTR_NAME_ALIGNMENT_SIZE));
    if (d.HasAttribute(ATTR_NAME_PARITY_GROUP_COUNT)) g.parityGroupCount = Convertible::toUInt8(text(d, ATTR_NAME_PARITY_GROUP_COUNT));
    g.blockSize = Convertible::toUInt16(text(d, ATTR_NAME_BLOCK_SIZE));
    g.blocksPerDrive = Convertible::toUInt64(text(d, ATTR_NAME_BLOCKS_PER_DRIVE));
    g.dataOffset = Convertible::toUInt64(text(d, ATTR_NAME_DATA_OFFSET));
    g.faultToleranceDriveCount = Convertible::toUInt8(text(d, ATTR_NAME_DRIVES_FOR_FAULT_TOLERANCE));
    g.stripeSize = Convertible::toUInt16(text(d, ATTR_NAME_STRIPE_SIZE));
    g.usableBlocks = Convertible::toUInt64(text(d, ATTR_NAME_USEABLE_BLOCKS));
    g.parityDistribution = text(d, ATTR_NAME_PARITY_DISTRIBUTION);
    g.parityShift = text(d, ATTR_NAME_PARITY_SHIFT);
    g.raidLevel = text(d, ATTR_NAME_RAID);
    g.acceleratorBypass = d.HasAttributeValue(ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR, ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_IO_BYPASS);
    m_planned = m_current;
}

void VirtualLogicalDrive::AlignOffset(std::uint64_t& offset, std::uint32_t arrayAlignment, std::uint16_t blockSize) {
    std::uint64_t unit = 0;
    if (m_planned.alignmentSize < arrayAlignment) {
        m_planned.alignmentSize = arrayAlignment;
        unit = geometry::AlignmentUnit(arrayAlignment, blockSize);
    } else {
        unit = geometry::AlignmentUnit(m_planned.alignmentSize, blockSize);
    }
    if (offset % unit != 0) offset += unit - offset % unit;
}

bool VirtualLogicalDrive::OverlapsCurrentExtent() const {
    const std::uint64_t p = m_planned.dataOffset, pe = p + m_planned.blocksPerDrive - 1;
    const std::uint64_t o = m_current.dataOffset, oe = o + m_current.blocksPerDrive - 1;
    return (o <= p && p <= oe) || (o <= pe && pe <= oe) || (p <= o && pe >= oe);
}

bool VirtualLogicalDrive::IsOffsetIncreaseValid() const {
    if (m_planned.dataOffset <= m_current.dataOffset || !OverlapsCurrentExtent()) return true;
    const std::uint16_t current = geometry::DataDriveCount(
        m_current.raidLevel, std::uint16_t(m_current.dataDriveMap.CountDrives()), m_current.parityGroupCount);
    const std::uint16_t planned = geometry::DataDriveCount(
        m_planned.raidLevel, std::uint16_t(m_planned.dataDriveMap.CountDrives()), m_planned.parityGroupCount);
    return current >= planned;
}

bool VirtualLogicalDrive::IsValid() const {
    const std::uint32_t cacheSize = device ? cacheSizeOf(device) : 0;
    const std::uint16_t plannedDrives = std::uint16_t(m_planned.dataDriveMap.CountDrives());
    if (m_planned.raidLevel == cfgnames::ATTR_VALUE_RAID_50 || m_planned.raidLevel == cfgnames::ATTR_VALUE_RAID_60) {
        std::uint16_t dataDrives = 0;
        if (m_planned.parityGroupCount == 0 ||
            !Schema::LogicalDriveRules::GetDataDriveCount(m_planned.raidLevel, plannedDrives, m_planned.parityGroupCount,
                                                          dataDrives)) {
            DebugTrace("The parity group count is not valid for this volume");
            return false;
        }
    }
    if (m_planned.stripeSize != m_current.stripeSize) {
        const std::uint32_t planned = std::uint32_t(m_planned.stripeSize) *
                                      geometry::DataDriveCount(m_planned.raidLevel, plannedDrives, m_planned.parityGroupCount);
        const std::uint32_t current =
            std::uint32_t(m_current.stripeSize) *
            geometry::DataDriveCount(m_current.raidLevel, std::uint16_t(m_current.dataDriveMap.CountDrives()),
                                     m_current.parityGroupCount);
        if (geometry::LeastCommonMultiple(current, planned) > cacheSize) {
            DebugTrace("Stripe size migration not possible due to cache size");
            return false;
        }
    }
    if (!IsOffsetIncreaseValid()) {
        DebugTrace("Not a valid increase in offset");
        return false;
    }
    return true;
}

void VirtualLogicalDrive::AssignDrives(const DriveMap& drives, std::uint16_t driveCount) {
    m_planned.dataDriveMap.OrWith(drives);
    m_current.dataDriveMap.OrWith(drives);
    controllerDriveCount = driveCount;
}

namespace geometry {

std::uint16_t DataDriveCount(const std::string& raidLevel, std::uint16_t driveCount, std::uint8_t parityGroups) {
    std::uint16_t count = 0;
    Schema::LogicalDriveRules::GetDataDriveCount(raidLevel, driveCount, parityGroups, count);
    return count;
}

std::optional<std::uint64_t> BlocksPerDrive(std::uint64_t usableBlocks, std::uint16_t stripeSize, std::uint16_t dataDrives) {
    if (stripeSize == 0 || dataDrives == 0) return std::nullopt;
    const std::uint64_t s = stripeSize;
    const std::uint64_t row = s * dataDrives;
    if ((usableBlocks / s) % dataDrives == 0) return s * (usableBlocks / row) + usableBlocks % s;
    return s * (usableBlocks / row + 1);
}

std::uint32_t LeastCommonMultiple(std::uint32_t a, std::uint32_t b) {
    if (a == 0) a = 1;
    if (b == 0) b = 1;
    // Computed exactly: a multiple beyond 32 bits is reported as the largest
    // value rather than wrapped, so that it never passes a size check.
    const std::uint64_t multiple = std::lcm(std::uint64_t(a), std::uint64_t(b));
    return multiple > 0xFFFFFFFFull ? 0xFFFFFFFFu : std::uint32_t(multiple);
}

std::uint64_t AlignmentUnit(std::uint64_t alignment, std::uint16_t blockSize) {
    const std::uint64_t unit = blockSize == 0 ? alignment : alignment / blockSize;
    return unit == 0 ? 1 : unit;
}

} // namespace geometry
