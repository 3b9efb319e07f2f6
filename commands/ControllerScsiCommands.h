#pragma once
// SCSI commands that address the array controller: LUN reports, the device
// scan, volume identification and the self-sized vendor buffer read.

#include "commands/ScsiCommand.h"

#include <array>
#include <cstdint>
#include <list>
#include <memory>

using LunEntry = std::array<std::uint8_t, 8>;
using ExtendedLunEntry = std::array<std::uint8_t, 24>;

class ReportLogicalLuns : public ScsiCommand {
public:
    ReportLogicalLuns() : ReportLogicalLuns(0) {}
    explicit ReportLogicalLuns(int extendedFormat) : m_format(static_cast<std::uint8_t>(extendedFormat)) {}
    bool Execute(SCSIDevice& device) override;
    // Keeps one entry of the reply.
    virtual void AddEntry(const std::uint8_t* entry);

    std::list<LunEntry>::const_iterator LunsBegin() const { return m_luns.begin(); }
    std::list<LunEntry>::const_iterator LunsEnd() const { return m_luns.end(); }

protected:
    std::uint8_t m_format;
    std::list<LunEntry> m_luns;
};

class ReportLogicalLunsEx : public ReportLogicalLuns {
public:
    ReportLogicalLunsEx() : ReportLogicalLuns(1) {}
    void AddEntry(const std::uint8_t* entry) override;

    std::list<ExtendedLunEntry>::const_iterator EntriesBegin() const { return m_entries.begin(); }
    std::list<ExtendedLunEntry>::const_iterator EntriesEnd() const { return m_entries.end(); }

private:
    std::list<ExtendedLunEntry> m_entries;
};

class ReportPhysicalLunsType2 : public ScsiCommand {
public:
    bool Execute(SCSIDevice& device) override;

    std::list<ExtendedLunEntry>::const_iterator EntriesBegin() const { return m_entries.begin(); }
    std::list<ExtendedLunEntry>::const_iterator EntriesEnd() const { return m_entries.end(); }

private:
    std::list<ExtendedLunEntry> m_entries;
};

// Asks the controller to look for new devices.
class CISSScan : public ScsiCommand {
public:
    bool Execute(SCSIDevice& device) override;
};

// The NAA type 6 (bytes 0-15) and vendor-specific (bytes 16-19) identifiers of
// a logical volume, from VPD page 0x83, into the caller's zero-filled 20-byte record.
class VolumeIdentification : public ScsiCommand {
public:
    static constexpr std::uint32_t kLength = 157;
    explicit VolumeIdentification(std::uint8_t* record) : m_record(record) {}
    bool Execute(SCSIDevice& device) override;

private:
    std::uint8_t* m_record;
};

// A vendor buffer whose size the buffer itself declares (bytes 8-11).
class ReadSOB : public ScsiCommand {
public:
    // Sizes below the header or beyond what one READ BUFFER can carry (24 bits)
    // are refused, and a buffer that keeps changing its size is given up.
    static constexpr std::uint32_t kFirstReadSize = 1024;
    static constexpr std::uint32_t kMinimumSize = 12;
    static constexpr std::uint32_t kMaximumSize = 0xFFFFFF;
    static constexpr unsigned kMaxRereads = 8;

    ReadSOB() = default;
    ~ReadSOB() override;
    bool Execute(SCSIDevice& device) override;
    // The buffer read last; the caller takes it over (free it with delete[])
    // and runs no further Execute on this object.
    std::uint8_t* GetBuffer();
    std::uint32_t GetBufferSize() const { return m_size; }

private:
    bool ReadOnce(SCSIDevice& device, std::uint8_t* buffer, std::uint32_t size);

    std::uint8_t* m_buffer = nullptr;
    std::uint32_t m_size = 0;
    bool m_handedOver = false;
};
