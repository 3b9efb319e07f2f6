#include "scripting/CommandDictionary.h"

#include "common/Convert.h"
#include "scripting/KeywordTable.h"

#include <cstdio>
#include <string_view>

namespace Scripting {

bool DODEBUGOUT = false;

#define SCRIPTING_KIND_NAME(name) #name,
const char* const CommandType::eCommandString[CommandType::kCommandCount] = {
    SCRIPTING_COMMAND_KINDS(SCRIPTING_KIND_NAME)};
#undef SCRIPTING_KIND_NAME

namespace {

// What an error line or a listing shows in place of a secret value.
constexpr const char* kMasked = "********";

std::string upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

std::vector<std::string> split(std::string_view text, char separator) {
    std::vector<std::string> pieces;
    if (text.empty()) return pieces;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        pieces.emplace_back(text.substr(start, end == std::string_view::npos ? text.npos : end - start));
        if (end == std::string_view::npos) return pieces;
        start = end + 1;
    }
}

bool isSecretKind(int kind) {
    switch (kind) {
    case CommandType::BOOT_PASSWORD_SET:
    case CommandType::BOOT_PASSWORD_UNLOCK:
    case CommandType::ENCRYPTION_PASSWORD:
    case CommandType::ENCRYPTION_CRYPTO_PASSWORD_SET:
    case CommandType::ENCRYPTION_USER_PASSWORD_SET:
    case CommandType::ENCRYPTION_RECOVERY_ANSWER_SET:
    case CommandType::ENCRYPTION_MASTER_KEY_NAME:
    case CommandType::ENCRYPTION_IMPORT_FOREIGN_MASTER_KEY:
        return true;
    default:
        return false;
    }
}

std::string itemDetail(int line, const std::string& key, const std::string& value, bool secret) {
    return ", line " + std::to_string(line) + ": \"" + key + "= " + (secret && !value.empty() ? kMasked : value) +
           "\"";
}

} // namespace

// ---- CommandValueSet ----

bool CommandValueSet::Match(std::string& value) const {
    value = upper(value);
    for (const auto& word : m_words)
        if (upper(word) == value) return true;
    for (const auto& pair : m_pairs)
        if (upper(pair.option) == value) {
            value = pair.type;
            return true;
        }
    return false;
}

std::string CommandValueSet::PrintWords() const {
    std::string out;
    for (const auto& word : m_words) out += " :" + word;
    return out;
}

// ---- CommandType ----

const char* CommandType::KindName(int command) {
    return command >= 0 && command < kCommandCount ? eCommandString[command] : "";
}

std::string CommandType::Text() const { return std::string(KindName(m_command)) + " = " + m_rawValue; }

std::string CommandType::PrintLine() const {
    std::string line = KindName(m_command);
    if (line.size() < 30) line.append(30 - line.size(), ' ');
    const bool secret = isSecretKind(m_command) && !m_keyword.empty() && !m_text.empty();
    return line + "\"" + (secret ? kMasked : m_text) + "\"\n";
}

void CommandType::Print() const {
    const std::string line = PrintLine();
    std::fwrite(line.data(), 1, line.size(), stdout);
}

// ---- symbols and helpers ----

namespace Command {
std::map<std::string, std::string>& SymbolTable() {
    static std::map<std::string, std::string> table;
    return table;
}
} // namespace Command

void DefineSymbol(std::map<std::string, std::string>& table, const std::string& name, const std::string& value) {
    table[name] = value;
}

std::string LookupSymbol(std::map<std::string, std::string>& table, const std::string& name, CError* errors) {
    auto found = table.find(name);
    if (found != table.end()) return found->second;
    if (errors) errors->AddError(CError::TOO_MANY_EXPANSIONS, "undefined symbol: " + name);
    return std::string();
}

void CapitalizeWords(std::string& text) {
    text = Common::toLower(text);
    for (std::size_t i = 0; i < text.size(); ++i)
        if ((i == 0 || text[i - 1] == ' ') && text[i] >= 'a' && text[i] <= 'z') text[i] = static_cast<char>(text[i] - 32);
}

bool IsSecretKey(const std::string& key, const CommandType* entry) {
    if (entry) return isSecretKind(entry->m_command);
    const std::string name = upper(key);
    return name.find("PASSWORD") != std::string::npos || name.find("KEY") != std::string::npos ||
           name.find("ANSWER") != std::string::npos;
}

// ---- CommandDictionary ----

namespace {

// The value sets never change once built, so every dictionary of the process
// shares one set per keyword row.
const std::vector<CommandValueSet>& keywordValueSets() {
    static const std::vector<CommandValueSet> sets = [] {
        std::vector<CommandValueSet> built;
        std::size_t count = 0;
        const KeywordRow* rows = keywordRows(count);
        for (std::size_t i = 0; i < count; ++i) {
            std::vector<std::string> words;
            std::vector<CommandOptionTypePair> pairs;
            for (auto& piece : split(rows[i].values, '|')) {
                if (rows[i].words) {
                    words.push_back(piece);
                } else {
                    const std::size_t equals = piece.find('=');
                    pairs.push_back(
                        {piece.substr(0, equals), equals == std::string::npos ? "" : piece.substr(equals + 1)});
                }
            }
            built.emplace_back(std::move(words), std::move(pairs));
        }
        return built;
    }();
    return sets;
}

} // namespace

CommandDictionary::CommandDictionary() {
    std::size_t count = 0;
    const KeywordRow* rows = keywordRows(count);
    const auto& sets = keywordValueSets();
    m_entries.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const KeywordRow& row = rows[i];
        m_owned.push_back(
            std::make_unique<CommandType>(row.kind, row.group, row.keyword, row.valueType, &sets[i], row.errorCode, 0));
        m_entries.push_back(m_owned.back().get());
    }
}

CommandDictionary::~CommandDictionary() = default;

CommandType* CommandDictionary::FindCommand(std::string key) const {
    key = upper(std::move(key));
    for (CommandType* entry : m_entries)
        if (entry->m_text == key) return entry;
    return nullptr;
}

bool CommandDictionary::IsCommentKey(const std::string& key) {
    const std::string trimmed = Common::trim(key);
    return trimmed.empty() || trimmed[0] == ';' || trimmed[0] == '/';
}

bool CommandDictionary::AddKeyValue(const std::string& key, const std::string& value, const std::string& rawValue,
                                    int line, CError* errors) {
    if (!key.empty() && key[0] == '$') {
        DefineSymbol(Command::SymbolTable(), key, value);
        return true;
    }
    CommandType* entry = FindCommand(key);
    if (!entry) {
        if (IsCommentKey(key)) return true;
        if (errors) errors->AddError(CError::INVALID_COMMAND, itemDetail(line, key, value, IsSecretKey(key, nullptr)));
        return false;
    }
    entry->m_rawValue = rawValue;

    std::string checked = value;
    if (!checked.empty() && checked[0] == '$') checked = LookupSymbol(Command::SymbolTable(), checked, errors);

    bool acceptable = entry->m_valueType != CommandType::CHOICE || entry->m_options->Match(checked);
    if (entry->m_valueType == CommandType::INTEGER) {
        std::string digits = checked;
        if (!Common::isNumeric(digits) && !(key == "LOGICALDRIVE" && checked == "NEXT")) acceptable = false;
    }
    if (acceptable && CheckRange(entry, checked)) {
        if (entry->m_section == 1) return SetControlCommand(entry, checked);
        AddCommand(entry, entry->m_valueType == CommandType::TEXT_AS_WRITTEN ? rawValue : checked, line);
        return true;
    }

    if ((key == "REBUILDPRIORITY" || key == "EXPANDPRIORITY") && checked.empty()) return true;
    if (errors) errors->AddError(entry->m_errorCode, itemDetail(line, key, checked, IsSecretKey(key, entry)));
    return false;
}

bool CommandDictionary::CheckRange(const CommandType* entry, const std::string& value) {
    if (entry->m_section != 2) return true;
    // Only digits reach here; a run too long for any counter is out of range.
    auto atMost = [&value](unsigned long limit) {
        std::size_t first = value.find_first_not_of('0');
        if (first == std::string::npos) return true;
        if (value.size() - first > 9) return false;
        return std::stoul(value.substr(first)) <= limit;
    };
    if (entry->m_command == CommandType::SURFACE_SCAN_DELAY) return atMost(30);
    if (entry->m_command == CommandType::MNP_DELAY) return atMost(1440);
    return true;
}

bool CommandDictionary::SetControlCommand(const CommandType* entry, const std::string& value) {
    if (entry->m_command == CommandType::ACTION) {
        m_action = value;
        return true;
    }
    if (entry->m_command == CommandType::METHOD) {
        m_method = value;
        return true;
    }
    return false;
}

void CommandDictionary::AddCommand(CommandType* entry, std::string value, int line) {
    if (m_controllers.empty() || entry->m_command == CommandType::CONTROLLER) m_controllers.emplace_back();
    for (const auto& pair : entry->m_options->Pairs())
        if (value == pair.option) {
            value = pair.type;
            break;
        }
    m_owned.push_back(std::make_unique<CommandType>(entry->m_command, entry->m_section, std::move(value),
                                                    entry->m_valueType, entry->m_options, entry->m_errorCode, line));
    CommandType* command = m_owned.back().get();
    command->m_keyword = entry->m_text;
    command->m_rawValue = entry->m_rawValue;
    m_controllers.back().push_back(command);
}

const CommandDictionary::Section* CommandDictionary::GetControllerCommands(unsigned index) const {
    return index < m_controllers.size() ? &m_controllers[index] : nullptr;
}

std::string CommandDictionary::GetControllerName(unsigned index) const {
    if (index >= m_controllers.size()) return std::string();
    for (const CommandType* command : m_controllers[index])
        if (command->m_command == CommandType::CONTROLLER) return command->m_text;
    return std::string();
}

std::string CommandDictionary::GroupText(int group) const {
    std::string out;
    for (const CommandType* entry : m_entries) {
        if (entry->m_section != group) continue;
        std::string keyword = entry->m_text;
        CapitalizeWords(keyword);
        out += "\t" + keyword + "= [ ";
        for (const auto& word : entry->m_options->Words()) out += "\"" + word + "\" ";
        for (const auto& pair : entry->m_options->Pairs()) out += "\"" + pair.option + "\" ";
        if (entry->m_valueType == CommandType::TEXT || entry->m_valueType == CommandType::TEXT_AS_WRITTEN)
            out += " STRING ";
        else if (entry->m_valueType == CommandType::INTEGER)
            out += " INTEGER ";
        out += "]\n";
    }
    return out;
}

std::string CommandDictionary::SyntaxText() const {
    return "Control Commands\n\n" + GroupText(1) + "\nController Commands\n\n" + GroupText(2) +
           "\nArray Commands\n\n" + GroupText(3) + "\nLogical Drive Commands\n\n" + GroupText(4);
}

void CommandDictionary::PrintSyntax() const {
    const std::string text = SyntaxText();
    std::fwrite(text.data(), 1, text.size(), stdout);
}

std::string CommandDictionary::DumpText() const {
    static const std::string kSeparator = "\n------ Controller -----------------------------------------------\n";
    std::string out = "--- Command:: ----\nAction = " + m_action + "\nMethod = " + m_method +
                      "\nControllers defined in input file=" + std::to_string(m_controllers.size()) + "\n" +
                      kSeparator;
    for (const auto& section : m_controllers) {
        for (const CommandType* command : section) out += command->PrintLine();
        out += kSeparator;
    }
    return out;
}

void CommandDictionary::Dump() const {
    const std::string text = DumpText();
    std::fwrite(text.data(), 1, text.size(), stdout);
}

} // namespace Scripting
