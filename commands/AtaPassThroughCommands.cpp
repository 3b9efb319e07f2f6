#include "commands/AtaPassThroughCommands.h"

#include "commands/WriteBufferCommands.h"

using namespace Interface::SysMod::Command;

namespace {
constexpr std::uint8_t kAtaPassThrough16 = 0x85;
} // namespace

bool SCSIATAPassThrough::Execute(SCSIDevice& device) {
    std::uint8_t cdb[16] = {kAtaPassThrough16};
    BuildCDB(cdb, m_request);
    m_request.cdb = cdb;
    m_request.cdbLength = sizeof cdb;
    m_request.data = static_cast<std::uint8_t*>(m_data);
    m_request.dataLength = m_dataLength;
    if (m_sense != nullptr && m_senseLength != 0) {
        // The ATA return descriptor lands in the caller's sense buffer.
        m_request.sense = m_sense;
        m_request.senseLength = m_senseLength;
    }
    return SubmitRequest(device);
}

SCSIATADownloadMicrocode::SCSIATADownloadMicrocode(std::uint8_t subcommand, const void* data,
                                                   const std::uint32_t& length) {
    m_cdb[0] = kAtaPassThrough16;
    m_cdb[1] = 0x0A;    // PIO data-out
    m_cdb[2] = 0x06;    // to the device, count in blocks, length in the sector count
    m_cdb[4] = subcommand;
    m_cdb[14] = 0x92;   // DOWNLOAD MICROCODE
    m_request.cdb = m_cdb;
    m_request.cdbLength = sizeof m_cdb;
    m_request.direction = kDirectionOut;
    SetTransfer(data, length, 0);
}

void SCSIATADownloadMicrocode::SetTransfer(const void* data, const std::uint32_t& length, std::uint32_t offset) {
    m_request.data = static_cast<std::uint8_t*>(const_cast<void*>(data));
    m_request.dataLength = length;
    const std::uint32_t blocks = length / 512;
    const std::uint32_t blockOffset = offset / 512;
    m_cdb[6] = static_cast<std::uint8_t>(blocks);
    m_cdb[8] = static_cast<std::uint8_t>(blocks >> 8);
    m_cdb[10] = static_cast<std::uint8_t>(blockOffset);
    m_cdb[12] = static_cast<std::uint8_t>(blockOffset >> 8);
}

bool SCSIATADownloadMicrocode::Execute(SCSIDevice& device) {
    m_request.cdb = m_cdb;
    m_request.cdbLength = sizeof m_cdb;
    return SubmitRequest(device);
}

FlashATAPhysicalDriveFirmware::FlashATAPhysicalDriveFirmware(const void* image, const std::uint32_t& imageLength,
                                                             const std::uint32_t& sliceSize)
    : FlashATAPhysicalDriveFirmware(3u, image, imageLength, sliceSize) {}

FlashATAPhysicalDriveFirmware::FlashATAPhysicalDriveFirmware(const std::uint32_t& mode, const void* image,
                                                             const std::uint32_t& imageLength,
                                                             const std::uint32_t& sliceSize)
    : SCSIATADownloadMicrocode(static_cast<std::uint8_t>(mode), image, imageLength), m_mode(mode),
      m_image(static_cast<const std::uint8_t*>(image)), m_imageLength(imageLength), m_sliceSize(sliceSize) {}

bool FlashATAPhysicalDriveFirmware::Execute(SCSIDevice& device) {
    switch (m_mode) {
    case 7:
    case 15:
        return SendSlice(device);
    case 3:
    case 14:
        return sendImageSlices(
            m_image, m_imageLength, m_sliceSize,
            [this](const std::uint8_t* slice, std::uint32_t length, std::uint32_t offset) {
                SetTransfer(slice, length, offset);
            },
            [&](bool) { return SendSlice(device); });
    default:
        // A mode the drive does not know: nothing is sent, and nothing is flashed.
        return false;
    }
}
