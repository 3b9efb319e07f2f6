// Attribute groups of the controller attribute publication that describe the
// controller itself: ports and configuration limits, identification texts,
// the newest controller-flag word, the extended feature flags, and the
// revisions with the deferred-flash data format version.

#include "readers/ControllerAttributeFrame.h"

#include "schema/Controllers.h"

namespace Operations::ControllerAttributeFrame {

namespace AC = Interface::RizededAra::ArrayController;

#define DRX_FLAG(flag) AC::ATTR_NAME_##flag, AC::ATTR_VALUE_##flag##_TRUE, AC::ATTR_VALUE_##flag##_FALSE

namespace {

constexpr std::size_t kEvenMoreFlags = 268;

constexpr FlagRow kExtendedFlagRows[] = {
    {DRX_FLAG(GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED), kEvenMoreFlags, 9, Gate::EvenMoreFlags, false,
     Also::Nothing},
    {DRX_FLAG(IS_TOFU_SUPPORTED), kEvenMoreFlags, 7, Gate::EvenMoreFlags, false, Also::Nothing},
};

constexpr FlagRow kExtendedFeatureRows[] = {
    {DRX_FLAG(IO_BYPASS_SUPPORTED), kEvenMoreFlags, 17, Gate::EvenMoreFlags, false, Also::PathCapability},
    {DRX_FLAG(IS_ROLLBACK_SUPPORTED), kEvenMoreFlags, 22, Gate::EvenMoreFlags, false, Also::Nothing},
    {DRX_FLAG(RAPID_PARITY_INITIALIZATION_SUPPORTED), kEvenMoreFlags, 16, Gate::EvenMoreFlags, false, Also::Nothing},
    {DRX_FLAG(ROAMING_SPARES_SUPPORTED), kEvenMoreFlags, 18, Gate::EvenMoreFlags, false, Also::Nothing},
    {DRX_FLAG(ENHANCED_RPI_SUPPORTED), kEvenMoreFlags, 23, Gate::EvenMoreFlags, false, Also::Nothing},
    {DRX_FLAG(RAPID_REBUILD_SUPPORTED), kEvenMoreFlags, 29, Gate::EvenMoreFlags, false, Also::Nothing},
    {DRX_FLAG(FLEXIBLE_LATENCY_SCHEDULER_SUPPORTED), kEvenMoreFlags, 30, Gate::EvenMoreFlags, false, Also::Nothing},
};

constexpr FlagRow kDiagnosticModeRow[] = {
    {DRX_FLAG(DIAGNOSTIC_MODE_ENABLED), 41, 1, Gate::Always, false, Also::Nothing},
};

constexpr const char* kNvramChecksumTexts[] = {
    AC::ATTR_VALUE_NVRAM_CHECKSUM_STATUS_OK,
    AC::ATTR_VALUE_NVRAM_CHECKSUM_STATUS_NO_BOARD_ID,
    AC::ATTR_VALUE_NVRAM_CHECKSUM_STATUS_USING_BACKUP,
    AC::ATTR_VALUE_NVRAM_CHECKSUM_STATUS_FAILED,
};

struct DdffCode {
    const char* code;
    const char* value;
};
constexpr DdffCode kDdffCodes[] = {
    {"0101", AC::ATTR_VALUE_DDFF_VERSION_SAS_ONLY},
    {"0201", AC::ATTR_VALUE_DDFF_VERSION_SAS_ONLY},
    {"0102", AC::ATTR_VALUE_DDFF_VERSION_SAS_AND_SATA},
    {"0202", AC::ATTR_VALUE_DDFF_VERSION_SAS_AND_SATA},
};

} // namespace

void PublishPortsAndLimits(Schema::ArrayController& controller, const IdentifyBytes& bytes, const Facts& facts) {
    const bool sas = controller.IsSASSupported();
    if (!sas) PublishIfNotEmpty(controller, AC::ATTR_NAME_PORTS, Decimal(bytes.u8(44)));
    if (!facts.arrayMode) return;
    // A limit the reply leaves at 0 is the one the controller's transport holds.
    const std::uint16_t drivesPerArray = bytes.u16(158);
    Publish(controller, AC::ATTR_NAME_MAX_DRIVES_PER_ARRAY,
            drivesPerArray != 0 ? drivesPerArray : controller.GetMaxPhysicalDevices());
    const std::uint16_t logicalVolumes = bytes.u16(152);
    Publish(controller, AC::ATTR_NAME_MAX_LOGICAL_VOLUMES,
            logicalVolumes != 0 ? logicalVolumes : controller.GetMaxLogicalDevices());
    const std::uint8_t drivesPerPort = bytes.u8(53);
    PublishIfNotEmpty(controller, AC::ATTR_NAME_DRIVES_PER_PORT,
                      Decimal(sas && drivesPerPort == 0 ? 256u : drivesPerPort));
}

void PublishIdentificationTexts(Schema::ArrayController& controller, const IdentifyBytes& bytes) {
    if (bytes.u32(196) > 208) {
        PublishIfNotEmpty(controller, AC::ATTR_NAME_CONTROLLER_VENDOR_ID, bytes.text(200, 8));
        PublishIfNotEmpty(controller, AC::ATTR_NAME_CONTROLLER_PRODUCT_ID, bytes.text(208, 16));
    }
    if (const std::uint16_t build = bytes.u16(190); build != 0)
        PublishIfNotEmpty(controller, AC::ATTR_NAME_FIRMWARE_BUILD, Decimal(build));
    const std::uint8_t letter = bytes.u8(40);
    PublishIfNotEmpty(controller, AC::ATTR_NAME_HARDWARE_REVISION,
                      letter >= 'A' && letter <= 'Z' ? std::string(1, static_cast<char>(letter))
                                                     : std::string(AC::ATTR_VALUE_HARDWARE_REVISION_UNKNOWN));
    PublishIfNotEmpty(controller, AC::ATTR_NAME_INACTIVE_FIRMWARE_REVISION, bytes.bytes(129, 4));
    // The stamp exists when the fixed part reaches past it (the extended maps
    // start after the fixed part) and it starts with a character.
    const std::uint8_t first = bytes.u8(244);
    if (bytes.u16(162) > 244 && first >= 1 && first <= 127)
        PublishIfNotEmpty(controller, AC::ATTR_NAME_FIRMWARE_COMPILE_STAMP, bytes.text(244, 24));
}

void PublishExtendedFlags(Schema::ArrayController& controller, const IdentifyBytes& bytes, const Facts& facts) {
    if (facts.evenMoreFlags) {
        PublishIfNotEmpty(controller, AC::ATTR_NAME_NVRAM_CHECKSUM_STATUS,
                          kNvramChecksumTexts[bytes.u8(kEvenMoreFlags) & 0x03]);
        if (bytes.bit(kEvenMoreFlags, 13) && bytes.bit(kEvenMoreFlags, 26))
            PublishIfNotEmpty(controller, AC::ATTR_NAME_SPLITCACHE_READ_ALLOCATION_ERROR,
                              AC::ATTR_VALUE_SPLITCACHE_READ_ALLOCATION_ERROR_TRUE);
    }
    PublishFlags(controller, bytes, facts, kExtendedFlagRows);
}

void PublishExtendedFeatureFlags(Schema::ArrayController& controller, const IdentifyBytes& bytes, const Facts& facts) {
    if (!facts.arrayMode) return;
    PublishFlags(controller, bytes, facts, kExtendedFeatureRows);
    const std::uint8_t pxr = bytes.u8(117);
    PublishIfNotEmpty(controller, AC::ATTR_NAME_IS_PXR_SUPPORTED,
                      pxr >= 0xC0 && pxr <= 0xC9 ? AC::ATTR_VALUE_IS_PXR_SUPPORTED_TRUE
                                                 : AC::ATTR_VALUE_IS_PXR_SUPPORTED_FALSE);
}

void PublishRevisions(Schema::ArrayController& controller, const IdentifyBytes& bytes) {
    Publish(controller, AC::ATTR_NAME_CPLD_REVISION, bytes.u8(111));
    Publish(controller, AC::ATTR_NAME_CPU_REVISION, bytes.u8(36));
    PublishFlags(controller, bytes, Facts{}, kDiagnosticModeRow);
    const std::string code = bytes.bytes(148, 4);
    for (const auto& known : kDdffCodes)
        if (code == known.code) Publish(controller, AC::ATTR_NAME_DDFF_VERSION, known.value);
}

} // namespace Operations::ControllerAttributeFrame
