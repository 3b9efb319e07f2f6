#pragma once
// The error log of qzdrxscripting. Every part of the program records the
// problems it finds here as numbered errors and warnings; nothing is printed
// when an entry is recorded. When the log goes away it writes every entry, in
// recording order, one line each, to its error file; the code of the last
// error is the program's exit status.

#include <string>
#include <vector>

namespace Scripting {

class CError {
public:
    // The codes the program records (the message of each is in the code table).
    enum errorTypes : int {
        TOO_MANY_EXPANSIONS = 2053,
        INVALID_ACTION = 2817,
        INVALID_METHOD = 2818,
        INVALID_CONTROLLER = 2819,
        NO_CONTROLLERS = 2821,
        INVALID_REBUILD_PRIORITY = 2823,
        INVALID_EXPAND_PRIORITY = 2824,
        INVALID_LOGICAL_DRIVE = 2834,
        FAILURE_OPENING_CAPTURE_FILE = 2866,
        FAILURE_OPENING_INPUT_FILE = 2867,
        INVALID_OPTION = 3000,
        INVALID_COMMAND = 3001,
        NOT_ADMINISTRATOR = 3026,
        ANOTHER_INSTANCE = 3027,
    };

    struct errorInstance {
        bool isError = false;
        int code = 0;
        std::string message;
        std::string detail;
        std::string context;
    };

    explicit CError(std::string errorFileName);
    ~CError();
    CError(const CError&) = delete;
    CError& operator=(const CError&) = delete;

    void AddError(int code, const std::string& detail);
    void AddWarning(int code, const std::string& detail);
    // A warning whose detail is " Line = <line>" followed directly by the text.
    void AddWarningAtLine(int code, int line, const std::string& text);
    // The context of later entries: "\tController: <name>, <identifier>", or
    // none when the identifier is empty.
    void SetController(const std::string& identifier, const std::string& name);

    // The detail text for an unavailable-reason or failure-reason identifier.
    static std::string ReasonText(const std::string& identifier);
    // The message of a code; empty for a code the table lacks.
    static std::string Message(int code);
    // One line of the error file, line feed included, built in full.
    static std::string FormatEntry(const errorInstance& entry);

    // Writes every entry to the error file when there is any; without an
    // entry nothing is created, truncated or removed. The file is never
    // opened through a symbolic link; when it cannot be written the lines go
    // to standard error.
    void WriteErrorFile();
    // Drops every entry unwritten (for checks that run the log many times).
    void Discard() {
        m_entries.clear();
        m_hasErrors = m_hasWarnings = false;
        m_lastErrorCode = 0;
    }

    bool HasErrors() const { return m_hasErrors; }
    bool HasWarnings() const { return m_hasWarnings; }
    int LastErrorCode() const { return m_lastErrorCode; }
    const std::string& FileName() const { return m_fileName; }
    const std::vector<errorInstance>& Entries() const { return m_entries; }

private:
    void add(bool isError, int code, const std::string& detail);

    std::string m_fileName;
    bool m_hasErrors = false;
    bool m_hasWarnings = false;
    int m_lastErrorCode = 0;
    std::string m_context;
    std::string m_controllerId;
    std::string m_controllerName;
    std::vector<errorInstance> m_entries;
};

} // namespace Scripting
