#include "readers/ReadPhysicalDriveInfo.h"

#include "commands/BmicTraits.h"
#include "commands/ControllerCommand.h"
#include "common/Convert.h"
#include "core/DeviceFinder.h"
#include "core/GlobalCapabilityMask.h"
#include "core/KeelMod.h"
#include "readers/ControllerPublishing.h"
#include "readers/DriveLocationHint.h"
#include "readers/DriveSanitize.h"
#include "readers/MarketingBlocks.h"
#include "readers/PhysicalDriveInfoNames.h"
#include "readers/ReplyBytes.h"
#include "readers/ReservedInformationSector.h"
#include "schema/OwningDevice.h"
#include "schema/Schema.h"

#include <cstdio>
#include <cstring>

namespace Operations {

namespace {

namespace PD = Interface::RizededAra::PhysicalDrive;
namespace PDN = PhysicalDriveNames;
namespace AC = DriveControllerNames;
namespace ACR = Interface::RizededAra::ArrayController;

using Reply = PHYSICAL_DRIVE_STATUS;

// --- Publishing --------------------------------------------------------------

using Operations::ControllerPublishing::Publish;
using Operations::ControllerPublishing::PublishIfNotEmpty;
const char* choose(bool condition, const char* whenTrue, const char* whenFalse) {
    return condition ? whenTrue : whenFalse;
}
std::string decimal(std::uint64_t value) {
    return std::to_string(value);
}

// A fixed-width text field up to its first zero byte.
template <class Field> std::string fieldText(const Field& field) {
    return FixedText(field, sizeof field);
}

bool controllerHas(const Core::DevicePtr& controller, const char* name, const char* value) {
    return controller && controller->HasAttributeValue(name, value);
}

// --- Firmware rule -----------------------------------------------------------

// The one drive model whose early firmware needs replacing although the
// controller names no minimum.
struct FirmwareRule {
    const char* model;
    const char* oldRevisions[3];
    const char* minimum;
};
constexpr FirmwareRule kFirmwareRule{"VELAR SIM1200SAS12G", {"VQA1", "VQA2", "VQA3"}, "VQA4"};

// --- Status texts --------------------------------------------------------------

constexpr std::uint8_t kPsaFailureReason = 55;

const char* failedStatus(const Reply& reply) {
    return reply.bLastFailureReason == kPsaFailureReason ? PDN::ATTR_VALUE_STATUS_FAILED_DUE_TO_PSA
                                                         : PDN::ATTR_VALUE_STATUS_FAILED;
}

void publishProgress(Core::Device& drive, const EraseProgress& progress) {
    PublishIfNotEmpty(drive, PDN::ATTR_NAME_STATUS, progress.status);
    PublishIfNotEmpty(drive, PDN::ATTR_NAME_ERASE_STATUS, progress.eraseStatus);
    PublishIfNotEmpty(drive, PDN::ATTR_NAME_ERASE_PATTERN, progress.pattern);
    PublishIfNotEmpty(drive, PDN::ATTR_NAME_ERASE_PERCENT_COMPLETE, Core::AttributeValue(progress.percent));
}

// --- Authentication ----------------------------------------------------------

const char* driveAuthenticationText(std::uint8_t code) {
    switch (code) {
    case 0:
        return PDN::ATTR_VALUE_DRIVE_AUTHENTICATION_STATUS_FAIL_RESULT0;
    case 1:
        return PDN::ATTR_VALUE_DRIVE_AUTHENTICATION_STATUS_FAIL_RESULT1;
    case 0x80:
        return PDN::ATTR_VALUE_DRIVE_AUTHENTICATION_STATUS_OK;
    default:
        return PDN::ATTR_VALUE_DRIVE_AUTHENTICATION_STATUS_FAIL;
    }
}

const char* carrierAuthenticationText(std::uint8_t code) {
    switch (code) {
    case 1:
        return PDN::ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_OK;
    case 2:
        return PDN::ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_NO_COMMUNICATION;
    default:
        return PDN::ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_FAIL;
    }
}

// --- Host-bus-adapter mode ---------------------------------------------------

const char* const kPortModeTexts[] = {PDN::ATTR_VALUE_PORT_MODE_VELARARRAY, PDN::ATTR_VALUE_PORT_MODE_HBA,
                                      PDN::ATTR_VALUE_PORT_MODE_MIXED, PDN::ATTR_VALUE_PORT_MODE_UNKNOWN};
const char* const kConnectorNames[] = {
    PDN::ATTR_NAME_DRIVE_CONNECTOR_PHY0, PDN::ATTR_NAME_DRIVE_CONNECTOR_PHY1,
    PDN::ATTR_NAME_DRIVE_CONNECTOR_PHY2, PDN::ATTR_NAME_DRIVE_CONNECTOR_PHY3};
constexpr std::uint8_t kNoConnector = 0xFF;

unsigned portModeIndex(const Reply& reply) {
    return reply.bConnectorMode < 3 ? reply.bConnectorMode : 3;
}

struct WriteBufferMode {
    std::uint32_t bit;
    const char* name;
    const char* value;
};
constexpr WriteBufferMode kWriteBufferModes[] = {
    {0x04, PDN::ATTR_NAME_DRIVE_SUPPORTS_WRITE_BUFFER_MODE_D,
     PDN::ATTR_VALUE_DRIVE_SUPPORTS_WRITE_BUFFER_MODE_D_TRUE},
    {0x08, PDN::ATTR_NAME_DRIVE_SUPPORTS_WRITE_BUFFER_MODE_E,
     PDN::ATTR_VALUE_DRIVE_SUPPORTS_WRITE_BUFFER_MODE_E_TRUE},
    {0x10, PDN::ATTR_NAME_DRIVE_SUPPORTS_WRITE_BUFFER_MODE_7,
     PDN::ATTR_VALUE_DRIVE_SUPPORTS_WRITE_BUFFER_MODE_7_TRUE},
    {0x20, PDN::ATTR_NAME_DRIVE_SUPPORTS_WRITE_BUFFER_MODE_5,
     PDN::ATTR_VALUE_DRIVE_SUPPORTS_WRITE_BUFFER_MODE_5_TRUE},
};

struct EncryptionFlag {
    std::uint8_t bit;
    const char* name;
    const char* value;
};
constexpr EncryptionFlag kEncryptionFlags[] = {
    {0x04, PDN::ATTR_NAME_ENCRYPTION_ENABLED_DRIVE_HAS_BAD_KEY,
     PDN::ATTR_VALUE_ENCRYPTION_ENABLED_DRIVE_HAS_BAD_KEY_TRUE},
    {0x10, PDN::ATTR_NAME_ENCRYPTION_ENABLED_DRIVE_KEY_SAVE_PENDING,
     PDN::ATTR_VALUE_ENCRYPTION_ENABLED_DRIVE_KEY_SAVE_PENDING_TRUE},
    {0x20, PDN::ATTR_NAME_ENCRYPTION_UNABLE_TO_DECRYPT_KEK,
     PDN::ATTR_VALUE_ENCRYPTION_UNABLE_TO_DECRYPT_KEK_TRUE},
    {0x40, PDN::ATTR_NAME_ENCRYPTION_KEK_NOT_FOUND, PDN::ATTR_VALUE_ENCRYPTION_KEK_NOT_FOUND_TRUE},
    {0x80, PDN::ATTR_NAME_ENCRYPTION_KEK_NOT_RETRIEVED_FROM_WARDEX_CONNECTION_ISSUE,
     PDN::ATTR_VALUE_ENCRYPTION_KEK_NOT_RETRIEVED_FROM_WARDEX_CONNECTION_ISSUE_TRUE},
};
const char* const kEncryptionRemoved[] = {
    PDN::ATTR_NAME_ENCRYPTION_ENABLED_DRIVE_NEEDS_KEY,
    PDN::ATTR_NAME_ENCRYPTION_ENABLED_DRIVE_HAS_KEY,
    PDN::ATTR_NAME_ENCRYPTION_ENABLED_DRIVE_HAS_BAD_KEY,
    PDN::ATTR_NAME_ENCRYPTION_ENABLED_DRIVE_HAS_NVRAM_KEY,
    PDN::ATTR_NAME_ENCRYPTION_ENABLED_DRIVE_KEY_SAVE_PENDING,
    PDN::ATTR_NAME_ENCRYPTION_UNABLE_TO_DECRYPT_KEK,
    PDN::ATTR_NAME_ENCRYPTION_KEK_NOT_FOUND,
    PDN::ATTR_NAME_ENCRYPTION_KEK_NOT_RETRIEVED_FROM_WARDEX_CONNECTION_ISSUE,
};

// --- MNP counters ------------------------------------------------------------

template <class T> bool IsAllOnes(T value) {
    return value == static_cast<T>(~T(0));
}

// One counter of the reply: offset and width.
struct MnpCounter {
    const char* name;
    std::size_t offset;
    unsigned width;
};
// Published in this order, each only when the controller keeps it.
constexpr MnpCounter kMnpCounters[] = {
    {PDN::ATTR_NAME_MNP_SECTORS_READ, 72, 8},
    {PDN::ATTR_NAME_MNP_SECTORS_WRITTEN, 96, 8},
    {PDN::ATTR_NAME_MNP_HARD_READ_ERRORS, 80, 4},
    {PDN::ATTR_NAME_MNP_RETRY_RECOVERED_READ_ERRORS, 84, 4},
    {PDN::ATTR_NAME_MNP_ECC_RECOVERED_READ_ERRORS, 88, 8},
    {PDN::ATTR_NAME_MNP_HARD_WRITE_ERRORS, 104, 4},
    {PDN::ATTR_NAME_MNP_RETRY_RECOVERED_WRITE_ERRORS, 108, 4},
    {PDN::ATTR_NAME_MNP_SEEK_COUNT, 112, 8},
    {PDN::ATTR_NAME_MNP_SEEK_ERRORS, 120, 8},
    {PDN::ATTR_NAME_MNP_HOT_PLUG_COUNT, 182, 4},
    {PDN::ATTR_NAME_MNP_FAILED_READ_RECOVERS, 158, 2},
    {PDN::ATTR_NAME_MNP_SCSI_BUS_FAULTS, 178, 4},
    {PDN::ATTR_NAME_MNP_DRQ_TIME_OUTS, 150, 2},
    {PDN::ATTR_NAME_MNP_OTHER_TIME_OUTS, 152, 2},
    {PDN::ATTR_NAME_MNP_SPIN_UP_ERRORS, 156, 2},
    {PDN::ATTR_NAME_MNP_FORMAT_ERRORS, 162, 2},
    {PDN::ATTR_NAME_MNP_NOT_READY_ERRORS, 166, 4},
    {PDN::ATTR_NAME_MNP_FAILED_WRITE_RECOVERS, 160, 2},
    {PDN::ATTR_NAME_MNP_ABORTED_COMMANDS, 202, 2},
    {PDN::ATTR_NAME_MNP_HARDWARE_ERRORS, 200, 2},
    {PDN::ATTR_NAME_MNP_MEDIA_FAILURES, 198, 2},
    {PDN::ATTR_NAME_MNP_BAD_TARGET_ERRORS, 206, 2},
};
constexpr std::size_t kMnpReferenceTime = 68;
constexpr std::size_t kMnpPredictiveFailures = 208;

// The MNP statistics sense: a physical-drive command with two parameter
// bytes after the drive's low byte.
class SenseMNPStatistics : public SensePhysicalDriveCommand<SenseMNPStatisticsTrait, false> {
public:
    explicit SenseMNPStatistics(std::uint16_t driveIndex) : SensePhysicalDriveCommand(driveIndex) {}
    void SetParameters(std::uint8_t first, std::uint8_t second) {
        m_block = (m_block & 0xFF0000FFu) | std::uint32_t(first) << 16 | std::uint32_t(second) << 8;
    }
};

} // namespace

// --- The visit ---------------------------------------------------------------

Core::OperationReturn ReadPhysicalDriveInfo::visit(Schema::PhysicalDrive& drive) {
    for (const char* name :
         {PDN::ATTR_NAME_ERASE_STATUS, PDN::ATTR_NAME_ERASE_PATTERN, PDN::ATTR_NAME_ERASE_PERCENT_COMPLETE,
          PDN::ATTR_NAME_SANITIZE_ESTIMATED_TIME, PDN::ATTR_NAME_SANITIZE_CRYPTO_SCRAMBLE_ESTIMATED_TIME,
          PDN::ATTR_NAME_QVM_SUPPORT, PDN::ATTR_NAME_CURRENT_TEMPERATURE,
          PDN::ATTR_NAME_TEMPERATURE_THRESHOLD, PDN::ATTR_NAME_MAXIMUM_TEMPERATURE,
          PDN::ATTR_NAME_BOOT_TARGET})
        drive.RemoveAttribute(name);

    Core::DevicePtr parent = drive.GetParent();
    Core::DevicePtr owningController = FindOwningController(parent);
    Core::DevicePtr arrayController = FindOwningArrayController(parent);
    const bool bigDrives =
        controllerHas(arrayController, ACR::ATTR_NAME_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED,
                      ACR::ATTR_VALUE_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED_TRUE);

    Identify identify;
    const Core::OperationReturn identified = Schema::PhysicalDrive::IdentifyPhysicalDrive(
        arrayController, drive, drive.GetDeviceNumber(), identify);
    // A shorter reply than the layout is read as if the rest were zeros.
    if (identify.byteLength() < sizeof(Reply)) {
        Identify full;
        full.allocateArray(sizeof(Reply));
        std::memcpy(static_cast<void*>(full.get()), identify.get(), identify.byteLength());
        identify = full;
    }

    PublishInterfaceAndWear(drive, identify, arrayController);
    PublishEncryptionAndHostMode(drive, identify, arrayController);
    DriveSanitize sanitize(drive);
    PublishSanitizeAbilities(drive, identify, sanitize);
    PublishLocationAndPaths(drive, identify, owningController);
    ReadMNPStatistics(drive, identify);

    if (identified.IsSuccess()) {
        PublishStatus(drive, identify, arrayController, bigDrives, sanitize);
        PublishIdentityAndHealth(drive, identify, owningController, arrayController, bigDrives);
    } else {
        PublishIfNotEmpty(drive, PDN::ATTR_NAME_STATUS, failedStatus(*identify.get()));
    }

    PublishBootTarget(drive, arrayController);
    return Core::OperationReturn(Interface::KeelMod::OperationReturn::ATTR_VALUE_STATUS_SUCCESS);
}

// --- Status ------------------------------------------------------------------

std::uint64_t ReadPhysicalDriveInfo::TotalBlocks(const PHYSICAL_DRIVE_STATUS& reply,
                                                 bool bigDrivesSupported) {
    if (bigDrivesSupported && reply.dwTotalBlocks == 0xFFFFFFFFu) return reply.qwBIGTotalBlockCount;
    return reply.dwTotalBlocks;
}

ReadPhysicalDriveInfo::StatusDecision ReadPhysicalDriveInfo::DecideStatus(const PHYSICAL_DRIVE_STATUS& reply,
                                                                          std::uint64_t totalBlocks,
                                                                          bool transientDataDrive,
                                                                          bool eraseRunning) {
    StatusDecision decision;
    const bool heldForErase = (reply.wExtraDeviceFlags & 0x0010) != 0;
    if ((reply.bDeviceFlags & 0x03) == 0 && !heldForErase) {
        decision.status = failedStatus(reply);
    } else if ((reply.wExtraDeviceFlags & 0x0600) == 0x0600) {
        decision.status = PDN::ATTR_VALUE_STATUS_PREDICTIVE_FAILURE;
    } else if (reply.bQVMSupport != 0) {
        decision.status = PDN::ATTR_VALUE_STATUS_NOT_SUPPORTED;
        decision.notSupported = true;
    } else if (transientDataDrive) {
        decision.status = PDN::ATTR_VALUE_STATUS_TRANSIENT_DATA_DRIVE;
    } else if (heldForErase || eraseRunning) {
        // A sanitize already reported as running keeps the status it set.
        decision.controllerErase = !eraseRunning;
    } else if ((reply.bMoreDeviceFlags & 0x05) == 0x05 && (reply.bMoreDeviceFlags & 0x0A) != 0) {
        decision.status = PDN::ATTR_VALUE_STATUS_PREDICTIVE_FAILURE;
    } else if (totalBlocks != 0) {
        decision.status = PDN::ATTR_VALUE_STATUS_OK;
    } else {
        decision.status = PDN::ATTR_VALUE_STATUS_SIZE_NOT_VALID;
    }
    return decision;
}

void ReadPhysicalDriveInfo::PublishStatus(Schema::PhysicalDrive& drive, const Identify& identify,
                                          const Core::DevicePtr& arrayController, bool bigDrivesSupported,
                                          DriveSanitize& sanitize) {
    const Reply& reply = *identify.get();
    drive.RemoveAttribute(PDN::ATTR_NAME_SANITIZE_ERASE_RUNNING);
    bool eraseRunning = false;
    if (!controllerHas(arrayController, AC::ATTR_NAME_CONTROLLER_SCRUBBER_SUPPORTED,
                       AC::ATTR_VALUE_CONTROLLER_SCRUBBER_SUPPORTED_TRUE)) {
        const std::string interface = drive.GetValueAsString(PDN::ATTR_NAME_INTERFACE);
        const bool sanitizable =
            interface == PD::ATTR_VALUE_INTERFACE_SAS_SSD || interface == PD::ATTR_VALUE_INTERFACE_SATA_SSD ||
            interface == PD::ATTR_VALUE_INTERFACE_SAS || interface == PD::ATTR_VALUE_INTERFACE_SATA;
        if (sanitizable && sanitize.DirectSanitize()) {
            const EraseProgress progress = sanitize.EraseStatus();
            if (progress.status == PDN::ATTR_VALUE_STATUS_ERASE_IN_PROGRESS) {
                PublishIfNotEmpty(drive, PDN::ATTR_NAME_SANITIZE_ERASE_RUNNING,
                                  PDN::ATTR_VALUE_SANITIZE_ERASE_RUNNING_TRUE);
                publishProgress(drive, progress);
                eraseRunning = true;
            }
        }
    }

    const bool transient = drive.HasAttributeValue(PD::ATTR_NAME_TRANSIENT_DATA_DRIVE,
                                                   PDN::ATTR_VALUE_TRANSIENT_DATA_DRIVE_TRUE);
    const StatusDecision decision =
        DecideStatus(reply, TotalBlocks(reply, bigDrivesSupported), transient, eraseRunning);
    if (decision.controllerErase) {
        publishProgress(drive, DriveSanitize::ControllerEraseStatus(drive));
        return;
    }
    if (decision.status == nullptr) return;
    PublishIfNotEmpty(drive, PDN::ATTR_NAME_STATUS, decision.status);
    if (decision.notSupported)
        PublishIfNotEmpty(drive, PDN::ATTR_NAME_QVM_SUPPORT,
                          Schema::ArrayController::QVMSupportText(reply.bQVMSupport));
}

// --- Identity, size and health -----------------------------------------------

void ReadPhysicalDriveInfo::PublishIdentityAndHealth(Schema::PhysicalDrive& drive, const Identify& identify,
                                                     const Core::DevicePtr& owningController,
                                                     const Core::DevicePtr& arrayController,
                                                     bool bigDrivesSupported) {
    const Reply& r = *identify.get();
    PublishIfNotEmpty(drive, PDN::ATTR_NAME_TOTAL_BLOCKS, decimal(TotalBlocks(r, bigDrivesSupported)));
    PublishIfNotEmpty(drive, PDN::ATTR_NAME_RIS_BLOCKS, decimal(r.dwReservedBlocks));
    PublishIfNotEmpty(drive, PDN::ATTR_NAME_BLOCK_SIZE, decimal(r.wLogicalBlockSize));
    PublishIfNotEmpty(drive, PDN::ATTR_NAME_MARKETING_BLOCKS, GetMarketingBlocks(drive));
    PublishIfNotEmpty(drive, PDN::ATTR_NAME_LOCATION_HINT, GetLocationHint(owningController, drive));
    const std::uint32_t native =
        (std::uint32_t(1) << (r.bLogicalBlocksPerPhysicalBlock & 31)) * r.wLogicalBlockSize;
    PublishIfNotEmpty(drive, PDN::ATTR_NAME_NATIVE_BLOCK_SIZE, decimal(native));
    const std::string model = fieldText(r.sDriveModel);
    PublishIfNotEmpty(drive, PD::ATTR_NAME_DRIVE_MODEL, model);
    PublishIfNotEmpty(drive, PD::ATTR_NAME_SERIAL_NUMBER, fieldText(r.sDriveSerialNumber));

    const std::string trimmedModel = Common::trim(std::string(r.sDriveModel, sizeof r.sDriveModel));
    const std::string firmware =
        Common::trim(std::string(r.sDriveFirmwareRevision, sizeof r.sDriveFirmwareRevision));
    std::string minimum =
        Common::trim(std::string(r.sMinimumGoodFirmwareRevision, sizeof r.sMinimumGoodFirmwareRevision));
    if (minimum.empty() && trimmedModel == kFirmwareRule.model)
        for (const char* old : kFirmwareRule.oldRevisions)
            if (firmware == old) minimum = kFirmwareRule.minimum;
    if (!minimum.empty()) {
        PublishIfNotEmpty(drive, PDN::ATTR_NAME_MIN_GOOD_FIRMWARE_REVISION, minimum);
        PublishIfNotEmpty(drive, PDN::ATTR_NAME_DRIVE_REQUIRES_FW_UPDATE,
                          choose(firmware < minimum, PDN::ATTR_VALUE_DRIVE_REQUIRES_FW_UPDATE_TRUE,
                                 PDN::ATTR_VALUE_DRIVE_REQUIRES_FW_UPDATE_FALSE));
    } else {
        PublishIfNotEmpty(drive, PDN::ATTR_NAME_DRIVE_REQUIRES_FW_UPDATE,
                          PDN::ATTR_VALUE_DRIVE_REQUIRES_FW_UPDATE_FALSE);
    }

    PublishIfNotEmpty(drive, PD::ATTR_NAME_WWID, ToHexString(r.bWWID, 8, ""));
    PublishIfNotEmpty(drive, PDN::ATTR_NAME_FIRMWARE_REVISION, fieldText(r.sDriveFirmwareRevision));
    PublishIfNotEmpty(
        drive, PDN::ATTR_NAME_STAMPED,
        choose(r.bTrevianDriveStamped != 0, PDN::ATTR_VALUE_STAMPED_YES, PDN::ATTR_VALUE_STAMPED_NO));
    PublishIfNotEmpty(drive, PDN::ATTR_NAME_LAST_FAILURE_REASON,
                      Schema::PhysicalDrive::LastFailureReasonText(r.bLastFailureReason));
    PublishIfNotEmpty(drive, PDN::ATTR_NAME_PHY_COUNT, decimal(r.wPHYCount));
    if (r.dwRPM > 1 && r.bDeviceType <= 2)
        PublishIfNotEmpty(drive, PDN::ATTR_NAME_ROTATIONAL_SPEED,
                          decimal((std::uint64_t(r.dwRPM) + 50) / 100 * 100));
    if (r.bDeviceType == 1) {
        const bool capable = (r.bEvenMoreDeviceFlags & 0x40) != 0;
        Publish(drive, PDN::ATTR_NAME_NCQ_CAPABLE,
                choose(capable, PDN::ATTR_VALUE_NCQ_CAPABLE_TRUE, PDN::ATTR_VALUE_NCQ_CAPABLE_FALSE));
        if (capable)
            Publish(drive, PDN::ATTR_NAME_NCQ_ENABLED,
                    choose(r.bEvenMoreDeviceFlags & 0x80, PDN::ATTR_VALUE_NCQ_ENABLED_TRUE,
                           PDN::ATTR_VALUE_NCQ_ENABLED_FALSE));
    }
    if (r.bRedundantPathPresentMap != 0)
        Publish(drive, PDN::ATTR_NAME_MULTI_DOMAIN_STATUS,
                choose(r.bRedundantPathFailureMap != 0, PDN::ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE,
                       PDN::ATTR_VALUE_MULTI_DOMAIN_STATUS_OK));
    Publish(drive, PDN::ATTR_NAME_UNSUPPORTED_CONFIG_MEMBER,
            choose(r.wExtraDeviceFlags & 0x0040, PDN::ATTR_VALUE_UNSUPPORTED_CONFIG_MEMBER_TRUE,
                   PDN::ATTR_VALUE_UNSUPPORTED_CONFIG_MEMBER_FALSE));
    if (r.bCurrentTemperature != 0 && r.bCurrentTemperature != 0xFF)
        Publish(drive, PDN::ATTR_NAME_CURRENT_TEMPERATURE,
                Core::AttributeValue(std::uint8_t(r.bCurrentTemperature)));
    if (r.bTemperatureThreshold != 0)
        Publish(drive, PDN::ATTR_NAME_TEMPERATURE_THRESHOLD,
                Core::AttributeValue(std::uint8_t(r.bTemperatureThreshold)));
    if (r.bMaximumTemperature != 0)
        Publish(drive, PDN::ATTR_NAME_MAXIMUM_TEMPERATURE,
                Core::AttributeValue(std::uint8_t(r.bMaximumTemperature)));
    if (controllerHas(arrayController, AC::ATTR_NAME_RAPID_PARITY_INITIALIZATION_SUPPORTED,
                      AC::ATTR_VALUE_RAPID_PARITY_INITIALIZATION_SUPPORTED_TRUE))
        PublishIfNotEmpty(drive, PDN::ATTR_NAME_RPI_CAPABLE,
                          choose(r.wExtraDeviceFlags & 0x4000, PDN::ATTR_VALUE_RPI_CAPABLE_TRUE,
                                 PDN::ATTR_VALUE_RPI_CAPABLE_FALSE));

    if (Interface::RizededAra::GlobalCapabilityMaskClass::m_PDriveControllerInfo) {
        ReservedInformationSector sector(drive);
        if (sector.IsValid()) {
            Publish(drive, PDN::ATTR_NAME_CREATING_CONTROLLER_SERIAL_NUMBER,
                    Core::AttributeValue(sector.GetCreatingControllerSerialNumber()));
            Publish(drive, PDN::ATTR_NAME_CREATING_CONTROLLER_DRIVE_BOX,
                    Core::AttributeValue(sector.GetCreatingControllerDriveBox()));
            Publish(drive, PDN::ATTR_NAME_CREATING_CONTROLLER_DRIVE_BAY,
                    Core::AttributeValue(sector.GetCreatingControllerDriveBay()));
            Publish(drive, PDN::ATTR_NAME_CREATING_CONTROLLER_DRIVE_INDEX,
                    Core::AttributeValue(sector.GetCreatingControllerDriveIndex()));
            Publish(drive, PDN::ATTR_NAME_RIS_VALID, PDN::ATTR_VALUE_RIS_VALID_TRUE);
        } else {
            Publish(drive, PDN::ATTR_NAME_RIS_VALID, PDN::ATTR_VALUE_RIS_VALID_FALSE);
        }
    }
}

// --- Interface, authentication and SSD wear ----------------------------------

std::string ReadPhysicalDriveInfo::PublishInterfaceAndWear(Schema::PhysicalDrive& drive,
                                                           const Identify& identify,
                                                           const Core::DevicePtr& arrayController) {
    const Reply& r = *identify.get();
    const std::string interface = Schema::PhysicalDrive::InterfaceTypeText(identify);
    PublishIfNotEmpty(drive, PDN::ATTR_NAME_INTERFACE, interface);
    PublishIfNotEmpty(drive, PDN::ATTR_NAME_SHINGLED_MAGNETIC_RECORDING_SUPPORT,
                      Schema::PhysicalDrive::ShingledRecordingText(identify));

    if (controllerHas(arrayController, AC::ATTR_NAME_DRIVE_AND_CARRIER_AUTHENTICATION_SUPPORT,
                      AC::ATTR_VALUE_DRIVE_AND_CARRIER_AUTHENTICATION_SUPPORT_TRUE)) {
        if (r.bVelarCarrierAuthentication == 0) {
            PublishIfNotEmpty(drive, PDN::ATTR_NAME_CARRIER_AUTHENTICATION_STATUS,
                              PDN::ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_NOT_APPLICABLE_OK);
            PublishIfNotEmpty(drive, PDN::ATTR_NAME_DRIVE_AUTHENTICATION_STATUS,
                              PDN::ATTR_VALUE_DRIVE_AUTHENTICATION_STATUS_NOT_APPLICABLE_OK);
        } else {
            PublishIfNotEmpty(drive, PDN::ATTR_NAME_DRIVE_AUTHENTICATION_STATUS,
                              driveAuthenticationText(r.bDriveAuthentication));
            PublishIfNotEmpty(drive, PDN::ATTR_NAME_CARRIER_AUTHENTICATION_STATUS,
                              carrierAuthenticationText(r.bVelarCarrierAuthentication));
        }
        PublishIfNotEmpty(drive, PDN::ATTR_NAME_CARRIER_APPLICATION_VERSION,
                          decimal(r.bVelarCarrierApplicationVersion));
        PublishIfNotEmpty(drive, PDN::ATTR_NAME_CARRIER_BOOTLOADER_VERSION,
                          decimal(r.bVelarCarrierBootloaderVersion));
    }

    const bool solidState =
        interface == PD::ATTR_VALUE_INTERFACE_SATA_SSD || interface == PD::ATTR_VALUE_INTERFACE_SAS_SSD;
    if (!solidState || !controllerHas(arrayController, AC::ATTR_NAME_GASGAUGE_SUPPORTED,
                                      AC::ATTR_VALUE_GASGAUGE_SUPPORTED_TRUE))
        return interface;
    const bool extended = (r.wExtraDeviceFlags & 0x0400) != 0;
    PublishIfNotEmpty(
        drive, PDN::ATTR_NAME_EXINFO_SUPPORTED,
        choose(extended, PDN::ATTR_VALUE_EXINFO_SUPPORTED_TRUE, PDN::ATTR_VALUE_EXINFO_SUPPORTED_FALSE));
    if (!extended) return interface;
    const unsigned hours = r.wPowerOnHours;
    const bool tripped = (r.wExtraDeviceFlags & 0x0200) != 0;
    PublishIfNotEmpty(drive, PDN::ATTR_NAME_EXINFO_POWER_ON_HOURS, decimal(hours));
    PublishIfNotEmpty(drive, PDN::ATTR_NAME_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT,
                      choose(tripped, PDN::ATTR_VALUE_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT_TRUE,
                             PDN::ATTR_VALUE_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT_FALSE));
    double used = (r.wPercentEnduranceUsed & 0x7FFF) / 100.0;
    char text[64];
    std::snprintf(text, sizeof text, "%f", used);
    PublishIfNotEmpty(drive, PDN::ATTR_NAME_EXINFO_SSD_UTILIZATION, std::string(text));
    // Both divisors are non-zero here: used > 0 and hours != 0.
    if (!tripped && used > 0 && hours != 0) {
        if (used > 100) used = 100;
        const double days = (100 - used) / ((used / hours) * 24);
        PublishIfNotEmpty(drive, PDN::ATTR_NAME_EXINFO_SSD_REMAINING_DAYS_UNTIL_WEAROUT,
                          decimal(static_cast<std::uint64_t>(days)));
        PublishIfNotEmpty(drive, PDN::ATTR_NAME_EXINFO_HAS_56DAY_WARNING,
                          choose(days <= 56, PDN::ATTR_VALUE_EXINFO_HAS_56DAY_WARNING_TRUE,
                                 PDN::ATTR_VALUE_EXINFO_HAS_56DAY_WARNING_FALSE));
        PublishIfNotEmpty(drive, PDN::ATTR_NAME_EXINFO_HAS_UTILIZATION_WARNING,
                          used < 95   ? PDN::ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_NONE
                          : used < 98 ? PDN::ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_5PERCENT
                                      : PDN::ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_2PERCENT);
    }
    PublishIfNotEmpty(drive, PDN::ATTR_NAME_EXINFO_LOG_FULL,
                      choose(r.wPercentEnduranceUsed & 0x8000, PDN::ATTR_VALUE_EXINFO_LOG_FULL_TRUE,
                             PDN::ATTR_VALUE_EXINFO_LOG_FULL_FALSE));
    return interface;
}

// --- Encryption, write-buffer modes and host-bus-adapter mode ----------------

void ReadPhysicalDriveInfo::PublishEncryptionAndHostMode(Schema::PhysicalDrive& drive,
                                                         const Identify& identify,
                                                         const Core::DevicePtr& arrayController) {
    const Reply& r = *identify.get();
    const bool encrypted = (r.dwMiscDriveFlags & 0x02) != 0;
    if (controllerHas(arrayController, ACR::ATTR_NAME_ENCRYPTION_ENABLED,
                      ACR::ATTR_VALUE_ENCRYPTION_ENABLED_TRUE)) {
        for (const char* name : kEncryptionRemoved)
            drive.RemoveAttribute(name);
        if (encrypted && r.bEncryptionFlags != 0)
            for (const auto& flag : kEncryptionFlags)
                if (r.bEncryptionFlags & flag.bit) PublishIfNotEmpty(drive, flag.name, flag.value);
        PublishIfNotEmpty(drive, PDN::ATTR_NAME_ENCRYPTION_ENCRYPTED_DRIVE,
                          choose(encrypted, PDN::ATTR_VALUE_ENCRYPTION_ENCRYPTED_DRIVE_TRUE,
                                 PDN::ATTR_VALUE_ENCRYPTION_ENCRYPTED_DRIVE_FALSE));
        if (encrypted)
            PublishIfNotEmpty(drive, PDN::ATTR_NAME_ENCRYPTION_DRIVE_KEY_NAME,
                              Common::trim(fieldText(r.sEncryptionKeyName)));
        PublishIfNotEmpty(drive, PDN::ATTR_NAME_ENCRYPTION_DATA_KEYS_VOLATILE,
                          choose(r.wDriveEncryptionFlags & 0x08,
                                 PDN::ATTR_VALUE_ENCRYPTION_DATA_KEYS_VOLATILE_TRUE,
                                 PDN::ATTR_VALUE_ENCRYPTION_DATA_KEYS_VOLATILE_FALSE));
        Publish(drive, PDN::ATTR_NAME_ENCRYPTION_DATA_KEYS_VOLATILE_BACKUP,
                choose(r.wDriveEncryptionFlags & 0x10,
                       PDN::ATTR_VALUE_ENCRYPTION_DATA_KEYS_VOLATILE_BACKUP_TRUE,
                       PDN::ATTR_VALUE_ENCRYPTION_DATA_KEYS_VOLATILE_BACKUP_FALSE));
    }

    for (const auto& mode : kWriteBufferModes) {
        if (r.dwMiscDriveFlags & mode.bit)
            Publish(drive, mode.name, mode.value);
        else
            drive.RemoveAttribute(mode.name);
    }

    const bool masked = (r.dwMiscDriveFlags & 0x80) != 0;
    Publish(drive, PDN::ATTR_NAME_MASKED_FROM_HBA_HAS_RIS,
            choose(masked, PDN::ATTR_VALUE_MASKED_FROM_HBA_HAS_RIS_TRUE,
                   PDN::ATTR_VALUE_MASKED_FROM_HBA_HAS_RIS_FALSE));
    const bool controllerInHbaMode =
        controllerHas(arrayController, AC::ATTR_NAME_CONTROLLER_MODE, AC::ATTR_VALUE_CONTROLLER_MODE_HBA);
    PublishIfNotEmpty(drive, PDN::ATTR_NAME_DRIVE_EXPOSED_TO_OS,
                      choose(controllerInHbaMode && !masked, PDN::ATTR_VALUE_DRIVE_EXPOSED_TO_OS_TRUE,
                             PDN::ATTR_VALUE_DRIVE_EXPOSED_TO_OS_FALSE));

    const char* exposedWhenHba =
        choose(masked, PDN::ATTR_VALUE_DRIVE_EXPOSED_TO_OS_FALSE, PDN::ATTR_VALUE_DRIVE_EXPOSED_TO_OS_TRUE);
    if (!controllerHas(arrayController, AC::ATTR_NAME_HBA_MIXED_MODE_SUPPORTED,
                       AC::ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE)) {
        if (drive.HasAttributeValue(PD::ATTR_NAME_DRIVE_TYPE, PD::ATTR_VALUE_DRIVE_TYPE_HBA_MODE))
            PublishIfNotEmpty(drive, PDN::ATTR_NAME_DRIVE_EXPOSED_TO_OS, exposedWhenHba);
        return;
    }

    PublishIfNotEmpty(drive, PDN::ATTR_NAME_DRIVE_UNIQUE_ID,
                      ToHexString(r.bDeviceUniqueID, sizeof r.bDeviceUniqueID, ""));
    const char* driveMode = kPortModeTexts[portModeIndex(r)];
    PublishIfNotEmpty(drive, PDN::ATTR_NAME_PORT_MODE, driveMode);
    for (unsigned i = 0; i < 4; ++i)
        PublishIfNotEmpty(drive, kConnectorNames[i], Core::AttributeValue(std::uint8_t(r.bConnectorInfo[i])));

    bool match = true, anyHba = false, pendingHba = false;
    unsigned count = 0;
    for (unsigned i = 0; i < 4; ++i) {
        const std::uint8_t connector = r.bConnectorInfo[i];
        if (connector != kNoConnector) {
            ++count;
            Core::DeviceFinder finder(arrayController);
            finder.AddCriterion(
                Core::AttributePair(Interface::KeelMod::Device::ATTR_NAME_TYPE,
                                    Core::AttributeValue(Interface::RizededAra::Port::ATTR_VALUE_TYPE_PORT)));
            finder.AddCriterion(
                Core::AttributePair(Interface::RizededAra::Port::ATTR_NAME_PORT_CONNECTION_NUMBER,
                                    Core::AttributeValue(decimal(connector))));
            if (Core::DevicePtr port = finder.Find(Core::DeviceFinder::DOWN)) {
                const std::string portMode = port->GetValueAsString(AC::ATTR_NAME_PORT_MODE);
                if (portMode != driveMode) match = false;
                if (portMode == AC::ATTR_VALUE_PORT_MODE_HBA) anyHba = true;
                if (port->HasAttributeValue(AC::ATTR_NAME_PENDING_PORT_MODE,
                                            AC::ATTR_VALUE_PENDING_PORT_MODE_HBA))
                    pendingHba = true;
            }
        }
        PublishIfNotEmpty(
            drive, PDN::ATTR_NAME_DRIVE_PORTS_MATCH,
            choose(match, PDN::ATTR_VALUE_DRIVE_PORTS_MATCH_TRUE, PDN::ATTR_VALUE_DRIVE_PORTS_MATCH_FALSE));
    }
    if (anyHba) {
        PublishIfNotEmpty(drive, PD::ATTR_NAME_DRIVE_TYPE, PD::ATTR_VALUE_DRIVE_TYPE_HBA_MODE);
        PublishIfNotEmpty(drive, PDN::ATTR_NAME_DRIVE_EXPOSED_TO_OS, exposedWhenHba);
    } else {
        const int kind = drive.GetDriveTypeCode();
        const bool exposed = !masked && portModeIndex(r) == 2 && (kind == 5 || kind == 6 || kind == 2);
        PublishIfNotEmpty(drive, PDN::ATTR_NAME_DRIVE_EXPOSED_TO_OS,
                          choose(exposed, PDN::ATTR_VALUE_DRIVE_EXPOSED_TO_OS_TRUE,
                                 PDN::ATTR_VALUE_DRIVE_EXPOSED_TO_OS_FALSE));
        if (pendingHba)
            PublishIfNotEmpty(drive, PD::ATTR_NAME_DRIVE_TYPE, PD::ATTR_VALUE_DRIVE_TYPE_HBA_MODE_PENDING);
    }
    PublishIfNotEmpty(drive, PDN::ATTR_NAME_DRIVE_CONNECTOR_DUAL_DOMAIN,
                      choose(count >= 2, PDN::ATTR_VALUE_DRIVE_CONNECTOR_DUAL_DOMAIN_TRUE,
                             PDN::ATTR_VALUE_DRIVE_CONNECTOR_DUAL_DOMAIN_FALSE));
}

void ReadPhysicalDriveInfo::PublishSanitizeAbilities(Schema::PhysicalDrive& drive, const Identify& identify,
                                                     const DriveSanitize& sanitize) {
    if (!sanitize.Supported()) {
        PublishIfNotEmpty(drive, PDN::ATTR_NAME_SANITIZE_ERASE_SUPPORTED,
                          PDN::ATTR_VALUE_SANITIZE_ERASE_SUPPORTED_FALSE);
        return;
    }
    const Reply& r = *identify.get();
    PublishIfNotEmpty(drive, PDN::ATTR_NAME_SANITIZE_WHITELISTED_DRIVE,
                      choose(sanitize.IsWhitelisted(std::string(r.sDriveModel, sizeof r.sDriveModel)),
                             PDN::ATTR_VALUE_SANITIZE_WHITELISTED_DRIVE_TRUE,
                             PDN::ATTR_VALUE_SANITIZE_WHITELISTED_DRIVE_FALSE));
    PublishIfNotEmpty(drive, PDN::ATTR_NAME_SANITIZE_ERASE_SUPPORTED,
                      PDN::ATTR_VALUE_SANITIZE_ERASE_SUPPORTED_TRUE);
    PublishIfNotEmpty(drive, PDN::ATTR_NAME_SANITIZE_METHOD_CRYPTO_SCRAMBLE_SUPPORTED,
                      choose(sanitize.CryptoScramble(),
                             PDN::ATTR_VALUE_SANITIZE_METHOD_CRYPTO_SCRAMBLE_SUPPORTED_TRUE,
                             PDN::ATTR_VALUE_SANITIZE_METHOD_CRYPTO_SCRAMBLE_SUPPORTED_FALSE));
    PublishIfNotEmpty(drive, PDN::ATTR_NAME_SANITIZE_METHOD_BLOCK_ERASE_SUPPORTED,
                      choose(sanitize.BlockErase(),
                             PDN::ATTR_VALUE_SANITIZE_METHOD_BLOCK_ERASE_SUPPORTED_TRUE,
                             PDN::ATTR_VALUE_SANITIZE_METHOD_BLOCK_ERASE_SUPPORTED_FALSE));
    PublishIfNotEmpty(drive, PDN::ATTR_NAME_SANITIZE_METHOD_OVERWRITE_SUPPORTED,
                      choose(sanitize.Overwrite(), PDN::ATTR_VALUE_SANITIZE_METHOD_OVERWRITE_SUPPORTED_TRUE,
                             PDN::ATTR_VALUE_SANITIZE_METHOD_OVERWRITE_SUPPORTED_FALSE));
    PublishIfNotEmpty(drive, PDN::ATTR_NAME_SANITIZE_UNRESTRICTED_SUPPORTED,
                      choose(sanitize.Unrestricted(), PDN::ATTR_VALUE_SANITIZE_UNRESTRICTED_SUPPORTED_TRUE,
                             PDN::ATTR_VALUE_SANITIZE_UNRESTRICTED_SUPPORTED_FALSE));
    if (sanitize.EstimatedTime() != 0)
        PublishIfNotEmpty(drive, PDN::ATTR_NAME_SANITIZE_ESTIMATED_TIME,
                          Core::AttributeValue(sanitize.EstimatedTime()));
    const std::uint16_t cryptoTime = sanitize.CryptoScrambleEstimatedTime();
    if (cryptoTime != 0 && cryptoTime != 0xFFFF)
        PublishIfNotEmpty(drive, PDN::ATTR_NAME_SANITIZE_CRYPTO_SCRAMBLE_ESTIMATED_TIME,
                          Core::AttributeValue(cryptoTime));
}

// --- Location, paths and boot target -----------------------------------------

void ReadPhysicalDriveInfo::PublishLocationAndPaths(Schema::PhysicalDrive& drive, const Identify& identify,
                                                    const Core::DevicePtr& owningController) {
    const Reply& r = *identify.get();
    std::string port;
    if (owningController && owningController->IsAttributeTrue(AC::ATTR_NAME_LONG_CONNECTOR_NAMES_SUPPORTED))
        port = Common::trim(fieldText(r.bLongConnectorName));
    if (port.empty() || port == "  ") port = fieldText(r.sPhysicalPort);
    PublishIfNotEmpty(drive, PD::ATTR_NAME_PORT,
                      port == "??" ? std::string(PDN::ATTR_VALUE_PORT_UNKNOWN) : port);
    PublishIfNotEmpty(drive, PDN::ATTR_NAME_BOX,
                      r.bPhysicalBox == 0xFF ? std::string(PDN::ATTR_VALUE_BOX_UNKNOWN)
                                             : decimal(r.bPhysicalBox));
    PublishIfNotEmpty(drive, PDN::ATTR_NAME_BAY,
                      r.bPhysicalBay == 0xFF ? std::string(PDN::ATTR_VALUE_BAY_UNKNOWN)
                                             : decimal(r.bPhysicalBay));

    if (!owningController) return;
    Core::DeviceFinder finder(owningController);
    finder.AddCriterion(Core::AttributePair(Interface::KeelMod::Device::ATTR_NAME_TYPE,
                                            Core::AttributeValue(ACR::ATTR_VALUE_TYPE_ARRAY_CONTROLLER)));
    Core::DevicePtr controller = finder.Find(Core::DeviceFinder::DOWN);
    if (!controllerHas(controller, AC::ATTR_NAME_MULTI_PATH_SUPPORTED,
                       AC::ATTR_VALUE_MULTI_PATH_SUPPORTED_TRUE))
        return;

    const char* const ports[] = {r.sMultiPathPort1, r.sMultiPathPort2, r.sMultiPathPort3, r.sMultiPathPort4,
                                 r.sMultiPathPort5, r.sMultiPathPort6, r.sMultiPathPort7, r.sMultiPathPort8};
    const std::uint8_t boxes[] = {r.bMultiPathBox1, r.bMultiPathBox2, r.bMultiPathBox3, r.bMultiPathBox4,
                                  r.bMultiPathBox5, r.bMultiPathBox6, r.bMultiPathBox7, r.bMultiPathBox8};
    const unsigned paths = r.bRedundantPathPresentMap | r.bRedundantPathFailureMap;
    Common::list<Core::AttributeValue> list;
    for (unsigned j = 0; j < 8; ++j) {
        if (!(paths & (1u << j))) continue;
        Core::AttributeMap entry;
        entry[PD::ATTR_NAME_PORT] = Core::AttributeValue(std::string(ports[j], 2));
        entry[PDN::ATTR_NAME_BOX] = Core::AttributeValue(decimal(boxes[j]));
        entry[PDN::ATTR_NAME_BAY] = Core::AttributeValue(decimal(r.bPhysicalBay));
        entry[PDN::ATTR_NAME_MULTI_DOMAIN_STATUS] = Core::AttributeValue(std::string(
            choose(r.bRedundantPathFailureMap & (1u << j), PDN::ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE,
                   PDN::ATTR_VALUE_MULTI_DOMAIN_STATUS_OK)));
        entry[PDN::ATTR_NAME_IS_PATH_ACTIVE] = Core::AttributeValue(
            std::string(choose(r.bActivePathNumber == j, PDN::ATTR_VALUE_IS_PATH_ACTIVE_TRUE,
                               PDN::ATTR_VALUE_IS_PATH_ACTIVE_FALSE)));
        list.push_back(Core::AttributeValue(entry));
    }
    // A list of one path entry has no text of its own, so the list is
    // stored whenever it holds a path rather than when its text is non-empty.
    if (!list.empty()) Publish(drive, PDN::ATTR_NAME_MULTI_DOMAIN_PATHS, Core::AttributeValue(list));
}

void ReadPhysicalDriveInfo::PublishBootTarget(Schema::PhysicalDrive& drive,
                                              const Core::DevicePtr& arrayController) {
    if (!arrayController || !arrayController->HasAttribute(AC::ATTR_NAME_BOOT_VOLUME_PRIMARY) ||
        !drive.HasAttribute(PDN::ATTR_NAME_DRIVE_UNIQUE_ID))
        return;
    const std::string primary = arrayController->GetValueAsString(AC::ATTR_NAME_BOOT_VOLUME_PRIMARY);
    const std::string secondary = arrayController->GetValueAsString(AC::ATTR_NAME_BOOT_VOLUME_SECONDARY);
    const std::string id = drive.GetValueAsString(PDN::ATTR_NAME_DRIVE_UNIQUE_ID);
    if (id == primary || id == secondary)
        PublishIfNotEmpty(drive, PDN::ATTR_NAME_BOOT_TARGET, PDN::ATTR_VALUE_BOOT_TARGET_TRUE);
}

// --- MNP statistics ----------------------------------------------------------

void ReadPhysicalDriveInfo::ReadMNPStatistics(Schema::PhysicalDrive& drive, Identify identify) {
    if (identify.get()->bTrevianDriveStamped == 0) return;
    SenseMNPStatistics sense(drive.GetDeviceNumber());
    sense.SetParameters(0, 2);
    if (!sense.Send(drive)) return;
    if (sense.GetBufferSize() < SenseMNPStatisticsTrait::size) return;
    const ReplyBytes b(sense.GetBuffer(), sense.GetBufferSize());
    PublishIfNotEmpty(drive, PDN::ATTR_NAME_MNP_SERVICE_HOURS,
                      decimal(static_cast<std::uint32_t>(b.field(kMnpReferenceTime, 4)) / 60));
    PublishIfNotEmpty(drive, PDN::ATTR_NAME_MNP_PREDICTIVE_FAILURES,
                      decimal(static_cast<std::uint32_t>(b.field(kMnpPredictiveFailures, 4))));
    for (const auto& counter : kMnpCounters) {
        std::uint64_t value = 0;
        bool unkept = false;
        switch (counter.width) {
        case 2:
            value = b.field(counter.offset, 2);
            unkept = IsAllOnes(std::uint16_t(value));
            break;
        case 4:
            value = b.field(counter.offset, 4);
            unkept = IsAllOnes(std::uint32_t(value));
            break;
        default:
            value = b.field(counter.offset, 8);
            unkept = IsAllOnes(value);
            break;
        }
        if (!unkept) PublishIfNotEmpty(drive, counter.name, decimal(value));
    }
}

} // namespace Operations
