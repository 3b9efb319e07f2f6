// Attribute groups of the controller attribute publication that come from
// single fields and bits of the identify reply: limits and drive counts,
// firmware-family features, operation support flags, capability flags, the
// boot volume flag and the advanced feature flags.

#include "readers/ControllerAttributeFrame.h"

#include "schema/ControllerDriveMaps.h"
#include "schema/Controllers.h"

namespace Operations::ControllerAttributeFrame {

namespace AC = Interface::RizededAra::ArrayController;

#define DRX_FLAG(flag) AC::ATTR_NAME_##flag, AC::ATTR_VALUE_##flag##_TRUE, AC::ATTR_VALUE_##flag##_FALSE

namespace {

constexpr std::size_t kExtraFlags = 286;
constexpr std::size_t kEvenMoreFlags = 268;
constexpr std::size_t kYetMoreFlags = 184;
constexpr std::size_t kFeatures = 118;   // pbFeaturesSupported, 11 bytes
constexpr std::size_t kActiveRomStatus = 133;

constexpr FlagRow kArrayModeSupportRows[] = {
    {DRX_FLAG(CLEAR_CONTROLLER_CONFIG_SUPPORTED), kExtraFlags, 3, Gate::ExtraFlags, false, Also::Nothing},
    {DRX_FLAG(OVERPROVISIONING_OPTIMIZATION_SUPPORTED), kExtraFlags, 2, Gate::ExtraFlags, false, Also::Nothing},
    {DRX_FLAG(ENABLE_DISABLE_RIGHT_PHYS_SUPPORTED), kExtraFlags, 4, Gate::ExtraFlags, false, Also::Nothing},
    {DRX_FLAG(LOGICAL_DRIVE_ERASE_SUPPORTED), kExtraFlags, 6, Gate::ExtraFlags, true, Also::Nothing},
    {DRX_FLAG(CACHE_OPERATIONS_SUPPORTED), kExtraFlags, 7, Gate::ExtraFlags, true, Also::Nothing},
    {DRX_FLAG(MODIFY_REBUILD_MODE_SUPPORTED), kExtraFlags, 10, Gate::ExtraFlags, false, Also::Nothing},
    {DRX_FLAG(CONTROLLER_SCRUBBER_SUPPORTED), kExtraFlags, 11, Gate::ExtraFlags, false, Also::SanitizeCapability},
};

constexpr FlagRow kEncryptionSupportedRow = {
    AC::ATTR_NAME_ENCRYPTION_SUPPORTED, AC::ATTR_VALUE_ENCRYPTION_SUPPORTED_TRUE,
    AC::ATTR_VALUE_ENCRYPTION_SUPPORTED_FALSE, kFeatures + 8, 0, Gate::Always, false, Also::EncryptionCapability};

constexpr FlagRow kOtherModeSupportRows[] = {
    {DRX_FLAG(CLEAR_CONTROLLER_CONFIG_SUPPORTED), kExtraFlags, 3, Gate::ExtraFlags, false, Also::Nothing},
    {DRX_FLAG(ENABLE_DISABLE_RIGHT_PHYS_SUPPORTED), kExtraFlags, 4, Gate::ExtraFlags, false, Also::Nothing},
    kEncryptionSupportedRow,
};

constexpr FlagRow kCommonSupportRows[] = {
    {DRX_FLAG(LONG_CONNECTOR_NAMES_SUPPORTED), kExtraFlags, 15, Gate::ExtraFlags, false, Also::Nothing},
    {DRX_FLAG(LOOK_FOR_SPARES_DURING_LOAD_SWITCH_SUPPORTED), 0, 0, Gate::Never, false, Also::Nothing},
    {DRX_FLAG(BMIC_SENSOR_SUPPORTED), kExtraFlags, 17, Gate::ExtraFlags, false, Also::Nothing},
    {DRX_FLAG(GASGAUGE_SUPPORTED), kEvenMoreFlags, 12, Gate::EvenMoreFlags, false, Also::Nothing},
    kEncryptionSupportedRow,
};

constexpr FlagRow kFamilyHotplugRows[] = {
    {DRX_FLAG(FIRMWARE_SUPPORTS_TOPAZIO_HOTPLUG), kFeatures + 2, 0, Gate::Always, false, Also::Nothing},
    {DRX_FLAG(FIRMWARE_ENABLES_TOPAZIO_HOTPLUG), kFeatures + 2, 1, Gate::Always, false, Also::Nothing},
    {DRX_FLAG(ORCHIDE_BASE_SUPPORT), kFeatures + 2, 3, Gate::Always, false, Also::Nothing},
};

constexpr FlagRow kFamilyPresenceRows[] = {
    {DRX_FLAG(ORCHIDE_ACCEL_PCI_INSTALLED), kFeatures + 2, 4, Gate::Always, false, Also::Nothing},
    {DRX_FLAG(ORCHIDE_ACCEL_PCI_FUNCTIONAL), kFeatures + 2, 5, Gate::Always, false, Also::Nothing},
    {DRX_FLAG(ORCHIDE_I2C_FUNCTIONAL), kFeatures + 2, 6, Gate::Always, false, Also::Nothing},
    {DRX_FLAG(ORCHIDE_SAS_SUPPORTED), kFeatures + 2, 7, Gate::Always, false, Also::Nothing},
    {DRX_FLAG(ORCHIDE_SAS_ENABLED), kFeatures + 3, 0, Gate::Always, false, Also::Nothing},
    {DRX_FLAG(ORCHIDE_CACHE_SUPPORTED), kFeatures + 3, 1, Gate::Always, false, Also::Nothing},
    {DRX_FLAG(ORCHIDE_CACHE_INSTALLED), kFeatures + 3, 2, Gate::Always, false, Also::Nothing},
};

// The reorder-command flag, second of the group, depends on SAS support and
// is published between these two tables.
constexpr FlagRow kNwayMirroringRow[] = {
    {DRX_FLAG(NWAY_MIRRORING_SUPPORTED), kFeatures + 5, 0, Gate::Always, false, Also::Nothing},
};
constexpr FlagRow kCapabilityRows[] = {
    {DRX_FLAG(REDUNDANT_PATHS_TO_SOME_DRIVES), kYetMoreFlags, 6, Gate::Always, false, Also::Nothing},
    {DRX_FLAG(REDUNDANT_PATHS_TO_ALL_DRIVES), kYetMoreFlags, 8, Gate::Always, false, Also::Nothing},
    {DRX_FLAG(MPG_SUPPORTED), kYetMoreFlags, 4, Gate::Always, false, Also::Nothing},
    {DRX_FLAG(MINIMUM_MEMORY_RAID), kYetMoreFlags, 5, Gate::Always, false, Also::Nothing},
    {DRX_FLAG(NCQ_SUPPORTED), kYetMoreFlags, 9, Gate::Always, false, Also::Nothing},
    {DRX_FLAG(PARITY_RAID_SUPPORTED), kYetMoreFlags, 0, Gate::Always, true, Also::Nothing},
    // RAID 6 goes with parity RAID: the reply has no bit of its own for it.
    {DRX_FLAG(IS_ADG_SUPPORTED), kYetMoreFlags, 0, Gate::Always, true, Also::Nothing},
    {DRX_FLAG(ALTERNATE_QVM_CACHE_ALGORITHM), kYetMoreFlags, 10, Gate::Always, false, Also::Nothing},
    {DRX_FLAG(ALTERNATE_QVM_SURFACE_DELAY_ALGORITHM), kYetMoreFlags, 11, Gate::Always, false, Also::Nothing},
    {DRX_FLAG(ALTERNATE_QVM_PREFERRED_PATH_ALGORITHM), kYetMoreFlags, 12, Gate::Always, false, Also::Nothing},
    {DRX_FLAG(MULTI_PATH_SUPPORTED), kYetMoreFlags, 17, Gate::Always, false, Also::Nothing},
    {DRX_FLAG(RECOVERY_ROM_SUPPORTED), kActiveRomStatus, 4, Gate::Always, true, Also::Nothing},
    {DRX_FLAG(ZONING_ENABLED), kYetMoreFlags, 19, Gate::Always, false, Also::Nothing},
};

constexpr FlagRow kBootVolumeRow[] = {
    {DRX_FLAG(BOOT_VOLUME_SUPPORTED), kYetMoreFlags, 28, Gate::Always, false, Also::Nothing},
};

constexpr FlagRow kAdvancedFeatureRows[] = {
    {DRX_FLAG(VOD_SUPPORTED), kFeatures + 0, 2, Gate::Always, false, Also::Nothing},
    {DRX_FLAG(ACE_SUPPORTED), kFeatures + 0, 4, Gate::Always, false, Also::Nothing},
    {DRX_FLAG(SPLIT_MIRROR_SUPPORTED), kFeatures + 0, 6, Gate::Always, false, Also::NoFamilyFlag},
    {DRX_FLAG(ONLINE_SPLIT_MIRROR_SUPPORTED), kFeatures + 4, 6, Gate::Always, false, Also::NoFamilyFlag},
    {DRX_FLAG(RAID_50_SUPPORTED), kFeatures + 1, 2, Gate::Always, false, Also::Nothing},
    {DRX_FLAG(RAID_60_SUPPORTED), kFeatures + 1, 4, Gate::Always, false, Also::Nothing},
    {DRX_FLAG(DUAL_DOMAIN_SUPPORTED), kFeatures + 1, 6, Gate::Always, false, Also::Nothing},
    {DRX_FLAG(MOVE_LUN_SUPPORTED), kFeatures + 4, 2, Gate::Always, false, Also::Nothing},
    {DRX_FLAG(LUN_PROFILING_SUPPORTED), kFeatures + 4, 4, Gate::Always, false, Also::Nothing},
};

const char* yesNo(bool value, const char* yes, const char* no) { return value ? yes : no; }

} // namespace

void PublishLimitsAndCounts(Schema::ArrayController& controller, const Identify& identify,
                            const IdentifyBytes& bytes, const Facts& facts) {
    if (!facts.arrayMode) return;
    PublishIfNotEmpty(controller, AC::ATTR_NAME_CONTROLLER_QMR_MODE,
                      yesNo(facts.qmrMode, AC::ATTR_VALUE_CONTROLLER_QMR_MODE_TRUE,
                            AC::ATTR_VALUE_CONTROLLER_QMR_MODE_FALSE));
    // MiB in the reply, 512-byte blocks in the attribute; 64 bits hold the largest.
    if (const std::uint32_t safeStripe = bytes.u32(192); safeStripe != 0)
        Publish(controller, AC::ATTR_NAME_MAX_SAFE_FULL_STRIPE_SIZE, std::uint64_t{safeStripe} * 2048);
    Publish(controller, AC::ATTR_NAME_RAID_01_STRIPE_SIZE, bytes.u16(228));
    Publish(controller, AC::ATTR_NAME_RAID_45_STRIPE_SIZE, bytes.u16(230));
    Publish(controller, AC::ATTR_NAME_RAID_6_STRIPE_SIZE, bytes.u16(232));
    Publish(controller, AC::ATTR_NAME_HAS_SWAPPED_CABLE_FLAGS,
            yesNo(bytes.u8(30) != 0 || bytes.u8(114) != 0, AC::ATTR_VALUE_HAS_SWAPPED_CABLE_FLAGS_TRUE,
                  AC::ATTR_VALUE_HAS_SWAPPED_CABLE_FLAGS_FALSE));
    Publish(controller, AC::ATTR_NAME_CONTROLLER_MEMORY_SIZE, static_cast<std::uint32_t>(bytes.u16(143)) << 11);

    const std::uint16_t logicalDrives = bytes.u8(0) == 255 ? bytes.u16(154) : bytes.u8(0);
    PublishIfNotEmpty(controller, AC::ATTR_NAME_LOGICAL_DRIVE_COUNT, Decimal(logicalDrives));

    // The maps take the controller's own limit for their form; a map whose
    // place lies outside the reply reads as no drives.
    IdentifyControllerDrivePresentMap present(identify, controller);
    const IdentifyControllerExternalDriveMap external(identify, controller);
    present.OrWith(external);
    PublishIfNotEmpty(controller, AC::ATTR_NAME_PHYSICAL_DRIVE_COUNT,
                      Decimal(static_cast<std::uint16_t>(present.CountDrives())));

    Publish(controller, AC::ATTR_NAME_FIRMWARE_SUPPORTS_NOBATTERY_WRITE_CACHE,
            yesNo(bytes.bit(kYetMoreFlags, 27), AC::ATTR_VALUE_FIRMWARE_SUPPORTS_NOBATTERY_WRITE_CACHE_TRUE,
                  AC::ATTR_VALUE_FIRMWARE_SUPPORTS_NOBATTERY_WRITE_CACHE_FALSE));
}

void PublishFamilyFeatures(Schema::ArrayController& controller, const IdentifyBytes& bytes, const Facts& facts) {
    if (!facts.arrayMode) return;
    if (!facts.familyFlag) {
        PublishIfNotEmpty(controller, AC::ATTR_NAME_HOTPLUG_SUPPORTED, AC::ATTR_VALUE_HOTPLUG_SUPPORTED_TRUE);
        return;
    }
    PublishFlags(controller, bytes, facts, kFamilyHotplugRows);
    if (bytes.bit(kFeatures + 2, 3)) {
        PublishIfNotEmpty(controller, AC::ATTR_NAME_ORCHIDE_OPTION_ROM_FW_REVISION, bytes.text(276, 4));
        PublishIfNotEmpty(controller, AC::ATTR_NAME_ORCHIDE_OPTION_ROM_FW_BUILD, Decimal(bytes.u16(280)));
    }
    PublishFlags(controller, bytes, facts, kFamilyPresenceRows);
    // The two later families hot-plug always; the first one when enabled.
    const bool hotplug = facts.family != AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_TOPAZIO || bytes.bit(kFeatures + 2, 1);
    PublishIfNotEmpty(controller, AC::ATTR_NAME_HOTPLUG_SUPPORTED,
                      yesNo(hotplug, AC::ATTR_VALUE_HOTPLUG_SUPPORTED_TRUE, AC::ATTR_VALUE_HOTPLUG_SUPPORTED_FALSE));
}

void PublishModeSupportFlags(Schema::ArrayController& controller, const IdentifyBytes& bytes, const Facts& facts) {
    if (facts.arrayMode) PublishFlags(controller, bytes, facts, kArrayModeSupportRows);
    else PublishFlags(controller, bytes, facts, kOtherModeSupportRows);
}

void PublishCommonSupportFlags(Schema::ArrayController& controller, const IdentifyBytes& bytes, const Facts& facts) {
    PublishFlags(controller, bytes, facts, kCommonSupportRows);
}

void PublishCapabilityFlags(Schema::ArrayController& controller, const IdentifyBytes& bytes, const Facts& facts) {
    if (!facts.arrayMode) return;
    PublishFlags(controller, bytes, facts, kNwayMirroringRow);
    // Only a SAS controller can lack command reordering.
    const bool reorder = !controller.IsSASSupported() || bytes.bit(kYetMoreFlags, 2);
    Publish(controller, AC::ATTR_NAME_FIRMWARE_SUPPORTS_REORDER_COMMAND,
            yesNo(reorder, AC::ATTR_VALUE_FIRMWARE_SUPPORTS_REORDER_COMMAND_TRUE,
                  AC::ATTR_VALUE_FIRMWARE_SUPPORTS_REORDER_COMMAND_FALSE));
    PublishFlags(controller, bytes, facts, kCapabilityRows);
}

void PublishBootVolumeFlag(Schema::ArrayController& controller, const IdentifyBytes& bytes, const Facts& facts) {
    PublishFlags(controller, bytes, facts, kBootVolumeRow);
}

void PublishAdvancedFeatureFlags(Schema::ArrayController& controller, const IdentifyBytes& bytes, const Facts& facts) {
    if (!facts.arrayMode) return;
    PublishFlags(controller, bytes, facts, kAdvancedFeatureRows);
    const std::string name = controller.GetValueAsString(AC::ATTR_NAME_CONTROLLER_NAME);
    for (const char* model : kAlwaysVodControllers)
        if (name == model) Publish(controller, AC::ATTR_NAME_VOD_SUPPORTED, AC::ATTR_VALUE_VOD_SUPPORTED_TRUE);
}

} // namespace Operations::ControllerAttributeFrame
