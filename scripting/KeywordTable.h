#pragma once
// The rows of the script keyword dictionary, one per keyword, in dictionary
// order within each group.

#include <cstddef>

namespace Scripting {

struct KeywordRow {
    const char* keyword;
    int kind;           // CommandType::eCommand
    int group;          // 1 Control, 2 Controller, 3 Array, 4 Logical Drive, 5 Connection
    int valueType;      // CommandType::ValueType
    bool words;         // values are words (stored upper-cased) rather than pairs
    // Words: "A|B"; pairs: "WORD=STORED|WORD=STORED" (a stored value may be empty).
    const char* values;
    int errorCode;      // recorded when a value is refused; 0 for keywords that refuse none
};

const KeywordRow* keywordRows(std::size_t& count);

} // namespace Scripting
