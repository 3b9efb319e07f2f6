#pragma once
// Drive lists as users type them: comma-separated drive addresses
// (port:box:bay or box:bay) in which an item may be a range such as
// 1I:1:1-1I:1:8. The parser only expands and checks ranges; matching the
// addresses against the drives of a controller is the caller's business.
//
// Address components are ordered by LocationOrdinal: the internal ports
// 1I..8I first, then the external ports 1E..4E, then plain numbers by value.

#include <string>
#include <vector>

class CLIPrinter;

// The list with every range replaced by the addresses it spans, in order, or
// an empty text after an error has been printed (code 1). "all" and
// "allunassigned" come back unchanged, anything else upper-cased. With
// markRanges, every address a range produced ends in "*".
std::string ParsePhysicalDriveList(const std::string& list, CLIPrinter* printer, bool markRanges);

// 1I..8I give 1..8, 1E..4E give 9..12; other texts their decimal value
// (leading blanks and a sign allowed, 0 without digits).
int LocationOrdinal(const std::string& component);

// Whether a is at or beyond b: the end test of range expansion, not an
// ordering predicate.
bool digit_compare(const std::string& a, const std::string& b);

// Accepts an address of two or three components and clamps its box/bay
// values into the limits (in place).
bool CheckDriveAddress(std::vector<std::string>& address, const std::vector<std::string>& limits);

// Counts current up by one, odometer fashion; false at the end of the range
// or when the first component would pass its limit. Index 9999 stands for
// the last component.
bool NextDriveAddress(std::vector<std::string>& current, const std::vector<std::string>& end,
                      const std::vector<std::string>& limits, unsigned long index);

template <class Iterator>
std::string JoinStrings(Iterator first, Iterator last, const std::string& separator) {
    std::string joined;
    for (; first != last; ++first) joined += *first + separator;
    if (!joined.empty()) joined.erase(joined.size() - separator.size());
    return joined;
}
