#pragma once
// The one output object of qzdrxcli and the error state of a command line.
// Every command prints through a CLIPrinter; the command layer builds one per
// line on the line's output stream and every object of the command keeps its
// own copy. While output is buffered (offline mode or paging) every printer
// writes into one process-wide buffer, which the pager releases after the
// command.

#include "common/OutputStream.h"
#include "common/Pointers.h"

#include <string>

namespace Core {
class Device;
}

class CLIPrinter {
public:
    explicit CLIPrinter(Common::OutputStream* stream);
    CLIPrinter(const CLIPrinter& other);
    CLIPrinter& operator=(const CLIPrinter& other);
    virtual ~CLIPrinter();

    // Paging switch shared by every printer; set before every command.
    static void SetDoPage(bool doPage);

    // The text without a newline, padded with blanks to at least width.
    void Print(const std::string& text, int width = 0);
    // Print of text + "\n"; blanks for the width come after the newline.
    void PrintLine(const std::string& text, int width = 0);
    // One line per part of a compound value: label + part + suffix, each part
    // passed through hook first (defaultHelper when null).
    void PrintWrappedValue(const std::string& value, const std::string& label, const std::string& suffix,
                           int width = 0, void (*hook)(std::string&) = nullptr);
    // An empty line, "Error: " and the message wrapped at 79 columns, then the
    // detail or another empty line; sets the command's return code.
    void PrintError(const std::string& message, const std::string& detail, int code);
    // The error for an operation the device does not offer, with the reason
    // the device keeps for it.
    void PrintNotSupported(Common::shared_ptr<Core::Device> device, const std::string& operationName);
    // The prefix and the text broken into lines of width columns; later lines
    // are indented by the prefix's length. No final newline.
    static std::string WordWrap(const std::string& text, const std::string& prefix, unsigned long width);
    // Releases the buffered output to this printer's stream, a screen at a
    // time when paging, then empties the buffer.
    void Page();

    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    Common::OutputStream* GetStream() const { return m_stream; }

    // While one lives, what printers print to a stream is gathered and written
    // to it in one piece when the outermost one ends (or before a print to
    // another stream), so that a display block of many short prints reaches
    // the console in one write. The text and its order stay as they are.
    class Batch {
    public:
        Batch();
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
    };

    // Collects every printer's output while buffering is on.
    static Common::OutputStreamToBuffer* const m_pSS;
    static bool m_doPage;

private:
    bool m_enabled = true;
    Common::OutputStream* m_stream = nullptr;   // not owned
};

// The hook of PrintWrappedValue that leaves a part unchanged.
void defaultHelper(std::string& part);

// The reason identifier the device keeps for the named unavailable operation;
// empty when the device does not list it.
std::string GetOperationUnavailableReason(Common::shared_ptr<Core::Device> device,
                                          const std::string& operationName);

// Replaces every occurrence of from; replaced text is not searched again. An
// empty from changes nothing.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to);

// Error state of the running command line (process-wide).
class CError {
public:
    static int m_nErrorCode;           // return code of the command line
    static bool m_shouldExitOnError;   // the exit-on-error setting
    static bool m_errorEncountered;    // an error was printed under exit-on-error; never reset

    static int GetErrorCode();
    static void SetErrorCode(int code);
};
