// Capacity texts of the facade: size attributes in GB or TB, the full stripe
// of a logical drive, and the used and unused shares of an array.

#include "cli/facade/CMFacade.h"

#include "cli/strings/AttributeFormat.h"

#include "common/Convert.h"
#include "common/Convertible.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

constexpr const char* kType = "ATTR_NAME_TYPE";
constexpr const char* kTotalBlocks = "ATTR_NAME_TOTAL_BLOCKS";
constexpr const char* kBlockSize = "ATTR_NAME_BLOCK_SIZE";
constexpr const char* kNextDataOffset = "ATTR_NAME_NEXT_DATA_OFFSET";
constexpr const char* kFreeBlocks = "ATTR_NAME_FREE_BLOCKS";
constexpr const char* kDataDrive = "ASSOCIATION_DATA_DRIVE";

// What the used and unused shares are computed from: the blocks in use on all
// data drives and the blocks still free, each 0 when not reported.
struct ArraySpace {
    long double used = 0;
    long double free = 0;
};

ArraySpace arraySpace(const CMFacade::DevicePtr& array) {
    std::uint64_t drives = 0;
    if (Core::AssociationPtr data = array->FindAssociation(kDataDrive)) drives = data->DeviceCount();
    ArraySpace space;
    const long double offset = Common::Convertible::toDouble(array->GetValueAsString(kNextDataOffset));
    space.used = static_cast<long double>(drives) * offset;
    space.free = Common::Convertible::toDouble(array->GetValueAsString(kFreeBlocks));
    return space;
}

// part / whole in percent, rounded half up to one decimal, always printed with
// exactly one decimal. An array that reports neither used nor free blocks has
// no share to show; it reads 0.0 rather than a "nan" in the display.
std::string percentText(long double part, long double whole) {
    if (!(whole > 0)) return "0.0";
    const double share = static_cast<double>(part / whole * 1000 + 0.5L);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%f", std::floor(share) / 10);
    const std::string text(buffer);
    const std::size_t point = text.find('.');
    if (point == std::string::npos) return text;
    return text.substr(0, point + 2);
}

} // namespace

std::string CMFacade::GetSizeText(DevicePtr device, const std::string& attributeName) {
    std::string text;
    if (attributeName == kTotalBlocks) {
        const std::uint64_t blocks = Common::Convertible::toUInt64(device->GetValueAsString(kTotalBlocks));
        std::uint64_t blockSize = 512;
        if (device->HasAttribute(kBlockSize))
            blockSize = Common::Convertible::toUInt64(device->GetValueAsString(kBlockSize));
        text = Common::formatSizeGBTB(blocks * blockSize);
    } else if (device->HasAttribute(attributeName)) {
        // Of the formats reached here only the free space one looks at the type.
        text = FormatAttributeValue(attributeName, device->GetValueAsString(attributeName),
                                    attributeName == kFreeBlocks ? device->GetValueAsString(kType) : std::string());
    }
    return Common::trim(text);
}

std::string CMFacade::CalculateFullStripeSize(const std::string& raidLevel, std::uint64_t& fullStripe,
                                              std::uint64_t stripSize, std::uint64_t driveCount,
                                              std::int32_t parityGroups) const {
    const std::uint64_t n = driveCount;
    // Widened with its sign, as the group count is signed.
    const std::uint64_t g = static_cast<std::uint64_t>(static_cast<std::int64_t>(parityGroups));
    if (raidLevel == "ATTR_VALUE_RAID_1" || raidLevel == "ATTR_VALUE_RAID_10")
        fullStripe = (n / 2) * stripSize;
    else if (raidLevel == "ATTR_VALUE_RAID_5")
        fullStripe = (n - 1) * stripSize;
    else if (raidLevel == "ATTR_VALUE_RAID_6")
        fullStripe = (n - 2) * stripSize;
    // Without a group count there is no per-group stripe to work out; the
    // caller's value is kept as for a level without a rule.
    else if (raidLevel == "ATTR_VALUE_RAID_50") {
        if (g != 0) fullStripe = ((n - g) / g) * stripSize;
    } else if (raidLevel == "ATTR_VALUE_RAID_60") {
        if (g != 0) fullStripe = ((n - 2 * g) / g) * stripSize;
    } else if (raidLevel == "ATTR_VALUE_RAID_0")
        fullStripe = n * stripSize;
    else if (raidLevel == "ATTR_VALUE_RAID_1YDM" || raidLevel == "ATTR_VALUE_RAID_10YDM")
        fullStripe = (n / 3) * stripSize;

    // Two 512-byte blocks make one KB.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%d", static_cast<int>(static_cast<std::int32_t>(fullStripe / 2)));
    return buffer;
}

std::string CMFacade::GetUsedSpacePercentText(DevicePtr array) const {
    const ArraySpace space = arraySpace(array);
    return percentText(space.used, space.used + space.free);
}

std::string CMFacade::GetArrayUsedSpaceText(DevicePtr array) const {
    const ArraySpace space = arraySpace(array);
    // Room for every double times a 64-bit count.
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%Lf", space.used);
    std::string blocks(buffer);
    blocks = blocks.substr(0, blocks.find('.'));
    return FormatAttributeValue(kFreeBlocks, blocks, std::string());
}

std::string CMFacade::GetArrayUnusedSpacePercentText(DevicePtr array) const {
    const ArraySpace space = arraySpace(array);
    return percentText(space.free, space.used + space.free);
}
