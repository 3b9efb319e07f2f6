// The controller's PCIe link and its SSD caching support. Only two firmware
// families report a PCIe link; SSD caching is read in array mode only and
// sends one SSD-cache RAM information sense whose failure stays inside this
// group.

#include "readers/ControllerAttributeGroups.h"

#include "commands/SsdCacheRamInfoCommand.h"
#include "core/GlobalCapabilityMask.h"
#include "core/OperationReturn.h"
#include "readers/ControllerPublishing.h"
#include "readers/ReplyBytes.h"
#include "schema/Controllers.h"
#include "schema/SendCommand.h"

#include <cstdint>
#include <string>

namespace Operations::ControllerAttributeGroups {

namespace {

using ControllerPublishing::Publish;
using ControllerPublishing::TwoValued;

constexpr const char* kFirmwareFamily = "ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY";
constexpr const char* kPcieFamilies[] = {"ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_VORNAX",
                                         "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_GLENMOOR"};
constexpr const char* kPcieGen = "ATTR_NAME_PCIE_GEN";
constexpr const char* kPcieWidth = "ATTR_NAME_PCIE_WIDTH";
constexpr const char* kPcieGenerations[] = {"ATTR_VALUE_PCIE_GEN_GEN1", "ATTR_VALUE_PCIE_GEN_GEN2",
                                            "ATTR_VALUE_PCIE_GEN_GEN3"};

constexpr const char* kSsdSupported = "ATTR_NAME_SSD_CACHING_SUPPORTED";
// RAID-level enables, bits 1 to 4 of the SSD caching feature byte.
constexpr const char* kSsdLevels[] = {
    "ATTR_NAME_SSD_CACHING_RAID1_RAID10_ENABLED",
    "ATTR_NAME_SSD_CACHING_RAID5_RAID50_ENABLED",
    "ATTR_NAME_SSD_CACHING_RAID6_RAID60_ENABLED",
    "ATTR_NAME_SSD_CACHING_RAID5_WRITEBACK_ENABLED",
};
constexpr const char* kSsdVersion = "ATTR_NAME_SSD_CACHING_VERSION";
constexpr const char* kSsdMemoryAvailable = "ATTR_NAME_SSD_CACHING_MEMORY_AVAILABLE";
constexpr const char* kSsdMemoryUsed = "ATTR_NAME_SSD_CACHING_MEMORY_USED";

// The reply's algorithm records: four of seven bytes from offset 11, after a
// nine-byte header that the valid-data length counts too.
constexpr std::size_t kRecordsOffset = 11;
constexpr int kHeaderBytes = 9;
constexpr int kRecordBytes = 7;
constexpr int kRecordCount = 4;

struct AlgorithmField {
    const char* suffix;
    std::size_t offset;   // within the record
    unsigned width;
};
constexpr AlgorithmField kAlgorithmFields[] = {
    {"_TYPE", 0, 1},
    {"_BYTES_PER_CACHE_LINE", 1, 1},
    {"_FIXED_HEADER_SIZE", 2, 2},
    {"_DATAVOLS_PER_CACHEVOL", 4, 1},
    {"_MAXCACHEVOL_BITS", 5, 1},
    {"_MAXDATAVOL_BITS", 6, 1},
};

bool IsFullIdentify(const Identify& identify) {
    return identify.get() != nullptr && identify.byteLength() >= sizeof(IDENTIFY_CONTROLLER);
}

} // namespace

void PublishPcieLink(Schema::ArrayController& controller, const Identify& identify) {
    if (!IsFullIdentify(identify)) return;
    const std::string family = controller.GetValueAsString(kFirmwareFamily);
    if (family != kPcieFamilies[0] && family != kPcieFamilies[1]) return;
    const unsigned generation = identify->bPCIEGeneration;
    if (generation == 0 || generation > std::size(kPcieGenerations)) return;
    Publish(controller, kPcieGen, kPcieGenerations[generation - 1]);
    if (identify->bPCIEWidth != 0)
        Publish(controller, kPcieWidth, static_cast<std::uint8_t>(identify->bPCIEWidth));
}

void PublishSsdCaching(Schema::ArrayController& controller, const Identify& identify) {
    if (!IsFullIdentify(identify) || !ReadArrayControllerInfo::IsArrayMode(identify)) return;
    const std::uint8_t features = identify->pbFeaturesSupported[6];
    const std::uint8_t version = identify->pbFeaturesSupported[7];
    const bool supported = (features & 1) && (Interface::RizededAra::GlobalCapabilityMaskClass::m_VelarCacheSupport & 1);
    Publish(controller, kSsdSupported, TwoValued(kSsdSupported, supported));
    if (!supported) return;
    // The RAID-level enables mean something from caching version 2 on.
    const bool versionHolds = version > 1;
    for (unsigned i = 0; i < std::size(kSsdLevels); ++i)
        Publish(controller, kSsdLevels[i],
                TwoValued(kSsdLevels[i], versionHolds && (features >> (i + 1) & 1)));
    Publish(controller, kSsdVersion, version);

    SenseControllerCacheRamInfo command;
    Core::OperationReturn result;
    SendCommand(command, controller, result);
    if (!result.IsSuccess()) return;
    const ReplyBytes bytes(command.GetBuffer(), command.GetBufferSize());
    Publish(controller, kSsdMemoryAvailable, static_cast<std::uint32_t>(bytes.field(7, 4)));
    Publish(controller, kSsdMemoryUsed, static_cast<std::uint32_t>(bytes.field(3, 4)));
    const int records = (static_cast<int>(bytes.field(0, 2)) - kHeaderBytes) / kRecordBytes;
    for (int k = 0; k < kRecordCount && k < records; ++k) {
        const std::size_t at = kRecordsOffset + static_cast<std::size_t>(kRecordBytes * k);
        const std::string prefix = "ATTR_NAME_SSD_CACHING_ALGO" + std::to_string(k);
        for (const auto& field : kAlgorithmFields) {
            const std::uint32_t value =
                static_cast<std::uint32_t>(bytes.field(at + field.offset, field.width));
            if (field.width == 2)
                Publish(controller, prefix + field.suffix, static_cast<std::uint16_t>(value));
            else
                Publish(controller, prefix + field.suffix, static_cast<std::uint8_t>(value));
        }
    }
}

} // namespace Operations::ControllerAttributeGroups
