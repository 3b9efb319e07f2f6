#include "schema/LogicalDevices.h"

#include "schema/OwningDevice.h"

#include "common/Convertible.h"
#include "core/DeviceFinder.h"

namespace Schema {

namespace RA = Interface::RizededAra;
namespace LD = Interface::RizededAra::LogicalDrive;

// Arrays ----------------------------------------------------------------------

Array::Array(std::uint16_t arrayNumber, const LogicalDriveMap& logicalDrives, const PhysicalDriveMap& dataDrives,
             const PhysicalDriveMap& transientDataDrives, const PhysicalDriveMap& spareDrives,
             const PhysicalDriveMap& activeSpareDrives, const PhysicalDriveMap& failedDrives,
             const LogicalDriveEntries& entries, std::int32_t spareRebuildMode, bool accelerated)
    : m_entries(entries), m_arrayNumber(arrayNumber), m_logicalDrives(logicalDrives), m_dataDrives(dataDrives),
      m_transientDataDrives(transientDataDrives), m_spareDrives(spareDrives), m_activeSpareDrives(activeSpareDrives),
      m_failedDrives(failedDrives), m_spareRebuildMode(spareRebuildMode), m_accelerated(accelerated) {
    PublishType(RA::Array::ATTR_VALUE_TYPE_ARRAY);
    Publish(RA::Array::ATTR_NAME_ARRAY_NUMBER, detail::Decimal(arrayNumber));
    if (spareRebuildMode == 0)
        Publish(RA::Array::ATTR_NAME_SPARE_REBUILD_MODE, RA::Array::ATTR_VALUE_SPARE_REBUILD_MODE_DEDICATED);
    else if (spareRebuildMode == 1)
        Publish(RA::Array::ATTR_NAME_SPARE_REBUILD_MODE, RA::Array::ATTR_VALUE_SPARE_REBUILD_MODE_ROAMING);
}

bool Array::IsSameDevice(const Core::Device* other) {
    const auto* array = AsThisClass(other);
    if (array == nullptr) return false;
    if (m_dataDrives.HasSameBits(array->m_dataDrives)) return true;
    if (!m_logicalDrives.HasSameBits(array->m_logicalDrives)) return false;
    PhysicalDriveMap common(m_dataDrives);
    common.Intersect(array->m_dataDrives);
    return common.CountDrives() != 0;
}

void Array::UpdateFrom(const Core::DevicePtr& twin) {
    const auto* array = AsThisClass(twin.get());
    if (array == nullptr) return;
    if (array != this) {
        m_arrayNumber = array->m_arrayNumber;
        m_logicalDrives = array->m_logicalDrives;
        m_dataDrives = array->m_dataDrives;
        m_transientDataDrives = array->m_transientDataDrives;
        m_spareDrives = array->m_spareDrives;
        m_activeSpareDrives = array->m_activeSpareDrives;
        m_failedDrives = array->m_failedDrives;
        m_spareRebuildMode = array->m_spareRebuildMode;
        m_entries = array->m_entries;
        m_accelerated = array->m_accelerated;
    }
    m_deleted = false;
}

// Logical drives --------------------------------------------------------------

LogicalDrive::LogicalDrive(std::uint16_t driveNumber, const std::string& descriptor)
    : ConcreteSCSIDevice(descriptor), ConcreteLogicalIODevice(descriptor) {
    PublishType(LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE);
    Publish(LD::ATTR_NAME_DRIVE_NUMBER, detail::Decimal(driveNumber));
}

bool LogicalDrive::IsSameDevice(const Core::Device* other) {
    // Unlike the groups, an absent number reads as the empty text here.
    return other != nullptr &&
           other->HasAttributeValue(Interface::KeelMod::Device::ATTR_NAME_TYPE, LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE) &&
           other->GetValueAsString(LD::ATTR_NAME_DRIVE_NUMBER) == GetValueAsString(LD::ATTR_NAME_DRIVE_NUMBER);
}

std::string LogicalDrive::UniqueIdImpl() {
    return detail::OwnerId(*this) + ",LD:" + GetValueAsString(LD::ATTR_NAME_DRIVE_NUMBER);
}

std::uint16_t LogicalDrive::GetDriveNumber(const Core::AttributeSource& device) {
    std::uint16_t number = 0;
    Common::Convertible::parseUInt16(number, device.GetValueAsString(LD::ATTR_NAME_DRIVE_NUMBER));
    return number;
}

std::uint16_t LogicalDrive::GetBlockSize(const Core::AttributeSource& device) {
    const std::string text = device.GetValueAsString(LD::ATTR_NAME_BLOCK_SIZE);
    std::size_t at = text.find_first_not_of(" \t\n\r\f\v");
    if (at != std::string::npos && (text[at] == '-' || text[at] == '+')) ++at;
    // A text without a number gives the usual 512-byte block.
    if (at == std::string::npos || at >= text.size() || text[at] < '0' || text[at] > '9') return 512;
    std::uint16_t size = 0;
    Common::Convertible::parseUInt16(size, text);
    return size;
}

void LogicalDrive::AddState(Core::AttributeSource& device, const std::string& state) {
    Common::list<Core::AttributeValue> states;
    const Core::AttributeValue current = device.GetValue(LD::ATTR_NAME_STATE);
    if (const auto* list = current.value().valuePtr<Common::list<Core::AttributeValue>>()) states = *list;
    states.push_back(Core::AttributeValue(state));
    device.SetAttribute(Core::AttributePair(LD::ATTR_NAME_STATE, Core::AttributeValue(states)));
}

bool LogicalDrive::IsDataAccessible(const Core::AttributeSource& device) {
    const std::string status = device.GetValueAsString(LD::ATTR_NAME_STATUS);
    for (const char* inaccessible :
         {LD::ATTR_VALUE_STATUS_FAILED, LD::ATTR_VALUE_STATUS_NOT_CONFIGURED, LD::ATTR_VALUE_STATUS_WRONG_DRIVE_REPLACED,
          LD::ATTR_VALUE_STATUS_NOT_YET_AVAILABLE, LD::ATTR_VALUE_STATUS_DRIVE_IMPROPERLY_CONNECTED,
          LD::ATTR_VALUE_STATUS_EJECTED, LD::ATTR_VALUE_STATUS_ERASE_IN_PROGRESS, LD::ATTR_VALUE_STATUS_RPI_IN_PROGRESS})
        if (status == inaccessible) return false;
    return true;
}

bool LogicalDrive::IsVolumeInUse(Core::Device& logicalDrive) {
    if (!logicalDrive.HasAssociation(LD::ASSOCIATION_STORAGE_VOLUME_DEVICE)) return false;
    Core::AssociationPtr association = logicalDrive.FindAssociation(LD::ASSOCIATION_STORAGE_VOLUME_DEVICE);
    if (!association || association->DevicesBegin() == association->DevicesEnd()) return false;
    const Core::DevicePtr& volume = *association->DevicesBegin();
    return volume && volume->HasAttributeValue(RA::StorageVolume::ATTR_NAME_VOLUME_IN_USE,
                                               RA::StorageVolume::ATTR_VALUE_VOLUME_IN_USE_TRUE);
}

std::uint16_t LogicalDrive::GetMaxParityStripeSize(const Core::DevicePtr& device) {
    Core::DevicePtr controller = device ? FindOwningArrayController(device) : Core::DevicePtr();
    auto stripe = [&](const char* name) -> std::uint16_t {
        if (!controller) return 0;
        const Core::AttributeValue value = controller->GetValue(name);
        const auto* size = value.value().valuePtr<std::uint16_t>();
        return size != nullptr ? *size : 0;
    };
    const std::uint16_t raid45 = stripe(RA::ArrayController::ATTR_NAME_RAID_45_STRIPE_SIZE);
    const std::uint16_t raid6 = stripe(RA::ArrayController::ATTR_NAME_RAID_6_STRIPE_SIZE);
    const std::uint16_t larger = raid45 > raid6 ? raid45 : raid6;
    return larger == 0 ? 512 : larger;
}

bool LogicalDrive::IsSplitMirrorPartner(const Core::DevicePtr& controller, const Core::DevicePtr& other) const {
    if (!other) return false;
    const Core::Device& a = *this;
    const Core::Device& b = *other;
    auto equal = [&](const char* name) {
        return a.HasAttribute(name) && b.HasAttribute(name) && a.GetValueAsString(name) == b.GetValueAsString(name);
    };
    auto controllerHas = [&](const char* name, const char* value) {
        return controller && controller->HasAttributeValue(name, value);
    };

    if (GetDriveNumber(a) == GetDriveNumber(b)) return false;
    if (!a.HasAttribute(LD::ATTR_NAME_SIGNATURE_OTHER) ||
        !b.HasAttributeValue(LD::ATTR_NAME_SIGNATURE, a.GetValueAsString(LD::ATTR_NAME_SIGNATURE_OTHER)))
        return false;
    if (!a.HasAttribute(LD::ATTR_NAME_SIGNATURE) ||
        !b.HasAttributeValue(LD::ATTR_NAME_SIGNATURE_OTHER, a.GetValueAsString(LD::ATTR_NAME_SIGNATURE)))
        return false;

    const bool nway = controllerHas(RA::ArrayController::ATTR_NAME_NWAY_MIRRORING_ENABLED,
                                    RA::ArrayController::ATTR_VALUE_NWAY_MIRRORING_ENABLED_TRUE);
    auto plain = [](const Core::Device& d) { return d.HasAttributeValue(LD::ATTR_NAME_RAID, LD::ATTR_VALUE_RAID_0); };
    auto mirrored = [](const Core::Device& d) {
        return d.HasAttributeValue(LD::ATTR_NAME_RAID, LD::ATTR_VALUE_RAID_1) ||
               d.HasAttributeValue(LD::ATTR_NAME_RAID, LD::ATTR_VALUE_RAID_10);
    };
    const bool levelsPass = (plain(a) && plain(b)) || (nway && ((plain(a) && mirrored(b)) || (mirrored(a) && plain(b))));
    if (!levelsPass) return false;

    auto blocks = [&](const Core::Device& d) {
        std::uint64_t count = Common::Convertible::toUInt64(d.GetValueAsString(LD::ATTR_NAME_TOTAL_BLOCKS));
        return nway && mirrored(d) ? count >> 1 : count;
    };
    if (blocks(a) != blocks(b)) return false;
    for (const char* name : {LD::ATTR_NAME_STRIPE_SIZE, LD::ATTR_NAME_SECTORS, LD::ATTR_NAME_ARRAY_ACCELERATOR,
                             LD::ATTR_NAME_DATA_OFFSET})
        if (!equal(name)) return false;

    if (!controllerHas(RA::ArrayController::ATTR_NAME_ENCRYPTION_ENABLED,
                       RA::ArrayController::ATTR_VALUE_ENCRYPTION_ENABLED_TRUE))
        return true;
    if (!equal(LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION)) return false;
    if (!a.HasAttributeValue(LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION, LD::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON))
        return true;
    for (const char* name : {LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT, LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_REKEY_WAIT,
                             LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_REKEY_RUNNING,
                             LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_ENCODE_WAITING,
                             LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_ENCODE_RUNNING})
        if (!equal(name)) return false;
    const char* volatileKeys = LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE;
    return (!a.HasAttribute(volatileKeys) && !b.HasAttribute(volatileKeys)) || equal(volatileKeys);
}

void LogicalDrive::SetConfigVersion(const Core::DevicePtr& controller, BMICDevice& transport,
                                    Common::copy_ptr<LOGICAL_DRIVE_CONFIG>& config) {
    config->bGUIMajorVer = 0;
    config->bGUIMinorVer = 0;
    config->bGUIOptions = 8;
    const bool encryption = controller && controller->HasAttributeValue(
                                              RA::ArrayController::ATTR_NAME_ENCRYPTION_SUPPORTED,
                                              RA::ArrayController::ATTR_VALUE_ENCRYPTION_SUPPORTED_TRUE);
    config->bConfigModMajorVer = ConfigVersionFor(transport, config, encryption);
}

bool LogicalDrive::SupportsLargeDrives() {
    Core::DevicePtr owner = FindOwningController(SharedFromThis());
    if (!owner) return false;
    Core::DeviceFinder finder(owner);
    finder.AddCriterion(Core::AttributePair(Interface::KeelMod::Device::ATTR_NAME_TYPE,
                                            Core::AttributeValue(RA::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER)));
    Core::DevicePtr controller = finder.Find(Core::DeviceFinder::DOWN);
    return controller && controller->HasAttributeValue(
                             RA::ArrayController::ATTR_NAME_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED,
                             RA::ArrayController::ATTR_VALUE_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED_TRUE);
}

void LogicalDrive::GetDataOffsetAndBlocksPerDrive(const Common::copy_ptr<LOGICAL_DRIVE_CONFIG>& config,
                                                  std::uint64_t& offset, std::uint64_t& blocksPerDrive) {
    offset = config->dwDataOffset;
    blocksPerDrive = config->dwBlocksPerDrive;
    if (!SupportsLargeDrives()) return;
    if (offset == 0xFFFFFFFFull) offset = config->qwExtendedOffsetToData;
    if (blocksPerDrive == 0xFFFFFFFFull) blocksPerDrive = config->qwExtendedBlocksPerDrive;
}

void LogicalDrive::SetDataOffset(Common::copy_ptr<LOGICAL_DRIVE_CONFIG>& config, std::uint64_t offset) {
    if (offset <= 0xFFFFFFFEull) {
        config->dwDataOffset = static_cast<std::uint32_t>(offset);
    } else if (SupportsLargeDrives()) {
        config->dwDataOffset = 0xFFFFFFFF;
        config->qwExtendedOffsetToData = offset;
    } else if (offset == 0xFFFFFFFFull) {
        config->dwDataOffset = 0xFFFFFFFF;
    }
    // A larger offset cannot be stored on a controller without large drives.
}

} // namespace Schema
