#pragma once
// ATA commands wrapped in ATA PASS-THROUGH(16) for SATA drives behind a SCSI
// transport, and the ATA microcode download.

#include "commands/ScsiCommand.h"

#include <cstdint>

// A subclass fills the ATA fields of the CDB and the request's direction.
class SCSIATAPassThrough : public ScsiCommand {
public:
    SCSIATAPassThrough(void* data, const std::uint16_t& dataLength, std::uint8_t* sense, std::uint16_t senseLength)
        : m_data(data), m_dataLength(dataLength), m_sense(sense), m_senseLength(senseLength) {}
    bool Execute(SCSIDevice& device) override;
    virtual void BuildCDB(std::uint8_t* cdb, Interface::SysMod::Command::SCSIRequest& request) = 0;

private:
    void* m_data;
    std::uint16_t m_dataLength;
    std::uint8_t* m_sense;
    std::uint16_t m_senseLength;
};

// DOWNLOAD MICROCODE (0x92) of one slice, counted in 512-byte blocks.
class SCSIATADownloadMicrocode : public ScsiCommand {
public:
    SCSIATADownloadMicrocode(std::uint8_t subcommand, const void* data, const std::uint32_t& length);
    void SetTransfer(const void* data, const std::uint32_t& length, std::uint32_t offset);
    bool Execute(SCSIDevice& device) override;

protected:
    bool SendSlice(SCSIDevice& device) { return SCSIATADownloadMicrocode::Execute(device); }

    std::uint8_t m_cdb[16] = {};
};

class FlashATAPhysicalDriveFirmware : public SCSIATADownloadMicrocode {
public:
    FlashATAPhysicalDriveFirmware(const void* image, const std::uint32_t& imageLength,
                                  const std::uint32_t& sliceSize);
    FlashATAPhysicalDriveFirmware(const std::uint32_t& mode, const void* image, const std::uint32_t& imageLength,
                                  const std::uint32_t& sliceSize);
    bool Execute(SCSIDevice& device) override;

private:
    std::uint32_t m_mode;
    const std::uint8_t* m_image;
    std::uint32_t m_imageLength;
    std::uint32_t m_sliceSize;
};
