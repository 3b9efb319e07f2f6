#include "cli/interpreter/ConfigurationStatus.h"

#include "cli/facade/CMFacade.h"
#include "report/DeviceDisplayName.h"

#include "core/Attributes.h"
#include "core/DeviceFinder.h"

#include <string_view>

namespace {
constexpr const char* kStatus = "ATTR_NAME_CONTROLLER_DISABLED_CONFIG_STATUS";
constexpr std::string_view kStatusOk = "ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_OK";
constexpr const char* kType = "ATTR_NAME_TYPE";
constexpr const char* kPhysicalDrive = "ATTR_VALUE_TYPE_PHYSICAL_DRIVE";
constexpr const char* kUnsupportedMember = "ATTR_NAME_UNSUPPORTED_CONFIG_MEMBER";
constexpr const char* kUnsupportedMemberTrue = "ATTR_VALUE_UNSUPPORTED_CONFIG_MEMBER_TRUE";

#define RECONFIGURE                                                                                                    \
    " You may reconfigure the controller, but the existing configuration and data will be overwritten and "           \
    "potentially lost."
#define DATA_LOSS                                                                                                      \
    " Any configuration command (e.g. logical drive creation, array expansion, etc.) or modification to the "         \
    "controller will result in the loss of all existing data on the disabled volume(s)."
#define NO_CACHE "is operating without a cache module and "
#define MAX_VOLUMES "contains more logical drives than are supported in the current configuration." DATA_LOSS
#define PARITY_RAID                                                                                                    \
    "contains one or more logical drives with a RAID level that is not supported in the current configuration."       \
    DATA_LOSS

struct StatusMessage {
    std::string_view value;
    const char* message;
};

constexpr std::string_view kPrefix = "ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_";
// Values without the common prefix above.
constexpr StatusMessage kMessages[] = {
    {"HAS_UNSUPPORTED_CONFIG", "has an unsupported configuration." RECONFIGURE},
    {"MAX_VOLUMES_REACHED", MAX_VOLUMES},
    {"MAX_PDRIVES_REACHED",
     "has a configuration that requires more physical drives than are currently supported." RECONFIGURE},
    {"NOT_BACKWARDS_COMPATIBLE",
     "contains a volume that was created with a different version of controller firmware and is not "
     "backward-compatible with the current version of firmware." RECONFIGURE},
    {"HAS_UNSUPPORTED_PARITY_RAID", PARITY_RAID},
    {"EXPANDER_FOUND_ON_QMR",
     "is connected to a SAS expander which is not supported due to a missing cache module, out of date firmware, or "
     "unsupported configuration. Access to the storage may be disabled. If access to the storage is available, making "
     "any configuration change will lead to potential data loss on those logical drives."},
    {"HAS_EXCEEDED_QMR_MAX_VOLUMES", NO_CACHE MAX_VOLUMES},
    {"BAD_VOLUME_POS_ON_QMR", NO_CACHE "has a bad volume position." DATA_LOSS},
    {"HAS_UNSUPPORTED_QMR_RAID", NO_CACHE PARITY_RAID},
    {"BAD_DRIVE_INDEX_ON_QMR", NO_CACHE "has an invalid physical drive connection." DATA_LOSS},
    {"REDUNDANT_PATHS_NOT_SUPPORTED",
     "contains redundant connections to one or more physical drives that are not supported in the current "
     "configuration. Please remove the redundant connection(s)."},
};

const char* messageFor(std::string_view value) {
    if (value.substr(0, kPrefix.size()) == kPrefix) {
        const std::string_view tail = value.substr(kPrefix.size());
        for (const auto& row : kMessages)
            if (row.value == tail) return row.message;
    }
    return "has an unknown disabled configuration status message." DATA_LOSS;
}

const std::string kDriveListHeading =
    "The following physical drive(s) is part of a logical drive that is not supported by the current configuration. "
    "Any configuration command (e.g. logical drive creation, array expansion, etc.) or modification to the controller "
    "will result in the loss of all existing data on the disabled logical drive(s).";

// " port:box:bay" of a drive, each part only where the drive has it.
std::string driveEntry(CMFacade& facade, Core::DevicePtr drive) {
    std::string entry = " ";
    if (!facade.HasBoxBayLocation(drive, false)) return entry;
    if (drive->HasAttribute("ATTR_NAME_PORT")) entry += drive->GetValueAsString("ATTR_NAME_PORT");
    if (drive->HasAttribute("ATTR_NAME_BOX")) entry += ":" + drive->GetValueAsString("ATTR_NAME_BOX");
    if (drive->HasAttribute("ATTR_NAME_BAY")) entry += ":" + drive->GetValueAsString("ATTR_NAME_BAY");
    return entry;
}
} // namespace

bool CheckControllerConfigurationStatus(CLIPrinter printer, const Common::shared_ptr<Core::Device>& controller,
                                        bool print) {
    bool disabled = false;
    if (controller->HasAttribute(kStatus) && controller->GetValueAsString(kStatus) != kStatusOk) {
        const std::string line = "\nController: " + GetDeviceDisplayName(controller) + " " +
                                 messageFor(controller->GetValueAsString(kStatus));
        if (print) printer.PrintLine("\n" + line);
        disabled = true;
    }

    Core::DeviceList drives;
    Core::DeviceFinder finder(controller);
    finder.AddCriterion(Core::AttributePair(kType, Core::AttributeValue(kPhysicalDrive)));
    finder.FindAll(drives, Core::DeviceFinder::DOWN);
    CMFacade facade(printer);
    bool anyDrive = false;
    for (const auto& drive : drives) {
        if (!drive->HasAttributeValue(kUnsupportedMember, kUnsupportedMemberTrue)) continue;
        if (!anyDrive) {
            printer.PrintLine("\nController: " + GetDeviceDisplayName(controller));
            printer.PrintLine(kDriveListHeading);
        } else {
            printer.Print(", ");
        }
        anyDrive = true;
        printer.Print(driveEntry(facade, drive));
    }
    if (anyDrive) printer.PrintLine("");
    return disabled || anyDrive;
}
