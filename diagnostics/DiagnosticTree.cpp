#include "diagnostics/DiagnosticTree.h"

#include "diagnostics/DiagnosticNames.h"
#include "diagnostics/ValueProxies.h"

#include "commands/BmicCommand.h"
#include "common/Convertible.h"
#include "core/DeviceFinder.h"
#include "core/KeelMod.h"
#include "schema/OwningDevice.h"

#include <cstring>

namespace {

constexpr const char* kUniqueId = Interface::KeelMod::Device::ATTR_NAME_UNIQUE_ID;
constexpr const char* kTypeName = Interface::KeelMod::Device::ATTR_NAME_TYPE;
constexpr const char* kDeviceNumber = "ATTR_NAME_DEVICE_NUMBER";
constexpr const char* kDriveNumber = "ATTR_NAME_DRIVE_NUMBER";
constexpr const char* kLogicalDriveType = "ATTR_VALUE_TYPE_LOGICAL_DRIVE";
constexpr const char* kArrayControllerType = "ATTR_VALUE_TYPE_ARRAY_CONTROLLER";
constexpr const char* kDrivesPerPort = "ATTR_NAME_DRIVES_PER_PORT";

void addError(const Core::AttributeCompositePtr& structure, const char* type, const char* name,
              const std::string& value) {
    Core::AttributeMap entry;
    entry[DiagTree::kType] = Core::AttributeValue(std::string(type));
    entry[DiagTree::kName] = Core::AttributeValue(std::string(name));
    entry[DiagTree::kValue] = Core::AttributeValue(value);
    DiagTree::AddNode(structure, DiagTree::kError, entry);
}

} // namespace

Core::AttributeMap MakeUniqueIdKey(const Core::AttributeSource& device) {
    Core::AttributeMap key;
    key[kUniqueId] = Core::AttributeValue(device.GetValueAsString(kUniqueId));
    return key;
}

Core::AttributeMap MakeLogicalDriveKey(const std::uint16_t& driveNumber) {
    Core::AttributeMap key;
    key[kTypeName] = Core::AttributeValue(std::string(kLogicalDriveType));
    key[kDriveNumber] = Core::AttributeValue(driveNumber);
    return key;
}

Core::AttributeMap MakeDeviceNumberKey(const std::uint16_t& deviceNumber) {
    Core::AttributeMap key;
    key[kDeviceNumber] = Core::AttributeValue(deviceNumber);
    return key;
}

std::uint16_t DriveIndexToDeviceNumber(const std::uint16_t& index, const Core::DevicePtr& device) {
    const Core::DevicePtr owner = device ? FindOwningController(device) : Core::DevicePtr();
    if (!owner) return index;
    Core::DeviceFinder finder(owner);
    finder.AddCriterion(Core::AttributePair(kTypeName, Core::AttributeValue(kArrayControllerType)));
    const Core::DevicePtr controller = finder.Find(Core::DeviceFinder::DOWN);
    if (!controller || !controller->HasAttribute(kDrivesPerPort)) return index;
    const std::uint16_t perPort = Common::Convertible::toUInt16(controller->GetValueAsString(kDrivesPerPort));
    return static_cast<std::uint16_t>(index % 7 + (index / 7) * perPort);
}

Core::AttributeMap MakeDriveIndexKey(const std::uint16_t& index, const Core::DevicePtr& device) {
    return MakeDeviceNumberKey(DriveIndexToDeviceNumber(index, device));
}

namespace DiagTree {

Core::AttributeCompositePtr AddNode(const Core::AttributeCompositePtr& parent, const char* kind,
                                    const Core::AttributeMap& properties) {
    Core::AttributeCompositePtr node(new Core::AttributeComposite(kind, Core::AttributeValue(properties)));
    if (parent) parent->OnAttributeCompositeAdded(node);
    return node;
}

Core::AttributeMap PropertiesOf(const Core::AttributeComposite& node) {
    if (const auto* map = node.second.value().valuePtr<Core::AttributeMap>()) return *map;
    return Core::AttributeMap();
}

void SetProperties(Core::AttributeComposite& node, const Core::AttributeMap& properties) {
    node.second = Core::AttributeValue(properties);
}

void AddTextMember(const Core::AttributeCompositePtr& structure, const char* name, const std::string& text) {
    Core::AttributeMap member;
    member[kType] = Core::AttributeValue(std::string("char []"));
    member[kSize] = Core::AttributeValue(static_cast<unsigned long long>(text.size()));
    member[kName] = Core::AttributeValue(std::string(name));
    member[kValue] = Core::AttributeValue(text);
    AddNode(structure, kMember, member);
}

} // namespace DiagTree

void DecodeCommandStatus(const SCSIStatus& command, const char* structureName,
                         const Core::AttributeCompositePtr& parent, const char* variation) {
    Core::AttributeMap properties;
    properties[DiagTree::kName] = Core::AttributeValue(std::string(structureName ? structureName : ""));
    if (variation != nullptr)
        properties[Interface::DiagnosticMod::AttributeComposite::ATTR_NAME_VARIATION] =
            Core::AttributeValue(std::string(variation));
    const Core::AttributeCompositePtr structure = DiagTree::AddNode(parent, DiagTree::kStructure, properties);

    const std::int32_t lowLevel = command.GetLowLevelStatus();
    if (lowLevel != 0) {
        addError(structure, "INT32", "i32LowLevelStatus", FormatInt32Hex(lowLevel));
        return;
    }
    addError(structure, "WORD", "wCommandStatus", FormatWordHex(command.GetCommandStatus()));
    addError(structure, "BYTE", "bScsiStatus", FormatByteHex(command.GetScsiStatus()));
    addError(structure, "BYTE", "bSenseKey", FormatByteHex(command.GetSenseKey()));
    addError(structure, "BYTE", "bASC", FormatByteHex(command.GetASC()));
    addError(structure, "BYTE", "bASCQ", FormatByteHex(command.GetASCQ()));
}

std::string& FormatWordArrayHex(std::string& text, const void* data, std::uint64_t size) {
    NumberTypeProxy<unsigned short, true>().Format(static_cast<const unsigned char*>(data), size, text);
    return text;
}

std::string& FormatDWordArrayHex(std::string& text, const void* data, std::uint64_t size) {
    NumberTypeProxy<unsigned int, true>().Format(static_cast<const unsigned char*>(data), size, text);
    return text;
}

std::string& FormatQWordArrayHex(std::string& text, const void* data, std::uint64_t size) {
    NumberTypeProxy<unsigned long long, true>().Format(static_cast<const unsigned char*>(data), size, text);
    return text;
}

std::string FormatInt32ArrayHex(const std::int32_t* values, const std::uint64_t& byteLength) {
    std::string text;
    NumberTypeProxy<int, true>().Format(reinterpret_cast<const unsigned char*>(values), byteLength, text);
    return text;
}

std::string FormatInt32Hex(const std::int32_t& value) { return FormatInt32ArrayHex(&value, 4); }

std::string FormatWordHex(const std::uint16_t& value) {
    std::string text;
    return FormatWordArrayHex(text, &value, 2);
}
