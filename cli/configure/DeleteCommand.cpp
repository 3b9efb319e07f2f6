// The delete command: logical drives, arrays, or the whole configuration of a
// controller. First the targets are settled (the logical drives of a whole
// array become that array) and checked, with one confirmation; then each is
// deleted, with the questions that belong to single targets on the way.

#include "cli/configure/DeleteOp.h"
#include "cli/console/KeywordTables.h"
#include "cli/facade/CMFacade.h"
#include "cli/interpreter/ConfigurationStatus.h"
#include "cli/interpreter/StorageCLI.h"
#include "cli/shell/Prompts.h"
#include "cli/strings/StringMapper.h"
#include "cli/utils/StorageUTILS.h"

#include "core/DeviceFinder.h"

namespace {

constexpr const char* kType = "ATTR_NAME_TYPE";
constexpr const char* kController = "ATTR_VALUE_TYPE_ARRAY_CONTROLLER";
constexpr const char* kArray = "ATTR_VALUE_TYPE_ARRAY";
constexpr const char* kLogicalDrive = "ATTR_VALUE_TYPE_LOGICAL_DRIVE";
constexpr const char* kDeleteLogicalDrive = "OPERATION_WRITE_DELETE_LOGICAL_DRIVE";
constexpr const char* kDeleteArray = "OPERATION_WRITE_DELETE_ARRAY";
constexpr const char* kUniqueId = "ATTR_NAME_UNIQUE_ID";
constexpr const char* kLogicalDriveCount = "ATTR_NAME_LOGICAL_DRIVE_COUNT";
const std::string kNoBootVolume(32, '0');

const std::string kWriteThroughAdvice =
    "This logical drive is currently being cached using the \"write-back\" write policy. To be able to delete it, "
    "convert it to \"write-through\" write policy. For example, the following command converts logical drive 1 on "
    "the controller in slot 0 to use the \"write-through\" write policy:\n\tctrl slot=0 ld 1 modify "
    "writepolicy=writethrough\n";

using DevicePtr = Common::shared_ptr<Core::Device>;

Core::DeviceList logicalDrivesOf(const DevicePtr& device) {
    Core::DeviceList drives;
    if (device.isNull()) return drives;
    Core::DeviceFinder finder(device);
    finder.AddCriterion(Core::AttributePair(kType, Core::AttributeValue(kLogicalDrive)));
    finder.FindAll(drives, Core::DeviceFinder::DOWN);
    return drives;
}

bool hasMountedVolume(const DevicePtr& drive) {
    const char* association = "ASSOCIATION_STORAGE_VOLUME_DEVICE";
    if (!drive->HasAssociation(association)) return false;
    Core::AssociationPtr volumes = drive->FindAssociation(association);
    if (!volumes || volumes->DevicesBegin() == volumes->DevicesEnd()) return false;
    const DevicePtr& first = *volumes->DevicesBegin();
    return first && first->HasAttributeValue("ATTR_NAME_VOLUME_IN_USE", "ATTR_VALUE_VOLUME_IN_USE_TRUE");
}

bool allDeletable(const Core::DeviceList& drives) {
    for (const auto& drive : drives)
        if (!drive->HasOperation(kDeleteLogicalDrive)) return false;
    return true;
}

std::string text(const DevicePtr& device, const char* name) {
    return device.isNull() ? std::string() : device->GetValueAsString(name);
}

bool bootVolumeSet(const DevicePtr& controller, const char* name) {
    if (!controller->HasAttribute(name)) return false;
    const std::string value = text(controller, name);
    return !value.empty() && value != kNoBootVolume;
}

bool isBootVolume(const DevicePtr& drive, const DevicePtr& controller) {
    const std::string id = text(drive, "ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER");
    if (id.empty() || controller.isNull()) return false;
    if (id == text(controller, "ATTR_NAME_BOOT_VOLUME_SECONDARY")) return true;
    const bool anySet = (controller->HasAttribute("ATTR_NAME_BOOT_VOLUME_PRIMARY") &&
                         text(controller, "ATTR_NAME_BOOT_VOLUME_PRIMARY") != kNoBootVolume) ||
                        (controller->HasAttribute("ATTR_NAME_BOOT_VOLUME_SECONDARY") &&
                         text(controller, "ATTR_NAME_BOOT_VOLUME_SECONDARY") != kNoBootVolume);
    return anySet && id == text(controller, "ATTR_NAME_BOOT_VOLUME_PRIMARY");
}

bool ask(const std::string& question) {
    std::string unused;
    return PromptUser(question, true, unused);
}

} // namespace

void StorageCLI::Delete() {
    StorageUTILS& utils = Utilities();
    CMFacade& facade = Facade();
    auto& targets = utils.m_targets;
    if (targets.empty()) return;
    const std::string mountedText = GetDisplayText("ATTR_VALUE_OPERATION_FAILURE_REASON_HAS_MOUNTED_VOLUMES");
    auto error = [&](const std::string& message) { m_printer.PrintError(message, "", 1); };

    const bool forced = TakeFlagParameter(utils.m_parameters, "forced");
    const bool override = TakeFlagParameter(utils.m_parameters, "override");
    bool wildcard = TargetHasWildcard(utils.m_commandLine);
    std::string targetType = text(targets.begin()->first, kType);
    bool cacheQuestion = false;

    if (!forced && CheckControllerConfigurationStatus(m_printer, targets.begin()->first, true) &&
        !ask("Any previously existing data on the logical drive may not be valid or recoverable. Continue? (y/n) "))
        return;

    if (targetType == kLogicalDrive) {
        const DevicePtr first = targets.begin()->first;
        const DevicePtr array = facade.GetArray(first);
        const DevicePtr controller = CMFacade::GetController(first);
        const std::size_t n = targets.size();
        bool sameArray = true;
        for (const auto& entry : targets)
            if (text(facade.GetArray(entry.first), kUniqueId) != text(array, kUniqueId)) {
                sameArray = false;
                break;
            }
        const Core::DeviceList arrayDrives = logicalDrivesOf(array);
        const bool deletable = allDeletable(arrayDrives);
        auto becomeArray = [&] {
            targets.clear();
            targets.push_back(Common::pair<DevicePtr, bool>(array, false));
            targetType = kArray;
            wildcard = false;
        };
        if (n == logicalDrivesOf(controller).size()) {
            if (!deletable) error(mountedText);
            else if (arrayDrives.size() == 1 && n == 1 && hasMountedVolume(*arrayDrives.begin())) error(mountedText);
            else if (arrayDrives.size() == 1 && n == 1) becomeArray();
        } else if (n == arrayDrives.size() && sameArray && deletable) {
            becomeArray();
        } else if (n > 1) {
            error("You must either delete the last logical drive or all logical drives in a given array or controller.");
        }
    }

    if (targetType == kArray && !wildcard) {
        m_printer.Print("\n" +
                        CLIPrinter::WordWrap("Deleting an array can cause other array letters to become renamed. E.g. "
                                             "Deleting array A from arrays A,B,C will result in two remaining arrays "
                                             "A,B ... not B,C",
                                             "Warning: ", 79) +
                        "\n\n");
        const DevicePtr first = targets.begin()->first;
        cacheQuestion = first->HasAttributeValue("ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_CACHE");
        const Core::DeviceList drives = logicalDrivesOf(first);
        bool mounted = false;
        for (const auto& drive : drives)
            if (hasMountedVolume(drive)) {
                mounted = true;
                break;
            }
        if (!allDeletable(drives) && !cacheQuestion && !first->HasOperation(kDeleteArray))
            error(mounted ? mountedText
                          : "Cannot delete this array. One or more logical drives in this array may have an associated "
                            "VelarCache that is not the last one created in the VelarCache Array.");
    } else {
        cacheQuestion = false;
    }

    if (CError::m_nErrorCode == 0 && targetType == kController && wildcard)
        error("Deleting all controllers is currently not supported.");

    if (targetType == kLogicalDrive && !wildcard &&
        targets.begin()->first->HasAttributeValue("ATTR_NAME_CACHING_ASSOCIATION", "ATTR_VALUE_CACHING_ASSOCIATION_CACHE_LUN"))
        cacheQuestion = true;

    if (targetType == kController && !override) {
        const DevicePtr controller = targets.begin()->first;
        const bool velarHba = controller->HasAttributeValue("ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_VELAR_HBA");
        for (const auto& drive : logicalDrivesOf(controller)) {
            if (drive->HasOperation(kDeleteLogicalDrive)) continue;
            if (velarHba && GetOperationUnavailableReason(drive, kDeleteLogicalDrive) ==
                                "ATTR_VALUE_UNAVAILABLE_REASON_TRANSFORMATION_SIZE_ZERO")
                continue;
            if (drive->HasAttributeValue("ATTR_NAME_CACHE_WRITE_POLICY", "ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK")) {
                Core::DeviceFinder finder(CMFacade::GetController(drive));
                finder.AddCriterion(Core::AttributePair(kType, Core::AttributeValue(kLogicalDrive)));
                finder.AddCriterion(Core::AttributePair("ATTR_NAME_PRIMARY_LUN",
                                                        Core::AttributeValue(text(drive, "ATTR_NAME_PRIMARY_LUN"))));
                const DevicePtr primary = finder.Find(Core::DeviceFinder::DOWN);
                error((primary.isNull() ? std::string() : facade.GetDeviceName(primary, 0) + " ") + kWriteThroughAdvice);
            } else if (!utils.ReportUnusedParameters()) {
                error("Has cached LUN or " + mountedText + " or " +
                      GetDisplayText("ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_STATUS_NOT_OK") +
                      ".  The delete command deletes part of an existing configuration. If performing a clear "
                      "configuration of the entire controller (i.e. ctrl slot=1 delete), the \"override\" option may "
                      "be specified to allow mounted volumes to be removed.");
            }
            break;
        }
    }

    if (facade.IsType(targets.begin()->first, kController) && text(targets.begin()->first, kLogicalDriveCount) == "0")
        error("The specified device does not have any logical drives.");

    if (CError::m_nErrorCode != 0 || utils.ReportUnusedParameters()) return;

    if (!forced) {
        const std::string question =
            cacheQuestion ? "This action will result in the VelarCache being deleted. The logical drive will no longer "
                            "be accelerated by a VelarCache. Continue? (y/n)"
                          : "Deleting the specified device(s) will result in data being lost. Continue? (y/n) ";
        if (!ask(question)) return;
    }

    CDeleteOp deleteOp(m_printer);
    deleteOp.m_forcedClear = override;
    bool go = true, moveAsked = false;
    const DevicePtr firstController = CMFacade::GetController(targets.begin()->first);
    for (auto& entry : targets) {
        if (!go) break;
        const DevicePtr device = entry.first;
        if (!forced && !moveAsked && facade.IsType(device, kLogicalDrive) &&
            text(facade.GetArray(device), "ATTR_NAME_LAST_DELETEABLE_LOGICAL_DRIVE") != text(device, "ATTR_NAME_DRIVE_NUMBER")) {
            moveAsked = true;
            go = ask("This operation will cause other logical drives in the array to be moved. While these drives are "
                     "being moved, some operations on this array may not be available. Continue? (y/n) ");
        }
        if (!forced && go && facade.IsType(device, kController) &&
            (bootVolumeSet(device, "ATTR_NAME_BOOT_VOLUME_PRIMARY") || bootVolumeSet(device, "ATTR_NAME_BOOT_VOLUME_SECONDARY")) &&
            text(device, kLogicalDriveCount) != "0")
            go = ask("There is currently a boot volume defined for this controller. Performing this operation will "
                     "cause the boot volume to be cleared. Continue? (y/n)");
        if (!forced && go && facade.IsType(device, kLogicalDrive) && isBootVolume(device, firstController))
            go = ask("This logical drive is currently set as a boot volume (primary or secondary). Performing this "
                     "operation will cause the boot volume to be cleared. Continue? (y/n)");
        if (go) deleteOp(device);
    }
}
