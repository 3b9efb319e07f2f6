#include "diagnostics/ReadDeviceDiagnosticInfo.h"

#include "diagnostics/DiagnosticNames.h"
#include "diagnostics/ValueProxies.h"

#include "commands/EnclosureCommands.h"
#include "commands/PowerCommands.h"
#include "commands/payload/PayloadDictionary.h"
#include "core/KeelMod.h"
#include "schema/LogicalDevices.h"

#include <cstring>
#include <vector>

namespace Operations {

namespace {

namespace Composite = Interface::DiagnosticMod::AttributeComposite;
using MetaValue = Common::pair<std::string, Core::AttributeValue>;

constexpr const char* kArrayType = "ATTR_VALUE_TYPE_ARRAY";

Core::AttributeMap named(const char* structureName) {
    Core::AttributeMap properties;
    properties[DiagTree::kName] = Core::AttributeValue(std::string(structureName));
    return properties;
}

void addBit(const Core::AttributeCompositePtr& member, unsigned bit, const char* label, const char* value) {
    Core::AttributeMap properties;
    properties[DiagTree::kValue] = Core::AttributeValue(static_cast<unsigned char>(bit));
    properties[DiagTree::kMetaValue] = Core::AttributeValue(MetaValue(label, Core::AttributeValue(std::string(value))));
    DiagTree::AddNode(member, DiagTree::kBitPosition, properties);
}

std::uint32_t wordAt(const Core::AttributeComposite& member) {
    // The member's value text is the proxy's "0x" form of a host-order word.
    const Core::AttributeMap properties = DiagTree::PropertiesOf(member);
    auto it = properties.find(DiagTree::kValue);
    if (it == properties.end()) return 0;
    const std::string text = it->second.text();
    if (text.size() < 3) return 0;
    return static_cast<std::uint32_t>(std::strtoul(text.c_str() + 2, nullptr, 16));
}

// The power mode bits, in the order their nodes are added.
struct PowerModeBit {
    unsigned bit;
    const char* value;
};
constexpr PowerModeBit kPowerModeBits[] = {
    {0, "ATTR_VALUE_POWER_MODE_LOW"},
    {1, "ATTR_VALUE_POWER_MODE_LOW_AUTOMATED"},
    {2, "ATTR_VALUE_POWER_MODE_PERFORMANT"},
};

constexpr const char* kComponentNames[] = {
    "DriveBay",
    "DriveBayConnector",
    "Enclosure",
    "PowerSupply",
    "FanModule1",
    "FanModule2",
    "PortAEnclosureLinkModule",
    "PortA1 SASExternalConnector",
    "PortA2 SASExternalConnector",
    "PortA SASExpander",
    "PortAAlphanumericDisplay",
    "PortATemperatureSensor",
    "PortBEnclosureLinkModule",
    "PortB1 SASExternalConnector",
    "PortB2 SASExternalConnector",
    "PortB SASExpander",
    "PortBAlphanumericDisplay",
    "PortBTemperatureSensor",
    "MidplaneLogic",
    "LEDControlPSOC",
    "MidplaneTemperatureSensor",
    "PowerConverterBox",
};
static_assert(sizeof kComponentNames / sizeof kComponentNames[0] == ReadEnclosureSubcomponentVersions2::kPositions);

// The wear-gauge rows: member, drive attribute, leading characters dropped
// (the common prefix of the attribute's value constants) and when it is shown.
enum class When { Always, Supported, NoTrip };
struct WearGaugeRow {
    const char* member;
    const char* attribute;
    std::size_t cut;
    When when;
};
constexpr WearGaugeRow kWearGaugeRows[] = {
    {"Status", "ATTR_NAME_STATUS", 18, When::Always},
    {"Supported", "ATTR_NAME_EXINFO_SUPPORTED", 28, When::Always},
    {"LogFull", "ATTR_NAME_EXINFO_LOG_FULL", 27, When::Supported},
    {"Utilization", "ATTR_NAME_EXINFO_SSD_UTILIZATION", 0, When::Supported},
    {"PowerOnHours", "ATTR_NAME_EXINFO_POWER_ON_HOURS", 0, When::Supported},
    {"PowerCycles", "ATTR_NAME_EXINFO_POWER_CYCLES", 0, When::Supported},
    {"HasSmartTripSSDWearout", "ATTR_NAME_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT", 45, When::Supported},
    {"RemainingDaysUntilWearout", "ATTR_NAME_EXINFO_SSD_REMAINING_DAYS_UNTIL_WEAROUT", 0, When::NoTrip},
    {"Has56DayWarning", "ATTR_NAME_EXINFO_HAS_56DAY_WARNING", 36, When::NoTrip},
    {"HasUtilizationWarning", "ATTR_NAME_EXINFO_HAS_UTILIZATION_WARNING", 42, When::NoTrip},
    {"HasAvailableSpareSpaceBelowThresholdWarning", "ATTR_NAME_WARNING_AVAILABLE_SPARE_SPACE_BELOW_THRESHOLD", 57,
     When::Supported},
    {"HasTemperatureExceededCriticalThresholdWarning", "ATTR_NAME_WARNING_TEMPERATURE_EXCEEDED_CRITICAL_THRESHOLD",
     59, When::Supported},
    {"HasDeviceReliabilityWarning", "ATTR_NAME_WARNING_DEVICE_RELIABILITY_DEGRADED", 47, When::Supported},
    {"HasMediaInReadOnlyModeWarning", "ATTR_NAME_WARNING_MEDIA_IN_READ_ONLY_MODE", 43, When::Supported},
    {"HasVolatileMemoryBackupDeviceFailedWarning", "ATTR_NAME_WARNING_VOLATILE_MEMORY_BACKUP_DEVICE_FAILED", 56,
     When::Supported},
};

} // namespace

ReadDeviceDiagnosticInfo::ReadDeviceDiagnosticInfo() : Core::DeviceOperation(0) { RegisterDiagnosticValueProxies(); }

std::string ReadDeviceDiagnosticInfo::NameImpl() const {
    return Interface::DiagnosticMod::ArrayController::OPERATION_READ_DEVICE_DIAGNOSTIC_INFO;
}

Core::OperationReturn ReadDeviceDiagnosticInfo::StartResult(const Core::AttributeSource& device, const char* type,
                                                            Core::AttributeCompositePtr& root) {
    Core::OperationReturn result(Interface::KeelMod::OperationReturn::ATTR_VALUE_STATUS_SUCCESS);
    Core::AttributeMap properties;
    properties[DiagTree::kType] = Core::AttributeValue(std::string(type));
    properties[Composite::ATTR_NAME_ASSOCIATION] = Core::AttributeValue(MakeUniqueIdKey(device));
    root = Core::AttributeCompositePtr(
        new Core::AttributeComposite(DiagTree::kDiagnosticData, Core::AttributeValue(properties)));
    result.SetAttribute(Core::AttributePair(DiagTree::kDiagnosticData, Core::AttributeValue(root)));
    return result;
}

Core::OperationReturn ReadDeviceDiagnosticInfo::visit(Schema::Array& array) {
    Core::AttributeCompositePtr root;
    return StartResult(array, kArrayType, root);
}

void ReadDeviceDiagnosticInfo::DescribeStructure(const char* structureName, const unsigned char* bytes,
                                                 std::uint64_t size, Core::AttributeCompositePtr& node) const {
    if (!node) return;
    const PayloadStructure view(structureName, const_cast<unsigned char*>(bytes));
    Core::AttributeMap properties = DiagTree::PropertiesOf(*node);
    properties[DiagTree::kSize] = Core::AttributeValue(static_cast<unsigned long long>(view.GetSize()));
    DiagTree::SetProperties(*node, properties);

    for (const char* memberName : view.GetMemberNames()) {
        std::string type;
        std::uint64_t memberSize = 0, offset = 0;
        bool isStructure = false;
        view.GetMemberInfo(memberName, type, memberSize, offset, isStructure);
        // A member that does not lie wholly inside what was read is not shown.
        if (bytes == nullptr || offset > size || memberSize > size - offset) continue;
        if (isStructure) {
            Core::AttributeMap member;
            member[DiagTree::kType] = Core::AttributeValue(type);
            member[DiagTree::kSize] = Core::AttributeValue(static_cast<unsigned long long>(memberSize));
            member[DiagTree::kOffset] = Core::AttributeValue(static_cast<unsigned long long>(offset));
            member[DiagTree::kName] = Core::AttributeValue(std::string(memberName));
            const Core::AttributeCompositePtr holder = DiagTree::AddNode(node, DiagTree::kMemberStructure, member);
            std::string element = type;
            if (element.size() >= 3 && element.compare(element.size() - 3, 3, " []") == 0)
                element.erase(element.size() - 3);
            const std::uint64_t elementSize = PayloadStructure(element.c_str(), nullptr).GetSize();
            if (elementSize == 0) continue;
            const std::uint64_t count = memberSize / elementSize;
            for (std::uint64_t i = 0; i < count; ++i) {
                Core::AttributeMap at;
                at[DiagTree::kOffset] = Core::AttributeValue(static_cast<unsigned long long>(i * elementSize));
                Core::AttributeCompositePtr instance = DiagTree::AddNode(holder, DiagTree::kInstance, at);
                DescribeStructure(element.c_str(), bytes + offset + i * elementSize, elementSize, instance);
            }
        } else if (type != "RESERVED" && type != "RESERVED []") {
            Core::AttributeMap member;
            member[DiagTree::kType] = Core::AttributeValue(type);
            member[DiagTree::kSize] = Core::AttributeValue(static_cast<unsigned long long>(memberSize));
            member[DiagTree::kOffset] = Core::AttributeValue(static_cast<unsigned long long>(offset));
            member[DiagTree::kName] = Core::AttributeValue(std::string(memberName));
            member[DiagTree::kValue] = Core::AttributeValue(view.GetMemberValue(memberName));
            DiagTree::AddNode(node, DiagTree::kMember, member);
        }
    }
}

Core::AttributeCompositePtr ReadDeviceDiagnosticInfo::FindMember(Core::AttributeCompositePtr& node,
                                                                 const std::string& name) const {
    Core::AttributeCompositePtr found(new Core::AttributeComposite(std::string(), Core::AttributeValue()));
    if (!node) return found;
    for (auto it = node->ChildrenBegin(); it != node->ChildrenEnd(); ++it) {
        const Core::AttributeMap properties = DiagTree::PropertiesOf(**it);
        auto entry = properties.find(DiagTree::kName);
        if (entry != properties.end() && entry->second.text() == name) return *it;
    }
    return found;
}

void ReadDeviceDiagnosticInfo::DecodeGetPowerMode(BMICDevice& controller, Core::AttributeCompositePtr& parent) const {
    static constexpr const char* kName = "GET_POWER_MODE";
    GetPowerMode command;
    if (!command.Send(controller)) {
        DecodeCommandStatus(command, kName, parent, nullptr);
        return;
    }
    Core::AttributeCompositePtr structure = DiagTree::AddNode(parent, DiagTree::kStructure, named(kName));
    DescribeStructure(kName, command.GetBuffer(), command.GetBufferSize(), structure);
    struct Field {
        const char* member;
        const char* label;
    };
    static constexpr Field kFields[] = {{"dwPowerModeOperational", "Pending Power Mode"},
                                        {"dwPowerModeConfigured", "Current Power Mode"}};
    for (const Field& field : kFields) {
        const Core::AttributeCompositePtr member = FindMember(structure, field.member);
        const std::uint32_t value = wordAt(*member);
        for (const PowerModeBit& bit : kPowerModeBits)
            if (value & (1u << bit.bit)) addBit(member, bit.bit, field.label, bit.value);
    }
}

void ReadDeviceDiagnosticInfo::DecodeSubcomponentVersions(SCSIDevice& sep, Core::AttributeCompositePtr& parent) const {
    static constexpr const char* kName = "SUBCOMPONENT_VERSIONS";
    std::vector<std::uint8_t> configuration(ReadEnclosureConfigurationDiagnosticPage::kPageLength, 0);
    ReadEnclosureConfigurationDiagnosticPage page(configuration.data());
    if (!page.Send(sep)) {
        DecodeCommandStatus(page, kName, parent, nullptr);
        return;
    }
    const Core::AttributeCompositePtr structure = DiagTree::AddNode(parent, DiagTree::kStructure, named(kName));
    auto addMember = [&](const char* name, const std::string& value) {
        Core::AttributeMap member;
        member[DiagTree::kType] = Core::AttributeValue(std::string("BYTE"));
        member[DiagTree::kSize] = Core::AttributeValue(static_cast<unsigned char>(1));
        member[DiagTree::kName] = Core::AttributeValue(std::string(name));
        member[DiagTree::kValue] = Core::AttributeValue(value);
        DiagTree::AddNode(structure, DiagTree::kMember, member);
    };
    addMember("SEP", "(1) " + page.GetProductRevision());

    std::vector<std::uint8_t> descriptors(ReadEnclosureSubcomponentVersions2::kPageLength, 0);
    ReadEnclosureSubcomponentVersions2 versions(descriptors.data());
    if (!versions.Send(sep)) {
        DecodeCommandStatus(versions, kName, parent, nullptr);
        return;
    }
    versions.ParseVersions(configuration.data());
    for (unsigned i = 0; i < ReadEnclosureSubcomponentVersions2::kPositions; ++i)
        if (!versions.GetVersions()[i].empty()) addMember(kComponentNames[i], versions.GetVersions()[i]);
}

void ReadDeviceDiagnosticInfo::DecodeVelarSsdWearGauge(const Core::AttributeSource& drive,
                                                       Core::AttributeCompositePtr& parent) const {
    const Core::AttributeCompositePtr structure =
        DiagTree::AddNode(parent, DiagTree::kStructure, named("VELAR_SSD_WEAR_GAUGE"));
    const bool known = drive.HasAttribute("ATTR_NAME_EXINFO_SUPPORTED");
    const std::string supportedText = drive.GetValueAsString("ATTR_NAME_EXINFO_SUPPORTED");
    const bool supported = known && supportedText.size() > 28 && supportedText.substr(28) == "TRUE";
    const bool tripped = drive.HasAttributeValue("ATTR_NAME_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT",
                                                 "ATTR_VALUE_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT_TRUE");
    for (const WearGaugeRow& row : kWearGaugeRows) {
        if (row.when == When::Supported && !supported) continue;
        if (row.when == When::NoTrip && (!supported || tripped)) continue;
        if (!known && std::strcmp(row.member, "Supported") == 0) {
            DiagTree::AddTextMember(structure, row.member, "FALSE");
            continue;
        }
        if (!drive.HasAttribute(row.attribute)) continue;
        const std::string text = drive.GetValueAsString(row.attribute);
        DiagTree::AddTextMember(structure, row.member, text.size() > row.cut ? text.substr(row.cut) : std::string());
    }
}

void ReadDeviceDiagnosticInfo::DecodeTotalBoardPower(const Core::AttributeSource& controller,
                                                     Core::AttributeCompositePtr& parent) const {
    const Core::AttributeCompositePtr structure =
        DiagTree::AddNode(parent, DiagTree::kStructure, named("TOTAL_BOARD_POWER"));
    if (controller.HasAttribute("ATTR_NAME_POWER_CONSUMPTION"))
        DiagTree::AddTextMember(structure, "PowerConsumption", controller.GetValueAsString("ATTR_NAME_POWER_CONSUMPTION"));
}

} // namespace Operations
