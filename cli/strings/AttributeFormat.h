#pragma once
// Attribute values as the displays print them: sizes from block counts,
// one-based numbers, percentages, minutes, otherwise the value's display text.

#include <string>

#include "cli/strings/StringMapper.h"

// The value of the named attribute as shown; the device type (the text of the
// device's type attribute, empty when no device is at hand) decides the form
// of free space and total size.
std::string FormatAttributeValue(const std::string& name, const std::string& value,
                                 const std::string& deviceType);
std::string FormatAttributeValue(const std::string& name, const std::string& value,
                                 const std::string& deviceType,
                                 const Common::shared_ptr<QZWMTCOMMON::StringMapper>& mapper);

// The leading number of the text with the given count of decimals and "%".
std::string FormatPercentage(const std::string& number, int decimals);

// The text read as an unsigned 32-bit number, plus one (wrapping).
std::string FormatOneBased(const std::string& number);
