#include "commands/WriteBufferCommands.h"

#include "common/ByteOrder.h"
#include "common/DebugLog.h"
#include "common/Clock.h"
#include "common/SystemText.h"

#include <chrono>
#include <cstring>

using namespace Interface::SysMod::Command;

namespace {

constexpr std::uint8_t kWriteBuffer = 0x3B;

bool isLineEnd(std::uint8_t c) { return c == '\r' || c == '\n'; }

void pause(unsigned milliseconds) { Common::clock().sleepFor(std::chrono::milliseconds(milliseconds)); }

} // namespace

Common::Synchronization::ProcessMutex FlashSESFirmware::flashMutex;

SCSIWriteBuffer::SCSIWriteBuffer(std::uint8_t mode, const void* data, const std::uint32_t& length,
                                 std::uint8_t bufferId) {
    m_cdb[0] = kWriteBuffer;
    m_cdb[1] = mode;
    m_cdb[2] = bufferId;
    SetTransfer(data, length, 0);
    m_request.cdb = m_cdb;
    m_request.cdbLength = sizeof m_cdb;
}

void SCSIWriteBuffer::SetTransfer(const void* data, const std::uint32_t& length, std::uint32_t offset) {
    // The device only reads this buffer; the request block has one pointer for both directions.
    m_request.data = static_cast<std::uint8_t*>(const_cast<void*>(data));
    m_request.dataLength = length;
    storeBigEndian24(m_cdb + 3, offset);
    storeBigEndian24(m_cdb + 6, length);
    m_request.direction = (data != nullptr || length != 0) ? kDirectionOut : kDirectionNone;
}

bool SCSIWriteBuffer::Execute(SCSIDevice& device) {
    m_request.cdb = m_cdb;
    m_request.cdbLength = sizeof m_cdb;
    return SubmitRequest(device);
}

FlashPhysicalDriveFirmware::FlashPhysicalDriveFirmware(const std::uint32_t& mode, const void* image,
                                                       const std::uint32_t& imageLength,
                                                       const std::uint32_t& sliceSize, std::uint8_t bufferId)
    : SCSIWriteBuffer(static_cast<std::uint8_t>(mode), image, imageLength, bufferId), m_mode(mode),
      m_image(static_cast<const std::uint8_t*>(image)), m_imageLength(imageLength), m_sliceSize(sliceSize) {}

bool FlashPhysicalDriveFirmware::Execute(SCSIDevice& device) {
    switch (m_mode) {
    case 4:
    case 5:
    case 15:
        return SendSlice(device);
    case 1:
    case 6:
    case 7:
    case 14:
        return sendImageSlices(
            m_image, m_imageLength, m_sliceSize,
            [this](const std::uint8_t* slice, std::uint32_t length, std::uint32_t offset) {
                SetTransfer(slice, length, offset);
            },
            [&](bool) { return SendSlice(device); });
    default:
        return false;
    }
}

FlashSESFirmware::FlashSESFirmware(const std::uint32_t& mode, const void* image, const std::uint32_t& imageLength,
                                   const std::uint32_t& sliceSize, const std::uint8_t& bufferId)
    : SCSIWriteBuffer(static_cast<std::uint8_t>(mode), image, imageLength, 0), m_mode(mode),
      m_image(static_cast<const std::uint8_t*>(image)), m_imageLength(imageLength), m_sliceSize(sliceSize) {
    m_cdb[2] = bufferId;
}

bool FlashSESFirmware::ExecuteWithRetry(SCSIDevice& device) {
    unsigned unitAttentions = 0;
    unsigned queueFull = 0;
    for (;;) {
        if (SendSlice(device)) return true;
        const std::uint8_t* sense = m_request.sense;
        const std::uint8_t senseKey = SenseBytesReadable() > 2 ? (sense[2] & 0x0F) : 0;
        if (senseKey == 6) {
            ++unitAttentions;
            DebugTrace("Unit Attention %d Retrying Command\n", unitAttentions);
        } else if (m_request.scsiStatus == 0x28) {
            ++queueFull;
            DebugTrace("Queue Full %d Retrying Command\n", queueFull);
            pause(kQueueFullPauseMilliseconds);
        } else {
            break;
        }
        if (unitAttentions > kMaxUnitAttentions || queueFull > kMaxQueueFull) break;
    }
    // The INFORMATION field, bytes 3-6, even when the device returned fewer
    // bytes: those it did not send read as zero.
    m_senseInformation = SenseBytesReadable() >= 7 ? loadBigEndian32(m_request.sense + 3) : 0;
    return false;
}

// Processors flashed in parallel share the command path below the transport,
// so every send of a download goes through the one mutex, one at a time.
bool FlashSESFirmware::ExecuteLocked(SCSIDevice& device) {
    Common::Synchronization::ScopedMutexLock<Common::Synchronization::ProcessMutex> lock(flashMutex);
    return ExecuteWithRetry(device);
}

bool FlashSESFirmware::SendSlices(SCSIDevice& device) {
    return sendImageSlices(
        m_image, m_imageLength, m_sliceSize,
        [this](const std::uint8_t* slice, std::uint32_t length, std::uint32_t offset) {
            SetTransfer(slice, length, offset);
        },
        [&](bool fullSlice) {
            const bool sent = ExecuteLocked(device);
            if (fullSlice) pause(kSlicePauseMilliseconds);
            return sent;
        });
}

// The image is a text of S-records. A slice gathers whole lines (with their
// CR/LF) until it reaches the slice limit; a slice therefore ends at a line end.
bool FlashSESFirmware::SendTextRecords(SCSIDevice& device) {
    if (m_image == nullptr) return false;
    const std::uint8_t* const image = m_image;
    std::uint32_t cursor = 0;
    std::uint32_t remaining = m_imageLength;
    auto takeLineEnd = [&] {
        if (remaining != 0 && isLineEnd(image[cursor])) {
            ++cursor;
            --remaining;
            return true;
        }
        return false;
    };
    if (takeLineEnd()) takeLineEnd();

    bool sentAny = false;
    while (remaining != 0) {
        const std::uint32_t sliceStart = cursor;
        std::uint32_t sliceLength = 0;
        do {
            // Every count comes from the image: a record that is not one, or that
            // claims more characters than remain, ends the download unsent.
            if (image[cursor] != 'S' || remaining < 4) return false;
            const int high = Common::hexDigit(static_cast<char>(image[cursor + 2]));
            const int low = Common::hexDigit(static_cast<char>(image[cursor + 3]));
            if (high < 0 || low < 0) return false;
            const std::uint32_t recordLength = 2u * static_cast<std::uint32_t>(high * 16 + low) + 4u;
            if (recordLength > remaining) return false;
            sliceLength += recordLength;
            cursor += recordLength;
            remaining -= recordLength;
            if (takeLineEnd()) {
                ++sliceLength;
                if (takeLineEnd()) ++sliceLength;
            }
        } while (remaining != 0 && sliceLength < kTextSliceLimit);

        SetTransfer(image + sliceStart, sliceLength, sliceStart);
        if (!ExecuteLocked(device)) return false;
        sentAny = true;
    }
    return sentAny;
}

bool FlashSESFirmware::Execute(SCSIDevice& device) {
    // Unlike a plain command, the download reports failure itself when it sent
    // nothing or stopped early, so an unsent image never reads as flashed.
    switch (m_mode) {
    case 5:
    case 15:
        return ExecuteLocked(device);
    case 1:
    case 7:
    case 14:
        return SendSlices(device);
    case 0x107:
    case 0x10E:
        return SendTextRecords(device);
    default:
        return false;
    }
}
