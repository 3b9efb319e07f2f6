#include "commands/EnclosureCommands.h"

#include "common/ByteOrder.h"
#include "common/SystemText.h"

#include <string>

using namespace Interface::SysMod::Command;

namespace {

// Offset of the version within the descriptor at each position of the page-7
// walk; 0 where the position carries no version.
constexpr std::uint8_t kVersionOffsets[ReadEnclosureSubcomponentVersions2::kPositions] = {
    0, 0, 0, 4, 4, 4, 4, 0, 0, 0, 4, 0, 4, 0, 0, 0, 4, 0, 4, 4, 0, 0};

// Numbered versions of one component, joined by ", ".
struct VersionList {
    std::string* text;
    std::uint16_t counter = 0;

    void append(const std::string& version) {
        if (version.empty()) return;
        ++counter;
        if (counter > 1) *text += ", ";
        *text += "(" + std::to_string(counter) + ") " + version;
    }
};

// A version field of 4 bytes: its digits and dots.
std::string versionText(const std::uint8_t* bytes) { return Common::extractDigitsAndDots(bytes, 4); }

} // namespace

bool ReadEnclosureConfigurationDiagnosticPage::Execute(SCSIDevice& device) {
    std::uint8_t cdb[6] = {0x1C, 0x01, 0x01, 0x04, 0x0C, 0x00};
    if (!SubmitCdb(device, cdb, sizeof cdb, kDirectionIn, m_page, kPageLength)) return false;
    swapFieldFromBigEndian16(m_page + 2);
    swapFieldFromBigEndian32(m_page + 4);
    return true;
}

std::string ReadEnclosureConfigurationDiagnosticPage::GetProductRevision() const {
    return versionText(m_page + 44);
}

bool ReadEnclosureSubcomponentVersions2::Execute(SCSIDevice& device) {
    std::uint8_t cdb[6] = {0x1C, 0x01, 0x07, 0x04, 0x08, 0x00};
    if (!SubmitCdb(device, cdb, sizeof cdb, kDirectionIn, m_page, kPageLength)) return false;
    swapFieldFromBigEndian16(m_page + 2);
    swapFieldFromBigEndian32(m_page + 4);
    return true;
}

bool ReadEnclosureSubcomponentVersions2::ParseVersions(const std::uint8_t* configuration) {
    for (auto& text : m_versions) text.clear();
    std::array<VersionList, kPositions> lists;
    for (unsigned i = 0; i < kPositions; ++i) lists[i].text = &m_versions[i];

    // Every length and count here comes from the enclosure; offsets are kept
    // in 64 bits and the walk ends where it would leave either page.
    const std::uint64_t limit = kPageLength;
    const std::uint8_t* const elements = m_page + 8;   // page-7 offsets count from byte 8
    auto fits = [&](std::uint64_t pageOffset, std::uint64_t count) { return pageOffset + count <= limit; };

    const std::uint64_t headers = 12u + configuration[11];
    std::uint64_t start = 0, count = 0, length = 0;
    for (unsigned i = 0; i < kPositions; ++i) {
        const std::uint64_t header = headers + 4u * i;
        if (!fits(header, 4)) break;
        const std::uint8_t possible = configuration[header + 1];

        const std::uint64_t overall = start + count * (length + 4);
        if (!fits(8 + overall, 4)) break;
        const std::uint8_t overallLength = elements[overall + 3];
        const std::uint64_t first = overall + overallLength + 4;
        // A page cut off after this overall descriptor still yields its own
        // version; the walk ends with it.
        const bool elementsFit = fits(8 + first, 4);
        start = first;
        count = possible;
        length = elementsFit ? elements[first + 3] : 0;

        const std::uint8_t versionOffset = kVersionOffsets[i];
        if (versionOffset != 0 && overallLength != 0) {
            if (possible != 0 && fits(8 + overall + versionOffset, 4))
                lists[i].append(versionText(elements + overall + versionOffset));
        } else if (versionOffset != 0 && length != 0) {
            for (std::uint64_t k = 0; k < possible; ++k) {
                const std::uint64_t at = first + versionOffset + k * (length + 4);
                if (!fits(8 + at, 4)) break;
                lists[i].append(versionText(elements + at));
            }
        }
        if (!elementsFit) break;
    }
    // A link module without versions of its own shows those of the other one.
    if (m_versions[6].empty())
        m_versions[6] = m_versions[12];
    else if (m_versions[12].empty())
        m_versions[12] = m_versions[6];
    return true;
}

bool ReadEnclosureSubcomponentVersions::Execute(SCSIDevice& device) {
    std::uint8_t cdb[10] = {0x3C, 0x01, 0xD0, 0, 0, 0, 0, 0, kLength, 0};
    if (!SubmitCdb(device, cdb, sizeof cdb, kDirectionIn, m_buffer, kLength)) return false;
    swapFieldFromBigEndian16(m_buffer + 2);
    return true;
}

bool ReadEnclosureSubcomponentVersions::ParseVersions() {
    for (auto& text : m_versions) text.clear();
    std::array<VersionList, kKinds> lists;
    for (unsigned i = 0; i < kKinds; ++i) lists[i].text = &m_versions[i];
    for (unsigned i = 0; i < 20; ++i) {
        const std::uint8_t* entry = m_buffer + 4 + 8 * i;
        if (entry[0] != 0x10) break;
        const std::string version = versionText(entry + 4);
        if (version.empty() || entry[2] >= kKinds) continue;
        lists[entry[2]].append(version);
    }
    return true;
}
