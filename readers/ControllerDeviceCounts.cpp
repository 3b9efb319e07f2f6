// The bottom-up recount of a controller's devices: arrays, logical drives and
// physical drives by role, the caching-array error and the warning for SSD
// caching that runs without a working battery. Reads only the tree that
// discovery, the associations and the device readers have built.

#include "readers/ControllerPublishing.h"
#include "readers/ReadArrayControllerInfo.h"

#include "core/Device.h"
#include "core/DeviceFinder.h"
#include "core/KeelMod.h"
#include "schema/Controllers.h"
#include "schema/LogicalDevices.h"
#include "schema/OwningDevice.h"

#include <cstdint>
#include <string>

namespace Operations {

namespace {

using namespace ControllerPublishing;

DRX_RIZEDED_NAME(ATTR_NAME_ARRAY_COUNT);
DRX_RIZEDED_NAME(ATTR_NAME_DATA_LOGICAL_DRIVE_COUNT);
DRX_RIZEDED_NAME(ATTR_NAME_CACHE_ARRAY_COUNT);
DRX_RIZEDED_NAME(ATTR_NAME_CACHE_LOGICAL_DRIVE_COUNT);
DRX_RIZEDED_NAME(ATTR_NAME_ENCRYPTED_DATA_LOGICAL_DRIVE_COUNT);
DRX_RIZEDED_NAME(ATTR_NAME_CACHE_ARRAY_COUNT_ERROR);
DRX_RIZEDED_NAME(ATTR_VALUE_CACHE_ARRAY_COUNT_ERROR_TRUE);
DRX_RIZEDED_NAME(ATTR_NAME_DATA_PHYSICAL_DRIVE_COUNT);
DRX_RIZEDED_NAME(ATTR_NAME_CACHE_PHYSICAL_DRIVE_COUNT);
DRX_RIZEDED_NAME(ATTR_NAME_SPARE_PHYSICAL_DRIVE_COUNT);
DRX_RIZEDED_NAME(ATTR_NAME_UNASSIGNED_PHYSICAL_DRIVE_COUNT);
DRX_RIZEDED_NAME(ATTR_NAME_HBA_MODE_PHYSICAL_DRIVE_COUNT);
DRX_RIZEDED_NAME(ATTR_NAME_ENCRYPTION_PHYSICAL_DRIVE_COUNT);
DRX_RIZEDED_NAME(ATTR_NAME_SSD_CACHING_NOBATTERY_WARNING);
DRX_RIZEDED_NAME(ATTR_VALUE_SSD_CACHING_NOBATTERY_WARNING_TRUE);
DRX_RIZEDED_NAME(ATTR_NAME_ENCRYPTION_ENABLED);
DRX_RIZEDED_NAME(ATTR_VALUE_ENCRYPTION_ENABLED_TRUE);
DRX_RIZEDED_NAME(ATTR_NAME_NO_BATTERY_WRITE_CACHE);
DRX_RIZEDED_NAME(ATTR_VALUE_NO_BATTERY_WRITE_CACHE_ENABLED);
DRX_RIZEDED_NAME(ATTR_NAME_BATTERY_STATUS);
DRX_RIZEDED_NAME(ATTR_VALUE_BATTERY_STATUS_OK);
DRX_RIZEDED_NAME(ATTR_NAME_SSD_CACHING_ENABLED);
DRX_RIZEDED_NAME(ATTR_VALUE_SSD_CACHING_ENABLED_TRUE);
DRX_RIZEDED_NAME(ATTR_NAME_SSD_CACHING_VERSION);

DRX_RIZEDED_NAME(ATTR_VALUE_TYPE_ARRAY);
DRX_RIZEDED_NAME(ATTR_VALUE_TYPE_PHYSICAL_DRIVE);
DRX_RIZEDED_NAME(ATTR_NAME_ARRAY_TYPE);
DRX_RIZEDED_NAME(ATTR_VALUE_ARRAY_TYPE_CACHE);
DRX_RIZEDED_NAME(ATTR_NAME_LOGICAL_DRIVE_TYPE);
DRX_RIZEDED_NAME(ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA);
DRX_RIZEDED_NAME(ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE);
DRX_RIZEDED_NAME(ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION);
DRX_RIZEDED_NAME(ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON);
DRX_RIZEDED_NAME(ATTR_NAME_CACHE_WRITE_POLICY);
DRX_RIZEDED_NAME(ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK);
DRX_RIZEDED_NAME(ATTR_NAME_DRIVE_TYPE);
DRX_RIZEDED_NAME(ATTR_VALUE_DRIVE_TYPE_DATA);
DRX_RIZEDED_NAME(ATTR_VALUE_DRIVE_TYPE_SPARE);
DRX_RIZEDED_NAME(ATTR_VALUE_DRIVE_TYPE_HBA_MODE);
DRX_RIZEDED_NAME(ATTR_VALUE_DRIVE_TYPE_HBA_MODE_PENDING);
DRX_RIZEDED_NAME(ATTR_VALUE_DRIVE_TYPE_UNASSIGNED);
DRX_RIZEDED_NAME(ATTR_NAME_DRIVE_EXPOSED_TO_OS);
DRX_RIZEDED_NAME(ATTR_VALUE_DRIVE_EXPOSED_TO_OS_TRUE);
DRX_RIZEDED_NAME(ASSOCIATION_DATA_DRIVE);

Core::DeviceList FindOfType(const Core::DevicePtr& start, const char* type) {
    Core::DeviceFinder finder(start);
    finder.AddCriterion(
        Core::AttributePair(Interface::KeelMod::Device::ATTR_NAME_TYPE, Core::AttributeValue(type)));
    Core::DeviceList found;
    finder.FindAll(found, Core::DeviceFinder::DOWN);
    return found;
}

bool IsCachingArray(const Core::Device& device) {
    return device.HasAttributeValue(ATTR_NAME_ARRAY_TYPE, ATTR_VALUE_ARRAY_TYPE_CACHE);
}

bool IsEncrypted(const Core::Device& logicalDrive) {
    return logicalDrive.HasAttributeValue(ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION,
                                          ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON);
}

bool IsExposed(const Core::Device& drive) {
    return drive.HasAttributeValue(ATTR_NAME_DRIVE_EXPOSED_TO_OS, ATTR_VALUE_DRIVE_EXPOSED_TO_OS_TRUE);
}

// A data drive serves caching when any array it is a data drive of caches.
bool ServesCachingArray(Core::Device& drive) {
    if (!drive.HasAssociation(ASSOCIATION_DATA_DRIVE)) return false;
    auto association = drive.FindAssociation(ASSOCIATION_DATA_DRIVE);
    if (!association) return false;
    for (auto it = association->DevicesBegin(); it != association->DevicesEnd(); ++it)
        if (*it && IsCachingArray(**it)) return true;
    return false;
}

struct Counts {
    std::uint16_t arrays = 0, cacheArrays = 0, dataLogical = 0, cacheLogical = 0, encryptedLogical = 0;
    std::uint16_t encryptionDrives = 0;
    std::uint16_t data = 0, cache = 0, spare = 0, unassigned = 0, hbaMode = 0;
};

bool SsdCachingWithoutBattery(Core::Device& controller, const Core::DevicePtr& self) {
    if (!controller.HasAttributeValue(ATTR_NAME_NO_BATTERY_WRITE_CACHE,
                                      ATTR_VALUE_NO_BATTERY_WRITE_CACHE_ENABLED))
        return false;
    if (controller.HasAttributeValue(ATTR_NAME_BATTERY_STATUS, ATTR_VALUE_BATTERY_STATUS_OK)) return false;
    if (!controller.HasAttributeValue(ATTR_NAME_SSD_CACHING_ENABLED, ATTR_VALUE_SSD_CACHING_ENABLED_TRUE))
        return false;
    if (controller.HasAttributeValue(ATTR_NAME_SSD_CACHING_VERSION, "1")) return false;
    const Core::DeviceList logicalDrives = FindLogicalDrives(self);
    for (const auto& drive : logicalDrives)
        if (drive &&
            drive->HasAttributeValue(ATTR_NAME_CACHE_WRITE_POLICY, ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK))
            return true;
    return false;
}

} // namespace

void ReadArrayControllerInfo::UpdateDeviceCounts(Schema::ArrayController& controller) {
    for (const char* name :
         {ATTR_NAME_ARRAY_COUNT, ATTR_NAME_DATA_LOGICAL_DRIVE_COUNT, ATTR_NAME_CACHE_ARRAY_COUNT,
          ATTR_NAME_CACHE_LOGICAL_DRIVE_COUNT, ATTR_NAME_DATA_PHYSICAL_DRIVE_COUNT,
          ATTR_NAME_CACHE_PHYSICAL_DRIVE_COUNT, ATTR_NAME_SPARE_PHYSICAL_DRIVE_COUNT,
          ATTR_NAME_UNASSIGNED_PHYSICAL_DRIVE_COUNT, ATTR_NAME_ENCRYPTION_PHYSICAL_DRIVE_COUNT,
          ATTR_NAME_HBA_MODE_PHYSICAL_DRIVE_COUNT})
        controller.RemoveAttribute(name);

    const Core::DevicePtr self = controller.SharedFromThis();
    Counts n;

    for (const auto& device : FindOfType(self, ATTR_VALUE_TYPE_ARRAY)) {
        if (!device) continue;
        if (IsCachingArray(*device)) ++n.cacheArrays;
        // An array counts its data drives once, however many of its logical
        // drives are encrypted.
        for (const auto& logicalDrive : FindLogicalDrives(device)) {
            if (!logicalDrive || !IsEncrypted(*logicalDrive)) continue;
            if (auto* array = dynamic_cast<Schema::Array*>(device.get()))
                n.encryptionDrives =
                    std::uint16_t(n.encryptionDrives + array->GetDataDriveMap().CountDrives());
            break;
        }
        ++n.arrays;
    }

    for (const auto& logicalDrive : FindLogicalDrives(self)) {
        if (!logicalDrive || !logicalDrive->HasAttribute(ATTR_NAME_LOGICAL_DRIVE_TYPE)) continue;
        const std::string type = logicalDrive->GetValueAsString(ATTR_NAME_LOGICAL_DRIVE_TYPE);
        if (type == ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA) {
            ++n.dataLogical;
            if (IsEncrypted(*logicalDrive)) ++n.encryptedLogical;
        } else if (type == ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE) {
            ++n.cacheLogical;
        }
    }

    Publish(controller, ATTR_NAME_ARRAY_COUNT, Decimal(n.arrays));
    Publish(controller, ATTR_NAME_DATA_LOGICAL_DRIVE_COUNT, Decimal(n.dataLogical));
    Publish(controller, ATTR_NAME_CACHE_ARRAY_COUNT, Decimal(n.cacheArrays));
    Publish(controller, ATTR_NAME_CACHE_LOGICAL_DRIVE_COUNT, Decimal(n.cacheLogical));
    Publish(controller, ATTR_NAME_ENCRYPTED_DATA_LOGICAL_DRIVE_COUNT, Decimal(n.encryptedLogical));

    controller.RemoveAttribute(ATTR_NAME_CACHE_ARRAY_COUNT_ERROR);
    if (n.cacheArrays > 1)
        Publish(controller, ATTR_NAME_CACHE_ARRAY_COUNT_ERROR, ATTR_VALUE_CACHE_ARRAY_COUNT_ERROR_TRUE);

    for (const auto& drive : FindOfType(self, ATTR_VALUE_TYPE_PHYSICAL_DRIVE)) {
        if (!drive) continue;
        const std::string type = drive->GetValueAsString(ATTR_NAME_DRIVE_TYPE);
        if (type == ATTR_VALUE_DRIVE_TYPE_DATA) {
            if (ServesCachingArray(*drive))
                ++n.cache;
            else
                ++n.data;
        } else if (type == ATTR_VALUE_DRIVE_TYPE_SPARE) {
            ++n.spare;
        } else if (type == ATTR_VALUE_DRIVE_TYPE_HBA_MODE) {
            ++n.hbaMode;
        } else if (type == ATTR_VALUE_DRIVE_TYPE_HBA_MODE_PENDING) {
            if (IsExposed(*drive)) ++n.hbaMode;
        } else if (type == ATTR_VALUE_DRIVE_TYPE_UNASSIGNED) {
            ++n.unassigned;
            if (IsExposed(*drive)) ++n.hbaMode;
        }
    }

    Publish(controller, ATTR_NAME_DATA_PHYSICAL_DRIVE_COUNT, Decimal(n.data));
    Publish(controller, ATTR_NAME_CACHE_PHYSICAL_DRIVE_COUNT, Decimal(n.cache));
    Publish(controller, ATTR_NAME_SPARE_PHYSICAL_DRIVE_COUNT, Decimal(n.spare));
    Publish(controller, ATTR_NAME_UNASSIGNED_PHYSICAL_DRIVE_COUNT, Decimal(n.unassigned));
    Publish(controller, ATTR_NAME_HBA_MODE_PHYSICAL_DRIVE_COUNT, Decimal(n.hbaMode));
    if (controller.HasAttributeValue(ATTR_NAME_ENCRYPTION_ENABLED, ATTR_VALUE_ENCRYPTION_ENABLED_TRUE))
        Publish(controller, ATTR_NAME_ENCRYPTION_PHYSICAL_DRIVE_COUNT, Decimal(n.encryptionDrives));

    controller.RemoveAttribute(ATTR_NAME_SSD_CACHING_NOBATTERY_WARNING);
    if (SsdCachingWithoutBattery(controller, self))
        Publish(controller, ATTR_NAME_SSD_CACHING_NOBATTERY_WARNING,
                ATTR_VALUE_SSD_CACHING_NOBATTERY_WARNING_TRUE);
}

} // namespace Operations
