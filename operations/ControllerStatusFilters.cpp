#include "operations/ControllerStatusFilters.h"

#include "commands/transport/Transports.h"
#include "core/DeviceFinder.h"
#include "core/KeelMod.h"
#include "schema/LogicalDevices.h"
#include "schema/LogicalDriveRules.h"
#include "schema/OwningDevice.h"

#include <cerrno>
#include <cstdlib>
#include <string>

namespace {

#define DRX_NAME(name) constexpr const char* name = #name
namespace Reason {
DRX_NAME(ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_STATUS_NOT_OK);
DRX_NAME(ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_IN_HBA_MODE);
DRX_NAME(ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_HAS_MISMATCHED_PORTS);
DRX_NAME(ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONTROLLER_LOCKED);
DRX_NAME(ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_FOR_THIS_DRIVE_TYPE);
DRX_NAME(ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_INITIALIZING_LOGICAL_DRIVE);
DRX_NAME(ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_STATUS_NOT_OK);
DRX_NAME(ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_ENCRYPTION_STATUS_NOT_OK);
DRX_NAME(ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONFIG_LOCKOUT);
DRX_NAME(ATTR_VALUE_UNAVAILABLE_REASON_MAX_LOGICAL_DRIVE_COUNT_REACHED);
DRX_NAME(ATTR_VALUE_UNAVAILABLE_REASON_MAX_CREATEABLE_OFFSET_REACHED);
DRX_NAME(ATTR_VALUE_UNAVAILABLE_REASON_SPACE_FOR_CREATION_NOT_AVAILABLE);
} // namespace Reason
namespace Names {
DRX_NAME(ATTR_NAME_TYPE);
DRX_NAME(ATTR_NAME_STATUS);
DRX_NAME(ATTR_VALUE_STATUS_OK);
DRX_NAME(ATTR_VALUE_TYPE_ARRAY_CONTROLLER);
DRX_NAME(ATTR_VALUE_TYPE_ARRAY);
DRX_NAME(ATTR_VALUE_TYPE_LOGICAL_DRIVE);
DRX_NAME(ATTR_VALUE_TYPE_PHYSICAL_DRIVE);
DRX_NAME(ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED);
DRX_NAME(ATTR_VALUE_ENCRYPTION_CONTROLLER_LOCKED_TRUE);
DRX_NAME(ATTR_NAME_CONTROLLER_MODE);
DRX_NAME(ATTR_VALUE_CONTROLLER_MODE_HBA);
DRX_NAME(ATTR_NAME_HBA_MODE_ENABLED);
DRX_NAME(ATTR_NAME_HBA_MIXED_MODE_SUPPORTED);
DRX_NAME(ATTR_NAME_DRIVE_PORTS_MATCH);
DRX_NAME(ATTR_VALUE_DRIVE_PORTS_MATCH_FALSE);
DRX_NAME(ATTR_NAME_ARRAY_TYPE);
DRX_NAME(ATTR_VALUE_ARRAY_TYPE_DATA);
DRX_NAME(ATTR_VALUE_ARRAY_TYPE_CACHE);
DRX_NAME(ATTR_NAME_LOGICAL_DRIVE_TYPE);
DRX_NAME(ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA);
DRX_NAME(ATTR_NAME_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED);
DRX_NAME(ATTR_VALUE_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED_TRUE);
DRX_NAME(ATTR_NAME_ENHANCED_RPI_SUPPORTED);
DRX_NAME(ATTR_VALUE_ENHANCED_RPI_SUPPORTED_TRUE);
DRX_NAME(ATTR_VALUE_STATUS_HAS_INITIALIZING_LOGICAL_DRIVE);
DRX_NAME(ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_WITHOUT_KEY);
DRX_NAME(ATTR_NAME_ENCRYPTION_ENABLED);
DRX_NAME(ATTR_VALUE_ENCRYPTION_ENABLED_TRUE);
DRX_NAME(ATTR_NAME_ENCRYPTION_VOLUME_CREATION_ENABLED);
DRX_NAME(ATTR_VALUE_ENCRYPTION_VOLUME_CREATION_ENABLED_FALSE);
DRX_NAME(ATTR_NAME_ENCRYPTION_CONFIG_LOCKOUT);
DRX_NAME(ATTR_VALUE_ENCRYPTION_CONFIG_LOCKOUT_TRUE);
DRX_NAME(ATTR_NAME_NEXT_DATA_OFFSET);
DRX_NAME(ATTR_NAME_FREE_BLOCKS);
} // namespace Names
#undef DRX_NAME

using Core::DevicePtr;
using Core::FilterReturn;

// X is V: present and equal; an absent attribute equals nothing.
bool is(const DevicePtr& device, const char* name, const char* value) {
    return !device.isNull() && device->HasAttributeValue(name, value);
}

bool isTrue(const DevicePtr& device, const char* name) { return !device.isNull() && device->IsAttributeTrue(name); }

std::string textOf(const DevicePtr& device, const char* name) {
    return device.isNull() ? std::string() : device->GetValueAsString(name);
}

std::uint64_t unsigned64(const std::string& text) {
    if (text.empty()) return 0;
    errno = 0;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
    return errno == ERANGE ? ~std::uint64_t(0) : std::uint64_t(value);
}

FilterReturn unavailable(const char* reason, const char* comment) {
    FilterReturn verdict;
    verdict.SetUnavailableReason(reason);
    if (comment != nullptr) verdict.SetUnavailableReasonComment(comment);
    return verdict;
}

constexpr std::uint64_t kLargestLegacyOffset = 0xFFFFFFFFull;
constexpr std::uint64_t kMinimumDataBlocks = 0x7D81;       // at most this many blocks is too small
constexpr std::uint64_t kMinimumCachingBlocks = 0x1FFFFFF;

} // namespace

FilterReturn FilterControllerStatusNoEncryptionLockoutCheck::Apply(Common::shared_ptr<Core::Device> device) {
    const DevicePtr controller = FindOwningArrayController(device);
    if (!is(controller, Names::ATTR_NAME_STATUS, Names::ATTR_VALUE_STATUS_OK))
        return unavailable(Reason::ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_STATUS_NOT_OK,
                           "Controller attr ATTR_NAME_STATUS is not OK");
    return FilterReturn();
}

FilterReturn FilterControllerStatus::Apply(Common::shared_ptr<Core::Device> device) {
    FilterReturn verdict = FilterControllerStatusNoEncryptionLockoutCheck().Apply(device);
    if (!verdict.IsAvailable()) return verdict;
    const DevicePtr controller = FindOwningArrayController(device);
    if (is(controller, Names::ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED, Names::ATTR_VALUE_ENCRYPTION_CONTROLLER_LOCKED_TRUE))
        return unavailable(Reason::ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONTROLLER_LOCKED,
                           "The controller is locked due to a missing Encryption boot password - "
                           "(pBootPasswordStatus->wStatus & BIT1)");
    return verdict;
}

FilterReturn FilterControllerStatusHBAMode::Apply(Common::shared_ptr<Core::Device> device) {
    const DevicePtr controller = FindOwningArrayController(device);
    const bool hbaEnabled = isTrue(controller, Names::ATTR_NAME_HBA_MODE_ENABLED);
    const bool mixedSupported = isTrue(controller, Names::ATTR_NAME_HBA_MIXED_MODE_SUPPORTED);
    if (is(controller, Names::ATTR_NAME_CONTROLLER_MODE, Names::ATTR_VALUE_CONTROLLER_MODE_HBA) || hbaEnabled)
        return unavailable(Reason::ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_IN_HBA_MODE,
                           "Controller is in HBA mode, or scheduled to be in HBA mode after the next reboot");
    if (mixedSupported && !controller.isNull()) {
        Core::DeviceFinder finder(controller);
        finder.AddCriterion(Core::AttributePair(Names::ATTR_NAME_TYPE, Core::AttributeValue(Names::ATTR_VALUE_TYPE_PHYSICAL_DRIVE)));
        finder.AddCriterion(Core::AttributePair(Names::ATTR_NAME_DRIVE_PORTS_MATCH,
                                                Core::AttributeValue(Names::ATTR_VALUE_DRIVE_PORTS_MATCH_FALSE)));
        if (!finder.Find(Core::DeviceFinder::DOWN).isNull())
            return unavailable(Reason::ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_HAS_MISMATCHED_PORTS,
                               "The controller has connected physical drives with mismatched port modes.");
    }
    return FilterReturn();
}

FilterReturn FilterIsDataLogicalDevice::Apply(Common::shared_ptr<Core::Device> device) {
    const std::string type = textOf(device, Names::ATTR_NAME_TYPE);
    if (type == Names::ATTR_VALUE_TYPE_ARRAY) {
        const std::string arrayType = textOf(device, Names::ATTR_NAME_ARRAY_TYPE);
        if (m_cacheArray && arrayType != Names::ATTR_VALUE_ARRAY_TYPE_CACHE)
            return unavailable(Reason::ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_FOR_THIS_DRIVE_TYPE,
                               "This array is not a cache array - ATTR_NAME_ARRAY_TYPE != ATTR_VALUE_ARRAY_TYPE_CACHE");
        if (!m_cacheArray && arrayType != Names::ATTR_VALUE_ARRAY_TYPE_DATA)
            return unavailable(Reason::ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_FOR_THIS_DRIVE_TYPE,
                               "This array is not a data array - ATTR_NAME_ARRAY_TYPE != ATTR_VALUE_ARRAY_TYPE_DATA");
    } else if (type == Names::ATTR_VALUE_TYPE_LOGICAL_DRIVE) {
        if (textOf(device, Names::ATTR_NAME_LOGICAL_DRIVE_TYPE) != Names::ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA)
            return unavailable(Reason::ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_FOR_THIS_DRIVE_TYPE,
                               "This logical volume is not a data volume - (ATTR_NAME_LOGICAL_DRIVE_TYPE) != "
                               "ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA");
    }
    return FilterReturn();
}

FilterReturn FilterCreateLogicalDrive::Apply(Common::shared_ptr<Core::Device> array) {
    FilterReturn verdict = FilterIsDataLogicalDevice(m_cachingLogicalDrive).Apply(array);
    if (!verdict.IsAvailable()) return verdict;

    const DevicePtr owner = FindOwningController(array);
    DevicePtr arrayController;
    if (!owner.isNull()) {
        Core::DeviceFinder finder(owner);
        finder.AddCriterion(Core::AttributePair(Names::ATTR_NAME_TYPE, Core::AttributeValue(Names::ATTR_VALUE_TYPE_ARRAY_CONTROLLER)));
        arrayController = finder.Find(Core::DeviceFinder::DOWN);
    }
    const bool large = is(arrayController, Names::ATTR_NAME_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED,
                          Names::ATTR_VALUE_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED_TRUE);
    const bool enhancedRpi =
        is(arrayController, Names::ATTR_NAME_ENHANCED_RPI_SUPPORTED, Names::ATTR_VALUE_ENHANCED_RPI_SUPPORTED_TRUE);

    verdict = FilterControllerStatus().Apply(owner);
    if (!verdict.IsAvailable()) return verdict;
    verdict = FilterControllerStatusHBAMode().Apply(owner);
    if (!verdict.IsAvailable()) return verdict;

    const std::string status =
        array->HasAttribute(Names::ATTR_NAME_STATUS) ? textOf(array, Names::ATTR_NAME_STATUS) : Names::ATTR_VALUE_STATUS_OK;
    if (status == Names::ATTR_VALUE_STATUS_HAS_INITIALIZING_LOGICAL_DRIVE) {
        if (!enhancedRpi)
            return unavailable(Reason::ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_INITIALIZING_LOGICAL_DRIVE,
                               "The array status is initializing but the controller does not support enhanced RPI");
    } else if (status != Names::ATTR_VALUE_STATUS_OK) {
        return unavailable(Reason::ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_STATUS_NOT_OK,
                           "The array status is not OK - ATTR_NAME_STATUS != OK");
    }

    Core::DeviceList drives = FindLogicalDrives(array);
    for (auto it = drives.begin(); it != drives.end(); ++it)
        if (is(*it, Names::ATTR_NAME_STATUS, Names::ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_WITHOUT_KEY))
            return unavailable(Reason::ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_ENCRYPTION_STATUS_NOT_OK,
                               "One or more encrypted logical drives is missing its encryption key");

    if (is(owner, Names::ATTR_NAME_ENCRYPTION_ENABLED, Names::ATTR_VALUE_ENCRYPTION_ENABLED_TRUE) &&
        is(owner, Names::ATTR_NAME_ENCRYPTION_VOLUME_CREATION_ENABLED, Names::ATTR_VALUE_ENCRYPTION_VOLUME_CREATION_ENABLED_FALSE))
        return unavailable(Reason::ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONFIG_LOCKOUT,
                           "Encryption is enabled but encrypted volume creation is disabled - (dwEncryptionStatus & BIT24)");

    if (!array->HasAttribute(Names::ATTR_NAME_NEXT_DATA_OFFSET) || !array->HasAttribute(Names::ATTR_NAME_FREE_BLOCKS))
        return unavailable(Reason::ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_STATUS_NOT_OK,
                           "There is no space in the array - attributes ATTR_NAME_NEXT_DATA_OFFSET and "
                           "ATTR_NAME_FREE_BLOCKS are not published");

    if (!m_skipLogicalDriveCountCheck && !owner.isNull()) {
        const std::size_t count = FindLogicalDrives(owner).size();
        if (auto* transport = dynamic_cast<BMICDevice*>(owner.get()); transport != nullptr &&
                                                                      count >= transport->GetMaxLogicalDevices())
            return unavailable(Reason::ATTR_VALUE_UNAVAILABLE_REASON_MAX_LOGICAL_DRIVE_COUNT_REACHED,
                               "The maximum number of logical drives has been reached on this controller");
    }

    const std::uint64_t offset = unsigned64(textOf(array, Names::ATTR_NAME_NEXT_DATA_OFFSET));
    if (!large && offset > kLargestLegacyOffset)
        return unavailable(Reason::ATTR_VALUE_UNAVAILABLE_REASON_MAX_CREATEABLE_OFFSET_REACHED,
                           "The maximum data offset in the array has been reached (>2TB not supported)");

    const std::uint16_t stripe = Schema::LogicalDrive::GetMaxParityStripeSize(array);
    std::uint16_t drivesInArray = 0;
    if (auto* typed = dynamic_cast<Schema::Array*>(array.get()))
        drivesInArray = static_cast<std::uint16_t>(typed->GetDataDriveMap().CountDrives());
    const std::uint64_t free = unsigned64(textOf(array, Names::ATTR_NAME_FREE_BLOCKS));
    // An array without data drives offers no space: the size is 0 and the
    // minimum-size test refuses it.
    const std::uint64_t size =
        drivesInArray == 0 ? 0
                           : Schema::LogicalDriveRules::AdjustSizeToGeometry(true, m_cachingLogicalDrive, free, 63, stripe,
                                                                            drivesInArray, drivesInArray);
    if (m_cachingLogicalDrive ? size <= kMinimumCachingBlocks : size <= kMinimumDataBlocks)
        return unavailable(Reason::ATTR_VALUE_UNAVAILABLE_REASON_SPACE_FOR_CREATION_NOT_AVAILABLE,
                           m_cachingLogicalDrive ? "The caching volume size available is smaller than the minimum allowable size"
                                                 : "The size available is smaller than the minimum allowable data volume size");

    if (is(arrayController, Names::ATTR_NAME_ENCRYPTION_CONFIG_LOCKOUT, Names::ATTR_VALUE_ENCRYPTION_CONFIG_LOCKOUT_TRUE))
        return unavailable(Reason::ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONFIG_LOCKOUT, nullptr);
    return verdict;
}
