#include "cli/shell/CLIPrinter.h"

#include "cli/shell/CommandLayer.h"
#include "cli/strings/StringMapper.h"
#include "common/CompoundValue.h"
#include "core/Device.h"
#include "core/KeelMod.h"
#include "transport/platform/Platform.h"

#include <cstring>

namespace {

Common::OutputStreamToBuffer gBufferedOutput;

// Present on the installation whose console wants one trailing blank after
// every wrapped text.
constexpr const char* kTrailingBlankMarker = "/opt/qz/qzdrxcli/bin/qzdrxcku_esx";

bool outputIsBuffered() { return DRXKCL_PRIVATE::_gIsOfflineCLI || CLIPrinter::m_doPage; }

// The open batches and what they have gathered for one stream.
struct BatchState {
    int depth = 0;
    Common::OutputStream* stream = nullptr;
    std::string text;

    void flush() {
        if (stream && !text.empty()) stream->write(text.c_str(), text.size());
        text.clear();
        stream = nullptr;
    }
};

BatchState& batchState() {
    static BatchState state;
    return state;
}

} // namespace

Common::OutputStreamToBuffer* const CLIPrinter::m_pSS = &gBufferedOutput;
bool CLIPrinter::m_doPage = false;

int CError::m_nErrorCode = 0;
bool CError::m_shouldExitOnError = false;
bool CError::m_errorEncountered = false;

int CError::GetErrorCode() { return m_nErrorCode; }
void CError::SetErrorCode(int code) { m_nErrorCode = code; }

CLIPrinter::CLIPrinter(Common::OutputStream* stream) : m_enabled(true), m_stream(stream) {}
CLIPrinter::CLIPrinter(const CLIPrinter& other) = default;
CLIPrinter& CLIPrinter::operator=(const CLIPrinter& other) = default;
CLIPrinter::~CLIPrinter() = default;

void CLIPrinter::SetDoPage(bool doPage) { m_doPage = doPage; }

void CLIPrinter::Print(const std::string& text, int width) {
    if (!m_enabled) return;
    std::string padded = text;
    if (width > 0 && padded.size() < std::size_t(width)) padded.append(std::size_t(width) - padded.size(), ' ');
    std::size_t length = std::strlen(padded.c_str());
    Common::OutputStream* target = outputIsBuffered() ? m_pSS : m_stream;
    if (!target) return;
    BatchState& batch = batchState();
    if (batch.depth > 0) {
        if (batch.stream != target) batch.flush();
        batch.stream = target;
        batch.text.append(padded.c_str(), length);
        return;
    }
    target->write(padded.c_str(), length);
}

CLIPrinter::Batch::Batch() { ++batchState().depth; }

CLIPrinter::Batch::~Batch() {
    BatchState& batch = batchState();
    if (--batch.depth == 0) batch.flush();
}

void CLIPrinter::PrintLine(const std::string& text, int width) { Print(text + "\n", width); }

void defaultHelper(std::string&) {}

void CLIPrinter::PrintWrappedValue(const std::string& value, const std::string& label, const std::string& suffix,
                                   int width, void (*hook)(std::string&)) {
    if (value.empty() || !m_enabled) return;
    CompoundAttributeValue parts(value, true);
    for (auto it = parts.Begin(); it != parts.End(); ++it) {
        std::string part = *it;
        (hook ? hook : defaultHelper)(part);
        Print(label + part + suffix, width);
    }
}

void CLIPrinter::PrintError(const std::string& message, const std::string& detail, int code) {
    PrintLine("");
    PrintLine(WordWrap(message, "Error: ", 79));
    PrintLine(detail);
    CError::m_nErrorCode = code;
    if (CError::m_shouldExitOnError) CError::m_errorEncountered = true;
}

std::string GetOperationUnavailableReason(Common::shared_ptr<Core::Device> device, const std::string& operationName) {
    if (!device || !device->HasUnavailableOperation(operationName)) return std::string();
    Common::shared_ptr<Core::AttributeSource> filter = device->GetUnavailableOperation(operationName);
    if (!filter) return std::string();
    return filter->GetValueAsString(Interface::KeelMod::UnavailableOperationReason::ATTR_NAME_UNAVAILABLE_REASON);
}

void CLIPrinter::PrintNotSupported(Common::shared_ptr<Core::Device> device, const std::string& operationName) {
    std::string reason = GetOperationUnavailableReason(device, operationName);
    std::string tail = reason.empty() ? std::string() : "\nReason: " + GetDisplayText(reason);
    PrintError("This operation is not supported with the current configuration. Use the \"show\" command on devices "
               "to show additional details about the configuration." + tail,
               "", 1);
}

std::string CLIPrinter::WordWrap(const std::string& original, const std::string& prefix, unsigned long width) {
    std::string text = original;
    if (platform::current().files().readFile(kTrailingBlankMarker, 1)) text += ' ';
    const std::size_t indent = prefix.size();
    const std::size_t n = text.size();
    auto isBreak = [](char c) { return c == ' ' || c == '\n'; };
    std::string out;
    std::string line = prefix;
    auto full = [&] { return width > 0 && !line.empty() && line.size() % width == 0; };
    std::size_t i = 0;
    while (i < n) {
        const char c = text[i];
        if (c == '\n') {
            out += line + "\n";
            line.assign(indent, ' ');
            ++i;
            continue;
        }
        if (i > 0 && full() && c != ' ' && text[i - 1] != ' ') {
            std::size_t start = i;
            while (start > 0 && !isBreak(text[start - 1])) --start;
            std::size_t end = i;
            while (end < n && !isBreak(text[end])) ++end;
            if (end - start + indent > width) {
                out += line + "\n";
                line.assign(indent, ' ');
                line += c;
                ++i;
                continue;
            }
            std::size_t placed = std::min(i - start, line.size());
            line.erase(line.size() - placed);
            if (!line.empty() && line.back() == ' ') line.pop_back();
            out += line + "\n";
            line.assign(indent, ' ');
            line.append(text, start, end - start);
            i = end;
            continue;
        }
        if (i > 0 && full() && c != ' ' && text[i - 1] == ' ') {
            out += line + "\n";
            line.assign(indent, ' ');
            line += c;
            ++i;
            continue;
        }
        // A blank that would open the very first line (only possible with an empty prefix) is
        // dropped, so a text of blanks alone lays out as nothing; blanks after a line break stay.
        const bool opensResult = c == ' ' && line.empty() && out.empty();
        if (!(full() && c == ' ') && !opensResult) line += c;
        ++i;
    }
    return out + line;
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    if (from.empty()) return;
    std::size_t at = 0;
    while ((at = text.find(from, at)) != std::string::npos) {
        text.replace(at, from.size(), to);
        at += to.size();
    }
}
