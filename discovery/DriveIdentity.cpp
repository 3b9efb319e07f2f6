#include "discovery/DriveIdentity.h"

#include "commands/ATACommand.h"
#include "commands/BlockCommands.h"
#include "commands/InquiryCommands.h"
#include "commands/ModeLogCommands.h"
#include "commands/NVMECommand.h"
#include "common/Convert.h"
#include "readers/ControllerPublishing.h"
#include "readers/MarketingBlocks.h"
#include "readers/ReplyBytes.h"
#include "schema/Drives.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

#define DRX_NAME(name) constexpr const char* name = #name
namespace PD {
DRX_NAME(ATTR_NAME_WWID);
DRX_NAME(ATTR_NAME_INTERFACE);
DRX_NAME(ATTR_VALUE_INTERFACE_NVME);
DRX_NAME(ATTR_VALUE_INTERFACE_SATA_SSD);
DRX_NAME(ATTR_VALUE_INTERFACE_SAS_SSD);
DRX_NAME(ATTR_VALUE_INTERFACE_SATA);
DRX_NAME(ATTR_VALUE_INTERFACE_SAS);
DRX_NAME(ATTR_NAME_DRIVE_MODEL);
DRX_NAME(ATTR_NAME_SERIAL_NUMBER);
DRX_NAME(ATTR_NAME_FIRMWARE_REVISION);
DRX_NAME(ATTR_NAME_TOTAL_BLOCKS);
DRX_NAME(ATTR_NAME_MARKETING_BLOCKS);
} // namespace PD
#undef DRX_NAME

constexpr std::uint32_t kTimeout = 15;
constexpr std::uint32_t kInquiryLength = 96;
constexpr std::uint32_t kLongestPageList = 92; // page codes that fit behind the 4-byte header

using Operations::ControllerPublishing::PublishIfNotEmpty;

using Operations::FixedText;

template <class Command> bool sendScsi(Command& command, SCSIDevice& device) {
    command.SetSkipCacheLookup(true);
    command.SetTimeout(kTimeout);
    return command.Send(device);
}

std::string decimal(std::uint64_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "%llu", static_cast<unsigned long long>(value));
    return text;
}

// Last block address + 1, in 512-byte units when the blocks are larger. A
// reply near the top of the 64-bit range saturates instead of wrapping to a
// small count.
std::uint64_t capacityIn512(std::uint64_t lastBlock, std::uint32_t blockLength) {
    unsigned __int128 blocks = static_cast<unsigned __int128>(lastBlock) + 1;
    if (blockLength > 512) blocks = blocks * blockLength / 512;
    return blocks > UINT64_MAX ? UINT64_MAX : static_cast<std::uint64_t>(blocks);
}

std::uint32_t nextFallbackIdentity() {
    static std::uint32_t counter = static_cast<std::uint32_t>(std::rand());
    return counter++;
}

} // namespace

std::string ByteToHexText(std::uint8_t byte) {
    char text[4];
    std::snprintf(text, sizeof text, "%02X", byte);
    return text;
}

std::string BytesToHexText(const std::uint8_t* bytes, std::size_t count, const std::string& separator) {
    std::string text;
    if (!bytes) return text;
    for (std::size_t i = 0; i < count; ++i) {
        if (i) text += separator;
        text += ByteToHexText(bytes[i]);
    }
    return text;
}

bool ReadSCSIDriveIdentity(const Common::shared_ptr<Core::Device>& device, bool nvme,
                           bool skipIdentification) {
    auto* drive = dynamic_cast<Schema::NonVelarArrayPhysicalDrive*>(device.get());
    if (!drive) return false;
    SCSIDevice& scsi = *drive;
    bool result = false;

    std::uint8_t inquiry[kInquiryLength] = {};
    SCSIIdentify standard(inquiry, kInquiryLength);
    if (!skipIdentification && sendScsi(standard, scsi) && inquiry[0] == 0) {
        const std::string model = Common::trim(FixedText(inquiry + 8, 24));
        const std::string firmware = Common::trim(FixedText(inquiry + 32, 4));
        std::string wwid, serial;
        bool serialPage = false, identificationPage = false, ataPage = false, characteristicsPage = false;

        SCSIReadVPDPage pages(inquiry, kInquiryLength, 0x00);
        if (sendScsi(pages, scsi)) {
            const std::uint32_t count =
                std::min<std::uint32_t>(std::uint32_t(inquiry[2]) << 8 | inquiry[3], kLongestPageList);
            for (std::uint32_t i = 0; i < count; ++i) {
                switch (inquiry[4 + i]) {
                case 0x80:
                    serialPage = true;
                    break;
                case 0x83:
                    identificationPage = true;
                    break;
                case 0x89:
                    ataPage = true;
                    break;
                case 0xB1:
                    characteristicsPage = true;
                    break;
                default:
                    break;
                }
            }
        }

        VPDPage83 identification;
        if (identificationPage && sendScsi(identification, scsi)) {
            int naaFound = 0;
            for (auto it = identification.IdentifiersBegin();
                 it != identification.IdentifiersEnd() && naaFound < 2; ++it) {
                if (it->bCodeSet == 1 && it->bIdentifierType == 3) {
                    wwid = BytesToHexText(it->bIdentifier.data(), it->bIdentifier.size(), "");
                    ++naaFound;
                }
            }
            if (naaFound == 0) {
                for (auto it = identification.IdentifiersBegin(); it != identification.IdentifiersEnd();
                     ++it) {
                    if ((it->bCodeSet == 2 || it->bCodeSet == 3) && it->bIdentifierType == 8) {
                        const auto* text = reinterpret_cast<const char*>(it->bIdentifier.data());
                        wwid = std::string(text, strnlen(text, it->bIdentifier.size()));
                        break;
                    }
                    if (it->bCodeSet == 1 && it->bIdentifierType == 2) {
                        wwid = BytesToHexText(it->bIdentifier.data(), it->bIdentifier.size(), "");
                        break;
                    }
                }
            }
        }

        if (serialPage) {
            std::uint8_t page[VPDPage80::kLength] = {};
            VPDPage80 unitSerial(page);
            if (sendScsi(unitSerial, scsi)) {
                // The length byte may promise more than the reply holds.
                const std::size_t length = std::min<std::size_t>(page[3], sizeof page - 4);
                serial = Common::trim(FixedText(page + 4, length));
            }
        }

        unsigned rotation = 0;
        if (characteristicsPage) {
            std::uint8_t page[64] = {};
            SCSIReadVPDPage characteristics(page, sizeof page, 0xB1);
            if (sendScsi(characteristics, scsi)) rotation = unsigned(page[4]) << 8 | page[5];
        } else {
            std::uint8_t page[32] = {};
            SCSIModeSense geometry(page, sizeof page, 0x04, 0);
            if (sendScsi(geometry, scsi) && (page[8] & 0x3F) == 4)
                rotation = unsigned(page[28]) << 8 | page[29];
        }

        if (!wwid.empty()) {
            drive->SetIdentity(nvme ? wwid + ":" + serial : wwid);
            PublishIfNotEmpty(*drive, PD::ATTR_NAME_WWID, wwid);
            const char* interface =
                nvme ? PD::ATTR_VALUE_INTERFACE_NVME
                : rotation == 1
                    ? (ataPage ? PD::ATTR_VALUE_INTERFACE_SATA_SSD : PD::ATTR_VALUE_INTERFACE_SAS_SSD)
                    : (ataPage ? PD::ATTR_VALUE_INTERFACE_SATA : PD::ATTR_VALUE_INTERFACE_SAS);
            PublishIfNotEmpty(*drive, PD::ATTR_NAME_INTERFACE, interface);
            PublishIfNotEmpty(*drive, PD::ATTR_NAME_DRIVE_MODEL, model);
            PublishIfNotEmpty(*drive, PD::ATTR_NAME_SERIAL_NUMBER, serial);
            result = true;
            PublishIfNotEmpty(*drive, PD::ATTR_NAME_FIRMWARE_REVISION, firmware);
        }
    }

    std::uint64_t blocks = 0;
    std::uint32_t capacity10[2] = {};
    SCSIReadCapacity10 readCapacity10(0, capacity10);
    if (sendScsi(readCapacity10, scsi)) {
        result = true;
        if (capacity10[0] == 0xFFFFFFFFu) {
            std::uint8_t capacity16[SCSIReadCapacity16::kLength] = {};
            SCSIReadCapacity16 readCapacity16(0, capacity16);
            if (sendScsi(readCapacity16, scsi)) {
                std::uint64_t last = 0;
                std::uint32_t length = 0;
                std::memcpy(&last, capacity16, sizeof last);
                std::memcpy(&length, capacity16 + 8, sizeof length);
                blocks = capacityIn512(last, length);
            }
        } else {
            blocks = capacityIn512(capacity10[0], capacity10[1]);
        }
    }
    PublishIfNotEmpty(*drive, PD::ATTR_NAME_TOTAL_BLOCKS, decimal(blocks));
    PublishIfNotEmpty(*drive, PD::ATTR_NAME_MARKETING_BLOCKS, GetMarketingBlocks(*drive));
    return result;
}

bool ReadATADriveIdentity(const Common::shared_ptr<Core::Device>& device) {
    auto* drive = dynamic_cast<Schema::NonVelarArrayPhysicalDrive*>(device.get());
    if (!drive) return false;
    ATAIdentify identify;
    if (!identify.Send(static_cast<ATADevice&>(*drive))) return false;
    const std::uint8_t* data = identify.GetBuffer();

    const std::string wwn = BytesToHexText(data + 216, 8, "");
    const std::string serial = Common::trim(FixedText(data + 20, 20));
    std::string identity;
    if (wwn != "0000000000000000") {
        identity = wwn;
        PublishIfNotEmpty(*drive, PD::ATTR_NAME_WWID, wwn);
    } else if (!serial.empty()) {
        identity = serial;
    } else {
        identity = decimal(nextFallbackIdentity());
    }
    drive->SetIdentity(identity);

    const unsigned rotation = unsigned(data[434]) | unsigned(data[435]) << 8;
    PublishIfNotEmpty(*drive, PD::ATTR_NAME_INTERFACE,
                      rotation == 1 ? PD::ATTR_VALUE_INTERFACE_SATA_SSD : PD::ATTR_VALUE_INTERFACE_SATA);
    std::uint64_t sectors = 0;
    std::memcpy(&sectors, data + 200, sizeof sectors);
    PublishIfNotEmpty(*drive, PD::ATTR_NAME_TOTAL_BLOCKS, decimal(sectors));
    PublishIfNotEmpty(*drive, PD::ATTR_NAME_DRIVE_MODEL, Common::trim(FixedText(data + 54, 40)));
    PublishIfNotEmpty(*drive, PD::ATTR_NAME_SERIAL_NUMBER, serial);
    std::string firmware = Common::trimRight(FixedText(data + 46, 8));
    if (firmware.size() == 8) firmware = firmware.substr(4);
    PublishIfNotEmpty(*drive, PD::ATTR_NAME_FIRMWARE_REVISION, firmware);
    return true;
}

bool ReadNVMEDriveIdentity(const Common::shared_ptr<Core::Device>& device) {
    auto* drive = dynamic_cast<Schema::NonVelarArrayPhysicalDrive*>(device.get());
    if (!drive) return false;
    NVMEIdentifyController identify;
    const bool identified = identify.Send(static_cast<NVMEDevice&>(*drive));
    if (identified) {
        const std::uint8_t* data = identify.GetBuffer();
        PublishIfNotEmpty(*drive, PD::ATTR_NAME_INTERFACE, PD::ATTR_VALUE_INTERFACE_NVME);
        const std::string serial = Common::trim(FixedText(data + 4, 20));
        drive->SetIdentity(serial);
        PublishIfNotEmpty(*drive, PD::ATTR_NAME_SERIAL_NUMBER, serial);
        PublishIfNotEmpty(*drive, PD::ATTR_NAME_DRIVE_MODEL, Common::trim(FixedText(data + 24, 40)));
        PublishIfNotEmpty(*drive, PD::ATTR_NAME_FIRMWARE_REVISION, Common::trim(FixedText(data + 68, 4)));
    }
    return ReadSCSIDriveIdentity(device, true, identified);
}
