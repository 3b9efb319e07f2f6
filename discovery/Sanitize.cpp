#include "discovery/Sanitize.h"

#include "commands/ATACommand.h"
#include "commands/BlockCommands.h"
#include "commands/BmicTraits.h"
#include "commands/ControllerCommand.h"
#include "commands/InquiryCommands.h"
#include "commands/SanitizeCommands.h"
#include "core/DeviceOperation.h"
#include "core/GlobalCapabilityMask.h"
#include "core/KeelMod.h"
#include "schema/Drives.h"
#include "schema/OwningDevice.h"
#include "schema/SendCommand.h"

#include "common/Convert.h"

#include <cstring>
#include <vector>

namespace {

#define DRX_NAME(name) constexpr const char* name = #name
namespace PD {
DRX_NAME(ATTR_NAME_INTERFACE);
DRX_NAME(ATTR_VALUE_INTERFACE_SATA);
DRX_NAME(ATTR_VALUE_INTERFACE_SATA_SSD);
DRX_NAME(ATTR_VALUE_INTERFACE_SAS);
DRX_NAME(ATTR_VALUE_INTERFACE_SAS_SSD);
DRX_NAME(ATTR_VALUE_STATUS_QUEUED_FOR_ERASE);
DRX_NAME(ATTR_VALUE_STATUS_ERASE_IN_PROGRESS);
DRX_NAME(ATTR_VALUE_STATUS_ERASE_COMPLETED);
DRX_NAME(ATTR_VALUE_STATUS_ERASE_FAILED);
DRX_NAME(ATTR_VALUE_STATUS_ERASE_ABORTED);
DRX_NAME(ATTR_VALUE_STATUS_OK);
DRX_NAME(ATTR_VALUE_ERASE_STATUS_QUEUED_FOR_ERASE);
DRX_NAME(ATTR_VALUE_ERASE_STATUS_ERASING);
DRX_NAME(ATTR_VALUE_ERASE_STATUS_COMPLETED);
DRX_NAME(ATTR_VALUE_ERASE_STATUS_FAILED);
DRX_NAME(ATTR_VALUE_ERASE_STATUS_ABORTED);
DRX_NAME(ATTR_VALUE_ERASE_STATUS_SANITIZE_FAILED);
DRX_NAME(ATTR_VALUE_ERASE_STATUS_RESTRICTED_SANITIZE_FAILED);
DRX_NAME(ATTR_VALUE_ERASE_STATUS_UNKNOWN);
DRX_NAME(ATTR_VALUE_ERASE_PATTERN_1);
DRX_NAME(ATTR_VALUE_ERASE_PATTERN_2);
DRX_NAME(ATTR_VALUE_ERASE_PATTERN_3);
DRX_NAME(ATTR_VALUE_ERASE_PATTERN_4);
DRX_NAME(ATTR_VALUE_ERASE_PATTERN_UNMAP);
DRX_NAME(ATTR_VALUE_ERASE_PATTERN_CRYPTO_SCRAMBLE);
DRX_NAME(ATTR_VALUE_ERASE_PATTERN_BLOCK_ERASE);
DRX_NAME(ATTR_VALUE_ERASE_PATTERN_OVERWRITE);
DRX_NAME(ATTR_VALUE_ERASE_PATTERN_SANITIZE_UNKNOWN);
} // namespace PD
namespace AC {
DRX_NAME(ATTR_NAME_CONTROLLER_SCRUBBER_SUPPORTED);
DRX_NAME(ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY);
DRX_NAME(ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_STARFLARE);
DRX_NAME(ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_VORNAX);
} // namespace AC
#undef DRX_NAME

using Names = Interface::KeelMod::OperationReturn;

constexpr int kCryptoScramble = 1, kBlockErase = 2, kOverwrite = 3;

// Identify-physical-drive fields of the sanitize support.
constexpr std::size_t kSanitizeSupportByte = 1866;
constexpr std::size_t kOverwriteTime = 1940, kBlockEraseTime = 1942, kCryptoScrambleTime = 1944;

// The drive's vendor sanitize data: log address 0xD0 of an ATA drive, page
// 0xD0 of a SCSI drive's vital product data.
constexpr std::uint8_t kSanitizeDataPage = 0xD0;
constexpr std::size_t kSanitizeDataLength = 60;
constexpr std::uint8_t kSanitizeDataSignature = '8';

std::uint16_t big16(const std::uint8_t* p) { return std::uint16_t(p[0] << 8 | p[1]); }
std::uint16_t little16(const std::uint8_t* p) { return std::uint16_t(p[0] | p[1] << 8); }

std::int16_t percentOf(std::uint16_t progress) {
    return static_cast<std::int16_t>(static_cast<double>(progress) / 65536.0 * 100.0 + 0.5);
}

// The send-and-record family for a SCSI command on a SCSI transport.
bool sendRecorded(ScsiCommand& command, SCSIDevice& device, Core::OperationReturn& result) {
    if (!result.IsSuccess()) return true;
    if (command.Send(device)) return true;
    return TranslateCommandFailure(command, result);
}

} // namespace

const std::string Sanitize::mWhiteList[20] = {
    "VLR0300SS6A", "VLR0300SS6B", "VLR0600SS6A", "VLR0600SS6B", "VLR0900SS6A", "VLR1200SS6A", "VLR1800SS6A",
    "VLR0480SA6M", "VLR0960SA6M", "VLR1920SA6M", "VLR3840SA6M", "VLR0400SS12", "VLR0800SS12", "VLR1600SS12",
    "VLR3200SS12", "VLR1000SA6H", "VLR2000SA6H", "VLR4000SA6H", "VLR8000SA6H", "",
};

void DecodeEraseStateWord(std::uint16_t word, std::string& status, std::string& eraseStatus, std::string& pattern,
                          std::int16_t& percent) {
    eraseStatus = PD::ATTR_VALUE_ERASE_STATUS_ERASING;
    percent = static_cast<std::int16_t>((word >> 8) & 0x7F);
    const unsigned state = word & 7, method = (word >> 3) & 3, kind = (word >> 5) & 7;
    switch (state) {
    case 1:
        status = PD::ATTR_VALUE_STATUS_QUEUED_FOR_ERASE;
        eraseStatus = PD::ATTR_VALUE_ERASE_STATUS_QUEUED_FOR_ERASE;
        break;
    case 2:
        status = PD::ATTR_VALUE_STATUS_ERASE_IN_PROGRESS;
        eraseStatus = PD::ATTR_VALUE_ERASE_STATUS_ERASING;
        break;
    case 3:
        status = PD::ATTR_VALUE_STATUS_ERASE_COMPLETED;
        eraseStatus = PD::ATTR_VALUE_ERASE_STATUS_COMPLETED;
        break;
    case 4:
        status = PD::ATTR_VALUE_STATUS_ERASE_FAILED;
        eraseStatus = PD::ATTR_VALUE_ERASE_STATUS_FAILED;
        break;
    case 5:
        status = PD::ATTR_VALUE_STATUS_ERASE_ABORTED;
        eraseStatus = PD::ATTR_VALUE_ERASE_STATUS_ABORTED;
        break;
    default: break;
    }
    if (state != 1 && state != 2) return;
    static const char* const kPatterns[] = {PD::ATTR_VALUE_ERASE_PATTERN_1, PD::ATTR_VALUE_ERASE_PATTERN_2,
                                            PD::ATTR_VALUE_ERASE_PATTERN_3, PD::ATTR_VALUE_ERASE_PATTERN_4,
                                            nullptr,                        nullptr,
                                            PD::ATTR_VALUE_ERASE_PATTERN_UNMAP, nullptr};
    static const char* const kMethods[] = {PD::ATTR_VALUE_ERASE_PATTERN_CRYPTO_SCRAMBLE, PD::ATTR_VALUE_ERASE_PATTERN_BLOCK_ERASE,
                                           PD::ATTR_VALUE_ERASE_PATTERN_OVERWRITE,
                                           PD::ATTR_VALUE_ERASE_PATTERN_SANITIZE_UNKNOWN};
    pattern = PD::ATTR_VALUE_ERASE_PATTERN_2;
    if (kind == 4 || kind == 5) pattern = kMethods[method];
    else if (kPatterns[kind] != nullptr) pattern = kPatterns[kind];
}

Sanitize::Sanitize(Core::Device* drive) : mDrive(dynamic_cast<Schema::PhysicalDrive*>(drive)) {
    if (drive != nullptr) mDriveRef = drive->SharedFromThis();
    Initialize();
}

Sanitize::Sanitize(const Common::shared_ptr<Core::Device>& drive)
    : mDrive(dynamic_cast<Schema::PhysicalDrive*>(drive.get())), mDriveRef(drive) {
    Initialize();
}

std::string Sanitize::Interface() const {
    return mDrive == nullptr ? std::string() : mDrive->GetValueAsString(PD::ATTR_NAME_INTERFACE);
}

void Sanitize::Initialize() {
    if (mDrive == nullptr) return;
    mDriveNumber = mDrive->GetDeviceNumber();
    mController = FindOwningArrayController(mDriveRef);
    if (mController.isNull()) return;
    mControllerManaged = mController->IsAttributeTrue(AC::ATTR_NAME_CONTROLLER_SCRUBBER_SUPPORTED);
    mDirectSanitize = IsDirectSanitizeFamily();
    if (mControllerManaged) ReadControllerCapabilities();
    else if (mDirectSanitize) ReadDriveCapabilities();
}

bool Sanitize::IsDirectSanitizeFamily() const {
    if (!Interface::RizededAra::GlobalCapabilityMaskClass::m_SanitizeSupport) return false;
    const std::string family = mController->GetValueAsString(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY);
    return family == AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_STARFLARE ||
           family == AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_VORNAX;
}

void Sanitize::ReadControllerCapabilities() {
    SensePhysicalDriveCommand<IdentifyPhysicalDriveTrait, true> identify(mDriveNumber);
    Core::OperationReturn result(Names::ATTR_VALUE_STATUS_SUCCESS);
    SendCommand(identify, *mDrive, result);
    // A failed identify reads as a reply of zeros, as it was sent: no support.
    std::vector<std::uint8_t> reply(IdentifyPhysicalDriveTrait::size, 0);
    if (result.IsSuccess())
        std::memcpy(reply.data(), identify.GetBuffer(), std::min<std::size_t>(reply.size(), identify.GetBufferSize()));
    const std::uint8_t s = reply[kSanitizeSupportByte];
    mSanitizeSupported = s != 0 && (s & 0x80) == 0;
    mCryptoScrambleSupported = (s & 0x04) != 0;
    mBlockEraseSupported = (s & 0x02) != 0;
    mOverwriteSupported = (s & 0x01) != 0;
    mUnrestrictedSupported = (s & 0x10) != 0;
    mDriveReportsSanitize = (s & 0x20) != 0;
    if (little16(&reply[kOverwriteTime]) != 0) mEstimatedTime = little16(&reply[kOverwriteTime]);
    else if (little16(&reply[kBlockEraseTime]) != 0) mEstimatedTime = little16(&reply[kBlockEraseTime]);
    mCryptoScrambleEstimatedTime = little16(&reply[kCryptoScrambleTime]);
}

void Sanitize::ReadDriveCapabilities() {
    const std::string type = Interface();
    if (type == PD::ATTR_VALUE_INTERFACE_SATA || type == PD::ATTR_VALUE_INTERFACE_SATA_SSD) ReadATACapabilities();
    else if (type == PD::ATTR_VALUE_INTERFACE_SAS || type == PD::ATTR_VALUE_INTERFACE_SAS_SSD) ReadSCSICapabilities();
}

void Sanitize::DecodeSanitizeData(const std::uint8_t* data, bool overwriteInterface, bool blockEraseInterface) {
    mDriveReportsSanitize = true;
    const std::uint8_t methods = data[42];
    if (methods & 0x08) {
        mCryptoScrambleSupported = true;
        mCryptoScrambleEstimatedTime = big16(data + 32);
        if (data[48] & 1) mUnrestrictedSupported = true;
    }
    if (overwriteInterface && (methods & 0x02)) {
        mOverwriteSupported = true;
        mEstimatedTime = big16(data + 28);
        if (data[46] & 1) mUnrestrictedSupported = true;
    }
    if (blockEraseInterface && (methods & 0x04)) {
        mBlockEraseSupported = true;
        mEstimatedTime = big16(data + 30);
        if (data[47] & 1) mUnrestrictedSupported = true;
    }
    mSanitizeSupported = mCryptoScrambleSupported || mOverwriteSupported || mBlockEraseSupported;
}

void Sanitize::ReadATACapabilities() {
    const std::string type = Interface();
    std::uint8_t directory[512] = {};
    ATAReadLogExt readDirectory(0, 0, 1, directory, sizeof directory);
    // Entry n of the log directory is the page count of log address n.
    if (readDirectory.Send(*mDrive) && little16(directory + 2 * kSanitizeDataPage) != 0) {
        std::uint8_t page[512] = {};
        ATAReadLogExt readPage(kSanitizeDataPage, 0, 1, page, sizeof page);
        if (readPage.Send(*mDrive) && page[3] == kSanitizeDataSignature) {
            DecodeSanitizeData(page, type == PD::ATTR_VALUE_INTERFACE_SATA, type == PD::ATTR_VALUE_INTERFACE_SATA_SSD);
            return;
        }
    }
    ATAIdentify identify;
    if (!identify.Send(*mDrive)) return;
    const std::uint8_t word59High = identify.GetBuffer()[119];
    mCryptoScrambleSupported = (word59High & 0x20) != 0;
    mOverwriteSupported = (word59High & 0x40) != 0;
    mBlockEraseSupported = (word59High & 0x80) != 0;
    mSanitizeSupported = mCryptoScrambleSupported || mOverwriteSupported || mBlockEraseSupported;
    if (mSanitizeSupported) mUnrestrictedSupported = true;
}

void Sanitize::ReadSCSICapabilities() {
    const std::string type = Interface();
    std::uint8_t pages[96] = {};
    SCSIReadVPDPage list(pages, sizeof pages, 0x00);
    list.SetSkipCacheLookup(true);
    list.SetTimeout(15);
    bool listed = false;
    if (list.Send(*mDrive)) {
        const std::size_t length = std::min<std::size_t>(big16(pages + 2), sizeof pages - 4);
        for (std::size_t i = 0; i < length; ++i)
            if (pages[4 + i] == kSanitizeDataPage) listed = true;
    }
    if (listed) {
        std::uint8_t page[kSanitizeDataLength] = {};
        VPDPageD0 read(page);
        if (read.Send(*mDrive) && page[3] == kSanitizeDataSignature) {
            DecodeSanitizeData(page, type == PD::ATTR_VALUE_INTERFACE_SAS, type == PD::ATTR_VALUE_INTERFACE_SAS_SSD);
            return;
        }
    }
    struct Method {
        std::uint8_t serviceAction;
        bool Sanitize::*flag;
    };
    const Method methods[] = {{SCSISanitize::kCryptographicErase, &Sanitize::mCryptoScrambleSupported},
                              {SCSISanitize::kBlockErase, &Sanitize::mBlockEraseSupported},
                              {SCSISanitize::kOverwrite, &Sanitize::mOverwriteSupported}};
    constexpr std::uint8_t kOneCommandWithServiceAction = 2, kSanitizeOpcode = 0x48;
    for (const Method& method : methods) {
        std::uint8_t reply[512] = {};
        SCSIReportSupportedOpCodes report(reply, sizeof reply, kSanitizeOpcode, method.serviceAction,
                                          kOneCommandWithServiceAction);
        if (!report.Send(*mDrive) || (reply[1] & 0x07) != 3) continue;
        mSanitizeSupported = true;
        this->*method.flag = true;
        if (reply[5] & 0x20) mUnrestrictedSupported = true;
    }
}

bool Sanitize::IsWhitelisted(std::string& model) const {
    if (mDriveReportsSanitize) return true;
    if (model.compare(0, 3, "QZ ") == 0) model = Common::trim(model.substr(3));
    for (const std::string& row : mWhiteList) {
        if (row.empty()) break;
        if (row == model) return true;
    }
    return false;
}

void Sanitize::Start(Core::OperationReturn& result, std::uint16_t patternCode) {
    // Controller-managed drives are erased with the controller's own erase
    // command by the erase operation; nothing is started here for them.
    if (mControllerManaged) return;
    StartDriveSanitize(result, patternCode);
}

void Sanitize::StartDriveSanitize(Core::OperationReturn& result, std::uint16_t patternCode) {
    const unsigned kind = (patternCode >> 5) & 7, given = (patternCode >> 3) & 3;
    int method = kOverwrite;
    if (kind == 4 || kind == 5) method = given == 0 ? kCryptoScramble : given == 1 ? kBlockErase : kOverwrite;
    const bool unrestricted = kind == 5;
    if (!mDirectSanitize) return;
    const std::string type = Interface();
    if (type == PD::ATTR_VALUE_INTERFACE_SATA || type == PD::ATTR_VALUE_INTERFACE_SATA_SSD)
        StartATASanitize(result, method, unrestricted);
    else if (type == PD::ATTR_VALUE_INTERFACE_SAS || type == PD::ATTR_VALUE_INTERFACE_SAS_SSD)
        StartSCSISanitize(result, method, unrestricted);
}

void Sanitize::StartATASanitize(Core::OperationReturn& result, int method, bool unrestricted) {
    Core::OperationPtr operation = mDriveRef.isNull() ? Core::OperationPtr() : mDriveRef->GetOperation("OPERATION_SEND_ATA_COMMAND");
    if (operation.isNull()) {
        // Without the pass-through nothing was sent: that is no success.
        result = Core::OperationReturn(Names::ATTR_VALUE_STATUS_FAILURE);
        return;
    }
    ATASanitizeCryptoScramble crypto(unrestricted);
    ATASanitizeBlockErase block(unrestricted);
    ATASanitizeOverwrite overwrite(unrestricted);
    ATACommand* command = method == kCryptoScramble ? static_cast<ATACommand*>(&crypto)
                          : method == kBlockErase   ? static_cast<ATACommand*>(&block)
                                                    : static_cast<ATACommand*>(&overwrite);
    operation->SetArgument(Core::DeviceOperation::Argument(
        Core::DeviceOperation::ACTION_ABSOLUTE_SET, Core::AttributePair("ATTR_NAME_ATA_COMMAND", Core::AttributeValue(command))));
    result = mDriveRef->PerformOperation(operation);
}

void Sanitize::StartSCSISanitize(Core::OperationReturn& result, int method, bool unrestricted) {
    result = Core::OperationReturn(Names::ATTR_VALUE_STATUS_SUCCESS);
    const std::uint8_t action = method == kCryptoScramble ? SCSISanitize::kCryptographicErase
                                : method == kBlockErase   ? SCSISanitize::kBlockErase
                                                          : SCSISanitize::kOverwrite;
    SCSISanitize command(nullptr, 0, action, unrestricted ? 1 : 0);
    sendRecorded(command, *mDrive, result);
}

void Sanitize::GetEraseStatus(std::string& status, std::string& eraseStatus, std::string& pattern,
                              std::int16_t& percent) {
    if (mControllerManaged) GetControllerEraseStatus(status, eraseStatus, pattern, percent);
    else if (mDirectSanitize) GetDriveEraseStatus(status, eraseStatus, pattern, percent);
}

void Sanitize::GetControllerEraseStatus(std::string& status, std::string& eraseStatus, std::string& pattern,
                                        std::int16_t& percent) {
    status = PD::ATTR_VALUE_STATUS_ERASE_IN_PROGRESS;
    if (mDrive == nullptr) return;
    SenseControllerCommand<SenseDriveEraseProgressTrait> progress;
    if (!progress.Send(*mDrive)) return;
    // The word array is there only when the controller reports more than 128
    // physical devices, and only a word inside the reply is read.
    const std::uint8_t* bytes = progress.GetBuffer();
    const std::uint64_t size = progress.GetBufferSize();
    const std::uint16_t devices = mDrive->GetMaxPhysicalDevices();
    if (devices <= 128 || size < 4 || mDriveNumber >= devices) return;
    const std::uint64_t offset = std::uint64_t(bytes[0]) | std::uint64_t(bytes[1]) << 8 | std::uint64_t(bytes[2]) << 16 |
                                 std::uint64_t(bytes[3]) << 24;
    if (offset + 2ull * devices > size) return;
    DecodeEraseStateWord(little16(bytes + offset + 2ull * mDriveNumber), status, eraseStatus, pattern, percent);
}

void Sanitize::GetDriveEraseStatus(std::string& status, std::string& eraseStatus, std::string& pattern,
                                   std::int16_t& percent) {
    const std::string type = Interface();
    if (type == PD::ATTR_VALUE_INTERFACE_SATA || type == PD::ATTR_VALUE_INTERFACE_SATA_SSD)
        GetATAEraseStatus(status, eraseStatus, pattern, percent);
    else if (type == PD::ATTR_VALUE_INTERFACE_SAS || type == PD::ATTR_VALUE_INTERFACE_SAS_SSD)
        GetSCSIEraseStatus(status, eraseStatus, pattern, percent);
}

void Sanitize::GetATAEraseStatus(std::string& status, std::string& eraseStatus, std::string& pattern,
                                 std::int16_t& percent) {
    ATAGetSanitizeStatus query;
    query.Send(*mDrive);
    const std::uint16_t p = query.GetProgress();
    if (query.IsAborted()) {
        status = PD::ATTR_VALUE_STATUS_ERASE_FAILED;
        eraseStatus = PD::ATTR_VALUE_ERASE_STATUS_SANITIZE_FAILED;
        if ((p & 0x11) == 1) {
            ATAClearFailedSanitize clear;
            clear.Send(*mDrive);
            // A sanitize that ran restricted cannot be left.
            if (clear.IsAborted()) eraseStatus = PD::ATTR_VALUE_ERASE_STATUS_RESTRICTED_SANITIZE_FAILED;
        }
        return;
    }
    if (query.IsFixedFormat()) {
        if ((query.GetRequest()->returned.lba23_16 & 0x40) == 0 || p == 0xFFFF) return;
    } else {
        const std::uint16_t count = query.GetStatusCount();
        if (count & 0x8000) {
            status = PD::ATTR_VALUE_STATUS_OK;
            eraseStatus = PD::ATTR_VALUE_ERASE_STATUS_COMPLETED;
            return;
        }
        if ((count & 0x4000) == 0) {
            eraseStatus = PD::ATTR_VALUE_ERASE_STATUS_UNKNOWN;
            return;
        }
    }
    status = PD::ATTR_VALUE_STATUS_ERASE_IN_PROGRESS;
    eraseStatus = PD::ATTR_VALUE_ERASE_STATUS_ERASING;
    pattern = PD::ATTR_VALUE_ERASE_PATTERN_SANITIZE_UNKNOWN;
    percent = percentOf(p);
}

void Sanitize::GetSCSIEraseStatus(std::string& status, std::string& eraseStatus, std::string& pattern,
                                  std::int16_t& percent) {
    std::uint8_t sense[32] = {};
    SCSIRequestSense request(sense, sizeof sense);
    if (!request.Send(*mDrive)) return;
    const std::uint8_t key = sense[2] & 0x0F, asc = sense[12], ascq = sense[13];
    if (key == 2 && asc == 0x04 && ascq == 0x1B) {
        status = PD::ATTR_VALUE_STATUS_ERASE_IN_PROGRESS;
        eraseStatus = PD::ATTR_VALUE_ERASE_STATUS_ERASING;
        pattern = PD::ATTR_VALUE_ERASE_PATTERN_SANITIZE_UNKNOWN;
        percent = percentOf(big16(sense + 16));
    } else if (key == 3 && asc == 0x31 && ascq == 0x03) {
        status = PD::ATTR_VALUE_STATUS_ERASE_FAILED;
        eraseStatus = PD::ATTR_VALUE_ERASE_STATUS_SANITIZE_FAILED;
        Core::OperationReturn result(Names::ATTR_VALUE_STATUS_SUCCESS);
        SCSISanitize exit(nullptr, 0, SCSISanitize::kExitFailureMode, 0);
        sendRecorded(exit, *mDrive, result);
        if (exit.GetSenseKey() == 5 && exit.GetASC() == 0x24 && exit.GetASCQ() == 0x00)
            eraseStatus = PD::ATTR_VALUE_ERASE_STATUS_RESTRICTED_SANITIZE_FAILED;
    }
}
