// The text that lists what an operation argument accepts, for the answer to a
// query ("?") and the detail of a refused value. A few argument families have
// wording of their own; every other argument lists its offered values, one a
// line, with the current and the default value marked.

#include "cli/facade/CMFacade.h"

#include "cli/strings/AttributeFormat.h"
#include "cli/strings/Sizes.h"
#include "cli/strings/StringMapper.h"

#include "core/DeviceFinder.h"

#include "common/Convert.h"
#include "common/Convertible.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

namespace {

constexpr const char* kType = "ATTR_NAME_TYPE";
constexpr const char* kTypeArray = "ATTR_VALUE_TYPE_ARRAY";
constexpr const char* kTypeLogicalDrive = "ATTR_VALUE_TYPE_LOGICAL_DRIVE";
constexpr const char* kTypePhysicalDrive = "ATTR_VALUE_TYPE_PHYSICAL_DRIVE";
constexpr const char* kAttributeName = "ATTR_NAME_ATTRIBUTE_NAME";
constexpr const char* kInstanceRange = "ATTR_NAME_INSTANCE_RANGE";
constexpr const char* kRangeOpen = "ATTR_VALUE_INSTANCE_RANGE_OPEN";
constexpr const char* kMinimum = "ATTR_NAME_MINIMUM_VALUE";
constexpr const char* kMaximum = "ATTR_NAME_MAXIMUM_VALUE";
constexpr const char* kIncrement = "ATTR_NAME_CACHE_RATIO_INCREMENT";
constexpr const char* kCurrentValue = "ATTR_NAME_CURRENT_VALUE";
constexpr const char* kCurrentTrue = "ATTR_VALUE_CURRENT_VALUE_TRUE";
constexpr const char* kDefaultValue = "ATTR_NAME_DEFAULT_VALUE";
constexpr const char* kDefaultTrue = "ATTR_VALUE_DEFAULT_VALUE_TRUE";
constexpr const char* kUseableBlocks = "ATTR_NAME_USEABLE_BLOCKS";
constexpr const char* kCacheRatioRead = "ATTR_NAME_CACHE_RATIO_READ_PERCENT";
constexpr const char* kPostPromptTimeout = "ATTR_NAME_POST_PROMPT_TIMEOUT";
constexpr const char* kSurfaceDelay = "ATTR_NAME_SURFACE_ANALYSIS_DELAY";
constexpr const char* kSurfaceDelayExtended = "ATTR_NAME_SURFACE_ANALYSIS_DELAY_EXTENDED";
constexpr const char* kSurfaceScanMode = "surfacescanmode";
constexpr const char* kBootPrecedence = "ATTR_NAME_BOOT_VOLUME_PRECEDENCE";
constexpr const char* kBootPrimary = "ATTR_VALUE_BOOT_VOLUME_PRECEDENCE_PRIMARY";
constexpr const char* kBootSecondary = "ATTR_VALUE_BOOT_VOLUME_PRECEDENCE_SECONDARY";
constexpr const char* kBootPrimaryId = "ATTR_NAME_BOOT_VOLUME_PRIMARY";
constexpr const char* kBootSecondaryId = "ATTR_NAME_BOOT_VOLUME_SECONDARY";
constexpr const char* kVolumeUniqueIdentifier = "ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER";
constexpr const char* kDriveUniqueId = "ATTR_NAME_DRIVE_UNIQUE_ID";
constexpr const char* kNoBootVolume = "00000000000000000000000000000000";
constexpr const char* kCacheFlag = "ATTR_NAME_CACHE_FLAG";
constexpr const char* kCacheFlagFlush = "ATTR_VALUE_CACHE_FLAG_FLUSH";
constexpr const char* kCacheFlagDisable = "ATTR_VALUE_CACHE_FLAG_DISABLE";
constexpr const char* kVolatileKey = "ATTR_NAME_VOLATILE_KEY";
constexpr const char* kVolatileKeyTrue = "ATTR_VALUE_VOLATILE_KEY_TRUE";
constexpr const char* kVolatileKeyFalse = "ATTR_VALUE_VOLATILE_KEY_FALSE";
constexpr const char* kDriveOptionsOperation = "OPERATION_WRITE_SET_ENCRYPTION_DRIVE_OPTIONS";
constexpr const char* kPasswordEnabled = "ATTR_NAME_ENCRYPTION_CONTROLLER_PASSWORD_ENABLED";
constexpr const char* kPasswordEnabledTrue = "ATTR_VALUE_ENCRYPTION_CONTROLLER_PASSWORD_ENABLED_TRUE";
constexpr const char* kPasswordEnabledFalse = "ATTR_VALUE_ENCRYPTION_CONTROLLER_PASSWORD_ENABLED_FALSE";
constexpr const char* kPasswordSkipOperation = "OPERATION_WRITE_SET_ENCRYPTION_CONTROLLER_PASSWORD_SKIP";
constexpr const char* kStripeSize = "ATTR_NAME_STRIPE_SIZE";
constexpr const char* kShrinkType = "ATTR_NAME_SHRINK_TYPE";
constexpr const char* kShrinkRemoveParityGroups = "ATTR_VALUE_SHRINK_TYPE_REMOVE_PARITY_GROUPS";
constexpr const char* kShrinkOriginal = "ATTR_VALUE_SHRINK_TYPE_ORIGINAL";

constexpr const char* kLine = "\n   ";
constexpr const char* kNoOptions = "There are no options currently available.";

using CapabilityPtr = CMFacade::CapabilityPtr;
using DevicePtr = CMFacade::DevicePtr;

bool isOpenRangeOf(const CapabilityPtr& entry, const char* attribute) {
    return entry->HasAttributeValue(kInstanceRange, kRangeOpen) &&
           entry->HasAttributeValue(kAttributeName, attribute);
}

bool isArgument(const CapabilityPtr& entry, const char* attribute) {
    return entry->HasAttributeValue(kAttributeName, attribute);
}

bool isCurrent(const CapabilityPtr& instance) {
    return instance->HasAttributeValue(kCurrentValue, kCurrentTrue);
}
bool isDefault(const CapabilityPtr& instance) {
    return instance->HasAttributeValue(kDefaultValue, kDefaultTrue);
}

// A size in MB as the 32-bit number the option lines print. Sizes come from
// the device, so one that does not fit (or is no number) is held at the
// nearest bound instead of being converted out of range.
std::int32_t toInt32(double value) {
    if (std::isnan(value)) return 0;
    if (value >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    if (value <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

double blocksToMB(const std::string& blocks) {
    int unit = SIZE_UNIT_MB;
    return BlockTextToSize(blocks, unit, 0);
}

std::string numberText(std::int32_t value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%d", static_cast<int>(value));
    return buffer;
}

// The values of the attribute on the first instances marked current and
// default; empty when no instance is so marked.
void currentAndDefault(const CapabilityPtr& entry, const std::string& attribute, std::string& current,
                       std::string& fallback) {
    bool haveCurrent = false;
    bool haveDefault = false;
    for (auto it = entry->InstancesBegin(); it != entry->InstancesEnd() && !(haveCurrent && haveDefault);
         ++it) {
        if (!haveCurrent && isCurrent(*it)) {
            current = (*it)->GetValueAsString(attribute);
            haveCurrent = true;
        }
        if (!haveDefault && isDefault(*it)) {
            fallback = (*it)->GetValueAsString(attribute);
            haveDefault = true;
        }
    }
}

std::string sizeLines(const CapabilityPtr& entry) {
    const std::string maximum = entry->GetValueAsString(kMaximum);
    const std::int32_t minMB = toInt32(blocksToMB(entry->GetValueAsString(kMinimum)) + 0.5);
    const std::int32_t maxMB = toInt32(blocksToMB(maximum));
    std::string lines = kLine + ("Max: " + numberText(maxMB) + " (Units in MB)");
    lines += kLine + ("Min: " + numberText(minMB) + " (Units in MB)");
    // Above 2^32 - 1 blocks a volume outgrows what an MBR partition table addresses.
    if (Common::Convertible::toUInt64(maximum) > 4294967295ull)
        lines += kLine + std::string("MaxMBR: Max. for MBR Partition Table (2097152 MB = 2 TB)");
    return lines;
}

std::string cacheRatioLines(const CapabilityPtr& entry) {
    const std::string minimum = entry->GetValueAsString(kMinimum);
    const std::string maximum = entry->GetValueAsString(kMaximum);
    std::string lines = kLine + (minimum + "% read / " + maximum + "% write");
    lines += kLine + std::string(".");
    lines += kLine + std::string(".");
    lines += kLine + (maximum + "% read / " + minimum + "% write");
    lines +=
        "\n" + (kLine + ("Values must be in increments of " + entry->GetValueAsString(kIncrement) + "%"));
    return lines;
}

std::string surfaceDelayLine(const CapabilityPtr& entry, const std::string& attribute) {
    std::string current, fallback;
    currentAndDefault(entry, attribute, current, fallback);
    return kLine +
           (entry->GetValueAsString(kMinimum) + " = disabled | [1.." + entry->GetValueAsString(kMaximum) +
            "] secs (current: " + current + ", default: " + fallback + ")\n");
}

std::string surfaceModeLines(const CapabilityPtr& entry) {
    const bool extended = isArgument(entry, kSurfaceDelayExtended);
    std::string current, fallback;
    currentAndDefault(entry, extended ? kSurfaceDelayExtended : kSurfaceDelay, current, fallback);
    const bool currentOff = current == "0";
    const bool currentHigh = current == "1";
    const bool defaultOff = fallback == "0";
    const bool defaultHigh = fallback == "1";
    // The extended delay counts tenths of a second.
    auto inSeconds = [](const std::string& delay) {
        std::uint32_t tenths = 0;
        Common::Convertible::parseUInt32(tenths, delay);
        return std::to_string(tenths / 10);
    };
    if (extended) {
        if (current != "1") current = inSeconds(current);
        if (fallback != "1") fallback = inSeconds(fallback);
    }
    std::string lines = kLine + std::string("disable");
    if (currentOff) lines += " (current)";
    if (defaultOff) lines += " (default)";
    lines += kLine + std::string("high");
    if (currentHigh) lines += " (current)";
    if (defaultHigh) lines += " (default)";
    lines += kLine + std::string("idle");
    if (!currentOff && !currentHigh) lines += " (current, with surfacescandelay=" + current + ")";
    if (!defaultOff && !defaultHigh) lines += " (default, with surfacescandelay=" + fallback + ")";
    return lines;
}

DevicePtr findBelow(const DevicePtr& start, const char* type, const char* attribute,
                    const std::string& value) {
    Core::DeviceFinder finder(start);
    finder.AddCriterion(Core::AttributePair(kType, Core::AttributeValue(type)));
    finder.AddCriterion(Core::AttributePair(attribute, Core::AttributeValue(value)));
    return finder.Find(Core::DeviceFinder::DOWN);
}

std::string bootVolumeLines(const CMFacade& facade, const CapabilityPtr& entry, const DevicePtr& device) {
    // Without a device no boot volume is known, and none is named.
    DevicePtr controller = device ? facade.GetController(device) : DevicePtr();
    // A volume is named as a logical drive, else as the physical drive that
    // carries that id, else not at all.
    auto nameOf = [&](const std::string& id) {
        if (!controller) return std::string();
        if (DevicePtr volume = findBelow(controller, kTypeLogicalDrive, kVolumeUniqueIdentifier, id))
            return facade.GetLogicalDriveName(volume, 0);
        if (DevicePtr drive = findBelow(controller, kTypePhysicalDrive, kDriveUniqueId, id))
            return facade.GetPhysicalDriveName(drive, 0, true);
        return std::string();
    };
    CapabilityPtr primary, secondary;
    std::string primaryId, secondaryId, primaryName, secondaryName;
    for (auto it = entry->InstancesBegin(); it != entry->InstancesEnd() && !(primary && secondary); ++it) {
        if ((*it)->HasAttributeValue(kBootPrecedence, kBootPrimary)) {
            primary = *it;
            primaryId = controller ? controller->GetValueAsString(kBootPrimaryId) : kNoBootVolume;
            primaryName = nameOf(primaryId);
        } else if ((*it)->HasAttributeValue(kBootPrecedence, kBootSecondary)) {
            secondary = *it;
            secondaryId = controller ? controller->GetValueAsString(kBootSecondaryId) : kNoBootVolume;
            secondaryName = nameOf(secondaryId);
        }
    }
    std::string lines;
    auto line = [&](const CapabilityPtr& instance, const std::string& id, const std::string& name) {
        if (!instance) return;
        lines += kLine + facade.ToCommandLineWord(instance->GetValueAsString(kBootPrecedence));
        if (id != kNoBootVolume) lines += " (current drive: " + name + ")";
    };
    line(primary, primaryId, primaryName);
    line(secondary, secondaryId, secondaryName);
    return lines + kLine + "none";
}

std::string switchLines(const CMFacade& facade, const CapabilityPtr& entry, const DevicePtr& device,
                        const std::string& operationName, const std::string& attribute,
                        const std::string& trueValue, const std::string& falseValue) {
    // A device that does not offer the operation, or no device at all,
    // supports neither value.
    CMFacade::OperationPtr operation =
        device ? device->GetOperation(operationName) : CMFacade::OperationPtr();
    auto supports = [&](const std::string& value) {
        return operation && facade.IsParameterSupported(device, operation, attribute, value);
    };
    auto word = [&](const std::string& value) {
        CapabilityPtr instance = facade.ResolveRangeValue(entry, attribute, value);
        return facade.ToCommandLineWord(instance ? instance->GetValueAsString(attribute) : value);
    };
    const bool supportsTrue = supports(trueValue);
    const bool supportsFalse = supports(falseValue);
    std::string lines;
    if (supportsTrue) lines += kLine + word(trueValue);
    if (supportsFalse) lines += kLine + word(falseValue);
    return lines;
}

std::string valueLines(const CMFacade& facade, const CapabilityPtr& entry, const std::string& attributeName,
                       const DevicePtr& device, const std::string& raidText,
                       const std::string& parityGroupText, bool driveLocations) {
    const bool stripLines = attributeName == kStripeSize && !raidText.empty() && device &&
                            (facade.IsType(device, kTypeArray) || facade.IsType(device, kTypeLogicalDrive));
    bool firstStrip = true;
    std::string lines;
    for (auto it = entry->InstancesBegin(); it != entry->InstancesEnd(); ++it) {
        lines += kLine;
        const CapabilityPtr& instance = *it;
        if (!instance->HasAttribute(attributeName)) continue;
        const std::string value = instance->GetValueAsString(attributeName);
        std::string text = FormatAttributeValue(attributeName, value, std::string());
        if (driveLocations)
            text = device ? facade.GetDriveLocationByUniqueId(facade.GetController(device), text)
                          : std::string();
        text = Common::toLower(text);

        if (stripLines) {
            const std::uint64_t strip = Common::Convertible::toUInt64(value);
            const std::uint64_t drives =
                static_cast<std::uint64_t>(facade.CountDataDrives(facade.GetArray(device)));
            std::uint64_t blocks = drives * strip;
            const std::string full = facade.CalculateFullStripeSize(
                raidText, blocks, strip, drives, Common::Convertible::toInt32(parityGroupText));
            text += " / ";
            if (firstStrip) text += "Full Stripe Size: ";
            firstStrip = false;
            text += full + " kb";
        }
        if (attributeName == kShrinkType) {
            std::string word;
            if (text == Common::toLower(GetDisplayText(kShrinkRemoveParityGroups)))
                word = "yes";
            else if (text == Common::toLower(GetDisplayText(kShrinkOriginal)))
                word = "no";
            text = word + " (" + text + ")";
        }
        if (text == "disabled")
            text = "disable";
        else if (text == "enabled")
            text = "enable";

        lines += text;
        if (isCurrent(instance)) lines += " (current value)";
        if (isDefault(instance)) lines += " (default value)";
    }
    return lines;
}

} // namespace

std::string CMFacade::GetOptionsText(CapabilityPtr entry, const std::string& attributeName, DevicePtr device,
                                     const std::string& raidText, const std::string& parityGroupText,
                                     bool driveLocations) const {
    if (!entry) return std::string(kLine) + kNoOptions + "\n";

    std::string text = "\nAvailable options are:";
    if (isOpenRangeOf(entry, kUseableBlocks)) {
        text += sizeLines(entry);
    } else if (isOpenRangeOf(entry, kCacheRatioRead)) {
        text += cacheRatioLines(entry);
    } else if (isOpenRangeOf(entry, kPostPromptTimeout)) {
        text += kLine + ("Max: " + entry->GetValueAsString(kMaximum));
        text += kLine + ("Min: " + entry->GetValueAsString(kMinimum));
    } else if (isArgument(entry, kSurfaceDelay)) {
        text += surfaceDelayLine(entry, attributeName);
    } else if (attributeName == kSurfaceScanMode) {
        text += surfaceModeLines(entry);
    } else if (isArgument(entry, kBootPrecedence)) {
        text += bootVolumeLines(*this, entry, device);
    } else if (isArgument(entry, kCacheFlag)) {
        CapabilityPtr flush, disable;
        for (auto it = entry->InstancesBegin(); it != entry->InstancesEnd() && !(flush && disable); ++it) {
            if (!flush && (*it)->HasAttributeValue(kCacheFlag, kCacheFlagFlush)) flush = *it;
            if (!disable && (*it)->HasAttributeValue(kCacheFlag, kCacheFlagDisable)) disable = *it;
        }
        if (flush) text += kLine + ToCommandLineWord(kCacheFlagFlush);
        if (disable) text += kLine + ToCommandLineWord(kCacheFlagDisable);
    } else if (isArgument(entry, kVolatileKey)) {
        text += switchLines(*this, entry, device, kDriveOptionsOperation, kVolatileKey, kVolatileKeyTrue,
                            kVolatileKeyFalse);
    } else if (!isArgument(entry, kPasswordEnabled)) {
        text += valueLines(*this, entry, attributeName, device, raidText, parityGroupText, driveLocations);
    } else {
        text += switchLines(*this, entry, device, kPasswordSkipOperation, attributeName, kPasswordEnabledTrue,
                            kPasswordEnabledFalse);
    }
    return text + "\n";
}

std::string CMFacade::GetArgumentOptionsText(DevicePtr device, OperationPtr operation,
                                             const std::string& attributeName) const {
    CapabilityPtr entry;
    if (operation) {
        CapabilityPtr capability = operation->BuildCapability(device);
        Core::CapabilityFinder finder(capability);
        finder.AddCriterion(Core::AttributePair(kAttributeName, Core::AttributeValue(attributeName)));
        entry = finder.FindFirst();
    }
    return GetOptionsText(entry, attributeName, DevicePtr(), std::string(), std::string(), false);
}
