// Build-time generator of the controller payload layouts.
//
// Reads commands/payload/PayloadLayouts.tsv and writes
//   - PayloadLayouts.h: one packed C++ structure per layout, with a
//     static_assert on every member's offset and size and on the total size;
//   - PayloadLayoutRows.inc: the rows from which the payload dictionary
//     registers every structure and member at start-up.
//
// C++ member names are the layout's member names, with these rules where a
// name cannot be used as it is:
//   - a C++ keyword gets a trailing "_" (delete -> delete_);
//   - a name repeated within one structure keeps it the first time; each
//     repetition becomes name_n with the smallest n >= 2 that no other
//     member of the structure uses (reserved, reserved -> reserved, reserved_2);
//   - bytes that no member covers become a byte array _gapN, N being the
//     offset of the first uncovered byte.
// An array member is a C array of size / element width elements. A member
// whose type names no structure of the file is a byte array of its size.
// The dictionary always keeps the layout's own names.
//
// Any inconsistency in the file (overlapping or unordered members, a member
// beyond its structure, a size that does not fit the type) stops the build.

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Member {
    std::string name;
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
    std::string type;  // as written in the file, " []" included
    int line = 0;
};

struct Structure {
    std::string name;
    std::uint64_t size = 0;
    std::vector<Member> members;
    int line = 0;
};

constexpr std::size_t kMaxNameLength = 63;  // the dictionary keeps 63 characters
const std::string kArraySuffix = " []";

const std::set<std::string>& cppKeywords() {
    static const std::set<std::string> words = {
        "alignas", "alignof", "and", "and_eq", "asm", "auto", "bitand", "bitor", "bool", "break",
        "case", "catch", "char", "char8_t", "char16_t", "char32_t", "class", "compl", "concept",
        "const", "consteval", "constexpr", "constinit", "const_cast", "continue", "co_await",
        "co_return", "co_yield", "decltype", "default", "delete", "do", "double", "dynamic_cast",
        "else", "enum", "explicit", "export", "extern", "false", "final", "float", "for", "friend",
        "goto", "if", "import", "inline", "int", "long", "module", "mutable", "namespace", "new",
        "noexcept", "not", "not_eq", "nullptr", "operator", "or", "or_eq", "override", "private",
        "protected", "public", "register", "reinterpret_cast", "requires", "return", "short",
        "signed", "sizeof", "static", "static_assert", "static_cast", "struct", "switch",
        "template", "this", "thread_local", "throw", "true", "try", "typedef", "typeid",
        "typename", "union", "unsigned", "using", "virtual", "void", "volatile", "wchar_t",
        "while", "xor", "xor_eq"};
    return words;
}

struct BaseType {
    const char* cppType;
    std::uint64_t width;
};

const std::map<std::string, BaseType>& baseTypes() {
    static const std::map<std::string, BaseType> types = {
        {"BYTE", {"std::uint8_t", 1}},   {"WORD", {"std::uint16_t", 2}},
        {"DWORD", {"std::uint32_t", 4}}, {"QWORD", {"std::uint64_t", 8}},
        {"char", {"char", 1}},           {"RESERVED", {"std::uint8_t", 1}}};
    return types;
}

bool isIdentifier(const std::string& text) {
    if (text.empty() || (text[0] >= '0' && text[0] <= '9')) return false;
    for (char c : text) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok) return false;
    }
    return true;
}

bool parseNumber(const std::string& text, std::uint64_t& value) {
    if (text.empty() || text.size() > 12) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return true;
}

std::vector<std::string> splitTabs(const std::string& line) {
    std::vector<std::string> fields;
    std::string::size_type start = 0;
    for (;;) {
        auto tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) break;
        start = tab + 1;
    }
    return fields;
}

class Generator {
public:
    explicit Generator(std::string path) : m_path(std::move(path)) {}

    bool read();
    bool check();
    std::string header() const;
    std::string rows() const;

private:
    bool fail(int line, const std::string& message) {
        std::cerr << m_path << ":" << line << ": error: " << message << "\n";
        return false;
    }
    static bool isArray(const std::string& type) {
        return type.size() > kArraySuffix.size() &&
               type.compare(type.size() - kArraySuffix.size(), kArraySuffix.size(), kArraySuffix) == 0;
    }
    static std::string baseOf(const std::string& type) {
        return isArray(type) ? type.substr(0, type.size() - kArraySuffix.size()) : type;
    }
    const Structure* find(const std::string& name) const {
        auto it = m_index.find(name);
        return it == m_index.end() ? nullptr : &m_structures[it->second];
    }
    void emitStructure(const Structure& s, std::set<std::string>& done, std::ostringstream& out) const;

    std::string m_path;
    std::vector<Structure> m_structures;
    std::map<std::string, std::size_t> m_index;
};

bool Generator::read() {
    std::ifstream in(m_path);
    if (!in) return fail(0, "cannot read the layout file");
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        auto fields = splitTabs(line);
        if (line[0] != '\t') {
            Structure s;
            s.line = number;
            if (fields.size() != 2 || !isIdentifier(fields[0]) || !parseNumber(fields[1], s.size))
                return fail(number, "expected <structure name> TAB <size>");
            s.name = fields[0];
            if (s.name.size() > kMaxNameLength) return fail(number, "structure name longer than 63 characters");
            if (m_index.count(s.name)) return fail(number, "structure " + s.name + " defined twice");
            if (baseTypes().count(s.name)) return fail(number, "structure named like a base type");
            m_index[s.name] = m_structures.size();
            m_structures.push_back(std::move(s));
            continue;
        }
        if (m_structures.empty()) return fail(number, "member line before the first structure");
        Member m;
        m.line = number;
        if (fields.size() != 5 || !isIdentifier(fields[1]) || !parseNumber(fields[2], m.offset) ||
            !parseNumber(fields[3], m.size) || fields[4].empty())
            return fail(number, "expected TAB <member> TAB <offset> TAB <size> TAB <type>");
        m.name = fields[1];
        m.type = fields[4];
        if (m.name.size() > kMaxNameLength) return fail(number, "member name longer than 63 characters");
        if (m.type.size() > kMaxNameLength) return fail(number, "type name longer than 63 characters");
        if (!isIdentifier(baseOf(m.type))) return fail(number, "malformed type " + m.type);
        m_structures.back().members.push_back(std::move(m));
    }
    return true;
}

bool Generator::check() {
    for (const auto& s : m_structures) {
        if (s.size == 0) return fail(s.line, s.name + " has size 0");
        std::uint64_t end = 0;
        for (const auto& m : s.members) {
            if (m.name.rfind("_gap", 0) == 0) return fail(m.line, "member names starting with _gap are kept for holes");
            if (m.size == 0) return fail(m.line, m.name + " has size 0");
            if (m.offset < end) return fail(m.line, m.name + " overlaps the member before it");
            if (m.offset + m.size > s.size) return fail(m.line, m.name + " reaches beyond " + s.name);
            end = m.offset + m.size;
            std::string base = baseOf(m.type);
            std::uint64_t width = 0;
            if (auto bt = baseTypes().find(base); bt != baseTypes().end()) {
                width = bt->second.width;
            } else if (const Structure* embedded = find(base)) {
                if (embedded == &s) return fail(m.line, s.name + " embeds itself");
                width = embedded->size;
            } else {
                continue;  // a type without a layout: raw bytes
            }
            if (isArray(m.type) ? m.size % width != 0 : m.size != width)
                return fail(m.line, m.name + ": size " + std::to_string(m.size) + " does not fit " + m.type);
        }
    }
    // Embedding must not form a cycle: the C++ structures are emitted in
    // dependency order.
    std::map<std::string, int> state;  // 1 visiting, 2 done
    std::vector<std::pair<const Structure*, std::size_t>> stack;
    for (const auto& root : m_structures) {
        if (state[root.name] == 2) continue;
        stack.push_back({&root, 0});
        state[root.name] = 1;
        while (!stack.empty()) {
            auto& [s, next] = stack.back();
            if (next == s->members.size()) {
                state[s->name] = 2;
                stack.pop_back();
                continue;
            }
            const Member& m = s->members[next++];
            const Structure* e = find(baseOf(m.type));
            if (!e || state[e->name] == 2) continue;
            if (state[e->name] == 1) return fail(m.line, "structures embed each other through " + e->name);
            state[e->name] = 1;
            stack.push_back({e, 0});
        }
    }
    return true;
}

void Generator::emitStructure(const Structure& s, std::set<std::string>& done, std::ostringstream& out) const {
    if (!done.insert(s.name).second) return;
    for (const auto& m : s.members)
        if (const Structure* e = find(baseOf(m.type))) emitStructure(*e, done, out);

    struct Field {
        std::string cppType, cppName;
        std::uint64_t count;  // 0: not an array
        std::uint64_t offset, size;
    };
    auto cppName = [](const std::string& name) { return cppKeywords().count(name) ? name + "_" : name; };
    std::set<std::string> own;  // every name the structure itself uses
    for (const auto& m : s.members) own.insert(cppName(m.name));
    std::vector<Field> fields;
    std::set<std::string> used;
    std::uint64_t end = 0;
    auto gap = [&](std::uint64_t upTo) {
        if (upTo > end) {
            std::string name = "_gap" + std::to_string(end);
            fields.push_back({"std::uint8_t", name, upTo - end, end, upTo - end});
            used.insert(name);
        }
    };
    for (const auto& m : s.members) {
        gap(m.offset);
        std::string name = cppName(m.name);
        if (used.count(name)) {
            std::string base = name;
            int n = 2;
            do name = base + "_" + std::to_string(n++);
            while (used.count(name) || own.count(name));
        }
        used.insert(name);

        std::string base = baseOf(m.type);
        Field f{"std::uint8_t", name, 0, m.offset, m.size};
        if (auto bt = baseTypes().find(base); bt != baseTypes().end()) {
            f.cppType = bt->second.cppType;
            if (isArray(m.type)) f.count = m.size / bt->second.width;
        } else if (const Structure* e = find(base)) {
            f.cppType = e->name;
            if (isArray(m.type)) f.count = m.size / e->size;
        } else {
            f.count = m.size;  // no layout known for this type
        }
        fields.push_back(f);
        end = m.offset + m.size;
    }
    gap(s.size);

    out << "struct " << s.name << " {\n";
    for (const auto& f : fields) {
        out << "    " << f.cppType << " " << f.cppName;
        if (f.count) out << "[" << f.count << "]";
        out << ";\n";
    }
    out << "};\n";
    for (const auto& f : fields) {
        out << "static_assert(offsetof(" << s.name << ", " << f.cppName << ") == " << f.offset
            << " && sizeof(" << s.name << "::" << f.cppName << ") == " << f.size << ");\n";
    }
    out << "static_assert(sizeof(" << s.name << ") == " << s.size << ");\n\n";
}

std::string Generator::header() const {
    std::ostringstream out;
    out << "#pragma once\n"
           "// Generated at build time from commands/payload/PayloadLayouts.tsv; edit that file.\n"
           "// Packed controller payload structures. Member names are the layout's names;\n"
           "// a C++ keyword gets a trailing \"_\", a repeated name becomes name_n (the\n"
           "// smallest free n >= 2), and bytes no member covers are _gapN (N = offset).\n"
           "\n"
           "#include <cstddef>\n"
           "#include <cstdint>\n"
           "\n"
           "#pragma pack(push, 1)\n\n";
    std::set<std::string> done;
    for (const auto& s : m_structures) emitStructure(s, done, out);
    out << "#pragma pack(pop)\n";
    return out.str();
}

std::string Generator::rows() const {
    // Registration passes the base types with their "VA_" prefix; the
    // dictionary strips it again when it stores the type name.
    std::ostringstream out;
    out << "// Generated at build time from commands/payload/PayloadLayouts.tsv; edit that file.\n"
           "// Included by the payload dictionary only.\n\n";
    std::size_t memberCount = 0;
    for (const auto& s : m_structures) memberCount += s.members.size();
    out << "constexpr LayoutStructureRow kLayoutStructures[" << m_structures.size() << "] = {\n";
    std::size_t first = 0;
    for (const auto& s : m_structures) {
        out << "    {\"" << s.name << "\", " << s.size << "u, " << first << "u, " << s.members.size() << "u},\n";
        first += s.members.size();
    }
    out << "};\n\nconstexpr LayoutMemberRow kLayoutMembers[" << memberCount << "] = {\n";
    for (const auto& s : m_structures) {
        for (const auto& m : s.members) {
            std::string type = m.type;
            std::string base = baseOf(type);
            if (baseTypes().count(base) && base != "char") type = "VA_" + type;
            out << "    {\"" << m.name << "\", " << m.offset << "u, " << m.size << "u, \"" << type << "\"},\n";
        }
    }
    out << "};\n";
    return out.str();
}

bool writeIfChanged(const std::string& path, const std::string& text) {
    {
        std::ifstream in(path, std::ios::binary);
        if (in) {
            std::ostringstream old;
            old << in.rdbuf();
            if (old.str() == text) return true;
        }
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
        std::cerr << path << ": error: cannot write\n";
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: " << argv[0] << " <layouts.tsv> <header out> <rows out>\n";
        return 2;
    }
    Generator generator(argv[1]);
    if (!generator.read() || !generator.check()) return 1;
    if (!writeIfChanged(argv[2], generator.header()) || !writeIfChanged(argv[3], generator.rows())) return 1;
    return 0;
}
