// The last step of every configuration command before its device operation:
// the parameter list is held against what the operation offers on the device.
// A query ("?") is answered with the parameter's options, symbolic values and
// user units are rewritten into what the operation takes, and a value the
// operation does not offer is refused with the options it does.
//
// Everything is worked out from the capability the operation builds, so an
// operation registered later is answered without change here.

#include "cli/facade/CMFacade.h"

#include "cli/strings/Sizes.h"

#include "core/DeviceFinder.h"

#include "common/Convert.h"
#include "common/Convertible.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

constexpr const char* kType = "ATTR_NAME_TYPE";
constexpr const char* kTypePhysicalDrive = "ATTR_VALUE_TYPE_PHYSICAL_DRIVE";
constexpr const char* kUniqueId = "ATTR_NAME_UNIQUE_ID";
constexpr const char* kAttributeName = "ATTR_NAME_ATTRIBUTE_NAME";
constexpr const char* kInstanceRange = "ATTR_NAME_INSTANCE_RANGE";
constexpr const char* kRangeOpen = "ATTR_VALUE_INSTANCE_RANGE_OPEN";
constexpr const char* kMinimum = "ATTR_NAME_MINIMUM_VALUE";
constexpr const char* kMaximum = "ATTR_NAME_MAXIMUM_VALUE";
constexpr const char* kDefaultValue = "ATTR_NAME_DEFAULT_VALUE";
constexpr const char* kDefaultTrue = "ATTR_VALUE_DEFAULT_VALUE_TRUE";
constexpr const char* kUseableBlocks = "ATTR_NAME_USEABLE_BLOCKS";
constexpr const char* kCacheRatioRead = "ATTR_NAME_CACHE_RATIO_READ_PERCENT";
constexpr const char* kCacheRatio = "ATTR_NAME_CACHE_RATIO";
constexpr const char* kStripeSize = "ATTR_NAME_STRIPE_SIZE";
constexpr const char* kRaid = "ATTR_NAME_RAID";
constexpr const char* kParityGroupCount = "ATTR_NAME_PARITY_GROUP_COUNT";
constexpr const char* kParityInitMethod = "ATTR_NAME_PARITY_INITIALIZATION_METHOD";
constexpr const char* kParityInitRapid = "ATTR_VALUE_PARITY_INITIALIZATION_METHOD_RAPID";
constexpr const char* kParityInitDefault = "ATTR_VALUE_PARITY_INITIALIZATION_METHOD_DEFAULT";
constexpr const char* kAccelerationMode = "ATTR_NAME_ACCELERATION_MODE";
constexpr const char* kAccelerationIndependent = "ATTR_VALUE_ACCELERATION_MODE_INDEPENDENT";
constexpr const char* kPerformanceProfile = "ATTR_NAME_PERFORMANCE_PROFILE";
constexpr const char* kPerformanceProfileCustom = "ATTR_VALUE_PERFORMANCE_PROFILE_CUSTOM";
constexpr const char* kMaxLogicalDrivesReached =
    "ATTR_VALUE_UNAVAILABLE_REASON_MAX_LOGICAL_DRIVE_COUNT_REACHED";

constexpr const char* kAdvancedControllerParameters = "OPERATION_WRITE_MANAGE_ADVANCED_CONTROLLER_PARAMETERS";
constexpr const char* kHealArray = "OPERATION_WRITE_HEAL_ARRAY";
constexpr const char* kModifySsdCaching = "OPERATION_WRITE_MODIFY_SSD_CACHING_PARAMETERS";
constexpr const char* kEraseDrive = "OPERATION_WRITE_ERASE_DRIVE";
constexpr const char* kMoveLogicalDrive = "OPERATION_WRITE_MOVE_LOGICAL_DRIVE";
constexpr const char* kCreateLogicalDrive = "OPERATION_WRITE_CREATE_LOGICAL_DRIVE";

constexpr const char* kNoOptions = "There are no options currently available.";
// 2^32 blocks of 512 bytes: the 2 TB that an MBR partition table addresses.
constexpr const char* kMaxMbrBlocks = "4294967296";

using CapabilityPtr = CMFacade::CapabilityPtr;
using DevicePtr = CMFacade::DevicePtr;

CapabilityPtr firstEntry(const CapabilityPtr& level, const std::string& attributeName) {
    if (!level) return CapabilityPtr();
    Core::CapabilityFinder finder(level);
    finder.AddCriterion(Core::AttributePair(kAttributeName, Core::AttributeValue(attributeName)));
    return finder.FindFirst();
}

bool isOpenRangeOf(const CapabilityPtr& entry, const char* attribute) {
    return entry->HasAttributeValue(kInstanceRange, kRangeOpen) &&
           entry->HasAttributeValue(kAttributeName, attribute);
}

// The parameters of the custom performance profile are the ones offered.
CapabilityPtr customProfileLevel(const CapabilityPtr& level) {
    Core::CapabilityFinder finder(level);
    finder.AddCriterion(Core::AttributePair(kAttributeName, Core::AttributeValue(kPerformanceProfile)));
    Core::CapabilityList entries;
    finder.FindAllInto(entries);
    for (const auto& entry : entries)
        for (auto it = entry->InstancesBegin(); it != entry->InstancesEnd(); ++it)
            if ((*it)->HasAttributeValue(kPerformanceProfile, kPerformanceProfileCustom)) return *it;
    return level;
}

bool allDigits(const std::string& text) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

std::string fixedText(double value) {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%f", value);
    return buffer;
}

double blocksToMB(const std::string& blocks) {
    int unit = SIZE_UNIT_MB;
    return BlockTextToSize(blocks, unit, 0);
}

// Sizes from the device as 32-bit numbers, held at the bounds rather than
// converted out of range.
std::int64_t clampedInt32(double value) {
    if (value != value) return 0;
    if (value >= 2147483647.0) return 2147483647;
    if (value <= -2147483648.0) return -2147483648LL;
    return static_cast<std::int32_t>(value);
}

// A size in MB, or one of the size words, as the block count the operation takes.
std::string resolveSize(const CapabilityPtr& entry, const std::string& value) {
    if (value == "default" || value == "max") return entry->GetValueAsString(kMaximum);
    if (value == "maxmbr") return kMaxMbrBlocks;
    if (value == "min") return entry->GetValueAsString(kMinimum);
    // The option text shows the limits rounded to whole MB; typing them back
    // gives the exact limit, not a rounded block count.
    const double typed = Common::Convertible::toDouble(value);
    if (typed == static_cast<double>(clampedInt32(blocksToMB(entry->GetValueAsString(kMinimum)) + 0.5)))
        return entry->GetValueAsString(kMinimum);
    if (typed == static_cast<double>(clampedInt32(blocksToMB(entry->GetValueAsString(kMaximum)))))
        return entry->GetValueAsString(kMaximum);
    return std::to_string(TextToNumber(value) * 2048);
}

// A cache ratio ("read/write", "max" or "default") as the read percentage the
// operation takes; false when a part is empty or not all digits.
bool resolveCacheRatio(const CapabilityPtr& entry, std::string& value) {
    if (value == "max") {
        value = entry->GetValueAsString(kMaximum);
        return true;
    }
    if (value == "default") {
        std::string read = "0";
        for (auto it = entry->InstancesBegin(); it != entry->InstancesEnd(); ++it) {
            if ((*it)->HasAttributeValue(kDefaultValue, kDefaultTrue)) {
                read = (*it)->GetValueAsString(kCacheRatioRead);
                break;
            }
        }
        value = fixedText(Common::Convertible::toDouble(read));
        return true;
    }
    const std::size_t slash = value.find('/');
    const std::string readPart = value.substr(0, slash);
    const std::string writePart = slash == std::string::npos ? value : value.substr(slash + 1);
    if (!allDigits(readPart) || !allDigits(writePart)) return false;
    const double read = Common::Convertible::toDouble(readPart);
    const std::string minimum = entry->GetValueAsString(kMinimum);
    const std::string maximum = entry->GetValueAsString(kMaximum);
    if (read == std::trunc(Common::Convertible::toDouble(minimum)))
        value = minimum;
    else if (read == std::trunc(Common::Convertible::toDouble(maximum)))
        value = maximum;
    else
        value = fixedText(read);
    return true;
}

// The refusal of a replacement drive: the drive named by its location when it
// is one of the controller's, then the drives that the options offer (listed
// there by unique id) by name.
std::string replacementDriveMessage(const CMFacade& facade, const DevicePtr& device, const std::string& value,
                                    const std::string& translated, const std::string& options) {
    const std::string invalid = facade.GetDriveLocationByUniqueId(facade.GetController(device), value);
    std::string message = "Syntax Error.";
    if (translated == "?") message.clear();
    if (!invalid.empty()) message = "Invalid drive(s) specified: " + invalid;
    message += "\nAvailable options are:";

    CMFacade::DeviceList drives;
    Core::DeviceFinder finder(device->HasParent() ? device->GetParent() : device);
    finder.AddCriterion(Core::AttributePair(kType, Core::AttributeValue(kTypePhysicalDrive)));
    finder.FindAll(drives, Core::DeviceFinder::DOWN);

    const char* const separators = " \n\r\t";
    std::size_t start = 0;
    while (start <= options.size()) {
        std::size_t end = options.find(' ', start);
        if (end == std::string::npos) end = options.size();
        std::string piece = options.substr(start, end - start);
        start = end + 1;
        if (piece.empty()) continue;
        piece = Common::toUpper(piece);
        const std::size_t cut = piece.find_first_of(separators);
        if (cut != std::string::npos && cut != 0) piece.erase(cut);
        const std::size_t last = piece.find_last_not_of(separators);
        piece.erase(last == std::string::npos ? 0 : last + 1);
        for (const auto& drive : drives) {
            if (drive->GetValueAsString(kUniqueId) == piece) {
                message += "\n   " + facade.GetPhysicalDriveName(drive, 0, true);
                break;
            }
        }
    }
    return message;
}

} // namespace

bool CMFacade::HandleParameterQueries(DevicePtr device, const std::string& operationName,
                                      ParameterList& parameters) {
    int queries = 0;
    for (std::uint64_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].second == "?") ++queries;
    if (queries >= 2) {
        m_printer.PrintError("Only one query can be issued at a time.", std::string(), 1);
        return false;
    }

    if (!device->HasOperation(operationName)) {
        if (device->HasUnavailableOperation(operationName)) {
            if (GetOperationUnavailableReason(device, operationName) == kMaxLogicalDrivesReached)
                m_printer.PrintError(
                    "This operation cannot be completed because the maximum number of logical "
                    "drives supported on this controller has been reached.",
                    std::string(), 1);
            else
                m_printer.PrintNotSupported(device, operationName);
        } else {
            m_printer.PrintError(
                "This operation is not supported with the current configuration. Use the \"show\" "
                "command on devices to show additional details about the configuration.",
                std::string(), 1);
        }
        return false;
    }

    OperationPtr operation = device->GetOperation(operationName);
    CapabilityPtr current = operation->BuildCapability(device);
    CapabilityPtr fallback;
    std::string raidText;
    std::string parityGroupText = "1";
    bool result = true;

    for (std::uint64_t i = 0; i < parameters.size(); ++i) {
        if (CError::m_nErrorCode != 0 || !result) break;
        const std::string name = parameters[i].first;
        const std::string value = parameters[i].second;
        const std::string translated = ToAttributeValue(name, value);

        if (operationName == kAdvancedControllerParameters) current = customProfileLevel(current);

        CapabilityPtr entry = firstEntry(current, name);
        if (!entry && fallback) entry = firstEntry(fallback, name);
        CapabilityPtr selected = ResolveRangeValue(entry, name, translated);
        std::string options = GetOptionsText(entry, name, device, raidText, parityGroupText, false);
        // A strip size the keyword table does not know is refused whatever the
        // capability offers.
        const bool acceptable =
            !(name == kStripeSize && translated == value && value != "current" && value != "default");
        const bool markRatio = name == kCacheRatioRead && device->HasAttribute(kCacheRatio) &&
                               options.find(kNoOptions) == std::string::npos;

        if (value == "?" && operationName != kHealArray) {
            if (name == kCacheRatioRead) {
                if (markRatio) MarkCurrentCacheRatio(options, device);
            } else if (operationName == kEraseDrive) {
                options = GetPhysicalDriveName(device, 0, true) + " " + options;
            }
            m_printer.PrintLine(options, 0);
            result = false;
            continue;
        }

        if (acceptable && selected) {
            fallback = current;
            current = selected;
            if (isOpenRangeOf(entry, kUseableBlocks)) {
                parameters[i].second = resolveSize(entry, value);
            } else if (isOpenRangeOf(entry, kCacheRatioRead)) {
                if (!resolveCacheRatio(entry, parameters[i].second)) {
                    m_printer.PrintError("Invalid cache ratio.", std::string(), 1);
                    result = false;
                }
            } else {
                parameters[i].second = selected->GetValueAsString(name);
                if (name == kRaid)
                    raidText = parameters[i].second;
                else if (name == kParityGroupCount)
                    parityGroupText = parameters[i].second;
                // These operations' parameters do not nest.
                if (operationName == kHealArray || operationName == kModifySsdCaching) current = fallback;
            }
            continue;
        }

        if (value == "default") continue;
        if (name == kUniqueId && operationName == kMoveLogicalDrive) continue;
        if (name == kParityInitMethod) {
            if (value != kParityInitRapid && value != kParityInitDefault) {
                m_printer.PrintError("Invalid parameters. parityinitializationmethod \n" + options,
                                     std::string(), 1);
                result = false;
            }
            continue;
        }
        if (name == kUniqueId && operationName == kHealArray) {
            const std::string message = replacementDriveMessage(*this, device, value, translated, options);
            if (value == "?")
                m_printer.PrintLine(message, 0);
            else
                m_printer.PrintError(message, std::string(), 1);
            result = false;
            continue;
        }
        if (name == kAccelerationMode && operationName == kCreateLogicalDrive &&
            translated == kAccelerationIndependent)
            continue;

        const std::string message = FormatInvalidOptionMessage(device, name, value);
        if (markRatio) MarkCurrentCacheRatio(options, device);
        if (operationName == kEraseDrive)
            m_printer.PrintLine(message + options, 0);
        else
            m_printer.PrintError(message, options, 1);
        result = false;
    }
    return result;
}
