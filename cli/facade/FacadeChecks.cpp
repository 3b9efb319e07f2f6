// Checks that guard the configuration commands: whether a controller is in
// (or heading for) HBA mode, whether a drive list names exactly the data
// drives of one array, whether a typed drive type is present on a controller,
// and the one sentence with which a parameter value is refused.

#include "cli/facade/CMFacade.h"

#include "core/DeviceFinder.h"

#include <set>
#include <string>

namespace {

constexpr const char* kType = "ATTR_NAME_TYPE";
constexpr const char* kTypePort = "ATTR_VALUE_TYPE_PORT";
constexpr const char* kTypePhysicalDrive = "ATTR_VALUE_TYPE_PHYSICAL_DRIVE";
constexpr const char* kControllerMode = "ATTR_NAME_CONTROLLER_MODE";
constexpr const char* kControllerModeHba = "ATTR_VALUE_CONTROLLER_MODE_HBA";
constexpr const char* kHbaModeEnabled = "ATTR_NAME_HBA_MODE_ENABLED";
constexpr const char* kHbaModeEnabledTrue = "ATTR_VALUE_HBA_MODE_ENABLED_TRUE";
constexpr const char* kMixedMode = "ATTR_NAME_HBA_MIXED_MODE_SUPPORTED";
constexpr const char* kMixedModeTrue = "ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE";
constexpr const char* kPortModeChanged = "ATTR_NAME_PORT_MODE_CHANGED";
constexpr const char* kPortModeChangedTrue = "ATTR_VALUE_PORT_MODE_CHANGED_TRUE";
constexpr const char* kPendingPortMode = "ATTR_NAME_PENDING_PORT_MODE";
constexpr const char* kPendingPortModeHba = "ATTR_VALUE_PENDING_PORT_MODE_HBA";
constexpr const char* kPortMode = "ATTR_NAME_PORT_MODE";
constexpr const char* kPortModeHba = "ATTR_VALUE_PORT_MODE_HBA";
constexpr const char* kDriveType = "ATTR_NAME_DRIVE_TYPE";
constexpr const char* kDriveTypeUnassigned = "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED";
constexpr const char* kDriveTypeSpare = "ATTR_VALUE_DRIVE_TYPE_SPARE";
constexpr const char* kDriveTypeData = "ATTR_VALUE_DRIVE_TYPE_DATA";
constexpr const char* kDeviceNumber = "ATTR_NAME_DEVICE_NUMBER";
constexpr const char* kArrayNumber = "ATTR_NAME_ARRAY_NUMBER";
constexpr const char* kArrayLabel = "ATTR_NAME_ARRAY_LABEL";
constexpr const char* kEncryptionEnabled = "ATTR_NAME_ENCRYPTION_ENABLED";
constexpr const char* kEncryptionEnabledTrue = "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE";
constexpr const char* kInterface = "ATTR_NAME_INTERFACE";
constexpr const char* kDeleteArray = "OPERATION_WRITE_DELETE_ARRAY";

// The length of "ATTR_VALUE_PENDING" and of "ATTR_VALUE": what is left of a
// pending and of a current port mode then reads alike ("_PORT_MODE_HBA").
constexpr std::size_t kPendingPrefix = 18;
constexpr std::size_t kCurrentPrefix = 10;

constexpr const char* kDataDriveMessage =
    "One or more of the drives specified are data drives which suggest an array is being targeted. When "
    "targeting an array, make sure to target only the drives within the array. Do not specify unassigned or "
    "spare drives. When creating a logical drive on a new array, do not specify any physical drives or "
    "spares "
    "that already belong to another array.";
constexpr const char* kExactMatchMessage =
    "The drives specified must match the drives in the targeted array exactly.";
constexpr const char* kHbaEncryptionMessage =
    "This operation is not supported in HBA mode, or while HBA mode is pending. If HBA mode is pending, "
    "cancel "
    "the pending HBA mode to perform RAID or encryption operations.";
constexpr const char* kHbaMessage = "This operation is not supported in HBA mode, or while HBA mode is "
                                    "pending. If HBA mode is pending, cancel "
                                    "the pending HBA mode to perform RAID operations.";

using DevicePtr = CMFacade::DevicePtr;

// Whether the port will be in HBA mode once its pending mode takes effect.
// A port without both modes (or with values too short to hold a mode) has
// nothing pending.
bool portTurnsHba(const DevicePtr& port) {
    const std::string pending = port->GetValueAsString(kPendingPortMode);
    if (port->HasAttributeValue(kPortModeChanged, kPortModeChangedTrue) && pending == kPendingPortModeHba)
        return true;
    const std::string current = port->GetValueAsString(kPortMode);
    if (!port->HasAttribute(kPendingPortMode) || !port->HasAttribute(kPortMode) ||
        pending.size() < kPendingPrefix || current.size() < kCurrentPrefix)
        return false;
    if (pending.compare(kPendingPrefix, std::string::npos, current, kCurrentPrefix, std::string::npos) == 0)
        return false;
    return pending == kPendingPortModeHba;
}

} // namespace

bool CMFacade::IsHBAModeActiveOrPending(DevicePtr controller) const {
    if (!controller->HasAttributeValue(kControllerMode, kControllerModeHba) &&
        controller->HasAttributeValue(kHbaModeEnabled, kHbaModeEnabledTrue))
        return true;
    if (!controller->HasAttributeValue(kMixedMode, kMixedModeTrue)) return false;
    DeviceList ports;
    Core::DeviceFinder finder(controller);
    finder.AddCriterion(Core::AttributePair(kType, Core::AttributeValue(kTypePort)));
    finder.FindAll(ports, Core::DeviceFinder::DOWN);
    for (const auto& port : ports)
        if (portTurnsHba(port)) return true;
    return false;
}

CMFacade::DevicePtr CMFacade::ValidateDriveSelection(DeviceList drives, std::string& errorText) {
    DevicePtr result;
    if (drives.empty()) {
        errorText = kDataDriveMessage;
        return result;
    }
    std::set<std::string> seen;
    for (const auto& drive : drives) {
        if (drive->HasAttributeValue(kDriveType, kDriveTypeUnassigned) ||
            drive->HasAttributeValue(kDriveType, kDriveTypeSpare)) {
            errorText = kDataDriveMessage;
            return result;
        }
        DevicePtr array = GetArray(drive);
        if (result && result->HasAttribute(kArrayNumber) && array->HasAttribute(kArrayNumber) &&
            result->GetValueAsString(kArrayNumber) != array->GetValueAsString(kArrayNumber)) {
            errorText =
                "Not all specified drives belong to the same array. Both array " +
                array->GetValueAsString(kArrayLabel) + " and array " + result->GetValueAsString(kArrayLabel) +
                " are being referred to. When targeting an array, make sure to target only the drives "
                "within the array.";
            return result;
        }
        if (!drive->HasAttribute(kDeviceNumber) ||
            !seen.insert(drive->GetValueAsString(kDeviceNumber)).second) {
            errorText = kExactMatchMessage;
            return result;
        }
        result = array;
    }

    std::uint64_t dataDrives = 0;
    DeviceList related = ListRelatedDevices(result, kTypePhysicalDrive);
    for (const auto& drive : related)
        if (drive->HasAttributeValue(kDriveType, kDriveTypeData)) ++dataDrives;
    if (dataDrives == drives.size()) return result;

    // The selection does not match its array; in HBA mode that is because no
    // drive belongs to an array at all, which deserves its own explanation.
    DevicePtr controller = GetController(result);
    const bool hba = IsHBAModeActiveOrPending(controller) || controller->IsAttributeTrue(kHbaModeEnabled) ||
                     GetPort(result)->HasAttributeValue(kPortMode, kPortModeHba);
    if (hba)
        m_printer.PrintError(controller->HasAttributeValue(kEncryptionEnabled, kEncryptionEnabledTrue)
                                 ? kHbaEncryptionMessage
                                 : kHbaMessage,
                             std::string(), 1);
    else
        errorText = kExactMatchMessage;
    return result;
}

bool CMFacade::DeleteArrayIfOffered(DevicePtr array) {
    if (!array->HasOperation(kDeleteArray)) return false;
    array->PerformOperation(array->GetOperation(kDeleteArray));
    return CError::GetErrorCode() == 0;
}

std::string CMFacade::FormatInvalidOptionMessage(DevicePtr device, const std::string& attributeName,
                                                 const std::string& value) const {
    return "\"" + ToCommandLineWord(attributeName) + "=" + value + "\" is not a valid option for " +
           GetDeviceName(device, 0);
}

bool CMFacade::ValidateDriveType(DevicePtr controller, const std::string& value, bool unassignedOnly) {
    const std::string translated = ToAttributeValue(kInterface, value);

    DeviceList drives;
    Core::DeviceFinder finder(controller);
    finder.AddCriterion(Core::AttributePair(kType, Core::AttributeValue(kTypePhysicalDrive)));
    if (unassignedOnly)
        finder.AddCriterion(Core::AttributePair(kDriveType, Core::AttributeValue(kDriveTypeUnassigned)));
    finder.FindAll(drives, Core::DeviceFinder::DOWN);

    // Ordered by byte value, as std::string compares.
    std::set<std::string> present;
    for (const auto& drive : drives)
        if (drive->HasAttribute(kInterface)) present.insert(drive->GetValueAsString(kInterface));

    if (present.empty() && translated != "?") return true;

    std::string options;
    if (present.empty()) {
        options = "\n   There are no options currently available.";
    } else {
        options = "\nAvailable options are:";
        for (const auto& interface : present)
            options += "\n   " + ToCommandLineWord(interface);
    }
    options += "\n";

    if (translated == "?") {
        m_printer.PrintLine(options, 0);
        return false;
    }
    if (present.count(translated)) return true;
    m_printer.PrintError(FormatInvalidOptionMessage(controller, kInterface, value), options, 1);
    return false;
}
