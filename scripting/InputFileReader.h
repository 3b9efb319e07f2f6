#pragma once
// Reads the script that qzdrxscripting is to apply, INI or XML by the file
// name, and hands every key = value item with its line number to the command
// dictionary, which checks and files it. The reader knows no keyword and
// records nothing itself; a refused item makes the read result false while
// reading goes on to the end of the file.

#include "scripting/CommandDictionary.h"
#include "scripting/ScriptError.h"
#include "scripting/XmlDocument.h"

#include <string>

namespace Scripting {

class InputFileReader {
public:
    InputFileReader(const std::string& fileName, bool reset, CError* errors);
    virtual ~InputFileReader() = default;
    InputFileReader(const InputFileReader&) = delete;
    InputFileReader& operator=(const InputFileReader&) = delete;

    // Whether a name is read as XML: more than four characters, the last four
    // ".XML" in any case.
    static bool IsXmlName(const std::string& fileName);

    bool ReadIni(const std::string& fileName);
    bool ReadXml(const std::string& fileName);
    // One INI line (carriage returns already dropped) with its number; false
    // when the dictionary refused its item.
    bool AddIniLine(std::string line, int lineNumber);
    // A whole XML script, its line ends already removed.
    bool ReadXmlText(const std::string& text);
    void WalkXml(const XmlElement& element, int& line, bool& failed);

    bool IsActionConfigure() const { return m_dictionary.m_action == "CONFIGURE"; }
    bool IsMethodCustom() const { return m_dictionary.m_method == "CUSTOM"; }

    CommandDictionary m_dictionary;
    CError* m_errors;
    bool m_reset;
    bool m_readResult = false;
};

} // namespace Scripting
