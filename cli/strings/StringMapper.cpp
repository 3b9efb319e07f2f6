#include "cli/strings/StringMapper.h"

#include <iterator>
#include <unordered_map>

namespace {

constexpr QZWMTCOMMON::StringRow kRows[] = {
#include "cli/strings/DisplayTexts.inc"
};

constexpr bool RowsAreSorted() {
    for (std::size_t i = 1; i < std::size(kRows); ++i)
        if (!(kRows[i - 1].key < kRows[i].key)) return false;
    return true;
}
static_assert(RowsAreSorted(), "the display-text rows must be sorted and unique");

} // namespace

const CLIStringMapper::Table CLIStringMapper::sm_stringTable = {kRows, std::size(kRows)};

// Made before the ordinary static objects of other units, whose set-up (the
// command keyword tables, for one) may already look texts up.
__attribute__((init_priority(200))) Common::shared_ptr<QZWMTCOMMON::StringMapper> defaultStringMapper(
    new CLIStringMapper());

const QZWMTCOMMON::StringRow* CLIStringMapper::FindRow(std::string_view key) {
    // A report looks texts up by the ten thousand: the rows' keys are hashed
    // once (keys are unique), so that a look-up reads one or two keys.
    static const std::unordered_map<std::string_view, const QZWMTCOMMON::StringRow*> byKey = [] {
        std::unordered_map<std::string_view, const QZWMTCOMMON::StringRow*> rows;
        rows.reserve(sm_stringTable.size);
        for (std::size_t i = 0; i < sm_stringTable.size; ++i)
            rows.emplace(sm_stringTable.rows[i].key, &sm_stringTable.rows[i]);
        return rows;
    }();
    const auto found = byKey.find(key);
    return found == byKey.end() ? nullptr : found->second;
}

std::string CLIStringMapper::GetString(const std::string& key) {
    const auto* row = FindRow(key);
    return row ? std::string(row->text) : key;
}

std::string CLIStringMapper::GetFormattedString(const std::string& key, const std::string& arg0,
                                                const std::string& arg1, const std::string& arg2,
                                                const std::string& arg3, const std::string& arg4,
                                                const std::string& arg5, const std::string& arg6,
                                                const std::string& arg7, const std::string& arg8,
                                                const std::string& arg9) {
    const std::string* args[] = {&arg0, &arg1, &arg2, &arg3, &arg4, &arg5, &arg6, &arg7, &arg8, &arg9};
    std::string text = GetString(key);
    std::size_t p = text.find('<');
    while (p != std::string::npos) {
        std::size_t next = p + 1;
        if (p + 1 < text.size() && text[p + 1] >= '0' && text[p + 1] <= '9') {
            const std::size_t q = text.find('>', p);
            if (q != std::string::npos) {
                const std::string& arg = *args[text[p + 1] - '0'];
                text.replace(p, q - p + 1, arg);
                // Arguments are device data and display texts: what they bring
                // in is never taken for a marker, so every expansion ends.
                next = p + arg.size();
            }
        }
        p = text.find('<', next);
    }
    return text;
}

QZWMTCOMMON::StringMapper::Iterator CLIStringMapper::Begin() { return sm_stringTable.rows; }

QZWMTCOMMON::StringMapper::Iterator CLIStringMapper::End() {
    return sm_stringTable.rows + sm_stringTable.size;
}

std::string GetDisplayText(const std::string& key) { return defaultStringMapper->GetString(key); }
