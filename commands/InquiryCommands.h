#pragma once
// INQUIRY: the standard inquiry data and the vital product data pages.

#include "commands/ScsiCommand.h"

#include <cstdint>
#include <vector>

// Standard inquiry, 95 bytes into the caller's buffer.
class ReportStandardInquiry : public ScsiCommand {
public:
    static constexpr std::uint32_t kLength = 95;
    explicit ReportStandardInquiry(void* buffer) : m_buffer(buffer) {}
    bool Execute(SCSIDevice& device) override;

private:
    void* m_buffer;
};

// Standard inquiry of a given length; the CDB carries its low 8 bits.
class SCSIIdentify : public ScsiCommand {
public:
    SCSIIdentify(void* buffer, const std::uint32_t& length) : m_buffer(buffer), m_length(length) {}
    bool Execute(SCSIDevice& device) override;

private:
    void* m_buffer;
    std::uint32_t m_length;
};

// Any VPD page of a given length.
class SCSIReadVPDPage : public ScsiCommand {
public:
    SCSIReadVPDPage(void* buffer, const std::uint32_t& length, std::uint8_t page)
        : m_buffer(buffer), m_length(length), m_page(page) {}
    bool Execute(SCSIDevice& device) override;

private:
    void* m_buffer;
    std::uint32_t m_length;
    std::uint8_t m_page;
};

// Unit serial number page, 255 bytes.
class VPDPage80 : public ScsiCommand {
public:
    static constexpr std::uint32_t kLength = 255;
    explicit VPDPage80(void* buffer) : m_buffer(buffer) {}
    bool Execute(SCSIDevice& device) override;

private:
    void* m_buffer;
};

// Extended inquiry data page, 64 bytes.
class VPDPage86 : public ScsiCommand {
public:
    static constexpr std::uint32_t kLength = 64;
    explicit VPDPage86(void* buffer) : m_buffer(buffer) {}
    bool Execute(SCSIDevice& device) override;

private:
    void* m_buffer;
};

// Vendor page 0xD0, 60 bytes.
class VPDPageD0 : public ScsiCommand {
public:
    static constexpr std::uint32_t kLength = 60;
    explicit VPDPageD0(void* buffer) : m_buffer(buffer) {}
    bool Execute(SCSIDevice& device) override;

private:
    void* m_buffer;
};

// Device identification page: one record per designation descriptor.
class VPDPage83 : public ScsiCommand {
public:
    static constexpr std::uint32_t kLength = 157;

    struct Identifier {
        std::uint8_t bCodeSet = 0;
        std::uint8_t bIdentifierType = 0;
        std::uint8_t bAssociation = 0;
        std::uint8_t bIdentifierLength = 0;
        std::vector<std::uint8_t> bIdentifier;   // raw designator bytes
    };
    using Identifiers = std::vector<Identifier>;

    VPDPage83() = default;
    bool Execute(SCSIDevice& device) override;

    Identifiers::const_iterator IdentifiersBegin() const { return m_identifiers.begin(); }
    Identifiers::const_iterator IdentifiersEnd() const { return m_identifiers.end(); }

private:
    Identifiers m_identifiers;
};
