#include "commands/InquiryCommands.h"

#include <algorithm>

using namespace Interface::SysMod::Command;

namespace {
constexpr std::uint8_t kInquiry = 0x12;
} // namespace

bool ReportStandardInquiry::Execute(SCSIDevice& device) {
    std::uint8_t cdb[6] = {kInquiry, 0, 0, 0, kLength, 0};
    return SubmitCdb(device, cdb, sizeof cdb, kDirectionIn, m_buffer, kLength);
}

bool SCSIIdentify::Execute(SCSIDevice& device) {
    std::uint8_t cdb[6] = {kInquiry, 0, 0, 0, static_cast<std::uint8_t>(m_length), 0};
    return SubmitCdb(device, cdb, sizeof cdb, kDirectionIn, m_buffer, m_length);
}

bool SCSIReadVPDPage::Execute(SCSIDevice& device) {
    std::uint8_t cdb[6] = {kInquiry, 1, m_page, 0, static_cast<std::uint8_t>(m_length), 0};
    return SubmitCdb(device, cdb, sizeof cdb, kDirectionIn, m_buffer, m_length);
}

bool VPDPage80::Execute(SCSIDevice& device) {
    std::uint8_t cdb[6] = {kInquiry, 1, 0x80, 0, kLength, 0};
    return SubmitCdb(device, cdb, sizeof cdb, kDirectionIn, m_buffer, kLength);
}

bool VPDPage86::Execute(SCSIDevice& device) {
    std::uint8_t cdb[6] = {kInquiry, 1, 0x86, 0, kLength, 0};
    return SubmitCdb(device, cdb, sizeof cdb, kDirectionIn, m_buffer, kLength);
}

bool VPDPageD0::Execute(SCSIDevice& device) {
    std::uint8_t cdb[6] = {kInquiry, 1, 0xD0, 0, kLength, 0};
    return SubmitCdb(device, cdb, sizeof cdb, kDirectionIn, m_buffer, kLength);
}

bool VPDPage83::Execute(SCSIDevice& device) {
    m_identifiers.clear();
    std::uint8_t page[kLength] = {};
    std::uint8_t cdb[6] = {kInquiry, 1, 0x83, 0, kLength, 0};
    if (!SubmitCdb(device, cdb, sizeof cdb, kDirectionIn, page, kLength)) return false;
    if (page[1] != 0x83) return true;
    const std::uint32_t pageLength = page[3];
    if (pageLength <= 7) return true;

    // The page length and every designator length come from the device: the
    // walk stops at the end of the page or of the bytes received, and a
    // descriptor that runs past either is dropped.
    const std::uint32_t end = std::min<std::uint32_t>(4 + pageLength, kLength);
    std::uint32_t cursor = 4;
    while (cursor + 4 <= end) {
        const std::uint8_t* descriptor = page + cursor;
        const std::uint32_t designatorLength = descriptor[3];
        if (cursor + 4 + designatorLength > end) break;
        Identifier identifier;
        identifier.bCodeSet = descriptor[0] & 0x0F;
        identifier.bIdentifierType = descriptor[1] & 0x0F;
        identifier.bAssociation = (descriptor[1] >> 4) & 0x03;
        identifier.bIdentifierLength = descriptor[3];
        identifier.bIdentifier.assign(descriptor + 4, descriptor + 4 + designatorLength);
        m_identifiers.push_back(std::move(identifier));
        cursor += 4 + designatorLength;
    }
    return true;
}
