#pragma once
// The library's trace channel. A message carries a category mask and reaches
// every registered stream whose mask shares a bit with it, each line prefixed
// "[YYYY-MM-DD HH:MM:SS] " in local time. While no stream is registered
// nothing is formatted or locked.
//
// Category bits: 1 general trace (every DebugTrace line), 2 firmware flash
// progress, 4 re-enumeration phases, 8 discovery findings, 16 controller
// command timing, 32 aacraid pass-through, 64 CSMI transport; 8191 sets all
// thirteen low bits.

#include "common/Mutex.h"
#include "common/Pointers.h"

namespace Common {
class OutputStream;
}

// Guards the registration list; innermost: nothing else is locked under it.
extern Common::Synchronization::ProcessMutex DebugLogMutex;

// The same stream may be registered more than once.
void DebugLogAddStream(int mask, Common::shared_ptr<Common::OutputStream> stream);
// Removes every registration, releasing the streams.
void DebugLogClear();
bool DebugLogIsEnabled();
void DebugLogWrite(int mask, const char* text, bool withTimestamp, bool withNewline);
// Formats into a 2048-byte buffer (longer messages are cut to 2047 characters)
// and writes one time-stamped line.
void DebugTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));
void DebugTraceLevel(int mask, const char* format, ...) __attribute__((format(printf, 2, 3)));
// A ruler, a separator and one line per 16 bytes: offset, hexadecimal bytes
// and their printable characters.
void DebugLogHexDump(int mask, const unsigned char* data, int count);
void DebugLogSuspend();
void DebugLogResume();
