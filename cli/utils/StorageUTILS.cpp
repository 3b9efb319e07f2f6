#include "cli/utils/StorageUTILS.h"

#include "cli/strings/AttributeFormat.h"
#include "cli/utils/SecretMask.h"
#include "cli/shell/CommandLayer.h"

#include "core/DeviceFinder.h"
#include "core/DeviceOperation.h"
#include "core/OperationReturn.h"

#include <cctype>


namespace {

const char* const kType = "ATTR_NAME_TYPE";
const char* const kDriveType = "ATTR_NAME_DRIVE_TYPE";
const char* const kInterface = "ATTR_NAME_INTERFACE";
const char* const kAttributeName = "ATTR_NAME_ATTRIBUTE_NAME";
const char* const kPhysicalDrive = "ATTR_VALUE_TYPE_PHYSICAL_DRIVE";
const char* const kUnassigned = "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED";

std::string lowerCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

Core::AttributePair criterion(const std::string& name, const std::string& value) {
    return Core::AttributePair(name, Core::AttributeValue(value));
}

} // namespace

StorageUTILS::StorageUTILS(CLIPrinter& printer, bool syntaxError)
    : m_printer(printer),
      m_facade(m_printer),
      m_syntaxError(syntaxError),
      m_commandLineHistory(DRXKCL_PRIVATE::_gEnableCommandLineHistory) {}

StorageUTILS::~StorageUTILS() = default;

bool StorageUTILS::IsUsable() { return true; }

bool StorageUTILS::ReportUnusedParameters() {
    if (m_parameters.empty()) return false;
    m_printer.PrintLine("", 0);
    m_printer.PrintLine("Command Line Entered: ", 0);
    // The line is shown back as typed, except that secrets typed on it are
    // never echoed: their names stay, their values are masked.
    m_printer.PrintLine("   " + MaskSecretParameters(m_commandLine), 0);
    m_printer.PrintError("\"" + m_parameters.begin()->first + "\"  See help for usage.", "", 1);
    return true;
}

void StorageUTILS::CheckUnusedParameters(bool& failed) {
    if (!failed && ReportUnusedParameters()) failed = true;
}

void StorageUTILS::CheckTargetType(bool& failed, const std::string& type, const std::string& message) {
    if (failed) return;
    // Without a target there is nothing of the right type.
    if (m_targets.empty() || !m_facade.IsType(m_targets[0].first, type)) {
        m_printer.PrintError(message, "", 1);
        failed = true;
    }
}

bool StorageUTILS::FilterTargetsByDriveType(const std::string& driveType) {
    static const char* const kKeywords[] = {"parallelscsi", "sas", "saslogical", "sata", "satalogical",
                                            "ss_sas", "ss_sata", "?"};
    bool known = false;
    for (const char* keyword : kKeywords) known = known || driveType == keyword;
    if (!known) {
        m_printer.PrintLine("Invalid drive type specified.", 0);
        return false;
    }
    if (driveType == "?") {
        if (!m_targets.empty()) m_facade.ValidateDriveType(m_facade.GetController(m_targets[0].first), "?", false);
        return false;
    }
    const std::string wanted = m_facade.ToAttributeValue(kInterface, driveType);
    TargetList kept;
    for (auto it = m_targets.begin(); it != m_targets.end(); ++it) {
        const Common::shared_ptr<Core::Device>& device = (*it).first;
        if (!device->HasAttributeValue(kType, kPhysicalDrive)) {
            m_printer.PrintError("The specified target must be a physical drive.", "", 1);
            return false;
        }
        if (device->HasAttributeValue(kInterface, wanted))
            kept.push_back(Common::pair<Common::shared_ptr<Core::Device>, bool>(device, false));
    }
    m_targets = kept;
    return true;
}

void StorageUTILS::ReenableLogicalDrive(Common::shared_ptr<Core::Device> device) {
    static const char* const kOperation = "OPERATION_WRITE_REENABLE_LOGICAL_DRIVE";
    if (!device->HasAttributeValue(kType, "ATTR_VALUE_TYPE_LOGICAL_DRIVE")) {
        m_printer.PrintError("The specified target must be a logicaldrive.", "", 1);
        return;
    }
    if (!device->HasOperation(kOperation)) {
        m_printer.PrintNotSupported(device, kOperation);
        return;
    }
    Common::shared_ptr<Core::DeviceOperation> operation = device->GetOperation(kOperation);
    if (m_syntaxError) return;
    m_facade.CheckResult(device->PerformOperation(operation));
}

void StorageUTILS::FilterTargetsBySupportedValue(const std::string& attributeName, const std::string& operationName,
                                                 const std::string& value) {
    TargetList kept;
    for (auto it = m_targets.begin(); it != m_targets.end(); ++it) {
        Common::shared_ptr<Core::Device> device = (*it).first;
        if (!device->HasAttributeValue(kType, kPhysicalDrive) || !device->HasAttributeValue(kDriveType, kUnassigned))
            continue;
        if (!device->HasOperation(operationName)) continue;
        Common::shared_ptr<Core::Capability> capability = device->GetOperation(operationName)->BuildCapability(device);
        const std::string modelValue = m_facade.ToAttributeValue(attributeName, value);
        Core::CapabilityFinder finder(capability);
        finder.AddCriterion(criterion(kAttributeName, attributeName));
        Common::shared_ptr<Core::Capability> entry = finder.FindFirst();
        if (m_facade.ResolveRangeValue(entry, attributeName, modelValue))
            kept.push_back(Common::pair<Common::shared_ptr<Core::Device>, bool>(device, false));
    }
    m_targets.clear();
    for (auto it = kept.begin(); it != kept.end(); ++it) m_targets.push_back(*it);
}

void StorageUTILS::CheckAllowedValue(bool& failed, const std::string& value, const std::string& first,
                                     const std::string& second, const std::string& third,
                                     const std::string& fourth) {
    if (failed) return;
    for (const std::string* candidate : {&first, &second, &third, &fourth})
        if (!candidate->empty() && value == *candidate) return;
    m_printer.PrintError(value, "", 1);
    failed = true;
}

std::string StorageUTILS::JoinDriveAddress(const std::vector<std::string>& parts) {
    std::string joined;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i != 0) joined += ":";
        joined += parts[i];
    }
    if (joined.empty() || joined == "*") return joined;
    while (!joined.empty() && joined.back() == '*') joined.pop_back();
    return joined;
}

bool StorageUTILS::PrintQueryOptions(const std::string& value, bool onlyOnQuery, const std::string& header,
                                     const std::string& key, const Common::map<std::string, std::string>& options) {
    if (value != "?" && onlyOnQuery) return false;
    m_printer.PrintLine(header, 0);
    for (auto it = options.begin(); it != options.end(); ++it)
        if (it->first == key) m_printer.PrintLine(it->second, 0);
    return true;
}

bool StorageUTILS::FormatCapabilityOptions(const Common::shared_ptr<Core::Capability>& capability,
                                           const std::string& attributeName, std::string& value,
                                           const std::string& key, Common::map<std::string, std::string>& options) {
    bool found = false;
    bool defaultMarker = false;
    if (!capability) return false;
    for (auto instance = capability->InstancesBegin(); instance != capability->InstancesEnd(); ++instance) {
        std::string raw;
        std::string shown;
        for (auto a = (*instance)->AttributesBegin(); a != (*instance)->AttributesEnd(); ++a) {
            const std::string text = a->second.text();
            if (a->first == attributeName) {
                raw = text;
                shown = lowerCase(FormatAttributeValue(attributeName, text, ""));
            }
            if (value == text) {
                found = true;
            } else if (value == "default" && defaultMarker) {
                value = raw;
                found = true;
            }
            if (text == "ATTR_VALUE_DEFAULT_VALUE_TRUE") {
                defaultMarker = true;
            } else {
                options[key] += "\n\t" + shown;
                if (defaultMarker) {
                    options[key] += " (default value)";
                    defaultMarker = false;
                }
            }
        }
    }
    return found;
}

void StorageUTILS::RunOperationWithParameters(const std::string& operationName, const AttributeList& attributes) {
    if (m_syntaxError) return;
    AttributeList working;
    for (std::uint64_t index = 0; index < m_targets.size(); ++index) {
        if (CError::m_nErrorCode != 0) return;
        Common::shared_ptr<Core::Device> device = m_targets[index].first;
        // The query step may rewrite values: each target starts from the caller's.
        working.clear();
        for (std::uint64_t i = 0; i < attributes.size(); ++i) working.push_back(attributes[i]);
        if (!m_facade.HandleParameterQueries(device, operationName, working)) continue;
        Common::shared_ptr<Core::DeviceOperation> operation = device->GetOperation(operationName);
        if (!operation) continue;
        for (std::uint64_t i = 0; i < working.size(); ++i) {
            if (working[i].second == "default") continue;
            operation->SetArgument(Core::DeviceOperation::Argument(
                Core::DeviceOperation::ACTION_ABSOLUTE_SET,
                Core::AttributePair(working[i].first, Core::AttributeValue(working[i].second))));
        }
        Core::OperationReturn result = device->PerformOperation(operation);
        m_facade.CheckResult(result);
        operation->ClearArguments();
    }
}

void StorageUTILS::RunSingleParameterCommand(const std::string& parameterName, const std::string& attributeName,
                                             const std::string& operationName, const std::string& requiredType,
                                             const std::string& wrongTargetMessage) {
    const std::string value = TakeParameterValue(m_parameters, parameterName, "");
    bool failed = false;
    CheckUnusedParameters(failed);
    CheckTargetType(failed, requiredType, wrongTargetMessage);
    if (failed) return;
    AttributeList attributes;
    attributes.push_back(Common::pair<std::string, std::string>(attributeName, value));
    RunOperationWithParameters(operationName, attributes);
}

Common::shared_ptr<Core::Capability> StorageUTILS::FindDefaultInstance(
    const std::string& attributeName, const Common::shared_ptr<Core::Capability>& capability) {
    if (!capability) return Common::shared_ptr<Core::Capability>();
    Core::CapabilityFinder entries(capability);
    entries.AddCriterion(criterion(kAttributeName, attributeName));
    Common::shared_ptr<Core::Capability> entry = entries.FindFirst();
    if (!entry) return entry;
    Core::CapabilityFinder instances(entry);
    instances.AddCriterion(criterion("ATTR_NAME_DEFAULT_VALUE", "ATTR_VALUE_DEFAULT_VALUE_TRUE"));
    return instances.FindFirst();
}

void StorageUTILS::CollectDevicesOfType(Common::shared_ptr<Core::Device> start, const std::string& type,
                                        DeviceVector& out) {
    Core::DeviceList working;
    Core::DeviceFinder main(start);
    main.AddCriterion(criterion(kType, type));

    if (type == kPhysicalDrive) {
        main.AddRequiredAssociation("ASSOCIATION_DATA_DRIVE");
        Core::DeviceFinder transient(start);
        transient.AddCriterion(criterion(kType, kPhysicalDrive));
        transient.AddRequiredAssociation("ASSOCIATION_TRANSIENT_DATA_DRIVE");
        transient.FindAll(working, Core::DeviceFinder::DOWN);

        Core::DeviceList all;
        Core::DeviceFinder every(start);
        every.AddCriterion(criterion(kType, kPhysicalDrive));
        every.FindAll(all, Core::DeviceFinder::DOWN);
        for (auto it = all.begin(); it != all.end(); ++it) {
            if ((*it)->HasAttributeValue(kDriveType, kUnassigned) ||
                (*it)->HasAttributeValue(kDriveType, "ATTR_VALUE_DRIVE_TYPE_HBA_MODE") ||
                (*it)->HasAttributeValue(kDriveType, "ATTR_VALUE_DRIVE_TYPE_HBA_MODE_PENDING"))
                out.push_back(*it);
        }
    }

    if (type == "ATTR_VALUE_TYPE_SEP" || type == "ATTR_VALUE_TYPE_EXPANDER") {
        // Processors and expanders are found only on demand; a discovery that
        // fails simply contributes none.
        const char* discovery = type == "ATTR_VALUE_TYPE_SEP" ? "OPERATION_DISCOVER_SEPS" : "OPERATION_DISCOVER_EXPANDERS";
        Core::DeviceList enclosures;
        Core::DeviceFinder finder(start);
        finder.AddCriterion(criterion(kType, "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE"));
        finder.FindAll(enclosures, Core::DeviceFinder::DOWN);
        enclosures.push_back(start);
        for (auto it = enclosures.begin(); it != enclosures.end(); ++it) {
            if (!(*it)->HasOperation(discovery)) continue;
            Common::shared_ptr<Core::DeviceOperation> operation = (*it)->GetOperation(discovery);
            if (operation) (*it)->PerformOperation(operation);
        }
    }

    main.FindAll(working, Core::DeviceFinder::DOWN);
    const bool arrays = type == "ATTR_VALUE_TYPE_ARRAY";
    for (auto it = working.begin(); it != working.end(); ++it) {
        out.push_back(*it);
        if (!arrays || !(*it)->HasAssociation("ASSOCIATION_SPARE_DRIVE")) continue;
        Core::AssociationPtr spares = (*it)->FindAssociation("ASSOCIATION_SPARE_DRIVE");
        if (!spares) continue;
        for (auto s = spares->DevicesBegin(); s != spares->DevicesEnd(); ++s)
            if (*s) out.push_back(*s);
    }
}
