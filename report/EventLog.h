#pragma once
// Decoding of the event ring that a controller keeps in the data area of its
// reserved information sector: the serial number, then each record of the ring
// in walking order as a time stamp and four texts.
//
// The area, big-endian throughout:
//   0x1060  16 bytes  controller serial number, padded with blanks or NULs
//   0x2020  2 bytes   event count (may exceed the ring: slots then repeat)
//   0x2022  2 bytes   start slot, used when it is below the event count
//   0x2024  128 records of 44 bytes, the ring

#include "common/Containers.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace DRXKDL_PRIVATE {

struct RISEvent {
    std::uint32_t index = 0; // position in walking order, from 0
    std::string timestamp;   // "year-mm-dd hh:mm:ss", or empty
    std::string eventClass;
    std::string subclass;
    std::string summary;
    std::string detail;
};

inline constexpr std::size_t kRISSerialNumberOffset = 0x1060;
inline constexpr std::size_t kRISSerialNumberLength = 16;
inline constexpr std::size_t kRISEventCountOffset = 0x2020;
inline constexpr std::size_t kRISStartSlotOffset = 0x2022;
inline constexpr std::size_t kRISEventRingOffset = 0x2024;
inline constexpr std::size_t kRISEventRecordSize = 44;
inline constexpr std::size_t kRISEventSlots = 128;
// The area up to the end of the ring.
inline constexpr std::size_t kRISEventAreaSize = kRISEventRingOffset + kRISEventSlots * kRISEventRecordSize;

// Appends the events of the ring to `events` (not cleared first) and stores the
// trimmed serial number. An area shorter than the ring yields no events, and
// one too short for the serial number an empty serial number; a start slot
// past the ring starts the walk at slot 0. Returns true.
bool DecodeRISEventLog(const unsigned char* area, std::size_t length, Common::list<RISEvent>& events,
                       std::string& serialNumber);

// One record of kRISEventRecordSize bytes; every output is set, empty where
// the tables have no text or no rule applies.
void DecodeRISEvent(const unsigned char* record, std::string& timestamp, std::string& eventClass,
                    std::string& subclass, std::string& summary, std::string& detail);

// The detail text from the codes and the five data words in host order.
std::string EventDetailText(std::uint16_t eventClass, std::uint32_t subclassKey, std::uint64_t detailKey,
                            const std::uint32_t (&data)[5]);

} // namespace DRXKDL_PRIVATE
