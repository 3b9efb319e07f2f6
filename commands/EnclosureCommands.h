#pragma once
// Enclosure diagnostic pages and the firmware versions of an enclosure's
// subcomponents, read from its enclosure processor.

#include "commands/ScsiCommand.h"

#include <array>
#include <cstdint>
#include <string>

// SES configuration page (page 1), 1032 bytes into the caller's buffer.
class ReadEnclosureConfigurationDiagnosticPage : public ScsiCommand {
public:
    static constexpr std::uint32_t kPageLength = 1032;
    explicit ReadEnclosureConfigurationDiagnosticPage(std::uint8_t* page) : m_page(page) {}
    bool Execute(SCSIDevice& device) override;
    std::string GetProductRevision() const;

private:
    std::uint8_t* m_page;
};

// SES element descriptor page (page 7): versions for 22 positions of the
// enclosure's type descriptor list.
class ReadEnclosureSubcomponentVersions2 : public ScsiCommand {
public:
    static constexpr std::uint32_t kPageLength = 1032;
    static constexpr unsigned kPositions = 22;

    explicit ReadEnclosureSubcomponentVersions2(std::uint8_t* page) : m_page(page) {}
    bool Execute(SCSIDevice& device) override;
    // Walks page 7 along the type descriptor headers of the configuration page
    // (1032 bytes, as a ReadEnclosureConfigurationDiagnosticPage received it).
    bool ParseVersions(const std::uint8_t* configurationPage);
    const std::array<std::string, kPositions>& GetVersions() const { return m_versions; }

private:
    std::array<std::string, kPositions> m_versions;
    std::uint8_t* m_page;
};

// Vendor version buffer 0xD0: tagged version entries for 7 component kinds.
class ReadEnclosureSubcomponentVersions : public ScsiCommand {
public:
    static constexpr std::uint32_t kLength = 164;
    static constexpr unsigned kKinds = 7;

    explicit ReadEnclosureSubcomponentVersions(std::uint8_t* buffer) : m_buffer(buffer) {}
    bool Execute(SCSIDevice& device) override;
    bool ParseVersions();
    const std::array<std::string, kKinds>& GetVersions() const { return m_versions; }

private:
    std::array<std::string, kKinds> m_versions;
    std::uint8_t* m_buffer;
};
