#include "scripting/XmlDocument.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

using Scripting::XmlElement;
using Scripting::XmlElementPtr;
using Scripting::XmlParser;

namespace {

XmlElementPtr parse(const std::string& text, const std::string& targetName = "null") {
    auto target = std::make_shared<XmlElement>(targetName);
    XmlParser::Parse(text, target);
    return target;
}

// The tree in one line: name, [attributes], {text}, then the children in ( ).
std::string shape(const XmlElement& element) {
    std::string out = element.GetName();
    for (auto a = element.AttributesBegin(); a != element.AttributesEnd(); ++a)
        out += "[" + a->first + "=" + a->second + "]";
    if (!element.GetText().empty()) out += "{" + element.GetText() + "}";
    if (!element.GetChildren().empty()) {
        out += "(";
        for (const auto& child : element.GetChildren()) out += shape(*child) + ";";
        out += ")";
    }
    return out;
}

} // namespace

TEST(XmlParser, DocumentsAndTheirTrees) {
    struct Case {
        const char* what;
        std::string text;
        const char* tree;
    };
    const Case cases[] = {
        {"empty text", "", "null"},
        {"attributes in key order", "<a y=\"2\" x='1'>t</a>", "a[x=1][y=2]{t}"},
        {"a repeated attribute keeps its last value", "<a x=\"1\" x=\"2\"/>", "null"},
        {"repeated attribute on an open element", "<a x=\"1\" x=\"2\"></a>", "a[x=2]"},
        {"bare word and unquoted value", "<a selected v=abc></a>", "a[selected=electe][v=b]"},
        {"text after an empty element is its own", "<a>t<b/>u</a>", "a{t}(b{u};)"},
        {"junk where a tag must stand", "<a><b></b>junk</a>", "null"},
        {"white space where a tag must stand", "<a><b></b>  </a>", "a(b;)"},
        {"an end tag closes whatever is open", "<a><b>x</a>", "a(b{x};)"},
        {"a comment holding >", "<a><!-- x > y --><b/></a>", "a(b;)"},
        {"a comment after an end tag", "<a><b></b><!--c--><c/></a>", "a(b;c;)"},
        {"text after a comment", "<a><!--c-->text</a>", "null"},
        {"references stay literal", "<a>x &amp; y &#65;</a>", "a{x &amp; y &#65;}"},
        {"declaration first", "<?xml version=\"1.0\"?><doc><x>1</x></doc>", "?xml[version=1.0\"](doc(x{1};);)"},
        {"no declaration", "<doc><x>1</x></doc>", "doc(x{1};)"},
        {"an element left open", "<a><b>t", "b{t}"},
        {"a double > makes an empty element", "<a>><b/></a>", "null"},
        {"an apostrophe inside double quotes", "<a x=\"it's\" y='z'></a>", "a[x=it's\" y='z'></a]"},
        // Past the last tag white space and comments are accepted.
        {"a tail of white space and comments", "<a></a>  <!-- end -->  ", "a"},
        // What the text leaves open ends the parse without overrunning it.
        {"an unclosed comment", "<a><!-- never closed", "null"},
        {"a comment opener cut short", "<a><!-", "!-"},
        {"a lone <", "<", "null"},
        {"a token ending at =", "<a x= y></a>", "a[x=][y=]"},
        {"a token that is only =", "<a =></a>", "a[=]"},
        {"a one-character bare token", "<a b></a>", "a[b=]"},
        {"an attribute list cut short", "<a x=\"1", "a[x=]"},
        {"a closing tag with nothing open", "</a><b></b>", "b"},
        {"only a closing tag", "</a>", "null"},
        {"an empty closing name", "<a></></a>", "a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(shape(*parse(c.text)), c.tree);
    }
}

TEST(XmlParser, ANoResultParseLeavesTheTargetsNameAndTextButNoChildren) {
    auto target = std::make_shared<XmlElement>("keep");
    target->SetText("old");
    target->SetAttribute("k", "v");
    target->AddChild(std::make_shared<XmlElement>("child"));
    XmlParser::Parse("<a>junk<", target);
    EXPECT_EQ(shape(*target), "keep{old}");
}

TEST(XmlParser, NestingDeeperThanTheCapIsRefused) {
    auto nest = [](std::size_t depth) {
        std::string text;
        for (std::size_t i = 0; i < depth; ++i) text += "<e>";
        for (std::size_t i = 0; i < depth; ++i) text += "</e>";
        return text;
    };
    EXPECT_EQ(parse(nest(XmlParser::kMaxDepth))->GetName(), "e");
    EXPECT_EQ(parse(nest(XmlParser::kMaxDepth + 1))->GetName(), "null");
    EXPECT_EQ(parse(nest(200000))->GetName(), "null");
}

TEST(XmlElement, DeepTreesAreReleasedWithoutRecursion) {
    auto root = std::make_shared<XmlElement>("root");
    XmlElementPtr last = root;
    for (int i = 0; i < 1000000; ++i) {
        auto child = std::make_shared<XmlElement>("e");
        last->AddChild(child);
        last = child;
    }
    last.reset();
    root.reset();   // a recursive release would overflow the stack here
    SUCCEED();
}

TEST(XmlParser, ManyAttributesCostLittle) {
    std::string text = "<a";
    for (int i = 0; i < 200000; ++i) text += " k" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
    text += "></a>";
    const auto start = std::chrono::steady_clock::now();
    auto target = parse(text);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(target->GetAttributes().size(), 200000u);
    EXPECT_EQ(target->GetAttribute("k199999"), "199999");
    // Quadratic look-ups would compare some 2 * 10^10 names here: far past the bound.
    EXPECT_LT(took, std::chrono::seconds(120));
}

TEST(XmlElement, ChildrenAttributesAndText) {
    auto a = parse("<a y=\"2\" x='1'>t</a>");
    EXPECT_EQ(a->ToString(), "<a x=\"1\" y=\"2\">t</a>");

    auto doc = parse("<d><n>1</n><N>2</N><n>3</n><null/></d>");
    EXPECT_EQ(doc->FindChild("n")->GetText(), "1");
    EXPECT_EQ(doc->FindChild("N")->GetText(), "2");
    EXPECT_EQ(doc->FindChild("x")->GetName(), "null");
    EXPECT_TRUE(doc->HasChild("n"));
    EXPECT_FALSE(doc->HasChild("x"));
    EXPECT_FALSE(doc->HasChild("null"));
    EXPECT_EQ(doc->ToString(), "<d><n>1</n><N>2</N><n>3</n><null/></d>");

    auto first = doc->FindChild("n");
    doc->AddChild(first);
    doc->RemoveChild(first);
    EXPECT_EQ(doc->ToString(), "<d><N>2</N><n>3</n><null/></d>");

    a->SetAttribute("x", "9");
    a->RemoveAttribute("y");
    EXPECT_FALSE(a->HasAttribute("y"));
    EXPECT_EQ(a->GetAttribute("y"), "");
    EXPECT_EQ(a->ToString(), "<a x=\"9\">t</a>");
}
