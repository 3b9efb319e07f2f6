#pragma once
// The small conversions of the scripting program: number texts, sizes in
// blocks, array letters, the keyword tables between attribute values and
// script words, cache ratio values, drive locations and descriptions, and
// reading a device attribute as text. Each is a function of its arguments and
// of the device tree it reads; none keeps state.

#include "core/Device.h"
#include "core/OperationReturn.h"
#include "scripting/ScriptError.h"

#include <cstdint>
#include <string>

namespace Scripting {

using DevicePtr = Common::shared_ptr<Core::Device>;

// Number texts (read as C decimal numbers; a text without digits reads as 0).
std::string DecrementNumberText(const std::string& text);
std::string IncrementNumberText(const std::string& text);
std::string IncrementDecimalText(const std::string& text);
std::string HalfNumberText(const std::string& text);
std::string DoubleStripSizeText(const std::string& text);

// Sizes and array numbering.
std::uint64_t SizeInBlocks(const std::string& size, const std::string& sizeBlocks, const std::string& maxFreeBlocks);
bool IsUpperCaseText(const std::string& text);
int ArrayLetterToIndex(const std::string& letters);
int NextArrayNumber(const DevicePtr& controller);
int CountLogicalDriveChildren(const DevicePtr& array);
int ParentLogicalDriveCount(const DevicePtr& device);

// Attribute and reason access.
bool GetDeviceAttribute(const DevicePtr& device, const std::string& name, std::string& value);
bool GetDeviceAttributeDisplay(const DevicePtr& device, const std::string& name, std::string& value);
std::string OperationUnavailableReason(const DevicePtr& device, const std::string& operation);
std::string OperationFailureReason(Core::OperationReturn& result);
bool FileIsReadable(const std::string& fileName);

// Keyword and value tables.
std::string RaidValueToKeyword(std::string& value);
std::string DriveTypeKeyword(const std::string& interfaceValue);
std::string LatencyKeyword(std::string& value);
std::string PowerModeKeyword(std::string& value);
std::string ReadCacheValue(const std::string& text, CError* errors);
std::string CacheRatioValue(const std::string& readPercentage, bool readFirst);
void SplitCacheRatioValue(std::string& value, std::string& first, std::string& second);

// Drive texts.
std::string DriveLocationText(const DevicePtr& drive);
std::string DriveDescription(const DevicePtr& drive);
std::string AssociatedDriveList(const DevicePtr& device, const std::string& association);

} // namespace Scripting
