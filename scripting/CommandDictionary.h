#pragma once
// The script keyword dictionary: every keyword a script may use, with the
// command kind it makes, its group, its value type, the values it accepts
// (and what each is stored as) and the error code of a refused value. The
// dictionary checks the key = value items of one script and files the
// accepted ones into controller sections, in script order; a CONTROLLER item
// opens a new section.

#include "scripting/ScriptError.h"

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Scripting {

// The command kinds, in their fixed order; each kind's name is its own text.
#define SCRIPTING_COMMAND_KINDS(X)                                                                              \
    X(ACTION) X(METHOD) X(XMLHEADER) X(CONTROLLER) X(FLASH_FIRMWARE) X(CHASSIS_NAME) X(EXPAND_PRIORITY)         \
    X(REBUILD_PRIORITY) X(READ_CACHE) X(WRITE_CACHE) X(SURFACE_SCAN_DELAY) X(SURFACE_SCAN_MODE)                 \
    X(NO_BATTERY_WRITE_CACHE) X(SSP_STATE) X(PREF_PATHMODE) X(DRIVE_CACHE) X(MNP_DELAY) X(IRP_ENABLE)           \
    X(DPO_ENABLE) X(ELEV_SORT_ENABLE) X(QUEUE_DEPTH) X(CLEAR_CONFIG) X(PREDICTIVE_SPARE_ACTIVATION)             \
    X(FLUSH_MODIFY_CACHE) X(SET_SPLIT_CACHE) X(BOOT_VOLUME_PRIMARY) X(BOOT_VOLUME_SECONDARY)                    \
    X(UNASSIGNED_DRIVES) X(RIGHT_PHYS) X(HBA_MODE) X(POWER_MODE) X(LATENCY) X(PARALLELSURFACESCAN)              \
    X(REPLACE_MISSING_SPARES) X(ARRAY) X(CACHING_ARRAY) X(DRIVE) X(ONLINE_SPARE) X(DRIVETYPE) X(SPLIT)          \
    X(SPLITMIRROR) X(JOIN) X(ONLINE_SPARE_MODE) X(SSDVELARPATH) X(FREE_SPACE) X(ARRAYR0)                        \
    X(ENCRYPTION_REKEY_ARRAY) X(ENCRYPTION_ENCODE_ARRAY) X(REPEAT) X(LOGICAL_DRIVE) X(CACHING_LOGICAL_DRIVE)    \
    X(RAID) X(NPG) X(SIZE) X(SIZEBLOCKS) X(SHRINKSIZE) X(SECTORS) X(STRIPSIZE) X(STRIPESIZE)                    \
    X(ARRAY_ACCELERATOR) X(CACHING) X(RES_VOL_OWNER) X(LDRIVE_SSP_STATE) X(SSP_ADAPT_ACCESS) X(PREF_PATH)       \
    X(RENUMBER) X(RPI) X(VUID) X(ENCRYPTION_CREATE_PLAINTEXT) X(ENCRYPTION_REKEY_VOLUME)                        \
    X(SET_BOOT_VOLUME_PRIMARY) X(SET_BOOT_VOLUME_SECONDARY) X(LDRIVE_OPO) X(HBA_WW_ID) X(CONNECTION_NAME)       \
    X(HOST_MODE) X(CACHE_ALGORITHM) X(CACHE_LINE_SIZE) X(CACHE_WRITE_POLICY) X(CACHE_WARM_DEPTH)                \
    X(CACHED_DRIVE) X(ENCRYPTION_ONE_BUTTON) X(FIRMWARE_LOCK) X(BOOT_PASSWORD_SET) X(BOOT_PASSWORD_MODE)        \
    X(BOOT_PASSWORD_UNLOCK) X(ENCRYPTION_USER) X(ENCRYPTION_PASSWORD) X(ENCRYPTION_CRYPTO_PASSWORD_SET)         \
    X(ENCRYPTION_USER_PASSWORD_SET) X(ENCRYPTION) X(ENCRYPTION_KEY_MANAGER_MODE)                                \
    X(ENCRYPTION_RECOVERY_QUESTION_SET) X(ENCRYPTION_RECOVERY_ANSWER_SET) X(ENCRYPTION_ALLOW_PLAINTEXT)         \
    X(ENCRYPTION_MASTER_KEY_NAME) X(ENCRYPTION_ZEROIZE) X(ENCRYPTION_REKEY_CONTROLLER) X(ENCRYPTION_ENCODE)     \
    X(ENCRYPTION_CRYPTO_ERASE) X(ENCRYPTION_RESCAN_KEYS) X(ENCRYPTION_IMPORT_FOREIGN_MASTER_KEY)                \
    X(ENCRYPTION_LOCAL_KEY_CACHE_ENABLE) X(ENCRYPTION_LOCAL_KEY_CACHE_RETRY_ATTEMPTS)                           \
    X(ENCRYPTION_LOCAL_KEY_CACHE_RETRY_INTERVAL) X(ENCRYPTION_BOOT_PASSWORD_SKIP) X(ENCRYPTION_VOLATILE_KEYS)   \
    X(ENCRYPTION_VOLATILE_KEY_ACTION) X(PORT) X(PORT_MODE) X(CLEAR_DRIVE_CONFIG)

// One accepted script word and the value stored when it is given.
struct CommandOptionTypePair {
    std::string option;
    std::string type;
};

// The values a keyword accepts: either words (stored upper-cased) or pairs.
class CommandValueSet {
public:
    CommandValueSet() = default;
    CommandValueSet(std::vector<std::string> words, std::vector<CommandOptionTypePair> pairs)
        : m_words(std::move(words)), m_pairs(std::move(pairs)) {}

    // Upper-cases the value; when a word matches it (ignoring case) it is
    // accepted as is, when a pair's option does it becomes the pair's type.
    bool Match(std::string& value) const;
    std::string PrintWords() const;

    const std::vector<std::string>& Words() const { return m_words; }
    const std::vector<CommandOptionTypePair>& Pairs() const { return m_pairs; }

private:
    std::vector<std::string> m_words;
    std::vector<CommandOptionTypePair> m_pairs;
};

// A dictionary entry (one per keyword) or a script command made from one.
class CommandType {
public:
#define SCRIPTING_KIND_ENUMERATOR(name) name,
    enum eCommand : int { SCRIPTING_COMMAND_KINDS(SCRIPTING_KIND_ENUMERATOR) kCommandCount };
#undef SCRIPTING_KIND_ENUMERATOR
    static const char* const eCommandString[kCommandCount];

    enum ValueType : int { CHOICE = 0, TEXT = 1, TEXT_AS_WRITTEN = 2, INTEGER = 3 };

    CommandType(int command, int section, std::string text, int valueType, const CommandValueSet* options,
                int errorCode, int line)
        : m_command(command), m_section(section), m_text(std::move(text)), m_valueType(valueType),
          m_options(options), m_errorCode(errorCode), m_line(line) {}

    // The kind's name, " = ", then the value as written.
    std::string Text() const;
    // The kind's name padded to 30 characters, then the stored value in
    // double quotes and a line feed (a secret's value masked).
    std::string PrintLine() const;
    void Print() const;

    static const char* KindName(int command);

    int m_command;
    int m_section;            // 1 Control, 2 Controller, 3 Array, 4 Logical Drive, 5 Connection
    std::string m_text;       // entry: the keyword; command: the stored value
    std::string m_rawValue;   // the value as the script wrote it
    int m_valueType;
    const CommandValueSet* m_options;   // never null
    int m_errorCode;
    int m_line;
    std::string m_keyword;    // command: its entry's keyword
};

namespace Command {
// Script symbols ("$NAME" = value), shared by every dictionary of the run.
std::map<std::string, std::string>& SymbolTable();
} // namespace Command

void DefineSymbol(std::map<std::string, std::string>& table, const std::string& name, const std::string& value);
std::string LookupSymbol(std::map<std::string, std::string>& table, const std::string& name, CError* errors);

// When set, the readers print the dictionary's debug dump after a script.
extern bool DODEBUGOUT;

// First letter upper case, the rest lower case (per blank-separated word).
void CapitalizeWords(std::string& text);

// Whether an item's value is a secret that an error line must not show.
bool IsSecretKey(const std::string& key, const CommandType* entry);

class CommandDictionary {
public:
    using Section = std::vector<CommandType*>;

    CommandDictionary();
    ~CommandDictionary();
    CommandDictionary(const CommandDictionary&) = delete;
    CommandDictionary& operator=(const CommandDictionary&) = delete;

    // The entry of a keyword (compared after upper-casing, not trimmed), or null.
    CommandType* FindCommand(std::string key) const;

    // Checks one item and files it; true when it was accepted or ignored,
    // false when an error was recorded.
    bool AddKeyValue(const std::string& key, const std::string& value, const std::string& rawValue, int line,
                     CError* errors);
    static bool IsCommentKey(const std::string& key);

    unsigned GetControllerCount() const { return static_cast<unsigned>(m_controllers.size()); }
    const Section* GetControllerCommands(unsigned index) const;
    std::string GetControllerName(unsigned index) const;

    // The -syntax listing and the debug dump, as text and printed.
    std::string SyntaxText() const;
    std::string GroupText(int group) const;
    void PrintSyntax() const;
    std::string DumpText() const;
    void Dump() const;

    const std::vector<CommandType*>& Entries() const { return m_entries; }
    std::string m_action;
    std::string m_method;

private:
    void AddCommand(CommandType* entry, std::string value, int line);
    bool SetControlCommand(const CommandType* entry, const std::string& value);
    static bool CheckRange(const CommandType* entry, const std::string& value);

    std::vector<std::unique_ptr<CommandType>> m_owned;   // entries and commands
    std::vector<CommandType*> m_entries;
    std::vector<Section> m_controllers;
};

} // namespace Scripting
