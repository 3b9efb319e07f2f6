// Sending a layout plan to the controller: the order of the moves and the
// configuration each changed logical drive is given.

#include "operations/VirtualArray.h"

#include "commands/BmicTraits.h"
#include "commands/ControllerCommand.h"
#include "common/Convertible.h"
#include "common/DebugLog.h"
#include "core/DeviceFinder.h"
#include "core/KeelMod.h"
#include "discovery/WriteBusRescanType.h"
#include "encryption/Encryption.h"
#include "operations/ArrayAcceleratorSettings.h"
#include "operations/ConfigNames.h"
#include "schema/ControllerDriveMaps.h"
#include "schema/LogicalDevices.h"
#include "schema/OwningDevice.h"
#include "schema/SendCommand.h"

#include <cstring>

namespace {

using namespace cfgnames;
using Names = Interface::KeelMod::OperationReturn;

constexpr std::uint8_t kBypassBit = 0x08;

bool isGrouped(const std::string& level) { return level == ATTR_VALUE_RAID_50 || level == ATTR_VALUE_RAID_60; }

struct LevelMode {
    const char* level;
    std::uint16_t mode;
};
constexpr LevelMode kFaultToleranceModes[] = {
    {ATTR_VALUE_RAID_0, 0},  {ATTR_VALUE_RAID_4, 1},     {ATTR_VALUE_RAID_1, 2},      {ATTR_VALUE_RAID_10, 2},
    {ATTR_VALUE_RAID_5, 3},  {ATTR_VALUE_RAID_50, 3},    {ATTR_VALUE_RAID_6, 5},      {ATTR_VALUE_RAID_60, 5},
    {ATTR_VALUE_RAID_1YDM, 6}, {ATTR_VALUE_RAID_10YDM, 6},
};

struct TextCode {
    const char* text;
    std::uint8_t code;
};
constexpr TextCode kParityDistributions[] = {
    {ATTR_VALUE_PARITY_DISTRIBUTION_LEFT_ASYMMETRIC, 0},
    {ATTR_VALUE_PARITY_DISTRIBUTION_RIGHT_ASYMMETRIC, 1},
    {ATTR_VALUE_PARITY_DISTRIBUTION_LEFT_SYMMETRIC, 2},
    {ATTR_VALUE_PARITY_DISTRIBUTION_RIGHT_SYMMETRIC, 3},
};
constexpr TextCode kParityShifts[] = {
    {ATTR_VALUE_PARITY_SHIFT_EVERY_STRIPE, 0},
    {ATTR_VALUE_PARITY_SHIFT_EVERY_16_STRIPES, 4},
    {ATTR_VALUE_PARITY_SHIFT_NEVER, 64},
};

template <std::size_t N>
std::uint8_t codeOf(const TextCode (&table)[N], const std::string& text, std::uint8_t otherwise) {
    for (const auto& row : table)
        if (text == row.text) return row.code;
    return otherwise;
}

// Whether the physical drive of that device number is one the operating
// system sees directly.
bool exposedDrive(const Core::DevicePtr& controller, std::uint64_t number) {
    Core::DeviceFinder finder(controller);
    finder.AddCriterion(Core::AttributePair(Interface::KeelMod::Device::ATTR_NAME_TYPE,
                                            Core::AttributeValue(ATTR_VALUE_TYPE_PHYSICAL_DRIVE)));
    finder.AddCriterion(Core::AttributePair(ATTR_NAME_DEVICE_NUMBER, Core::AttributeValue(std::to_string(number))));
    const Core::DevicePtr drive = finder.Find(Core::DeviceFinder::DOWN);
    return drive && drive->HasAttributeValue(ATTR_NAME_DRIVE_EXPOSED_TO_OS, ATTR_VALUE_DRIVE_EXPOSED_TO_OS_TRUE);
}

Common::copy_ptr<LOGICAL_DRIVE_CONFIG> configFrom(const std::uint8_t* bytes, std::size_t length) {
    Common::copy_ptr<LOGICAL_DRIVE_CONFIG> config;
    config.allocateArray(std::max(length, sizeof(LOGICAL_DRIVE_CONFIG)));
    std::memcpy(config.get(), bytes, length);
    return config;
}

} // namespace

void VirtualLogicalDrive::WriteConfiguration(const Core::DevicePtr& controller, BMICDevice& transport,
                                             Common::copy_ptr<LOGICAL_DRIVE_CONFIG>& config, const DriveMap& spares,
                                             bool& exposed, std::uint16_t driveBlockSize) const {
    const Group& p = m_planned;
    LogicalDriveConfigDataDriveMap dataMap(transport);
    dataMap.Clear();
    dataMap.OrWith(p.dataDriveMap);
    LogicalDriveConfigSpareDriveMap spareMap(transport);
    spareMap.Clear();
    if (p.raidLevel != ATTR_VALUE_RAID_0 || predictiveSpareRebuild) spareMap.OrWith(spares);
    dataMap.WriteToStructure(config);
    spareMap.WriteToStructure(config);

    exposed = false;
    if (controller && controller->HasAttributeValue(ATTR_NAME_HBA_MIXED_MODE_SUPPORTED, ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE)) {
        for (std::uint64_t i = 0; i < p.dataDriveMap.GetEntryCount() && !exposed; ++i)
            if ((p.dataDriveMap.HasDrive(std::uint16_t(i)) || spareMap.HasDrive(std::uint16_t(i))) &&
                exposedDrive(controller, i))
                exposed = true;
    }

    config->wAssignedDrives = static_cast<std::uint16_t>(p.dataDriveMap.CountDrives());
    config->wDistribution = p.stripeSize;
    if (auto* drive = dynamic_cast<Schema::LogicalDrive*>(device.get())) drive->SetDataOffset(config, p.dataOffset);

    if (p.alignmentSize != m_current.alignmentSize) {
        std::uint64_t unit = driveBlockSize ? p.alignmentSize / driveBlockSize : 0;
        std::uint8_t exponent = 0;
        if (p.dataOffset != 0)
            while (unit > 1) {
                unit /= 2;
                ++exponent;
            }
        config->bLogicalDriveAlignment = exponent;
    }

    config->wPhysicalDrives = controllerDriveCount;
    config->bNumberOfParityGroups = 0;
    config->wDrivesConsumedForFaultTolerance = p.faultToleranceDriveCount;
    config->bDataDistributionMode = 2;
    if (newDriveSet) config->bDriveTypeMixFlag = 0;

    for (const auto& row : kFaultToleranceModes)
        if (p.raidLevel == row.level) config->wFaultToleranceMode = row.mode;
    if (isGrouped(p.raidLevel)) {
        config->bDataDistributionMode = 7;
        config->bNumberOfParityGroups = p.parityGroupCount;
        if (p.raidLevel != m_current.raidLevel || p.parityGroupCount != m_current.parityGroupCount)
            config->wOffsetToExtendedPhysicalDriveOrderList = 0;
    }
    if (!p.parityDistribution.empty())
        config->bParityDistributionMode = codeOf(kParityDistributions, p.parityDistribution, 0);
    if (!p.parityShift.empty()) config->bParityShiftFactor = codeOf(kParityShifts, p.parityShift, 4);

    const std::uint64_t perCylinder = std::uint64_t(heads) * sectorsPerTrack;
    const std::uint64_t cylinders = perCylinder ? p.usableBlocks / perCylinder : ~std::uint64_t(0);
    if (cylinders <= 65535) {
        config->qwBigBlocksInLogicalDrive = 0;
        Schema::LogicalDrive::BuildDriveParameterTable(config->logicalDriveParamTable, heads, sectorsPerTrack,
                                                       static_cast<std::uint16_t>(cylinders));
    } else {
        config->qwBigBlocksInLogicalDrive = p.usableBlocks;
        auto* bytes = reinterpret_cast<std::uint8_t*>(config.get());
        for (std::size_t at : {std::size_t(30), std::size_t(42)}) bytes[at] = bytes[at + 1] = 0xFF;
    }

    if (p.acceleratorBypass) config->bMoreUnitFlags |= kBypassBit;
    else config->bMoreUnitFlags &= std::uint8_t(~kBypassBit);

    Schema::LogicalDrive::SetConfigVersion(controller, transport, config);
}

std::optional<VirtualArray::LogicalDrives> VirtualArray::GetMoveOrder() {
    LogicalDrives pending, order;
    for (const auto& drive : m_logicalDrives)
        if (drive.HasChanged()) pending.push_back(drive);

    while (!pending.empty()) {
        bool moved = false;
        for (auto entry = pending.begin(); entry != pending.end(); ++entry) {
            auto x = m_logicalDrives.begin();
            while (x != m_logicalDrives.end() && x->number != entry->number) ++x;
            if (x == m_logicalDrives.end()) continue;
            // A neighbour's blocks stay occupied, its first and last included,
            // until it has moved itself.
            bool fits = true;
            if (x != m_logicalDrives.begin()) {
                const auto& before = *std::prev(x);
                fits = x->m_planned.dataOffset >= before.m_current.dataOffset + before.m_current.blocksPerDrive;
            }
            if (fits && std::next(x) != m_logicalDrives.end()) {
                const auto& after = *std::next(x);
                fits = x->m_planned.dataOffset + x->m_planned.blocksPerDrive <= after.m_current.dataOffset;
            }
            if (!fits) continue;
            x->m_current.blocksPerDrive = x->m_planned.blocksPerDrive;
            x->m_current.dataOffset = x->m_planned.dataOffset;
            order.push_back(*x);
            pending.erase(entry);
            moved = true;
            break;
        }
        if (!moved) {
            // No drive can move without running into another: nothing may be sent.
            DebugTrace("No order of moves keeps every logical drive clear of the others");
            return std::nullopt;
        }
    }
    return order;
}

Core::OperationReturn VirtualArray::Commit(bool repair) {
    Core::OperationReturn result(Names::ATTR_VALUE_STATUS_SUCCESS);
    auto* array = dynamic_cast<Schema::Array*>(m_device.get());
    const Core::DevicePtr controller = FindOwningArrayController(m_device);
    if (array == nullptr || !Validate(repair)) return Core::OperationReturn(Names::ATTR_VALUE_STATUS_FAILURE);
    // The order is worked out on a copy so that a plan that cannot be ordered
    // is left as it was.
    VirtualArray trial(*this);
    auto order = trial.GetMoveOrder();
    if (!order) return Core::OperationReturn(Names::ATTR_VALUE_STATUS_FAILURE);
    m_logicalDrives = trial.m_logicalDrives;

    bool rescan = false;
    for (const auto& entry : *order) {
        if (!result.IsSuccess()) break;
        const auto number = static_cast<std::uint16_t>(entry.number);
        SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> sense(number);
        sense.SetSkipCacheLookup(true);
        SendCommand(sense, *array, result);
        if (!result.IsSuccess()) break;
        auto config = configFrom(sense.GetBuffer(), sense.GetBufferSize());

        bool failed = false, encrypted = false;
        if (repair) {
            SenseLogicalDriveCommand<SenseLogicalDriveStatusTrait> status(number);
            status.SetSkipCacheLookup(true);
            if (status.Send(*array) && status.GetBufferSize() > 1026) {
                failed = status.GetBuffer()[0] == 1;
                encrypted = (status.GetBuffer()[1026] & 0x01) != 0;
            }
        }

        const bool bypassBefore = (config->bMoreUnitFlags & kBypassBit) != 0;
        bool exposed = false;
        entry.WriteConfiguration(controller, *array, config, m_spareDrives, exposed, m_driveBlockSize);
        rescan = rescan || exposed;
        if (!bypassBefore && (config->bMoreUnitFlags & kBypassBit) != 0) {
            Common::list<unsigned short> bypassed;
            bypassed.push_back(number);
            SetArrayAcceleratorForLogicalDrives(controller, false, bypassed);
        }

        const auto* bytes = reinterpret_cast<const std::uint8_t*>(config.get());
        const std::size_t length = sense.GetBufferSize();
        if (repair && failed) {
            SetLogicalDriveCommand<SetLogicalDriveConfigurationTrait> set(number);
            set.SetBuffer(bytes, length);
            SendCommand(set, *array, result);
            if (!encrypted) {
                Encryption encryption(controller);
                if (encryption.IsEncryptionEnabled()) encryption.RekeyVolume(number, result);
            }
        } else {
            SetLogicalDriveCommand<ChangeLogicalDriveConfigurationTrait> change(number);
            change.SetBuffer(bytes, length);
            SendCommand(change, *array, result);
        }
    }

    if (rescan && Operations::WriteBusRescanType::IsOperationRescanEnabled())
        if (auto* scsi = dynamic_cast<ConcreteSCSIDevice*>(controller.get())) scsi->Rescan();
    return result;
}
