#include "operations/VirtualArray.h"

#include "commands/transport/Transports.h"
#include "common/Convertible.h"
#include "common/DebugLog.h"
#include "core/Capability.h"
#include "core/DeviceFinder.h"
#include "core/DeviceOperation.h"
#include "core/KeelMod.h"
#include "operations/ConfigNames.h"
#include "schema/LogicalDevices.h"
#include "schema/OwningDevice.h"

#include <vector>

namespace {

using namespace cfgnames;
using Common::Convertible;
using Cap = Interface::KeelMod::Capability;

std::string text(const Core::Device& device, const char* name) { return device.GetValueAsString(name); }

PhysicalDriveMap mapFor(const Core::DevicePtr& device) {
    if (auto* transport = dynamic_cast<BMICDevice*>(device.get())) return PhysicalDriveMap(*transport);
    PhysicalDriveMap map;
    map.SetRepresentation(0, 16, true, 0);
    return map;
}

// The first child of a capability node whose attribute has the text.
Core::CapabilityPtr childWith(const Core::CapabilityPtr& node, const char* attribute, const std::string& value) {
    if (!node) return Core::CapabilityPtr();
    for (auto it = node->InstancesBegin(); it != node->InstancesEnd(); ++it)
        if ((*it)->HasAttributeValue(attribute, value)) return *it;
    return Core::CapabilityPtr();
}

// Whether the controller capability offers the level, and its default stripe.
bool offeredLevel(const Core::CapabilityPtr& root, const char* level, std::uint16_t& defaultStripe) {
    defaultStripe = 0;
    const Core::CapabilityPtr levels = childWith(root, Cap::ATTR_NAME_ATTRIBUTE_NAME, ATTR_NAME_RAID);
    const Core::CapabilityPtr offered = childWith(levels, ATTR_NAME_RAID, level);
    if (!offered) return false;
    const Core::CapabilityPtr stripes = childWith(offered, Cap::ATTR_NAME_ATTRIBUTE_NAME, ATTR_NAME_STRIPE_SIZE);
    const Core::CapabilityPtr preset = childWith(stripes, Cap::ATTR_NAME_DEFAULT_VALUE, Cap::ATTR_VALUE_DEFAULT_VALUE_TRUE);
    if (preset) defaultStripe = Convertible::toUInt16(preset->GetValueAsString(ATTR_NAME_STRIPE_SIZE));
    return true;
}

void copyBits(DriveMap& into, const DriveMap& from) {
    into.Clear();
    into.OrWith(from);
}

// Takes the planned records over into the plan's own, which keep their places.
void adopt(VirtualArray::LogicalDrives& into, const VirtualArray::LogicalDrives& from) {
    auto source = from.begin();
    for (auto& drive : into) drive = *source++;
}

bool isGrouped(const std::string& level) { return level == ATTR_VALUE_RAID_50 || level == ATTR_VALUE_RAID_60; }

Core::OperationReturn invalidPlan() {
    DebugTrace("The layout cannot be computed: a logical drive has no data drives or no stripe");
    Core::OperationReturn result(Interface::KeelMod::OperationReturn::ATTR_VALUE_STATUS_ARGUMENT_INVALID);
    return result;
}

// The blocks per drive of the record's planned size over dataDrives drives;
// false when that cannot be computed.
bool recomputeBlocks(VirtualLogicalDrive& drive, std::uint16_t dataDrives) {
    const auto blocks = geometry::BlocksPerDrive(drive.m_planned.usableBlocks, drive.m_planned.stripeSize, dataDrives);
    if (!blocks) return false;
    drive.m_planned.blocksPerDrive = *blocks;
    return true;
}

// New parity group count when whole groups of the drive's current width are
// added (sign +1) or removed (-1); false when the width is 0.
bool changeGroups(VirtualLogicalDrive& drive, const DriveMap& changed, int sign) {
    const unsigned groups = drive.m_planned.parityGroupCount;
    const unsigned drives = unsigned(drive.m_planned.dataDriveMap.CountDrives());
    if (groups == 0 || drives / groups == 0) return false;
    const unsigned width = drives / groups;
    const unsigned delta = unsigned(changed.CountDrives()) / width;
    drive.m_planned.parityGroupCount = std::uint8_t(sign > 0 ? groups + delta : groups - delta);
    return true;
}

} // namespace

std::map<std::string, std::shared_ptr<VirtualArray>> VirtualArrayFactory::sm_plans;

VirtualArray::VirtualArray(const Core::DevicePtr& array) : m_device(array) {
    const Core::Device& a = *array;
    m_dataDrives = mapFor(array);
    m_currentDataDrives = m_dataDrives;
    m_spareDrives = m_dataDrives;

    std::uint16_t readBlockSize = 512;
    if (a.HasAttribute(ATTR_NAME_PHYSICAL_DRIVE_BLOCK_SIZE))
        readBlockSize = Convertible::toUInt16(text(a, ATTR_NAME_PHYSICAL_DRIVE_BLOCK_SIZE));
    m_driveBlockSize = readBlockSize == 0 ? 512 : readBlockSize;

    const Core::DevicePtr controller = FindOwningController(array);
    if (controller && controller->HasAttributeValue(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_ARRAY_CONTROLLER)) {
        // The controller's capability tells which parity levels a mirrored
        // drive can be turned into; without the reader none is offered.
        Common::shared_ptr<Core::DeviceOperation> reader = controller->GetOperation("OPERATION_READ_ARRAY_CONTROLLER_INFO");
        if (reader) {
            const Core::CapabilityPtr capability = reader->BuildCapability(controller);
            m_raid6Available = offeredLevel(capability, ATTR_VALUE_RAID_6, m_raid6DefaultStripe);
            m_raid5Available = offeredLevel(capability, ATTR_VALUE_RAID_5, m_raid5DefaultStripe);
        }
    }
    m_alignmentSize = Convertible::toUInt32(text(a, ATTR_NAME_ALIGNMENT_SIZE));
    m_blockSize = readBlockSize;
    m_reservedBlocksPerDrive = Convertible::toUInt32(text(a, ATTR_NAME_RIS_BLOCKS_PER_PHYSICAL_DRIVE));
    m_totalBlocksPerDrive = Convertible::toUInt64(text(a, ATTR_NAME_TOTAL_BLOCKS_PER_PHYSICAL_DRIVE));

    if (auto* schemaArray = dynamic_cast<Schema::Array*>(array.get())) {
        m_dataDrives.OrWith(schemaArray->GetDataDriveMap());
        m_currentDataDrives.OrWith(schemaArray->GetDataDriveMap());
        m_spareDrives.OrWith(schemaArray->GetSpareDriveMap());
    }
    m_acceleratedPath = a.HasAttributeValue(ATTR_NAME_ACCELERATION_MODE, ATTR_VALUE_ACCELERATION_MODE_ACCELERATED_IO_PATH);
    m_acceleratorOn = m_acceleratedPath;

    Core::DeviceList drives;
    Core::DeviceFinder finder(array);
    finder.AddCriterion(Core::AttributePair(ATTR_NAME_TYPE, Core::AttributeValue(ATTR_VALUE_TYPE_LOGICAL_DRIVE)));
    finder.FindAll(drives, Core::DeviceFinder::DOWN);
    SortDevicesByAttribute(drives, ATTR_NAME_DATA_OFFSET, false);
    const std::uint16_t controllerDrives =
        controller ? Convertible::toUInt16(text(*controller, ATTR_NAME_PHYSICAL_DRIVE_COUNT)) : 0;
    for (const Core::DevicePtr& drive : drives) {
        VirtualLogicalDrive record(drive);
        record.m_planned.dataDriveMap.OrWith(m_dataDrives);
        record.m_current.dataDriveMap.OrWith(m_dataDrives);
        record.controllerDriveCount = controllerDrives;
        m_logicalDrives.push_back(record);
    }
}

std::uint64_t VirtualArray::usableBlocksPerDrive() const {
    return m_totalBlocksPerDrive >= m_reservedBlocksPerDrive ? m_totalBlocksPerDrive - m_reservedBlocksPerDrive : 0;
}

std::uint64_t VirtualArray::GetUsedBlocks(std::uint64_t alignment) const {
    const std::uint64_t unit = geometry::AlignmentUnit(alignment, m_driveBlockSize);
    std::uint64_t used = 0;
    for (const auto& drive : m_logicalDrives) {
        if (drive.m_planned.dataOffset != 0 && used % unit != 0) used = unit * (used / unit + 1);
        used += drive.m_planned.blocksPerDrive;
    }
    return used;
}

void VirtualArray::SetDriveMaps(const DriveMap& data, const DriveMap& spares) {
    copyBits(m_dataDrives, data);
    copyBits(m_spareDrives, spares);
    for (auto& drive : m_logicalDrives) {
        copyBits(drive.m_planned.dataDriveMap, m_dataDrives);
        drive.newDriveSet = true;
    }
}

void VirtualArray::AddLogicalDrive(VirtualLogicalDrive& record, bool align) {
    std::uint64_t start = 0;
    if (!m_logicalDrives.empty()) {
        const auto& last = m_logicalDrives.back();
        start = last.m_planned.dataOffset + last.m_planned.blocksPerDrive;
        record.m_planned.acceleratorBypass = m_acceleratorOn;
        if (align) {
            record.m_planned.alignmentSize = m_alignmentSize;
            record.AlignOffset(start, m_alignmentSize, m_driveBlockSize);
        } else {
            record.m_planned.alignmentSize = m_driveBlockSize;
        }
    } else {
        m_acceleratorOn = record.m_current.acceleratorBypass && m_acceleratedPath;
        record.m_planned.acceleratorBypass = m_acceleratorOn;
        record.m_planned.alignmentSize = m_driveBlockSize;
    }
    copyBits(record.m_planned.dataDriveMap, m_dataDrives);
    record.newDriveSet = true;
    record.m_planned.dataOffset = start;
    m_logicalDrives.push_back(record);
}

void VirtualArray::RemoveLogicalDrive(std::int16_t number) {
    for (auto it = m_logicalDrives.begin(); it != m_logicalDrives.end(); ++it) {
        if (it->number == number) {
            m_logicalDrives.erase(it);
            break;
        }
    }
    RelayoutLogicalDrives();
}

void VirtualArray::RelayoutLogicalDrives() {
    if (m_logicalDrives.empty()) return;
    auto first = m_logicalDrives.begin();
    std::uint64_t start = 0;
    std::uint64_t previousEnd = 0;
    for (auto it = m_logicalDrives.begin(); it != m_logicalDrives.end(); ++it) {
        const std::uint64_t unit = geometry::AlignmentUnit(it->m_current.alignmentSize, m_driveBlockSize);
        if (it->m_current.dataOffset - previousEnd > unit - 1) {
            first = it;
            start = previousEnd;
            break;
        }
        previousEnd = it->m_current.dataOffset + it->m_current.blocksPerDrive;
    }
    std::uint64_t position = start;
    for (auto it = first; it != m_logicalDrives.end(); ++it) {
        it->AlignOffset(position, m_alignmentSize, m_driveBlockSize);
        it->m_planned.dataOffset = position;
        position += it->m_planned.blocksPerDrive;
    }
    if (usableBlocksPerDrive() >= position) return;
    // Too far with the array's alignment: each drive keeps only its own.
    position = start;
    for (auto it = first; it != m_logicalDrives.end(); ++it) {
        it->m_planned.alignmentSize = it->m_current.alignmentSize;
        it->AlignOffset(position, std::uint32_t(it->m_current.alignmentSize), m_driveBlockSize);
        it->m_planned.dataOffset = position;
        position += it->m_planned.blocksPerDrive;
    }
}

void VirtualArray::AlignLogicalDrives() {
    std::uint64_t position = 0;
    for (auto& drive : m_logicalDrives) {
        drive.AlignOffset(position, m_alignmentSize, m_driveBlockSize);
        drive.m_planned.dataOffset = position;
        position += drive.m_planned.blocksPerDrive;
    }
}

bool VirtualArray::Validate(bool skipFit) const {
    std::uint64_t end = 0, highest = 0;
    bool result = true;
    for (const auto& drive : m_logicalDrives) {
        const bool valid = drive.IsValid();
        if (!valid) DebugTrace("Logical drive is not valid");
        if (drive.m_planned.dataOffset >= highest) {
            highest = drive.m_planned.dataOffset;
            end = highest + drive.m_planned.blocksPerDrive;
        }
        if (!valid) result = false;
    }
    if (!result) return false;
    if (skipFit) return true;
    if (usableBlocksPerDrive() >= end) return true;
    DebugTrace("Logical drives do not fit on array");
    return false;
}

void VirtualArray::layOutFromBlockZero(LogicalDrives& drives, std::int16_t number) const {
    std::uint64_t position = 0;
    bool found = false;
    for (auto& drive : drives) {
        if (drive.number == number) found = true;
        if (found) drive.m_planned.alignmentSize = m_alignmentSize;
        const std::uint64_t unit = geometry::AlignmentUnit(drive.m_planned.alignmentSize, m_driveBlockSize);
        if (position % unit != 0) position += unit - position % unit;
        drive.m_planned.dataOffset = position;
        position += drive.m_planned.blocksPerDrive;
    }
}

Core::OperationReturn VirtualArray::ResizeLogicalDrive(std::int16_t number, std::uint64_t size) {
    LogicalDrives drives = m_logicalDrives;
    const std::uint16_t arrayCount = std::uint16_t(m_dataDrives.CountDrives());
    for (auto& drive : drives) {
        if (drive.number != number) continue;
        drive.m_planned.usableBlocks = size;
        const std::uint64_t cylinder = std::uint64_t(drive.heads) * drive.sectorsPerTrack;
        if ((drive.sectorsPerTrack == 32 && size < Schema::LogicalDriveRules::MAX_BOOT_BOUNDARY_32) ||
            (drive.sectorsPerTrack == 63 && size < Schema::LogicalDriveRules::MAX_BOOT_BOUNDARY_63))
            drive.m_planned.usableBlocks = size / cylinder * cylinder;
        const auto data = geometry::DataDriveCount(drive.m_planned.raidLevel, arrayCount, drive.m_planned.parityGroupCount);
        if (!recomputeBlocks(drive, data)) return invalidPlan();
    }
    layOutFromBlockZero(drives, number);
    adopt(m_logicalDrives, drives);
    return Core::OperationReturn();
}

Core::OperationReturn VirtualArray::UpdateLogicalDrive(std::int16_t number, const std::string& level,
                                                       std::uint8_t parityGroups, std::uint16_t stripe,
                                                       const std::string& parityShift,
                                                       const std::string& parityDistribution) {
    LogicalDrives drives = m_logicalDrives;
    const std::uint16_t arrayCount = std::uint16_t(m_dataDrives.CountDrives());
    for (auto& drive : drives) {
        if (drive.number != number) continue;
        auto& p = drive.m_planned;
        p.parityGroupCount = parityGroups;
        p.stripeSize = stripe;
        p.raidLevel = level;
        p.parityShift = parityShift;
        p.parityDistribution = parityDistribution;
        const auto data = geometry::DataDriveCount(level, arrayCount, p.parityGroupCount);
        p.faultToleranceDriveCount = std::uint8_t(arrayCount - data);
        if (!recomputeBlocks(drive, data)) return invalidPlan();
    }
    layOutFromBlockZero(drives, number);
    adopt(m_logicalDrives, drives);
    return Core::OperationReturn();
}

Core::OperationReturn VirtualArray::AddDataDrives(const DriveMap& added, bool changeParityGroups, std::uint32_t alignment) {
    PhysicalDriveMap dataDrives = m_dataDrives;
    dataDrives.OrWith(added);
    const std::uint16_t arrayCount = std::uint16_t(dataDrives.CountDrives());
    LogicalDrives drives = m_logicalDrives;
    std::uint64_t position = 0;
    for (auto& drive : drives) {
        auto& p = drive.m_planned;
        if (changeParityGroups && isGrouped(p.raidLevel) && !changeGroups(drive, added, +1)) return invalidPlan();
        auto data = geometry::DataDriveCount(p.raidLevel, arrayCount, p.parityGroupCount);
        p.faultToleranceDriveCount = std::uint8_t(arrayCount - data);
        if ((p.raidLevel == ATTR_VALUE_RAID_1 || p.raidLevel == ATTR_VALUE_RAID_10) && arrayCount % 2 == 1) {
            // A mirror cannot pair an odd number of drives: it becomes a parity level.
            if (arrayCount > 3 && m_raid6Available) {
                p.stripeSize = m_raid6DefaultStripe;
                p.raidLevel = ATTR_VALUE_RAID_6;
            } else if (m_raid5Available) {
                p.stripeSize = m_raid5DefaultStripe;
                p.raidLevel = ATTR_VALUE_RAID_5;
            }
            data = geometry::DataDriveCount(p.raidLevel, arrayCount, p.parityGroupCount);
            p.faultToleranceDriveCount = std::uint8_t(arrayCount - data);
        }
        copyBits(p.dataDriveMap, dataDrives);
        if (!recomputeBlocks(drive, data)) return invalidPlan();
        drive.AlignOffset(position, alignment, m_driveBlockSize);
        p.dataOffset = position;
        position += p.blocksPerDrive;
    }
    m_dataDrives = dataDrives;
    m_alignmentSize = alignment;
    adopt(m_logicalDrives, drives);
    return Core::OperationReturn();
}

Core::OperationReturn VirtualArray::RemoveDataDrives(const DriveMap& removed, bool changeParityGroups,
                                                     std::uint32_t alignment) {
    PhysicalDriveMap dataDrives = m_dataDrives;
    DriveMap keep = removed;
    keep.Invert();
    dataDrives.Intersect(keep);
    const std::uint16_t arrayCount = std::uint16_t(dataDrives.CountDrives());
    LogicalDrives drives = m_logicalDrives;
    std::uint64_t position = 0;
    for (auto& drive : drives) {
        auto& p = drive.m_planned;
        std::uint16_t data = 0;
        if (changeParityGroups && isGrouped(p.raidLevel)) {
            if (!changeGroups(drive, removed, -1)) return invalidPlan();
            data = geometry::DataDriveCount(p.raidLevel, arrayCount, p.parityGroupCount);
            p.faultToleranceDriveCount = std::uint8_t(arrayCount - data);
        } else {
            data = geometry::DataDriveCount(p.raidLevel, arrayCount, p.parityGroupCount);
            if (p.raidLevel == cfgnames::ATTR_VALUE_RAID_1YDM || p.raidLevel == cfgnames::ATTR_VALUE_RAID_10YDM)
                p.faultToleranceDriveCount = std::uint8_t(arrayCount - data);
        }
        copyBits(p.dataDriveMap, dataDrives);
        if (!recomputeBlocks(drive, data)) return invalidPlan();
        drive.AlignOffset(position, alignment, m_driveBlockSize);
        p.dataOffset = position;
        position += p.blocksPerDrive;
    }
    m_dataDrives = dataDrives;
    m_alignmentSize = alignment;
    adopt(m_logicalDrives, drives);
    return Core::OperationReturn();
}

std::string VirtualArrayFactory::MakeKey(const VirtualArray& plan) {
    return std::to_string(reinterpret_cast<std::uintptr_t>(plan.GetDevice().get()));
}

std::shared_ptr<VirtualArray> VirtualArrayFactory::GetVirtualArray(const Core::DevicePtr& array) {
    for (auto it = sm_plans.begin(); it != sm_plans.end();)
        it = it->second->HasDevice() ? std::next(it) : sm_plans.erase(it);
    auto plan = std::make_shared<VirtualArray>(array);
    const std::string key = MakeKey(*plan);
    return sm_plans.emplace(key, plan).first->second;
}

void VirtualArrayFactory::RemoveVirtualArray(const std::shared_ptr<VirtualArray>& plan) {
    if (plan) sm_plans.erase(MakeKey(*plan));
}

void SortDevicesByAttribute(Core::DeviceList& devices, const char* attribute, bool descending) {
    std::vector<Core::DevicePtr> items(devices.begin(), devices.end());
    const auto valueOf = [attribute](const Core::DevicePtr& device) {
        return Convertible::toUInt64(device->GetValueAsString(attribute));
    };
    const std::size_t n = items.size();
    // Adjacent exchanges, each pass one pair shorter: equal values swap too.
    for (std::size_t pass = 0; n >= 2 && pass + 1 < n; ++pass) {
        for (std::size_t i = 0; i + 1 < n - pass; ++i) {
            const std::uint64_t first = valueOf(items[i]), second = valueOf(items[i + 1]);
            const bool stays = descending ? second < first : first < second;
            if (!stays) std::swap(items[i], items[i + 1]);
        }
    }
    devices.clear();
    for (const auto& item : items) devices.push_back(item);
}
