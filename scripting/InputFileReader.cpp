#include "scripting/InputFileReader.h"

#include "common/Convert.h"
#include "common/InputStream.h"

#include <vector>

namespace Scripting {

InputFileReader::InputFileReader(const std::string& fileName, bool reset, CError* errors)
    : m_errors(errors), m_reset(reset) {
    m_readResult = IsXmlName(fileName) ? ReadXml(fileName) : ReadIni(fileName);
}

bool InputFileReader::IsXmlName(const std::string& fileName) {
    return fileName.size() >= 5 && Common::toUpper(fileName.substr(fileName.size() - 4)) == ".XML";
}

bool InputFileReader::ReadIni(const std::string& fileName) {
    Common::InputStreamFromFile stream(fileName);
    int lineNumber = 0;
    bool failed = false;
    std::string line;
    while (!stream.atEnd()) {
        stream.readLine(line);
        if (!AddIniLine(line, ++lineNumber)) failed = true;
    }
    if (DODEBUGOUT) m_dictionary.Dump();
    return !failed;
}

bool InputFileReader::AddIniLine(std::string line, int lineNumber) {
    if (auto mark = line.find('\xFF'); mark != std::string::npos) line.erase(mark, 1);
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos || equals == 0) return true;
    const std::string key = Common::toUpper(Common::trim(line.substr(0, equals)));
    const std::string raw = Common::trim(line.substr(equals + 1));
    return m_dictionary.AddKeyValue(key, Common::toUpper(raw), raw, lineNumber, m_errors);
}

bool InputFileReader::ReadXml(const std::string& fileName) {
    Common::InputStreamFromFile stream(fileName);
    std::string text;
    std::string line;
    while (!stream.atEnd()) {
        stream.readLine(line);
        text += line;
    }
    const bool result = ReadXmlText(text);
    if (DODEBUGOUT) m_dictionary.Dump();
    return result;
}

bool InputFileReader::ReadXmlText(const std::string& text) {
    auto target = std::make_shared<XmlElement>("null");
    XmlParser::Parse(text, target);
    const XmlElementPtr document = target->FindChild("Config.document");
    int lineNumber = 0;
    bool failed = false;
    WalkXml(*document, lineNumber, failed);
    return !failed;
}

void InputFileReader::WalkXml(const XmlElement& element, int& line, bool& failed) {
    // Document order, each element before its descendants; the walk keeps
    // its own stack, so a deep document costs no call depth.
    using Position = std::pair<const XmlElement*, std::size_t>;
    std::vector<Position> stack{{&element, 0}};
    while (!stack.empty()) {
        auto& [parent, next] = stack.back();
        if (next >= parent->GetChildren().size()) {
            stack.pop_back();
            continue;
        }
        const XmlElement& child = *parent->GetChildren()[next++];
        const std::string key = Common::toUpper(Common::trim(child.GetName()));
        const std::string identifier = child.GetAttribute("ID");
        const std::string raw = Common::trim(child.GetText());
        const std::string value = identifier.empty() ? Common::toUpper(raw) : identifier;
        if (!m_dictionary.AddKeyValue(key, value, raw, line, m_errors)) failed = true;
        stack.emplace_back(&child, 0);
    }
}

} // namespace Scripting
