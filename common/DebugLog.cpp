#include "common/DebugLog.h"

#include "common/Clock.h"
#include "common/HexDump.h"
#include "common/OutputStream.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <utility>
#include <vector>

Common::Synchronization::ProcessMutex DebugLogMutex;

namespace {

using Registration = std::pair<int, Common::shared_ptr<Common::OutputStream>>;

std::vector<Registration>& registrations() {
    static std::vector<Registration> list;
    return list;
}

// The entry points test these without the mutex, so that tracing costs only
// two flag reads while the log is off.
std::atomic<bool> g_haveStreams{false};
std::atomic<bool> g_suspended{false};

bool logOff() { return g_suspended.load(std::memory_order_relaxed) || !g_haveStreams.load(std::memory_order_relaxed); }

constexpr std::size_t kMessageSize = 2048;

void traceV(int mask, const char* format, va_list arguments) {
    char message[kMessageSize] = {};
    std::vsnprintf(message, sizeof message, format, arguments);
    DebugLogWrite(mask, message, true, true);
}

} // namespace

void DebugLogAddStream(int mask, Common::shared_ptr<Common::OutputStream> stream) {
    Common::Synchronization::ScopedMutexLock<Common::Synchronization::ProcessMutex> lock(DebugLogMutex);
    registrations().emplace_back(mask, stream);
    g_haveStreams = true;
}

void DebugLogClear() {
    std::vector<Registration> released;
    {
        Common::Synchronization::ScopedMutexLock<Common::Synchronization::ProcessMutex> lock(DebugLogMutex);
        released.swap(registrations());
        g_haveStreams = false;
    }
}

bool DebugLogIsEnabled() { return !logOff(); }

void DebugLogWrite(int mask, const char* text, bool withTimestamp, bool withNewline) {
    if (logOff() || !text) return;
    Common::Synchronization::ScopedMutexLock<Common::Synchronization::ProcessMutex> lock(DebugLogMutex);
    char stamp[90] = {};
    if (withTimestamp) {
        const std::time_t now = Common::clock().wallTime();
        std::tm local{};
        localtime_r(&now, &local);
        std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    }
    const std::size_t textLength = std::strlen(text);
    const std::size_t stampLength = std::strlen(stamp);
    for (const auto& [registered, stream] : registrations()) {
        if ((registered & mask) == 0 || !stream) continue;
        if (withTimestamp) {
            stream->write("[", 1);
            stream->write(stamp, stampLength);
            stream->write("] ", 2);
        }
        stream->write(text, textLength);
        if (withNewline) stream->write("\n", 1);
    }
}

void DebugTrace(const char* format, ...) {
    if (logOff()) return;
    va_list arguments;
    va_start(arguments, format);
    traceV(1, format, arguments);
    va_end(arguments);
}

void DebugTraceLevel(int mask, const char* format, ...) {
    if (logOff()) return;
    va_list arguments;
    va_start(arguments, format);
    traceV(mask, format, arguments);
    va_end(arguments);
}

void DebugLogHexDump(int mask, const unsigned char* data, int count) {
    if (logOff()) return;
    DebugLogWrite(mask, Common::HexDumpFormat::kRuler, true, true);
    DebugLogWrite(mask, Common::HexDumpFormat::kSeparator, true, true);
    if (count <= 0 || !data) return;
    for (int offset = 0; offset < count; offset += 16) {
        const int inRow = count - offset < 16 ? count - offset : 16;
        const std::string row = Common::HexDumpFormat::row(static_cast<std::size_t>(offset), data + offset,
                                                           static_cast<std::size_t>(inRow));
        DebugLogWrite(mask, row.c_str(), true, true);
    }
}

void DebugLogSuspend() { g_suspended = true; }

void DebugLogResume() { g_suspended = false; }
