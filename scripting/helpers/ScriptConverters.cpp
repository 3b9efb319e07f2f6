#include "scripting/helpers/ScriptConverters.h"

#include "cli/strings/AttributeFormat.h"
#include "cli/strings/Sizes.h"
#include "common/Convert.h"
#include "common/InputStream.h"

#include <cstdlib>
#include <string_view>

namespace Scripting {
namespace {

// The attribute names and values read here; each constant's text is its own name.
constexpr const char* kType = "ATTR_NAME_TYPE";
constexpr const char* kTypeArray = "ATTR_VALUE_TYPE_ARRAY";
constexpr const char* kTypeLogicalDrive = "ATTR_VALUE_TYPE_LOGICAL_DRIVE";
constexpr std::string_view kRaidPrefix = "ATTR_VALUE_RAID_";
constexpr std::string_view kCacheRatioPrefix = "ATTR_VALUE_CACHE_RATIO_";

long readLong(const std::string& text) { return std::strtol(text.c_str(), nullptr, 10); }

// Reads as the C library does, and keeps the result in 32 bits as "%d" shows it.
int readInt(const std::string& text) { return static_cast<int>(readLong(text)); }

std::string decimal(long long value) { return std::to_string(static_cast<int>(value)); }

struct KeywordRow {
    std::string_view value;
    std::string_view keyword;
};

std::string lookUp(const KeywordRow* rows, std::size_t count, const std::string& value, const char* otherwise) {
    for (std::size_t i = 0; i < count; ++i)
        if (rows[i].value == value) return std::string(rows[i].keyword);
    return otherwise;
}

constexpr KeywordRow kDriveTypes[] = {
    {"ATTR_VALUE_INTERFACE_PARALLEL", "SCSI"},     {"ATTR_VALUE_INTERFACE_SATA", "SATA"},
    {"ATTR_VALUE_INTERFACE_SAS", "SAS"},           {"ATTR_VALUE_INTERFACE_SATA_LOGICAL", "SATA"},
    {"ATTR_VALUE_INTERFACE_SAS_LOGICAL", "SAS"},   {"ATTR_VALUE_INTERFACE_SATA_SSD", "SATASSD"},
    {"ATTR_VALUE_INTERFACE_SAS_SSD", "SASSSD"},
};

constexpr KeywordRow kLatencies[] = {
    {"ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_DEFAULT", "Disable"},
    {"ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_LOW_250", "Low"},
    {"ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_MIDDLE_100", "100"},
    {"ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_MIDDLE_50", "High"},
    {"ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_AGGRESSIVE_30", "30"},
    {"ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_AGGRESSIVE_10", "10"},
};

constexpr KeywordRow kPowerModes[] = {
    {"ATTR_VALUE_POWER_MODE_LOW", "MinPower"},
    {"ATTR_VALUE_POWER_MODE_LOW_AUTOMATED", "Balanced"},
    {"ATTR_VALUE_POWER_MODE_PERFORMANT", "MaxPerformance"},
};

constexpr KeywordRow kReadCaches[] = {
    {"0", "ATTR_VALUE_TWHRAC_DISABLED"},
    {"64", "ATTR_VALUE_TWHRAC_64MB"},
    {"128", "ATTR_VALUE_TWHRAC_128MB"},
    {"256", "ATTR_VALUE_TWHRAC_256MB"},
};

} // namespace

std::string DecrementNumberText(const std::string& text) { return decimal(static_cast<long long>(readInt(text)) - 1); }

std::string IncrementNumberText(const std::string& text) { return decimal(static_cast<long long>(readInt(text)) + 1); }

std::string IncrementDecimalText(const std::string& text) {
    const double value = std::strtod(text.c_str(), nullptr) + 1.0;
    // Out of the 32-bit range the conversion is undefined; hold it at the ends.
    if (!(value > -2147483649.0)) return decimal(-2147483647LL - 1);
    if (!(value < 2147483648.0)) return decimal(2147483647LL);
    return decimal(static_cast<long long>(value));
}

std::string HalfNumberText(const std::string& text) {
    const int value = readInt(text);
    return value > 0 ? decimal(value / 2) : std::string();
}

std::string DoubleStripSizeText(const std::string& text) {
    const int value = readInt(text);
    return value >= 8 && value <= 4096 && value % 8 == 0 ? decimal(value * 2) : std::string();
}

std::uint64_t SizeInBlocks(const std::string& size, const std::string& sizeBlocks, const std::string& maxFreeBlocks) {
    if (!sizeBlocks.empty()) return TextToNumber(sizeBlocks);
    if (size.empty() || size == "*" || size == "MAX" || size == "MAXMBR") {
        std::uint64_t blocks = TextToNumber(maxFreeBlocks);
        constexpr std::uint64_t kMbrLimit = 4294967296ULL;
        if (size == "MAXMBR" && blocks > kMbrLimit) blocks = kMbrLimit;
        return blocks;
    }
    return TextToNumber(size) << 11;
}

bool IsUpperCaseText(const std::string& text) {
    for (char c : text)
        if (c < 'A' || c > 'Z') return false;
    return true;
}

int ArrayLetterToIndex(const std::string& letters) {
    if (letters.empty() || letters.size() > 2 || !IsUpperCaseText(letters)) return -1;
    if (letters.size() == 1) return letters[0] - 'A';
    return 26 * (letters[0] - 'A' + 1) + (letters[1] - 'A');
}

int NextArrayNumber(const DevicePtr& controller) {
    if (!controller) return 0;
    long highest = -1;
    for (auto child = controller->ChildrenBegin(); child != controller->ChildrenEnd(); ++child) {
        if (!(*child)->HasAttributeValue(kType, kTypeArray)) continue;
        std::string number;
        GetDeviceAttribute(*child, "ATTR_NAME_ARRAY_NUMBER", number);
        highest = std::max(highest, readLong(number));
    }
    return static_cast<int>(highest + 1);
}

int CountLogicalDriveChildren(const DevicePtr& array) {
    int count = 0;
    if (!array) return count;
    for (auto child = array->ChildrenBegin(); child != array->ChildrenEnd(); ++child)
        if ((*child)->HasAttributeValue(kType, kTypeLogicalDrive)) ++count;
    return count;
}

int ParentLogicalDriveCount(const DevicePtr& device) {
    if (!device) return 0;
    std::string count;
    GetDeviceAttribute(device->GetParent(), "ATTR_NAME_LOGICAL_DRIVE_COUNT", count);
    return readInt(count);
}

bool GetDeviceAttribute(const DevicePtr& device, const std::string& name, std::string& value) {
    if (!device) return false;
    if (!device->HasAttribute(name)) {
        value.clear();
        return false;
    }
    value = device->GetValueAsString(name);
    return true;
}

bool GetDeviceAttributeDisplay(const DevicePtr& device, const std::string& name, std::string& value) {
    if (!GetDeviceAttribute(device, name, value)) return false;
    value = FormatAttributeValue(name, value, "");
    return true;
}

std::string OperationUnavailableReason(const DevicePtr& device, const std::string& operation) {
    if (!device || !device->HasUnavailableOperation(operation)) return std::string();
    auto reason = device->GetUnavailableOperation(operation);
    return reason ? reason->GetValueAsString("ATTR_NAME_UNAVAILABLE_REASON") : std::string();
}

std::string OperationFailureReason(Core::OperationReturn& result) {
    return result.GetValueAsString("ATTR_NAME_OPERATION_FAILURE_REASON");
}

bool FileIsReadable(const std::string& fileName) { return Common::InputStreamFromFile(fileName).isOpen(); }

std::string RaidValueToKeyword(std::string& value) {
    value = Common::trim(value);
    return value.starts_with(kRaidPrefix) ? value.substr(kRaidPrefix.size()) : std::string();
}

std::string DriveTypeKeyword(const std::string& interfaceValue) {
    return lookUp(kDriveTypes, std::size(kDriveTypes), interfaceValue, "");
}

std::string LatencyKeyword(std::string& value) {
    value = lookUp(kLatencies, std::size(kLatencies), value, "Unknown");
    return value;
}

std::string PowerModeKeyword(std::string& value) {
    value = lookUp(kPowerModes, std::size(kPowerModes), value, "Unknown");
    return value;
}

std::string ReadCacheValue(const std::string& text, CError* errors) {
    const std::string value = lookUp(kReadCaches, std::size(kReadCaches), text, "");
    if (value.empty() && errors)
        errors->AddError(CError::INVALID_OPTION, ". Value \"" + text + "\" is not a valid Read Cache setting. ");
    return value;
}

std::string CacheRatioValue(const std::string& readPercentage, bool readFirst) {
    const int read = readInt(readPercentage);
    if (read % 5 != 0) return std::string(kCacheRatioPrefix) + "50_50";
    const long long other = 100LL - read;
    return std::string(kCacheRatioPrefix) + (readFirst ? decimal(read) + "_" + decimal(other)
                                                       : decimal(other) + "_" + decimal(read));
}

void SplitCacheRatioValue(std::string& value, std::string& first, std::string& second) {
    if (value.empty()) {
        first.clear();
        second.clear();
        return;
    }
    // A value shorter than the prefix has no shares to give.
    value.erase(0, std::min(value.size(), kCacheRatioPrefix.size()));
    const std::size_t separator = value.find('_');
    first = value.substr(0, separator);
    second = separator == std::string::npos ? value : value.substr(separator + 1);
}

std::string DriveLocationText(const DevicePtr& drive) {
    if (!drive) return "Unknown";
    std::string box, bay, port;
    const bool hasBox = GetDeviceAttribute(drive, "ATTR_NAME_BOX", box);
    GetDeviceAttribute(drive, "ATTR_NAME_BAY", bay);
    const bool hasPort = GetDeviceAttribute(drive, "ATTR_NAME_PORT", port);
    if (box == "ATTR_VALUE_BOX_UNKNOWN") box = "Unknown";
    if (bay == "ATTR_VALUE_BAY_UNKNOWN") bay = "Unknown";
    if (port == "ATTR_VALUE_PORT_UNKNOWN") port = "Unknown";
    if (hasPort) return port + ":" + box + ":" + bay;
    if (hasBox) return box + ":" + bay;
    return "Unknown";
}

std::string DriveDescription(const DevicePtr& drive) {
    std::string blocks, interface, smr;
    GetDeviceAttribute(drive, "ATTR_NAME_TOTAL_BLOCKS", blocks);
    std::string text = BlockTextToSizeText(blocks, SIZE_MODE_DECIMAL);
    GetDeviceAttributeDisplay(drive, "ATTR_NAME_INTERFACE", interface);
    text += ", " + interface;
    GetDeviceAttribute(drive, "ATTR_NAME_SHINGLED_MAGNETIC_RECORDING_SUPPORT", smr);
    if (smr != "ATTR_VALUE_SHINGLED_MAGNETIC_RECORDING_SUPPORT_NONE") text += " SMR";
    return text;
}

std::string AssociatedDriveList(const DevicePtr& device, const std::string& association) {
    if (!device || !device->HasAssociation(association)) return std::string();
    auto found = device->FindAssociation(association);
    std::string list;
    if (!found) return list;
    for (auto drive = found->DevicesBegin(); drive != found->DevicesEnd(); ++drive)
        list += (list.empty() ? "" : ",") + DriveLocationText(*drive);
    return list;
}

} // namespace Scripting
