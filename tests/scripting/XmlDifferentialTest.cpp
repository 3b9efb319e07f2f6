// On well-formed scripts the reader's own lenient parser must hand over the
// same items as a standard XML parser reads from the same file.

#include "scripting/XmlDocument.h"

#include "ScriptTestSupport.h"
#include "common/Convert.h"
#include "common/InputStream.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

using Scripting::XmlElement;
using Scripting::XmlParser;

namespace {

std::string run(const std::string& command, int* status) {
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    *status = ::pclose(pipe);
    return out;
}

void items(const XmlElement& element, int depth, std::string& out) {
    for (const auto& child : element.GetChildren()) {
        const std::string key = Common::toUpper(Common::trim(child->GetName()));
        const std::string identifier = child->GetAttribute("ID");
        const std::string raw = Common::trim(child->GetText());
        std::string attributes;
        for (auto a = child->AttributesBegin(); a != child->AttributesEnd(); ++a)
            attributes += (attributes.empty() ? "" : ",") + a->first + "=" + a->second;
        out += std::to_string(depth) + "|" + key + "|" + (identifier.empty() ? Common::toUpper(raw) : identifier) +
               "|" + raw + "|" + attributes + "\n";
        items(*child, depth + 1, out);
    }
}

} // namespace

TEST(XmlDifferential, ItemsAgreeWithAStandardParser) {
    const std::string folder = std::string(DRX_TEST_DATA_DIR) + "/xml";
    int fixtures = 0;
    for (const auto& file : std::filesystem::directory_iterator(folder)) {
        if (file.path().extension() != ".xml") continue;
        const std::string path = file.path().string();
        SCOPED_TRACE(path);
        ++fixtures;

        int status = -1;
        run("xmllint --noout '" + path + "' 2>&1", &status);
        EXPECT_EQ(status, 0) << "the fixture is not well-formed";
        const std::string expected =
            run("python3 '" + std::string(DRX_TEST_DATA_DIR) + "/xml_items.py' '" + path + "'", &status);
        ASSERT_EQ(status, 0);
        ASSERT_FALSE(expected.empty());

        Common::InputStreamFromFile stream(path);
        std::string text, line;
        while (!stream.atEnd()) {
            stream.readLine(line);
            text += line;
        }
        auto target = std::make_shared<XmlElement>("null");
        XmlParser::Parse(text, target);
        std::string actual;
        items(*target->FindChild("Config.document"), 0, actual);
        EXPECT_EQ(actual, expected);
    }
    EXPECT_GE(fixtures, 3);
}
