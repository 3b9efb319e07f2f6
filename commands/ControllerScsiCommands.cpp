#include "commands/ControllerScsiCommands.h"

#include "common/ByteOrder.h"

#include <algorithm>
#include <cstring>
#include <vector>

using namespace Interface::SysMod::Command;

namespace {

// A LUN list longer than this is not believed (64K entries of 24 bytes).
constexpr std::uint32_t kMaxLunListLength = 24u * 65536u;

// Both LUN reports: an 8-byte header first, then the whole list it announces.
template <class AddEntry>
bool reportLuns(ScsiCommand& command, SCSIDevice& device, std::uint8_t opcode, std::uint8_t format,
                AddEntry addEntry) {
    auto submit = [&](std::uint8_t* cdb, std::uint8_t cdbLength, void* data, std::uint32_t length) {
        return command.SubmitCdb(device, cdb, cdbLength, kDirectionIn, data, length);
    };
    std::uint8_t cdb[12] = {opcode, format};
    std::uint8_t header[8] = {};
    storeBigEndian32(cdb + 6, sizeof header);
    if (!submit(cdb, sizeof cdb, header, sizeof header)) return false;
    if (header[4] != format) return false;

    const std::uint32_t listLength = loadBigEndian32(header);
    if (listLength > kMaxLunListLength) return false;
    // Zero-filled, so entries the device did not send read as zero.
    std::vector<std::uint8_t> reply(listLength + 8, 0);
    storeBigEndian32(cdb + 6, listLength + 8);
    if (!submit(cdb, sizeof cdb, reply.data(), listLength + 8)) return true;

    const std::uint32_t entrySize = format != 0 ? 24 : 8;
    const std::uint32_t count = listLength / entrySize;
    for (std::uint32_t i = 0; i < count; ++i) addEntry(reply.data() + 8 + i * entrySize);
    return true;
}

} // namespace

bool ReportLogicalLuns::Execute(SCSIDevice& device) {
    return reportLuns(*this, device, 0xC2, m_format, [this](const std::uint8_t* entry) { AddEntry(entry); });
}

void ReportLogicalLuns::AddEntry(const std::uint8_t* entry) {
    LunEntry lun;
    std::memcpy(lun.data(), entry, lun.size());
    m_luns.push_back(lun);
}

void ReportLogicalLunsEx::AddEntry(const std::uint8_t* entry) {
    ExtendedLunEntry extended;
    std::memcpy(extended.data(), entry, extended.size());
    m_entries.push_back(extended);
}

bool ReportPhysicalLunsType2::Execute(SCSIDevice& device) {
    return reportLuns(
        *this, device, 0xC3, 2,
        [this](const std::uint8_t* entry) {
            ExtendedLunEntry extended;
            std::memcpy(extended.data(), entry, extended.size());
            m_entries.push_back(extended);
        });
}

bool CISSScan::Execute(SCSIDevice& device) {
    std::uint8_t cdb[16] = {0x02};
    return SubmitCdb(device, cdb, sizeof cdb, kDirectionMessageOut, nullptr, 0);
}

bool VolumeIdentification::Execute(SCSIDevice& device) {
    std::uint8_t page[kLength] = {};
    std::uint8_t cdb[6] = {0x12, 0x01, 0x83, 0, kLength, 0};
    const bool sent = SubmitCdb(device, cdb, sizeof cdb, kDirectionIn, page, kLength);
    if (sent && page[1] == 0x83 && page[3] > 27) {
        // The walk ends at the page end or the end of the bytes received,
        // whichever comes first; a descriptor that runs past it is not read.
        const std::uint32_t end = std::min<std::uint32_t>(4u + page[3], kLength);
        std::uint32_t cursor = 4;
        while (cursor + 4 <= end) {
            const std::uint8_t* descriptor = page + cursor;
            const std::uint32_t length = descriptor[3];
            if (cursor + 4 + length > end) break;
            const std::uint8_t type = descriptor[1] & 0x0F;
            if (type == 3 && length == 16 && (descriptor[4] & 0xF0) == 0x60)
                std::memcpy(m_record, descriptor + 4, 16);
            else if (type == 0 && length == 4)
                std::memcpy(m_record + 16, descriptor + 4, 4);
            cursor += 4 + length;
        }
    }
    return std::any_of(m_record, m_record + 16, [](std::uint8_t b) { return b != 0; });
}

ReadSOB::~ReadSOB() {
    if (!m_handedOver) delete[] m_buffer;
}

std::uint8_t* ReadSOB::GetBuffer() {
    if (m_buffer != nullptr) m_handedOver = true;
    return m_buffer;
}

bool ReadSOB::ReadOnce(SCSIDevice& device, std::uint8_t* buffer, std::uint32_t size) {
    std::uint8_t cdb[10] = {0x3C, 0x05, 0, 0, 0, 0, 0, 0, 0, 0};
    storeBigEndian24(cdb + 6, size);
    if (!SubmitCdb(device, cdb, sizeof cdb, kDirectionIn, buffer, size & 0xFFFFFF)) return false;
    if (buffer[4] == 0xA5 && buffer[5] == 0xA5 && buffer[6] == 0x5A && buffer[7] == 0x5A) {
        const std::uint32_t layout = loadBigEndian32(buffer);
        const std::uint32_t words = layout <= 1 ? size / 4 : std::min<std::uint32_t>(256, size / 4);
        for (std::uint32_t i = 0; i < words; ++i) swapFieldFromBigEndian32(buffer + 4 * i);
    }
    return true;
}

bool ReadSOB::Execute(SCSIDevice& device) {
    if (!m_handedOver) delete[] m_buffer;
    m_buffer = nullptr;
    m_size = 0;
    m_handedOver = false;

    auto sizeField = [](const std::uint8_t* buffer) {
        std::uint32_t size;
        std::memcpy(&size, buffer + 8, sizeof size);
        return size;
    };
    std::vector<std::uint8_t> first(kFirstReadSize, 0);
    if (!ReadOnce(device, first.data(), kFirstReadSize)) return false;
    std::uint32_t size = sizeField(first.data());

    for (unsigned reads = 0; reads < kMaxRereads; ++reads) {
        if (size < kMinimumSize || size > kMaximumSize) return false;
        auto* buffer = new std::uint8_t[size]();
        if (!ReadOnce(device, buffer, size)) {
            delete[] buffer;
            return false;
        }
        const std::uint32_t declared = sizeField(buffer);
        if (declared == size) {
            m_buffer = buffer;
            m_size = size;
            return true;
        }
        delete[] buffer;
        size = declared;
    }
    return false;
}
