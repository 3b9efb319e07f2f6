#pragma once
// WRITE BUFFER: one slice of a buffer, and whole firmware images sent slice by
// slice to drives, tape drives and enclosure processors.

#include "commands/ScsiCommand.h"
#include "common/Mutex.h"

#include <cstdint>

class SCSIWriteBuffer : public ScsiCommand {
public:
    SCSIWriteBuffer(std::uint8_t mode, const void* data, const std::uint32_t& length, std::uint8_t bufferId);

    // Points the request at one slice: data and length, CDB offset (bytes 3-5)
    // and parameter list length (bytes 6-8); no data phase for an empty slice.
    void SetTransfer(const void* data, const std::uint32_t& length, std::uint32_t offset);
    bool Execute(SCSIDevice& device) override;
    const std::uint8_t* GetCdb() const { return m_cdb; }

protected:
    bool SendSlice(SCSIDevice& device) { return SCSIWriteBuffer::Execute(device); }

    std::uint8_t m_cdb[10] = {};
};

class FlashPhysicalDriveFirmware : public SCSIWriteBuffer {
public:
    FlashPhysicalDriveFirmware(const std::uint32_t& mode, const void* image, const std::uint32_t& imageLength,
                               const std::uint32_t& sliceSize, std::uint8_t bufferId);
    bool Execute(SCSIDevice& device) override;

private:
    std::uint32_t m_mode;
    const std::uint8_t* m_image;
    std::uint32_t m_imageLength;
    std::uint32_t m_sliceSize;
};

class FlashSESFirmware : public SCSIWriteBuffer {
public:
    FlashSESFirmware(const std::uint32_t& mode, const void* image, const std::uint32_t& imageLength,
                     const std::uint32_t& sliceSize, const std::uint8_t& bufferId);
    bool Execute(SCSIDevice& device) override;
    // One slice, repeated on unit attention and on a full task set.
    bool ExecuteWithRetry(SCSIDevice& device);
    // The sense INFORMATION field of the last slice given up; 0 when none was.
    std::uint32_t GetSenseInformation() const { return m_senseInformation; }

    // Serialises the slices of processors flashed at the same time.
    static Common::Synchronization::ProcessMutex flashMutex;

    static constexpr unsigned kMaxUnitAttentions = 10;
    static constexpr unsigned kMaxQueueFull = 12000;
    static constexpr unsigned kQueueFullPauseMilliseconds = 50;
    static constexpr unsigned kSlicePauseMilliseconds = 50;
    static constexpr std::uint32_t kTextSliceLimit = 0x2C00;

private:
    bool ExecuteLocked(SCSIDevice& device);
    bool SendSlices(SCSIDevice& device);
    bool SendTextRecords(SCSIDevice& device);

    std::uint32_t m_mode;
    const std::uint8_t* m_image;
    std::uint32_t m_imageLength;
    std::uint32_t m_sliceSize;
    std::uint32_t m_senseInformation = 0;
};

// Sends an image in slices of sliceSize bytes, a shorter last slice for the
// rest, never an empty one: setTransfer(slice, length, offset) then send(),
// stopping at the first failed slice. False also when the slice size is 0 or
// nothing was sent.
template <class SetTransfer, class SendOne>
bool sendImageSlices(const std::uint8_t* image, std::uint32_t imageLength, std::uint32_t sliceSize,
                     SetTransfer setTransfer, SendOne sendOne) {
    if (sliceSize == 0 || image == nullptr || imageLength == 0) return false;
    std::uint32_t offset = 0;
    std::uint32_t remaining = imageLength;
    while (remaining >= sliceSize) {
        setTransfer(image + offset, sliceSize, offset);
        if (!sendOne(true)) return false;
        remaining -= sliceSize;
        offset += sliceSize;
    }
    if (remaining != 0) {
        setTransfer(image + offset, remaining, offset);
        if (!sendOne(false)) return false;
    }
    return true;
}
