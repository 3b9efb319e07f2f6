#pragma once
// Small text functions of the diagnostic report: the time of generation,
// sizes with units, percentages, 1-based numbers, hexadecimal numbers in
// decimal, attribute and member names as words, and unit conversions of
// attribute values. None keeps state or reports an error; a text without a
// number reads as 0.

#include "core/Attributes.h"

#include <cstdint>
#include <string>

// The local date and time of the installed clock, as in
// "Monday March 04, 2024 3:07:09PM".
std::string GetCurrentDateTimeText();

// The number of a size without its unit. exponent: 0 chooses the largest unit
// the size reaches, 3, 6, 9, 12 or 15 uses that unit (base-2 steps: 2^10 to
// 2^50 bytes; base-10 steps: 10^3 to 10^15), anything else bytes; receives the
// exponent used. The one decimal digit is truncated.
std::string FormatSizeValue(std::int64_t size, bool base2, int& exponent, bool alwaysOneDecimal,
                            bool dropDecimal);
// Exactly one decimal or none, then " KiB" to " PiB" for base-2 steps without
// decimal unit names, else " KB" to " PB"; no unit word below the first unit.
std::string FormatSizeWithUnit(std::int64_t size, bool base2, bool oneDecimal, bool decimalUnitNames);

// The number held in single precision, printed with `decimals` digits, then "%".
std::string FormatPercentText(const std::string& number, int decimals);
// The decimal number plus one, in 32 bits.
std::string OneBasedNumberText(const std::string& text);
// White space, an optional "0x", hexadecimal digits of either case.
std::uint64_t ParseHexUInt64(const std::string& text);
std::string HexToDecimalText(const std::string& text);

// "SASAddress" -> "SAS Address", "Port2Status" -> "Port 2 Status".
std::string SplitCamelCaseWords(const std::string& name);
// "SERIAL_NUMBER" -> "Serial Number" with separator " ".
std::string TitleCaseWords(const std::string& name, const std::string& separator);
std::string StripAttributeNamePrefix(const std::string& name);
// ("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK") -> "_OK": the lengths decide,
// the words are not compared.
std::string StripAttributeValuePrefix(const std::string& attributeName, const std::string& valueName);
// Drops every other " 0x", then exchanges 6-character groups at a 7-character
// step from both ends.
std::string ReverseHexGroups(const std::string& text);
// The label of the attribute name of a held (name, value) pair; "" otherwise.
std::string GetAttributeDisplayLabel(const Core::AttributeValue& value);
// The value as the report shows it for this attribute: block counts (times
// unitSize bytes) as sizes, 0-based numbers 1-based, percentages, minutes.
std::string FormatAttributeValueUnits(const std::string& name, const std::string& value,
                                      const std::string& deviceType, std::uint64_t unitSize);
