#include "cli/interpreter/DriveList.h"

#include "cli/shell/CLIPrinter.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>

namespace {

const char* const kInternalPorts[] = {"1I", "2I", "3I", "4I", "5I", "6I", "7I", "8I"};
const char* const kExternalPorts[] = {"1E", "2E", "3E", "4E"};

// Cuts at every separator; n separators always give n + 1 pieces.
std::vector<std::string> splitAll(const std::string& text, char separator) {
    std::vector<std::string> pieces(1);
    for (char c : text) {
        if (c == separator) pieces.emplace_back();
        else pieces.back() += c;
    }
    return pieces;
}

bool holdsPortLetter(const std::string& text) {
    return text.find('E') != std::string::npos || text.find('I') != std::string::npos;
}

bool allDigits(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

// The C library's reading of a decimal number, without its overflow: the
// value wraps like the 32-bit arithmetic it stands for.
int decimalValue(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::uint32_t value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
        value = value * 10u + static_cast<std::uint32_t>(text[i] - '0');
    if (negative) value = 0u - value;
    return static_cast<int>(value);
}

std::string successor(const std::string& component) {
    for (int i = 0; i < 7; ++i)
        if (component == kInternalPorts[i]) return kInternalPorts[i + 1];
    if (component == "8I") return "1E";
    for (int i = 0; i < 3; ++i)
        if (component == kExternalPorts[i]) return kExternalPorts[i + 1];
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(static_cast<std::uint32_t>(decimalValue(component)) + 1u));
    return text;
}

std::string joinAddress(const std::vector<std::string>& address, bool mark) {
    return JoinStrings(address.begin(), address.end(), ":") + (mark ? "*" : "");
}

void report(CLIPrinter* printer, const std::string& message) {
    if (printer != nullptr) printer->PrintError(message, "", 1);
}

// For the order check a port counts by its digit alone, so 1I and 1E are equal.
int orderOrdinal(const std::string& component) {
    if (holdsPortLetter(component)) return LocationOrdinal(component.substr(0, 1));
    return LocationOrdinal(component);
}

} // namespace

int LocationOrdinal(const std::string& component) {
    for (int i = 0; i < 8; ++i)
        if (component == kInternalPorts[i]) return i + 1;
    for (int i = 0; i < 4; ++i)
        if (component == kExternalPorts[i]) return i + 9;
    return decimalValue(component);
}

bool digit_compare(const std::string& a, const std::string& b) { return LocationOrdinal(a) >= LocationOrdinal(b); }

bool CheckDriveAddress(std::vector<std::string>& address, const std::vector<std::string>& limits) {
    if (address.size() != 2 && address.size() != 3) return false;
    const std::size_t first = address.size() == 3 ? 1 : 0;
    for (std::size_t i = first; i < address.size(); ++i) {
        if (!allDigits(address[i])) return false;
        if (i >= limits.size()) continue;
        if (decimalValue(address[i]) > decimalValue(limits[i])) {
            address[i] = limits[i];
            // A clamped box (or first of two) puts its bay at the far end too.
            if (i == first && i + 1 < address.size() && i + 1 < limits.size()) address[i + 1] = limits[i + 1];
        }
        if (decimalValue(address[i]) <= 0) address[i] = "0";
    }
    if (address.size() == 3) {
        const std::string& port = address[0];
        char letter = 0;
        if (port.find('E') != std::string::npos) letter = 'E';
        else if (port.find('I') != std::string::npos) letter = 'I';
        if (letter != 0) {
            const std::size_t at = port.find(letter);
            if (!allDigits(port.substr(0, at)) && port.size() != 2 && at + 1 != port.size()) return false;
        }
    }
    return true;
}

bool NextDriveAddress(std::vector<std::string>& current, const std::vector<std::string>& end,
                      const std::vector<std::string>& limits, unsigned long index) {
    if (current.empty()) return false;
    if (index == 9999) index = current.size() - 1;
    if (index >= current.size()) return false;
    if (end.size() >= current.size() && std::equal(current.begin(), current.end(), end.begin(), digit_compare))
        return false;
    const std::string limit = index < limits.size() ? limits[index] : std::string("0");
    if (digit_compare(current[index], limit)) {
        if (index == 0) return false;
        current[index] = "0";
        return NextDriveAddress(current, end, limits, index - 1);
    }
    current[index] = successor(current[index]);
    return true;
}

std::string ParsePhysicalDriveList(const std::string& list, CLIPrinter* printer, bool markRanges) {
    std::string text = list;
    if (text != "all" && text != "allunassigned")
        for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));

    std::vector<std::string> items = splitAll(text, ',');
    for (std::string& item : items) {
        const std::vector<std::string> parts = splitAll(item, '-');
        if (parts.size() == 1) continue;
        if (parts.size() > 2) {
            report(printer, "Invalid physical drive syntax: " + item);
            return "";
        }
        std::vector<std::string> begin = splitAll(parts[0], ':');
        std::vector<std::string> end = splitAll(parts[1], ':');

        std::vector<std::string> limits;
        if (begin.size() == 2) {
            limits = {"8", "70"};
        } else if (holdsPortLetter(parts[0])) {
            limits = {"4", "8", "70"};
        } else {
            limits = {"9", "8", "70"};
            if (begin[0] != end[0]) {
                report(printer, "The beginning and ending number must be the same. ");
                return "";
            }
        }
        if (begin.size() != end.size() || !CheckDriveAddress(begin, limits) || !CheckDriveAddress(end, limits)) {
            report(printer, "Invalid physical drive syntax: " + item);
            return "";
        }
        for (std::size_t k = 0; k < begin.size(); ++k) {
            const int from = orderOrdinal(begin[k]);
            const int to = orderOrdinal(end[k]);
            if (to < from) {
                report(printer, "The following drive range must be specified in ascending order: " + item);
                return "";
            }
            if (to > from) break;
        }

        std::vector<std::string> addresses{joinAddress(begin, markRanges)};
        std::vector<std::string> current = begin;
        while (NextDriveAddress(current, end, limits, 9999)) addresses.push_back(joinAddress(current, markRanges));
        item = JoinStrings(addresses.begin(), addresses.end(), ",");
    }
    return JoinStrings(items.begin(), items.end(), ",");
}
