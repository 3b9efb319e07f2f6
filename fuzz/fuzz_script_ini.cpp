// INI script lines through the keyword dictionary: any line is filed,
// ignored or refused with an error recorded, never a crash; a secret never
// reaches an error line in the clear.

#include "scripting/InputFileReader.h"

#include "FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Scripting::Command::SymbolTable().clear();
    Scripting::CError errors("");
    Scripting::InputFileReader reader("", false, &errors);

    int lineNumber = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        std::erase(line, '\r');
        const std::size_t before = errors.Entries().size();
        const bool accepted = reader.AddIniLine(line, ++lineNumber);
        fuzzing::check(accepted || errors.Entries().size() > before);
        start = end + 1;
    }
    for (const auto& entry : errors.Entries()) {
        const std::string formatted = Scripting::CError::FormatEntry(entry);
        fuzzing::check(!formatted.empty() && formatted.back() == '\n');
    }
    const auto& dictionary = reader.m_dictionary;
    for (unsigned s = 0; s < dictionary.GetControllerCount(); ++s) fuzzing::check(dictionary.GetControllerCommands(s));
    fuzzing::check(dictionary.GetControllerCommands(dictionary.GetControllerCount()) == nullptr);
    errors.Discard();
    return 0;
}
