#include "report/EventStrings.h"

namespace DRXKDL_PRIVATE {
namespace {

struct EventTextRow {
    std::uint32_t key;
    const char* text;
};

#include "report/EventTexts.inc"

template <class Key, std::size_t N>
void Store(Common::map<Key, std::string>& table, const EventTextRow (&rows)[N]) {
    for (const auto& row : rows)
        table[static_cast<Key>(row.key)] = row.text;
}

} // namespace

Common::map<std::uint16_t, std::string> eventClassStrings;
Common::map<std::uint32_t, std::string> eventSubClassStrings;
Common::map<std::uint64_t, std::string> eventDetailStrings;

std::uint32_t EventSubclassKey(std::uint16_t eventClass, std::uint16_t subclass) {
    return (static_cast<std::uint32_t>(eventClass) << 16) | subclass;
}

std::uint64_t EventDetailKey(std::uint16_t eventClass, std::uint16_t subclass, std::uint16_t detail) {
    return (static_cast<std::uint32_t>(eventClass) << 24) | (static_cast<std::uint32_t>(subclass) << 16) |
           detail;
}

void InitializeEventStrings() {
    Store(eventClassStrings, kEventClassRows);
    Store(eventSubClassStrings, kEventSubclassRows);
    Store(eventDetailStrings, kEventSummaryRows);
}

} // namespace DRXKDL_PRIVATE
