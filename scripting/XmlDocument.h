#pragma once
// The element tree of an XML script and the small, lenient parser that builds
// it. The parser accepts what the configuration capture writes (a
// declaration, one document element, nested elements with text and
// attributes, comments) and more: it checks no names, decodes no references
// and never reports an error; a text it cannot follow shows only as an empty
// or partial tree. Every position it reads is bounded by the text, and
// nesting deeper than kMaxDepth open elements ends the parse with no result.

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Scripting {

class XmlElement;
using XmlElementPtr = std::shared_ptr<XmlElement>;

class XmlElement {
public:
    using Attributes = std::map<std::string, std::string>;   // in byte order of the names
    using Children = std::vector<XmlElementPtr>;

    explicit XmlElement(std::string name) : m_name(std::move(name)) {}
    // Releases the subtree without recursing, however deep it is.
    ~XmlElement();
    XmlElement(const XmlElement&) = delete;
    XmlElement& operator=(const XmlElement&) = delete;

    std::string GetName() const { return m_name; }
    std::string GetText() const { return m_text; }
    void SetName(const std::string& name) { m_name = name; }
    void SetText(const std::string& text) { m_text = text; }

    std::string GetAttribute(const std::string& key) const;
    bool HasAttribute(const std::string& key) const { return m_attributes.count(key) != 0; }
    void SetAttribute(const std::string& key, const std::string& value) { m_attributes[key] = value; }
    void RemoveAttribute(const std::string& key) { m_attributes.erase(key); }
    const Attributes& GetAttributes() const { return m_attributes; }
    Attributes::const_iterator AttributesBegin() const { return m_attributes.begin(); }
    Attributes::const_iterator AttributesEnd() const { return m_attributes.end(); }
    void ClearAttributes() { m_attributes.clear(); }

    const Children& GetChildren() const { return m_children; }
    Children::const_iterator ChildrenBegin() const { return m_children.begin(); }
    Children::const_iterator ChildrenEnd() const { return m_children.end(); }
    void AddChild(const XmlElementPtr& child) { m_children.push_back(child); }
    // Removes every entry that is this very element (identity, not name).
    void RemoveChild(const XmlElementPtr& child);
    void ClearChildren();

    // The first child of that name (exact, case-sensitive), or a new element
    // named "null" when there is none; never an empty pointer.
    XmlElementPtr FindChild(const std::string& name) const;
    // Whether FindChild finds a child not named "null".
    bool HasChild(const std::string& name) const { return FindChild(name)->GetName() != "null"; }

    // The element and its subtree as XML, without declaration, line breaks,
    // indentation or escapes; the own text of an element with children is
    // not written.
    std::string ToString() const;

private:
    std::string m_name;
    std::string m_text;
    Attributes m_attributes;
    Children m_children;
};

class XmlParser {
public:
    // Open elements beyond this many end the parse with no result.
    static constexpr std::size_t kMaxDepth = 256;

    // Parses the whole document text into the target: its attributes and
    // children are removed first; its name, text, attributes and children
    // become those of the parsed result, when there is one.
    static void Parse(const std::string& text, const XmlElementPtr& target);

    // The steps of the parse, each on the text and a position that it
    // advances and never moves past the end of the text.
    static bool IsWhitespace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
    static void SkipWhitespace(const std::string& text, std::size_t& position);
    enum class Comment { None, Skipped, Unclosed };
    static Comment SkipComment(const std::string& text, std::size_t& position);
    static std::string ReadTagName(const std::string& text, std::size_t& position);
    static XmlElement::Attributes ParseAttributes(const std::string& text, std::size_t& position);
    static std::pair<std::string, std::string> ParseAttribute(const std::string& text, std::size_t& position);
    static std::string ReadText(const std::string& text, std::size_t& position);

private:
    static void ParseInto(const std::string& text, const XmlElementPtr& target);
};

} // namespace Scripting
