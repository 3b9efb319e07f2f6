// The show command: its dispatcher and its views (plain, status,
// configuration, SSD information, erase pattern, drive controller
// information). Every view only reads the device tree; the plain,
// configuration and drive controller views re-read controllers first.

#include "cli/interpreter/StorageCLI.h"

#include "cli/console/KeywordTables.h"
#include "cli/facade/CMFacade.h"
#include "cli/show/ShowOp.h"
#include "cli/strings/StringMapper.h"
#include "cli/utils/StorageUTILS.h"

#include "core/DeviceFinder.h"
#include "core/DeviceOperation.h"
#include "registry/service/KALGlobals.h"

#include <algorithm>
#include <string_view>

namespace {
const char* const kType = "ATTR_NAME_TYPE";
const char* const kController = "ATTR_VALUE_TYPE_ARRAY_CONTROLLER";
const char* const kNotAController = "The specified target must be a controller.";
const char* const kControllerInfoMask = "ATTR_NAME_CAPABILITY_MASK_READ_PDRIVE_CONTROLLER_INFO";

// The accepted erase patterns, in the order the options list them.
constexpr std::string_view kErasePatterns[] = {"overwrite", "block", "crypto", "random_random_zero", "random_zero",
                                               "zero"};

std::string erasePatternOptions() {
    std::string text = "Available options are:";
    for (std::string_view pattern : kErasePatterns) text += "\n   " + std::string(pattern);
    return text;
}

// Re-reads a controller target once per command line.
void refreshControllerOnce(StorageUTILS::TargetList::value_type& entry) {
    if (entry.second || entry.first.isNull()) return;
    Core::Device::ReenumeratePredicate everything;
    entry.first->Reenumerate(everything);
    entry.second = true;
}

const std::string& firstParameterName(const StorageUTILS::ParameterList& parameters) {
    static const std::string none;
    return parameters.empty() ? none : parameters.begin()->first;
}
} // namespace

void StorageCLI::Show() {
    StorageUTILS::ParameterList& parameters = m_utils->m_parameters;
    m_utils->SortTargetList(m_utils->m_targets, m_viewPhysical);

    const std::string first = firstParameterName(parameters);
    if (first == "status") {
        const std::string status = TakeParameterValue(parameters, "status", "");
        const std::string driveType = TakeParameterValue(parameters, "drivetype", "");
        if (!status.empty()) {
            m_printer.PrintError("Invalid parameters. status ", "", 1);
            return;
        }
        if (!driveType.empty() && !m_utils->FilterTargetsByDriveType(driveType)) return;
        if (m_utils->ReportUnusedParameters()) return;
        CStatusOp statusOp(m_printer);
        m_printer.PrintLine("");
        std::for_each(m_utils->m_targets.begin(), m_utils->m_targets.end(), statusOp);
        m_printer.PrintLine("");
        return;
    }
    if (first == "config") {
        parameters.erase(parameters.begin());
        bool detail = false;
        if (!parameters.empty() && parameters.begin()->first == "detail") {
            parameters.erase(parameters.begin());
            detail = true;
        }
        if (m_utils->ReportUnusedParameters()) return;
        ShowConfig(detail);
        return;
    }
    if (first == "ssdinfo") {
        parameters.erase(parameters.begin());
        ShowSSDInfo();
        return;
    }
    if (first == "pdctrlinfo") {
        parameters.erase(parameters.begin());
        ShowPhysicalDriveControllerInfo();
        return;
    }
    if (first == "erasepattern") {
        ShowErasePattern(false);
        return;
    }

    const bool detail = TakeFlagParameter(parameters, "detail");
    const std::string driveType = TakeParameterValue(parameters, "drivetype", "");
    if (!driveType.empty() && !m_utils->FilterTargetsByDriveType(driveType)) return;
    if (!parameters.empty()) {
        const std::string next = parameters.begin()->first;
        if (next == "config") {
            parameters.erase(parameters.begin());
            if (m_utils->ReportUnusedParameters()) return;
            ShowConfig(detail);
        } else if (next == "erasepattern") {
            ShowErasePattern(detail);
        }
        return;
    }

    const bool mode = TargetHasWildcard(m_utils->m_commandLine) ? detail : true;
    CShowOp show(mode, m_printer, false, false, false, true, false, m_viewPhysical, false, false, false);
    show.SetTargetText(m_targetLabel);
    m_printer.PrintLine("");
    StorageUTILS::ClearSortKeys();
    m_utils->SortTargetList(m_utils->m_targets, m_viewPhysical);
    for (auto& entry : m_utils->m_targets)
        if (!entry.first.isNull() && entry.first->HasAttributeValue(kType, kController)) refreshControllerOnce(entry);
    CShowOp each = show;
    std::for_each(m_utils->m_targets.begin(), m_utils->m_targets.end(),
                  [&each](StorageUTILS::TargetList::value_type& entry) {
                      CLIPrinter::Batch block;
                      each(entry);
                  });
    m_printer.PrintLine("");
}

void StorageCLI::ShowConfig(bool detail) {
    bool failed = false;
    m_utils->CheckUnusedParameters(failed);
    if (failed || m_utils->m_targets.empty()) return;
    const Common::shared_ptr<Core::Device> first = m_utils->m_targets[0].first;
    if (!first.isNull() && first->HasAttribute(kType) && !first->HasAttributeValue(kType, kController) &&
        !first->HasAttributeValue(kType, "ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER")) {
        m_printer.PrintError("The target must be a controller when using the \"config\" parameter.", "", 1);
        return;
    }

    // The kinds of devices the listing shows below a controller, in this order.
    static const char* const kListedTypes[] = {
        "ATTR_VALUE_TYPE_PORT",           "ATTR_VALUE_TYPE_ARRAY",
        "ATTR_VALUE_TYPE_LOGICAL_DRIVE",  "ATTR_VALUE_TYPE_REMOTE_VOLUME",
        "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE",
        "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE", "ATTR_VALUE_TYPE_EXPANDER",
        "ATTR_VALUE_TYPE_SEP",
    };
    for (auto& entry : m_utils->m_targets) {
        if (CError::m_nErrorCode != 0) return;
        if (entry.first.isNull()) continue;
        refreshControllerOnce(entry);
        const Common::shared_ptr<Core::Device> controller = entry.first;
        CShowOp show(detail, m_printer, true, false, false, true, false, m_viewPhysical, false, false, true);
        m_printer.PrintLine("");
        {
            CLIPrinter::Batch block;
            show(controller);
        }
        show.SetLastHeader(m_facade->GetDeviceName(controller, 0));
        m_printer.PrintLine("");

        StorageUTILS::DeviceVector devices;
        for (const char* type : kListedTypes) StorageUTILS::CollectDevicesOfType(controller, type, devices);
        m_utils->SortDevices(devices, false);
        StorageUTILS::ClearSortKeys();
        CShowOp each = show;
        std::for_each(devices.begin(), devices.end(), [&each](const Common::shared_ptr<Core::Device>& device) {
            CLIPrinter::Batch block;
            each(device);
        });
        m_printer.PrintLine("");
    }
}

void StorageCLI::ShowSSDInfo() {
    StorageUTILS::ParameterList& parameters = m_utils->m_parameters;
    const bool detail = TakeFlagParameter(parameters, "detail");
    const bool summary = TakeFlagParameter(parameters, "summary");
    if (detail && summary) {
        m_printer.PrintError("Invalid parameters.", "", 1);
        return;
    }
    if (m_utils->ReportUnusedParameters()) return;
    for (const auto& entry : m_utils->m_targets) {
        if (entry.first.isNull() || (!entry.first->HasAttributeValue(kType, kController) &&
                                     !entry.first->HasAttributeValue(kType, "ATTR_VALUE_TYPE_HBA"))) {
            m_printer.PrintError(kNotAController, "", 1);
            return;
        }
    }
    m_utils->SortTargetList(m_utils->m_targets, m_viewPhysical);
    CShowOp show(detail, m_printer, false, false, false, true, false, false, true, summary, false);
    m_printer.PrintLine("");
    CShowOp ran = std::for_each(m_utils->m_targets.begin(), m_utils->m_targets.end(), show);
    m_printer.PrintLine("");
    if (summary) ran.ShowSSDSummary();
}

void StorageCLI::ShowErasePattern(bool detail) {
    const std::string pattern = TakeParameterValue(m_utils->m_parameters, "erasepattern", "");
    if (pattern == "?") {
        m_printer.PrintLine(erasePatternOptions());
        return;
    }
    if (std::find(std::begin(kErasePatterns), std::end(kErasePatterns), pattern) == std::end(kErasePatterns)) {
        m_printer.PrintLine("Error:  Invalid parameters. erasepattern ");
        m_printer.PrintLine(erasePatternOptions());
        return;
    }
    if (m_utils->ReportUnusedParameters()) return;
    m_utils->FilterTargetsBySupportedValue("ATTR_NAME_ERASE_PATTERN", "OPERATION_WRITE_ERASE_DRIVE", pattern);
    CShowOp show(detail, m_printer, false, false, false, true, false, false, false, false, false);
    if (m_utils->m_targets.empty()) {
        m_printer.PrintError("The specified device does not have any supported physical drives.", "", 1);
        return;
    }
    std::for_each(m_utils->m_targets.begin(), m_utils->m_targets.end(), show);
}

void StorageCLI::ShowPhysicalDriveControllerInfo() {
    if (m_utils->ReportUnusedParameters()) return;
    for (const auto& entry : m_utils->m_targets) {
        if (entry.first.isNull() || !entry.first->HasAttributeValue(kType, kController)) {
            m_printer.PrintError(kNotAController, "", 1);
            return;
        }
    }
    const std::string serialLabel = GetDisplayText("ATTR_NAME_CONTROLLER_SERIAL_NUMBER");
    const std::string creatingLabel = GetDisplayText("ATTR_NAME_CREATING_CONTROLLER_SERIAL_NUMBER");
    for (const auto& entry : m_utils->m_targets) {
        const Common::shared_ptr<Core::Device> controller = entry.first;
        SetCapabilityMask(kControllerInfoMask, "on");
        Core::Device::ReenumeratePredicate everything;
        controller->Reenumerate(everything);

        m_printer.Print(m_facade->GetDeviceName(controller, 0));
        if (controller->HasAttribute("ATTR_NAME_CONTROLLER_SERIAL_NUMBER"))
            m_printer.PrintLine(" " + serialLabel + ": " +
                                controller->GetValueAsString("ATTR_NAME_CONTROLLER_SERIAL_NUMBER"));
        Core::DeviceFinder finder(controller);
        finder.AddCriterion(Core::AttributePair(kType, Core::AttributeValue("ATTR_VALUE_TYPE_PHYSICAL_DRIVE")));
        Core::DeviceList drives;
        finder.FindAll(drives, Core::DeviceFinder::DOWN);
        for (const auto& drive : drives) {
            if (drive.isNull() || !drive->HasAttribute("ATTR_NAME_CREATING_CONTROLLER_SERIAL_NUMBER")) continue;
            m_printer.Print("   " + m_facade->GetDeviceName(drive, 0));
            m_printer.PrintLine(" " + creatingLabel + ": " +
                                drive->GetValueAsString("ATTR_NAME_CREATING_CONTROLLER_SERIAL_NUMBER"));
        }
        SetCapabilityMask(kControllerInfoMask, "off");
        m_printer.PrintLine("");
    }
}

void StorageCLI::SetCapabilityMask(const std::string& maskName, const std::string& keyword) {
    const Common::shared_ptr<Core::Device> root = DRXKAL_PRIVATE::Globals().m_DeviceManager.GetRoot();
    if (root.isNull() || !root->HasOperation("OPERATION_WRITE_SET_CAPABILITY_MASK")) return;
    const Common::shared_ptr<Core::DeviceOperation> operation = root->GetOperation("OPERATION_WRITE_SET_CAPABILITY_MASK");
    if (operation.isNull()) return;
    const std::string value = m_facade->ToAttributeValue(maskName, keyword);
    operation->SetArgument(Core::DeviceOperation::Argument(
        Core::DeviceOperation::ACTION_ABSOLUTE_SET, Core::AttributePair(maskName, Core::AttributeValue(value.c_str()))));
    // The switch reports nothing either way.
    root->PerformOperation(operation);
}
