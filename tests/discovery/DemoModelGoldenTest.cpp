// The whole device tree of the bundled demo machine, as the debug XML dump
// writes it from the model root, against golden files written by hand from
// sim/machines/demo.topology: data/demo-model/<kind>.xml holds the devices
// of one kind in tree order.
//
// The dump is one line; for a readable comparison it is laid out one
// element per line, indented two blanks per level of nesting, and cut into
// one block per device (its children stand as "...TYPE" lines in their
// places). In the golden files:
//   - a line whose first non-blank character is '#' is a comment;
//   - ${AC} stands for the controller's unique id (a CRC-32 of its
//     descriptor, computed below from the same key the discovery uses);
//   - one value is masked: the model root's unique id, "MR:" and a number
//     that counts the roots the process has made, shows as "MR:*". The
//     simulated machine and the fake clock make everything else the same on
//     every run; a value that ever comes to vary between runs is masked in
//     maskLine, with the reason, on both sides alike;
//   - control characters inside values show as \xNN.
// The operation lists hold what is registered today: an operation that a
// later change registers for a kind of device goes into its golden file,
// written from its own filter and capability rules.

#include "core/VisitorDebugXML.h"
#include "support/DemoModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using demomodel::DemoModel;

class StringStream : public Common::OutputStream {
public:
    void write(const char* data, const std::size_t& length) override { text.append(data, length); }
    std::string text;
};

std::string maskLine(const std::string& line) {
    // The model root's id counts the roots the process has made: "MR:*".
    const std::string root = "ATTR_NAME_UNIQUE_ID=\"MR:";
    if (const auto at = line.find(root); at != std::string::npos) {
        const auto end = line.find('"', at + root.size());
        if (end != std::string::npos) return line.substr(0, at + root.size()) + "*" + line.substr(end);
    }
    return line;
}

// Control characters (a value may carry NUL padding) are shown as \xNN.
std::string escapeControls(const std::string& text) {
    std::string shown;
    for (unsigned char c : text) {
        if (c >= 0x20 && c != 0x7F) {
            shown += char(c);
            continue;
        }
        char code[8];
        std::snprintf(code, sizeof code, "\\x%02X", unsigned(c));
        shown += code;
    }
    return shown;
}

// Splits the one-line dump into its tags (a '>' inside a quoted value does
// not end a tag) and indents each by its depth.
std::vector<std::string> layOut(const std::string& dump) {
    std::vector<std::string> lines;
    int depth = 0;
    std::size_t at = 0;
    while (at < dump.size()) {
        if (dump[at] != '<') {
            // Text between tags: the dump writes none, so show it plainly.
            const auto next = dump.find('<', at);
            lines.push_back("TEXT:" + dump.substr(at, next - at));
            at = next == std::string::npos ? dump.size() : next;
            continue;
        }
        bool quoted = false;
        std::size_t end = at + 1;
        for (; end < dump.size(); ++end) {
            if (dump[end] == '"') quoted = !quoted;
            if (dump[end] == '>' && !quoted) break;
        }
        const std::string tag = dump.substr(at, end + 1 - at);
        at = end + 1;
        const bool closing = tag.compare(0, 2, "</") == 0;
        const bool selfClosing = tag.size() >= 2 && tag.compare(tag.size() - 2, 2, "/>") == 0;
        if (closing) --depth;
        lines.push_back(std::string(2 * std::max(depth, 0), ' ') + maskLine(escapeControls(tag)));
        if (!closing && !selfClosing) ++depth;
    }
    return lines;
}

std::vector<std::string> readGolden(const std::string& path, const std::string& controllerId) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        const auto first = line.find_first_not_of(' ');
        if (first == std::string::npos || line[first] == '#') continue;
        for (std::size_t at; (at = line.find("${AC}")) != std::string::npos;)
            line.replace(at, 5, controllerId);
        lines.push_back(maskLine(line));
    }
    return lines;
}

// The first line where the two differ, with a few lines before it, then
// every differing line (a longest-common-subsequence diff, "-" golden only,
// "+" dump only), at most 60 of them.
std::string firstDifference(const std::vector<std::string>& expected,
                            const std::vector<std::string>& actual) {
    std::size_t line = 0;
    while (line < expected.size() && line < actual.size() && expected[line] == actual[line])
        ++line;
    if (line == expected.size() && line == actual.size()) return "";
    std::ostringstream out;
    out << "first difference at golden line " << line + 1 << " (comments and blank lines not counted)\n";
    const std::size_t from = line >= 4 ? line - 4 : 0;
    for (std::size_t i = from; i < line; ++i)
        out << "    " << expected[i] << "\n";
    out << "  expected: " << (line < expected.size() ? expected[line] : "<end of golden>") << "\n";
    out << "  actual:   " << (line < actual.size() ? actual[line] : "<end of dump>") << "\n";

    const std::size_t n = expected.size(), m = actual.size();
    std::vector<std::vector<std::uint16_t>> common(n + 1, std::vector<std::uint16_t>(m + 1, 0));
    for (std::size_t i = n; i-- > 0;)
        for (std::size_t j = m; j-- > 0;)
            common[i][j] = expected[i] == actual[j] ? std::uint16_t(common[i + 1][j + 1] + 1)
                                                    : std::max(common[i + 1][j], common[i][j + 1]);
    out << "all differences:\n";
    int shown = 0;
    for (std::size_t i = 0, j = 0; (i < n || j < m) && shown < 60;) {
        if (i < n && j < m && expected[i] == actual[j]) {
            ++i, ++j;
        } else if (j == m || (i < n && common[i + 1][j] >= common[i][j + 1])) {
            out << "- " << expected[i++] << "\n", ++shown;
        } else {
            out << "+ " << actual[j++] << "\n", ++shown;
        }
    }
    return out.str();
}

// One device's own part of the dump: its element with attributes,
// operations, refused operations and associations; each child stands as one
// line "  ...TYPE" in its place, its own part is a block of its own.
struct Block {
    std::string type;
    std::vector<std::string> lines;
};

bool isDeviceTag(const std::string& tag) {
    return tag.rfind("<ATTR_VALUE_TYPE_", 0) == 0;
}
bool isDeviceEnd(const std::string& tag) {
    return tag.rfind("</ATTR_VALUE_TYPE_", 0) == 0;
}

// The blocks in tree order (a device before its children).
std::vector<Block> splitByDevice(const std::vector<std::string>& laidOut) {
    std::vector<Block> blocks;
    std::vector<std::pair<std::size_t, std::size_t>> open; // block index, indentation of its element
    for (const auto& line : laidOut) {
        const std::size_t indent = line.find_first_not_of(' ');
        const std::string tag = line.substr(indent);
        if (isDeviceTag(tag)) {
            const std::string type = tag.substr(1, tag.size() - 2);
            if (!open.empty()) blocks[open.back().first].lines.push_back("  ..." + type);
            open.emplace_back(blocks.size(), indent);
            blocks.push_back(Block{type, {tag}});
            continue;
        }
        if (open.empty()) continue;
        blocks[open.back().first].lines.push_back(line.substr(open.back().second));
        if (isDeviceEnd(tag)) open.pop_back();
    }
    return blocks;
}

std::string kindOf(const std::string& type) {
    std::string kind = type.substr(std::string("ATTR_VALUE_TYPE_").size());
    for (auto& c : kind)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return kind;
}

// Every device's block, grouped by kind in tree order, as the demo machine
// gives them.
std::map<std::string, std::vector<std::string>> demoBlocksByKind() {
    DemoModel model;
    auto* text = new StringStream();
    Common::shared_ptr<Common::OutputStream> stream(text);
    auto all = model.devices();
    if (model.root.isNull() || all.find(demomodel::controllerId()) == all.end()) return {};
    {
        VisitorDebugXML visitor(stream);
        visitor.visit(*model.root);
    }
    std::map<std::string, std::vector<std::string>> byKind;
    const std::string& dump = text->text;
    if (dump.find('\n') != std::string::npos) byKind["(the dump holds a line break)"];
    for (const auto& block : splitByDevice(layOut(dump))) {
        auto& lines = byKind[kindOf(block.type)];
        lines.insert(lines.end(), block.lines.begin(), block.lines.end());
    }
    return byKind;
}

const std::map<std::string, std::vector<std::string>>& demoBlocks() {
    static const auto blocks = demoBlocksByKind();
    return blocks;
}

std::string goldenPath(const std::string& kind) {
    return std::string(DRX_TEST_DATA_DIR) + "/data/demo-model/" + kind + ".xml";
}

// The allowed-controller capability of the model root lists the controller
// names in no order that anything depends on: its instances (an opening and
// a closing line each) are put in sorted order on both sides.
const char kControllerNameClass[] = "ATTR_NAME_ATTRIBUTE_NAME=\"ATTR_NAME_CONTROLLER_NAME\"";
const char kControllerNameInstance[] = "<ATTR_NAME_CAPABILITY_INSTANCE ATTR_NAME_CONTROLLER_NAME=";

std::vector<std::string> controllerNamesSorted(std::vector<std::string> lines) {
    const auto start = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("<ATTR_NAME_CAPABILITY_CLASS ") != std::string::npos &&
               line.find(kControllerNameClass) != std::string::npos;
    });
    if (start == lines.end()) return lines;
    const auto end = std::find_if(start, lines.end(), [](const std::string& line) {
        return line.find("</ATTR_NAME_CAPABILITY_CLASS>") != std::string::npos;
    });
    std::vector<std::string> instances;
    for (auto line = start + 1; line != end; ++line) {
        if (line + 1 != end && line->find("<ATTR_NAME_CAPABILITY_INSTANCE ") != std::string::npos) {
            instances.push_back(*line + "\n" + *(line + 1));
            ++line;
        } else {
            instances.push_back(*line);
        }
    }
    std::sort(instances.begin(), instances.end());
    std::vector<std::string> sorted(lines.begin(), start + 1);
    for (const auto& instance : instances) {
        const auto cut = instance.find('\n');
        sorted.push_back(instance.substr(0, cut));
        if (cut != std::string::npos) sorted.push_back(instance.substr(cut + 1));
    }
    sorted.insert(sorted.end(), end, lines.end());
    return sorted;
}

void compareKind(const std::string& kind) {
    const auto& blocks = demoBlocks();
    const auto found = blocks.find(kind);
    ASSERT_NE(found, blocks.end()) << "no device of kind " << kind;
    auto expected = readGolden(goldenPath(kind), demomodel::controllerId());
    ASSERT_FALSE(expected.empty()) << "golden file missing: " << goldenPath(kind);
    auto actual = found->second;
    if (kind == "mod_root") {
        expected = controllerNamesSorted(expected);
        actual = controllerNamesSorted(actual);
    }
    const std::string difference = firstDifference(expected, actual);
    EXPECT_TRUE(difference.empty()) << kind << ": " << difference;
}

// The kinds of device the demo machine has, each compared with its file.
const char* const kKinds[] = {
    "mod_root",
    "array_controller",
    "port",
    "sensor",
    "storage_enclosure",
    "drive_cage",
    "sep",
    "physical_drive",
    "phy",
    "array",
    "logical_drive",
    "mirror_group",
    "storage_volume",
};

class DemoModelGoldenKind : public ::testing::TestWithParam<const char*> {};

TEST_P(DemoModelGoldenKind, MatchesItsGoldenFile) {
    compareKind(GetParam());
}

INSTANTIATE_TEST_SUITE_P(DemoModel, DemoModelGoldenKind, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

// No device goes uncompared: the dump has exactly the kinds above, and every
// golden file is one of them.
TEST(DemoModelGolden, EveryKindOfDeviceIsCompared) {
    std::set<std::string> kinds(std::begin(kKinds), std::end(kKinds));
    std::set<std::string> dumped;
    for (const auto& [kind, lines] : demoBlocks())
        dumped.insert(kind);
    EXPECT_EQ(dumped, kinds);
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(DRX_TEST_DATA_DIR) + "/data/demo-model"))
        EXPECT_TRUE(kinds.count(entry.path().stem().string())) << entry.path();
}

// The model root offers every controller name of the board-id map and the
// PCI-id table once, 119 in all; the 59 of them that the supported list of
// the program's set-up names are marked current.
TEST(DemoModelGolden, TheModelRootOffersEachControllerNameOnce) {
    const auto found = demoBlocks().find("mod_root");
    ASSERT_NE(found, demoBlocks().end());
    std::set<std::string> names;
    std::size_t offered = 0, current = 0;
    for (const auto& line : found->second) {
        const auto at = line.find(kControllerNameInstance);
        if (at == std::string::npos) continue;
        ++offered;
        names.insert(line.substr(at, line.find('"', at + sizeof kControllerNameInstance) - at));
        if (line.find("ATTR_NAME_CURRENT_VALUE=\"ATTR_VALUE_CURRENT_VALUE_TRUE\"") != std::string::npos) ++current;
    }
    EXPECT_EQ(offered, 119u);
    EXPECT_EQ(names.size(), 119u);
    EXPECT_EQ(current, 59u);
}

// The sorting keeps every line and moves only whole instances of the one
// capability class.
TEST(DemoModelGolden, OnlyTheControllerNamesAreSorted) {
    const std::string cls = std::string("<ATTR_NAME_CAPABILITY_CLASS ") + kControllerNameClass + ">";
    const std::vector<std::string> lines = {
        "<B>", "<A>", cls,
        std::string(kControllerNameInstance) + "\"Z\">", "</ATTR_NAME_CAPABILITY_INSTANCE>",
        std::string(kControllerNameInstance) + "\"M\" ATTR_NAME_CURRENT_VALUE=\"T\">", "</ATTR_NAME_CAPABILITY_INSTANCE>",
        "</ATTR_NAME_CAPABILITY_CLASS>", "<D>", "<C>",
    };
    const std::vector<std::string> expected = {
        "<B>", "<A>", cls,
        std::string(kControllerNameInstance) + "\"M\" ATTR_NAME_CURRENT_VALUE=\"T\">", "</ATTR_NAME_CAPABILITY_INSTANCE>",
        std::string(kControllerNameInstance) + "\"Z\">", "</ATTR_NAME_CAPABILITY_INSTANCE>",
        "</ATTR_NAME_CAPABILITY_CLASS>", "<D>", "<C>",
    };
    EXPECT_EQ(controllerNamesSorted(lines), expected);
}

// The lay-out is what makes the comparison readable: it must keep every
// character of the dump and nest as the elements do.
TEST(DemoModelGolden, TheLayOutKeepsTheDumpAndItsNesting) {
    const auto lines = layOut("<A><Attribute X=\"a>b\" /><Operation Name=\"O\"></Operation><B></B></A>");
    const std::vector<std::string> expected = {
        "<A>",  "  <Attribute X=\"a>b\" />", "  <Operation Name=\"O\">", "  </Operation>", "  <B>", "  </B>",
        "</A>",
    };
    EXPECT_EQ(lines, expected);
}

} // namespace
