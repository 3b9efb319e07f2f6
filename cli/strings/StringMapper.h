#pragma once
// Display texts of the command-line and scripting programs.
//
// Named constants hold their own name as their text (the constant
// ATTR_NAME_STATUS is the text "ATTR_NAME_STATUS"); that text is the key of a
// row of the display-text table, whose rows are generated at build time from
// the data files of cli/strings/data. A key without a row shows as itself; a
// row whose text is empty shows as the empty text.

#include <cstddef>
#include <string>
#include <string_view>

#include "common/Pointers.h"

namespace QZWMTCOMMON {

// One row of the display-text table.
struct StringRow {
    std::string_view key;
    std::string_view text;
};

// The abstract display-text mapper. Its iterator walks the rows of the table
// in ascending byte order of the keys.
class StringMapper {
public:
    using Iterator = const StringRow*;

    virtual ~StringMapper() = default;
    virtual std::string GetString(const std::string& key) = 0;
    virtual std::string GetFormattedString(const std::string& key, const std::string& arg0,
                                           const std::string& arg1, const std::string& arg2,
                                           const std::string& arg3, const std::string& arg4,
                                           const std::string& arg5, const std::string& arg6,
                                           const std::string& arg7, const std::string& arg8,
                                           const std::string& arg9) = 0;
    virtual Iterator Begin() = 0;
    virtual Iterator End() = 0;
};

} // namespace QZWMTCOMMON

// The one mapper implementation. It carries no state: every instance reads the
// one table, which is built into the program and never changes, so local
// mappers cost nothing and look-ups from several threads need no lock.
class CLIStringMapper : public QZWMTCOMMON::StringMapper {
public:
    // The rows, sorted by key (bytes compared as unsigned values).
    struct Table {
        const QZWMTCOMMON::StringRow* rows;
        std::size_t size;
    };
    static const Table sm_stringTable;

    CLIStringMapper() = default;
    ~CLIStringMapper() override = default;

    std::string GetString(const std::string& key) override;

    // The template that GetString gives for the key, with every marker
    // "<" digit label ">" replaced by the argument of that digit. Text brought
    // in by an argument is never examined for markers again.
    std::string GetFormattedString(const std::string& key, const std::string& arg0,
                                   const std::string& arg1, const std::string& arg2,
                                   const std::string& arg3, const std::string& arg4,
                                   const std::string& arg5, const std::string& arg6,
                                   const std::string& arg7, const std::string& arg8,
                                   const std::string& arg9) override;

    Iterator Begin() override;
    Iterator End() override;

    // The row of a key, or null when the table has none.
    static const QZWMTCOMMON::StringRow* FindRow(std::string_view key);
};

// The process-wide mapper that displays and messages look texts up through.
extern Common::shared_ptr<QZWMTCOMMON::StringMapper> defaultStringMapper;

// The display text of a key: its row's text, or the key itself.
std::string GetDisplayText(const std::string& key);
