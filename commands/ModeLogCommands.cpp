#include "commands/ModeLogCommands.h"

#include "common/ByteOrder.h"

#include <algorithm>
#include <vector>

using namespace Interface::SysMod::Command;

namespace {

constexpr std::uint8_t kLogSense = 0x4D;

// Sets one bit per page code listed in a page-0 reply.
void markSupportedPages(const std::uint8_t* reply, std::uint32_t replyLength, std::uint8_t* bitmap) {
    const std::uint32_t count = reply[3];
    for (std::uint32_t i = 0; i < count && 4 + i < replyLength; ++i) {
        const std::uint8_t code = reply[4 + i];
        bitmap[code / 8] |= static_cast<std::uint8_t>(1u << (code % 8));
    }
}

} // namespace

bool SCSIModeSense::Execute(SCSIDevice& device) {
    std::uint8_t cdb[10] = {0x5A, 0x08, m_page, m_subpage, 0, 0, 0, 0, 0, 0};
    storeBigEndian16(cdb + 7, static_cast<std::uint16_t>(m_length));
    return SubmitCdb(device, cdb, sizeof cdb, kDirectionIn, m_buffer, m_length);
}

bool ModeSense10::Execute(SCSIDevice& device) {
    m_header.clear();
    m_pages.clear();
    std::vector<std::uint8_t> reply(kLength, 0);
    std::uint8_t cdb[10] = {0x5A, 0x00, 0x3F, 0, 0, 0, 0, 0xFC, 0x00, 0};
    if (!SubmitCdb(device, cdb, sizeof cdb, kDirectionIn, reply.data(), kLength)) return false;

    const std::uint16_t total = static_cast<std::uint16_t>(loadBigEndian16(&reply[0]) + 2);
    // Kept wider than the field so that a huge descriptor length cannot wrap to a small header.
    const std::uint32_t headerSize = loadBigEndian16(&reply[6]) + 8u;
    const bool empty = reply[0] == 0 && reply[1] == 0 && reply[6] == 0 && reply[7] == 0;
    if (empty || total <= headerSize) return false;

    // Both lengths come from the device; nothing past the received bytes is read.
    const std::uint32_t end = std::min<std::uint32_t>(total, kLength);
    if (headerSize > end) return false;
    m_header.assign(reinterpret_cast<const char*>(reply.data()), headerSize);
    std::uint32_t cursor = headerSize;
    while (cursor + 2 <= end) {
        const std::uint8_t code = reply[cursor] & 0x3F;
        const std::uint32_t size = reply[cursor + 1] + 2u;
        if (cursor + size > end) break;
        m_pages[code].assign(reinterpret_cast<const char*>(&reply[cursor]), size);
        cursor += size;
    }
    return true;
}

bool ModeSelect6::Execute(SCSIDevice& device) {
    std::uint8_t cdb[6] = {0x15, 0, 0, 0, m_length, 0};
    return SubmitCdb(device, cdb, sizeof cdb, kDirectionOut, m_buffer, m_length);
}

bool SCSIModeSelect::Execute(SCSIDevice& device) {
    std::uint8_t cdb[10] = {0x55, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    cdb[1] = static_cast<std::uint8_t>((m_pageFormat ? 1u : 0u) << 4 | (m_savePages ? 1u : 0u));
    storeBigEndian16(cdb + 7, static_cast<std::uint16_t>(m_length));
    return SubmitCdb(device, cdb, sizeof cdb, kDirectionOut, m_buffer, m_length);
}

bool SCSILogSelect::Execute(SCSIDevice& device) {
    std::uint8_t cdb[10] = {0x4C, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    cdb[1] = static_cast<std::uint8_t>((m_save ? 1u : 0u) | ((m_reset >> 4) & 1u) << 5);
    cdb[2] = static_cast<std::uint8_t>((m_pageControl & 0x03) << 6 | (m_pageCode & 0x3F));
    cdb[3] = m_subpageCode;
    if (m_pageCode == 0 && m_subpageCode == 0) storeBigEndian16(cdb + 7, static_cast<std::uint16_t>(m_length));
    return SubmitCdb(device, cdb, sizeof cdb, kDirectionOut, m_buffer, m_length);
}

bool ReadSupportedLogPages::Execute(SCSIDevice& device) {
    std::uint8_t reply[260] = {};
    std::uint8_t cdb[10] = {kLogSense, 0, 0x00, 0, 0, 0, 0, 0x01, 0x00, 0};
    if (!SubmitCdb(device, cdb, sizeof cdb, kDirectionIn, reply, sizeof reply)) return false;
    markSupportedPages(reply, sizeof reply, m_bitmap);
    return true;
}

bool ReadNVMESupportedLogPages::Execute(SCSIDevice& device) {
    std::uint8_t reply[512] = {};
    std::uint8_t cdb[10] = {kLogSense, 0, 0x40, 0, 0, 0, 0, 0x02, 0x00, 0};
    if (!SubmitCdb(device, cdb, sizeof cdb, kDirectionIn, reply, sizeof reply)) return false;
    markSupportedPages(reply, sizeof reply, m_bitmap);
    return true;
}

bool ReadWLLPage::Execute(SCSIDevice& device) {
    std::uint8_t cdb[10] = {kLogSense, 0, 0x76, 0, 0, 0, 0, 0x10, 0x00, 0};
    if (!SubmitCdb(device, cdb, sizeof cdb, kDirectionIn, m_record, kLength)) return false;
    swapFieldFromBigEndian16(m_record + 21);
    swapFieldFromBigEndian64(m_record + 36);
    swapFieldFromBigEndian64(m_record + 44);
    return true;
}

bool ReadWLLSmartPageParam0::Execute(SCSIDevice& device) {
    std::uint8_t cdb[10] = {kLogSense, 0, 0x6F, 0, 0, 0, 0, 0x00, 0x10, 0};
    return SubmitCdb(device, cdb, sizeof cdb, kDirectionIn, m_buffer, kLength);
}

bool ReadWLLSmartPageParam4::Execute(SCSIDevice& device) {
    std::uint8_t cdb[10] = {kLogSense, 0, 0x6F, 0, 0, 0, 0x04, 0x01, 0x00, 0};
    return SubmitCdb(device, cdb, sizeof cdb, kDirectionIn, m_buffer, kLength);
}
