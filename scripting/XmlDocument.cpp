#include "scripting/XmlDocument.h"

#include <algorithm>

namespace Scripting {

XmlElement::~XmlElement() { ClearChildren(); }

void XmlElement::ClearChildren() {
    // A child no one else holds hands its own children to the work list
    // before it goes, so no destructor ever runs inside another one.
    Children pending = std::move(m_children);
    m_children.clear();
    while (!pending.empty()) {
        XmlElementPtr child = std::move(pending.back());
        pending.pop_back();
        if (child.use_count() == 1) {
            for (auto& grandchild : child->m_children) pending.push_back(std::move(grandchild));
            child->m_children.clear();
        }
    }
}

std::string XmlElement::GetAttribute(const std::string& key) const {
    auto found = m_attributes.find(key);
    return found == m_attributes.end() ? std::string() : found->second;
}

void XmlElement::RemoveChild(const XmlElementPtr& child) {
    m_children.erase(std::remove(m_children.begin(), m_children.end(), child), m_children.end());
}

XmlElementPtr XmlElement::FindChild(const std::string& name) const {
    for (const auto& child : m_children)
        if (child->m_name == name) return child;
    return std::make_shared<XmlElement>("null");
}

std::string XmlElement::ToString() const {
    std::string attributes;
    for (const auto& [name, value] : m_attributes) attributes += " " + name + "=\"" + value + "\"";
    if (!m_children.empty()) {
        std::string out = "<" + m_name + attributes + ">";
        for (const auto& child : m_children) out += child->ToString();
        return out + "</" + m_name + ">";
    }
    if (!m_text.empty()) return "<" + m_name + attributes + ">" + m_text + "</" + m_name + ">";
    return "<" + m_name + attributes + "/>";
}

void XmlParser::SkipWhitespace(const std::string& text, std::size_t& position) {
    while (position < text.size() && IsWhitespace(text[position])) ++position;
}

XmlParser::Comment XmlParser::SkipComment(const std::string& text, std::size_t& position) {
    SkipWhitespace(text, position);
    if (position >= text.size() || text[position] != '<') return Comment::None;
    if (position + 3 >= text.size() || text[position + 1] != '!' || text[position + 2] != '-' ||
        text[position + 3] != '-')
        return Comment::None;
    const std::size_t end = text.find("-->", position + 4);
    if (end == std::string::npos) {
        position = text.size();
        return Comment::Unclosed;
    }
    position = end + 3;
    return Comment::Skipped;
}

std::string XmlParser::ReadTagName(const std::string& text, std::size_t& position) {
    SkipWhitespace(text, position);
    if (position >= text.size() || text[position] != '<') return std::string();
    ++position;
    std::string name;
    if (position < text.size() && text[position] == '/') {
        name = "/";
        ++position;
    }
    const std::size_t start = position;
    while (position < text.size() && !IsWhitespace(text[position]) && text[position] != '>' &&
           text[position] != '/')
        ++position;
    return name + text.substr(start, position - start);
}

XmlElement::Attributes XmlParser::ParseAttributes(const std::string& text, std::size_t& position) {
    SkipWhitespace(text, position);
    XmlElement::Attributes attributes;
    while (position < text.size() && text[position] != '>' && text[position] != '/') {
        auto [name, value] = ParseAttribute(text, position);
        attributes[name] = std::move(value);
    }
    if (position < text.size()) ++position;
    return attributes;
}

std::pair<std::string, std::string> XmlParser::ParseAttribute(const std::string& text, std::size_t& position) {
    SkipWhitespace(text, position);
    if (position >= text.size()) return {};
    const std::size_t start = position;
    bool inDouble = false;
    bool inSingle = false;
    // The first character always belongs to the token, so every call moves on.
    while (++position < text.size()) {
        const char c = text[position];
        if (c == '"') inDouble = !inDouble;
        if (c == '\'') inSingle = !inSingle;
        if (!inDouble && !inSingle && (c == '>' || c == '/' || IsWhitespace(c))) break;
    }
    const std::string token = text.substr(start, position - start);
    SkipWhitespace(text, position);

    // The value lies between the character after "=" and the last one: the
    // quotes go by position, whatever stands there.
    const std::size_t equals = token.find('=');
    if (equals == std::string::npos)
        return {token, token.size() > 2 ? token.substr(1, token.size() - 2) : std::string()};
    const std::size_t first = equals + 2;
    const std::size_t last = token.size() - 1;
    return {token.substr(0, equals), first < last ? token.substr(first, last - first) : std::string()};
}

std::string XmlParser::ReadText(const std::string& text, std::size_t& position) {
    const std::size_t start = std::min(position, text.size());
    const std::size_t end = std::min(text.find('<', start), text.size());
    position = end;
    return text.substr(start, end - start);
}

void XmlParser::ParseInto(const std::string& text, const XmlElementPtr& target) {
    std::vector<XmlElementPtr> open;
    XmlElementPtr current;
    std::size_t position = 0;
    for (;;) {
        // Past the last tag only white space and comments may follow.
        Comment comment;
        while ((comment = SkipComment(text, position)) == Comment::Skipped) {
        }
        if (comment == Comment::Unclosed) return;
        if (position >= text.size()) {
            if (current) {
                target->SetName(current->GetName());
                target->SetText(current->GetText());
                for (const auto& [name, value] : current->GetAttributes()) target->SetAttribute(name, value);
                for (const auto& child : current->GetChildren()) target->AddChild(child);
            }
            return;
        }

        const std::string name = ReadTagName(text, position);
        if (name.empty()) return;   // not a tag where a tag must stand: no result
        XmlElement::Attributes attributes = ParseAttributes(text, position);
        bool emptyElement = false;
        if (position < text.size() && text[position] == '>') {
            ++position;
            emptyElement = true;
        }

        if (name[0] == '/') {
            // Closes the innermost open element, whatever its name; with none
            // open there is nothing to close.
            if (!open.empty()) {
                XmlElementPtr closed = std::move(open.back());
                open.pop_back();
                current = open.empty() ? closed : open.back();
            }
            continue;
        }

        auto element = std::make_shared<XmlElement>(name);
        element->SetText(ReadText(text, position));
        for (const auto& [key, value] : attributes) element->SetAttribute(key, value);
        if (!emptyElement) {
            if (open.size() >= kMaxDepth) return;
            open.push_back(element);
        }
        if (current) current->AddChild(element);
        if (!emptyElement) current = element;
    }
}

void XmlParser::Parse(const std::string& text, const XmlElementPtr& target) {
    if (!target) return;
    target->ClearAttributes();
    target->ClearChildren();
    ParseInto(text, target);
}

} // namespace Scripting
