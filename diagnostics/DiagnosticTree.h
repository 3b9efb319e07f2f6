#pragma once
// The building blocks of the diagnostic result tree: the device references
// (key builders), node helpers, the status entries of a failed read and the
// hexadecimal forms the decoders use outside the payload dictionary.

#include "commands/SCSIStatus.h"
#include "core/AttributeComposite.h"
#include "core/Device.h"

#include <cstdint>
#include <string>

// Device references: attribute maps by which a consumer finds a device.
Core::AttributeMap MakeUniqueIdKey(const Core::AttributeSource& device);
Core::AttributeMap MakeLogicalDriveKey(const std::uint16_t& driveNumber);
Core::AttributeMap MakeDeviceNumberKey(const std::uint16_t& deviceNumber);
// Some structures count drives in groups of 7 per port; the controller counts
// them with its own drives per port.
std::uint16_t DriveIndexToDeviceNumber(const std::uint16_t& index, const Core::DevicePtr& device);
Core::AttributeMap MakeDriveIndexKey(const std::uint16_t& index, const Core::DevicePtr& device);

namespace DiagTree {
// A new node of the given kind with the given properties, appended to parent.
Core::AttributeCompositePtr AddNode(const Core::AttributeCompositePtr& parent, const char* kind,
                                    const Core::AttributeMap& properties);
// The node's properties; an empty map when its value holds none.
Core::AttributeMap PropertiesOf(const Core::AttributeComposite& node);
void SetProperties(Core::AttributeComposite& node, const Core::AttributeMap& properties);
// A member assembled from text: type "char []", its length as size, no offset.
void AddTextMember(const Core::AttributeCompositePtr& structure, const char* name, const std::string& text);
} // namespace DiagTree

// Stands a structure node with the status entries of the failed command in
// place of the structure. variation may be null.
void DecodeCommandStatus(const SCSIStatus& command, const char* structureName,
                         const Core::AttributeCompositePtr& parent, const char* variation);

// Hexadecimal forms: "0x" and 2, 4, 8 or 16 upper-case digits per element,
// most significant first, blank separated; a trailing partial element is left out.
std::string& FormatWordArrayHex(std::string& text, const void* data, std::uint64_t size);
std::string& FormatDWordArrayHex(std::string& text, const void* data, std::uint64_t size);
std::string& FormatQWordArrayHex(std::string& text, const void* data, std::uint64_t size);
std::string FormatInt32ArrayHex(const std::int32_t* values, const std::uint64_t& byteLength);
std::string FormatInt32Hex(const std::int32_t& value);
std::string FormatWordHex(const std::uint16_t& value);
