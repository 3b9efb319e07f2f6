#pragma once
// The vocabulary of the controller event log: the name of each event class,
// of each subclass within a class, and the summary of each (class, subclass,
// detail) code. The tables start empty and are filled by
// InitializeEventStrings; look-ups only read them. One thread at a time.

#include "common/Containers.h"

#include <cstdint>
#include <string>

namespace DRXKDL_PRIVATE {

// Keyed by the class code.
extern Common::map<std::uint16_t, std::string> eventClassStrings;
// Keyed by EventSubclassKey.
extern Common::map<std::uint32_t, std::string> eventSubClassStrings;
// Keyed by EventDetailKey.
extern Common::map<std::uint64_t, std::string> eventDetailStrings;

// Class shifted by 16, OR the subclass, in 32 bits.
std::uint32_t EventSubclassKey(std::uint16_t eventClass, std::uint16_t subclass);
// Class shifted by 24, OR the subclass shifted by 16, OR the detail, in 32
// bits: only the low byte of the class survives, and a subclass's high byte
// lands on the class byte.
std::uint64_t EventDetailKey(std::uint16_t eventClass, std::uint16_t subclass, std::uint16_t detail);

// Stores every row, replacing the text of a key already present.
void InitializeEventStrings();

} // namespace DRXKDL_PRIVATE
