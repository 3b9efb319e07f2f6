#pragma once
// MODE SENSE/SELECT and LOG SENSE/SELECT.

#include "commands/ScsiCommand.h"

#include <cstdint>
#include <map>
#include <string>

// One mode page into the caller's buffer, without block descriptors.
class SCSIModeSense : public ScsiCommand {
public:
    SCSIModeSense(void* buffer, const std::uint32_t& length, std::uint8_t page, std::uint8_t subpage)
        : m_buffer(buffer), m_length(length), m_page(page), m_subpage(subpage) {}
    bool Execute(SCSIDevice& device) override;

private:
    void* m_buffer;
    std::uint32_t m_length;
    std::uint8_t m_page;
    std::uint8_t m_subpage;
};

// Every mode page, split into the header (with block descriptors) and the pages.
class ModeSense10 : public ScsiCommand {
public:
    static constexpr std::uint32_t kLength = 0xFC00;
    using Pages = std::map<std::uint8_t, std::string>;   // page code to the page's bytes

    ModeSense10() = default;
    bool Execute(SCSIDevice& device) override;

    std::string GetHeader() const { return m_header; }
    Pages::const_iterator PagesBegin() const { return m_pages.begin(); }
    Pages::const_iterator PagesEnd() const { return m_pages.end(); }

private:
    std::string m_header;
    Pages m_pages;
};

class ModeSelect6 : public ScsiCommand {
public:
    ModeSelect6(void* buffer, const std::uint8_t& length) : m_buffer(buffer), m_length(length) {}
    bool Execute(SCSIDevice& device) override;

private:
    void* m_buffer;
    std::uint8_t m_length;
};

class SCSIModeSelect : public ScsiCommand {
public:
    SCSIModeSelect(void* buffer, const std::uint32_t& length, bool pageFormat, bool savePages)
        : m_buffer(buffer), m_length(length), m_pageFormat(pageFormat), m_savePages(savePages) {}
    bool Execute(SCSIDevice& device) override;

private:
    void* m_buffer;
    std::uint32_t m_length;
    bool m_pageFormat;
    bool m_savePages;
};

class SCSILogSelect : public ScsiCommand {
public:
    SCSILogSelect(void* buffer, const std::uint32_t& length, std::uint8_t pageCode, std::uint8_t subpageCode,
                  std::uint8_t reset, bool save, std::uint8_t pageControl)
        : m_buffer(buffer), m_length(length), m_pageCode(pageCode), m_subpageCode(subpageCode), m_reset(reset),
          m_save(save), m_pageControl(pageControl) {}
    bool Execute(SCSIDevice& device) override;

private:
    void* m_buffer;
    std::uint32_t m_length;
    std::uint8_t m_pageCode;
    std::uint8_t m_subpageCode;
    std::uint8_t m_reset;
    bool m_save;
    std::uint8_t m_pageControl;
};

// The supported log pages as a 32-byte bitmap: bit (code % 8) of byte (code / 8).
class ReadSupportedLogPages : public ScsiCommand {
public:
    explicit ReadSupportedLogPages(std::uint8_t* bitmap) : m_bitmap(bitmap) {}
    bool Execute(SCSIDevice& device) override;

private:
    std::uint8_t* m_bitmap;
};

class ReadNVMESupportedLogPages : public ScsiCommand {
public:
    explicit ReadNVMESupportedLogPages(std::uint8_t* bitmap) : m_bitmap(bitmap) {}
    bool Execute(SCSIDevice& device) override;

private:
    std::uint8_t* m_bitmap;
};

// The SSD wear log page 0x36 into a 260-byte record; three counters are turned
// into host order.
class ReadWLLPage : public ScsiCommand {
public:
    static constexpr std::uint32_t kLength = 260;
    explicit ReadWLLPage(void* record) : m_record(static_cast<std::uint8_t*>(record)) {}
    bool Execute(SCSIDevice& device) override;

private:
    std::uint8_t* m_record;
};

// Informational exceptions page, parameter 0 (16 bytes).
class ReadWLLSmartPageParam0 : public ScsiCommand {
public:
    static constexpr std::uint32_t kLength = 16;
    explicit ReadWLLSmartPageParam0(void* buffer) : m_buffer(buffer) {}
    bool Execute(SCSIDevice& device) override;

private:
    void* m_buffer;
};

// Informational exceptions page from parameter 4 (12 bytes).
class ReadWLLSmartPageParam4 : public ScsiCommand {
public:
    static constexpr std::uint32_t kLength = 12;
    explicit ReadWLLSmartPageParam4(void* buffer) : m_buffer(buffer) {}
    bool Execute(SCSIDevice& device) override;

private:
    void* m_buffer;
};
