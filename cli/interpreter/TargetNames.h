#pragma once
// The device-model names the device steps of the target resolver match on,
// gathered under the names the model gives them. Each text is its own name.

#include "core/DeviceFinder.h"
#include "core/KeelMod.h"
#include "schema/RizededAraNames.h"

namespace TargetNames {

namespace RA = Interface::RizededAra;

inline constexpr const char* ATTR_NAME_TYPE = Interface::KeelMod::Device::ATTR_NAME_TYPE;
inline constexpr const char* ATTR_VALUE_TYPE_MOD_ROOT = Interface::KeelMod::ModRoot::ATTR_VALUE_TYPE_MOD_ROOT;
inline constexpr const char* ATTR_VALUE_TYPE_ARRAY_CONTROLLER = RA::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER;
// Controllers that belong to a storage system hang below one of these.
inline constexpr const char* ATTR_VALUE_TYPE_STORAGE_SYSTEM = "ATTR_VALUE_TYPE_STORAGE_SYSTEM";
inline constexpr const char* ATTR_NAME_ENCRYPTION_HAS_LOCKED_VOLUMES_MISSING_BOOT_PASSWORD =
    "ATTR_NAME_ENCRYPTION_HAS_LOCKED_VOLUMES_MISSING_BOOT_PASSWORD";
inline constexpr const char* ATTR_VALUE_ENCRYPTION_HAS_LOCKED_VOLUMES_MISSING_BOOT_PASSWORD_TRUE =
    "ATTR_VALUE_ENCRYPTION_HAS_LOCKED_VOLUMES_MISSING_BOOT_PASSWORD_TRUE";

inline constexpr const char* ATTR_VALUE_TYPE_ARRAY = RA::Array::ATTR_VALUE_TYPE_ARRAY;
inline constexpr const char* ATTR_NAME_ARRAY_LABEL = RA::Array::ATTR_NAME_ARRAY_LABEL;
inline constexpr const char* ASSOCIATION_SPARE_DRIVE = RA::Array::ASSOCIATION_SPARE_DRIVE;

inline constexpr const char* ATTR_VALUE_TYPE_LOGICAL_DRIVE = RA::LogicalDrive::ATTR_VALUE_TYPE_LOGICAL_DRIVE;
inline constexpr const char* ATTR_NAME_DRIVE_NUMBER = RA::LogicalDrive::ATTR_NAME_DRIVE_NUMBER;
inline constexpr const char* ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER = RA::LogicalDrive::ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER;
inline constexpr const char* ASSOCIATION_STORAGE_VOLUME_DEVICE = RA::LogicalDrive::ASSOCIATION_STORAGE_VOLUME_DEVICE;
inline constexpr const char* ATTR_VALUE_TYPE_REMOTE_VOLUME = RA::RemoteVolume::ATTR_VALUE_TYPE_REMOTE_VOLUME;
inline constexpr const char* ATTR_NAME_VOLUME_NUMBER = RA::RemoteVolume::ATTR_NAME_VOLUME_NUMBER;

inline constexpr const char* ATTR_VALUE_TYPE_PHYSICAL_DRIVE = RA::PhysicalDrive::ATTR_VALUE_TYPE_PHYSICAL_DRIVE;
inline constexpr const char* ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN = RA::PhysicalDrive::ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN;
inline constexpr const char* ATTR_NAME_DRIVE_TYPE = RA::PhysicalDrive::ATTR_NAME_DRIVE_TYPE;
inline constexpr const char* ATTR_VALUE_DRIVE_TYPE_UNASSIGNED = RA::PhysicalDrive::ATTR_VALUE_DRIVE_TYPE_UNASSIGNED;
inline constexpr const char* ATTR_VALUE_DRIVE_TYPE_HBA_MODE = RA::PhysicalDrive::ATTR_VALUE_DRIVE_TYPE_HBA_MODE;
inline constexpr const char* ATTR_VALUE_DRIVE_TYPE_HBA_MODE_PENDING =
    RA::PhysicalDrive::ATTR_VALUE_DRIVE_TYPE_HBA_MODE_PENDING;
inline constexpr const char* ATTR_NAME_INTERFACE = "ATTR_NAME_INTERFACE";
inline constexpr const char* ATTR_VALUE_INTERFACE_SAS_SSD = RA::PhysicalDrive::ATTR_VALUE_INTERFACE_SAS_SSD;
inline constexpr const char* ATTR_VALUE_INTERFACE_SATA_SSD = RA::PhysicalDrive::ATTR_VALUE_INTERFACE_SATA_SSD;
inline constexpr const char* ATTR_NAME_PORT = RA::PhysicalDrive::ATTR_NAME_PORT;
inline constexpr const char* ASSOCIATION_DATA_DRIVE = RA::PhysicalDrive::ASSOCIATION_DATA_DRIVE;
inline constexpr const char* ASSOCIATION_TRANSIENT_DATA_DRIVE = RA::PhysicalDrive::ASSOCIATION_TRANSIENT_DATA_DRIVE;

inline constexpr const char* ATTR_NAME_STATUS = RA::PhysicalDrive::ATTR_NAME_STATUS;
inline constexpr const char* ATTR_VALUE_STATUS_OK = "ATTR_VALUE_STATUS_OK";
inline constexpr const char* ATTR_VALUE_STATUS_FAILED = "ATTR_VALUE_STATUS_FAILED";
inline constexpr const char* ATTR_VALUE_STATUS_PREDICTIVE_FAILURE = "ATTR_VALUE_STATUS_PREDICTIVE_FAILURE";

inline constexpr const char* ATTR_NAME_DRIVE_ACCESS_NAME = RA::StorageVolume::ATTR_NAME_DRIVE_ACCESS_NAME;

inline constexpr const char* ATTR_VALUE_TYPE_PORT = RA::Port::ATTR_VALUE_TYPE_PORT;
inline constexpr const char* ATTR_NAME_PORT_NAME = RA::Port::ATTR_NAME_PORT_NAME;
inline constexpr const char* ATTR_VALUE_TYPE_TAPE_DRIVE = RA::TapeDrive::ATTR_VALUE_TYPE_TAPE_DRIVE;
inline constexpr const char* ATTR_VALUE_TYPE_STORAGE_ENCLOSURE = RA::StorageEnclosure::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE;
inline constexpr const char* ATTR_NAME_BOX = RA::StorageEnclosure::ATTR_NAME_BOX;
inline constexpr const char* ATTR_NAME_SERIAL_NUMBER = RA::StorageEnclosure::ATTR_NAME_SERIAL_NUMBER;
inline constexpr const char* ATTR_VALUE_TYPE_SEP = RA::SEP::ATTR_VALUE_TYPE_SEP;
inline constexpr const char* ATTR_NAME_DEVICE_NUMBER = RA::SEP::ATTR_NAME_DEVICE_NUMBER;
inline constexpr const char* OPERATION_DISCOVER_SEPS = "OPERATION_DISCOVER_SEPS";

// Every device of the type at or below start, in search order.
inline Core::DeviceList FindAllOfType(const Core::DevicePtr& start, const char* type) {
    Core::DeviceList found;
    Core::DeviceFinder finder(start);
    finder.AddCriterion(Core::AttributePair(ATTR_NAME_TYPE, type));
    finder.FindAll(found, Core::DeviceFinder::DOWN);
    return found;
}

} // namespace TargetNames
