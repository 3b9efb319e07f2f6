#include "transport/detail/LowText.h"

#include "common/DebugLog.h"

// The layer's texts go to the process debug log.
namespace lowio {

bool debugActive() { return DebugLogIsEnabled(); }

void debugLine(unsigned mask, const std::string& text) {
    DebugLogWrite(static_cast<int>(mask), text.c_str(), true, true);
}

void debugHexDump(unsigned mask, const std::uint8_t* bytes, std::size_t count) {
    DebugLogHexDump(static_cast<int>(mask), bytes, static_cast<int>(count));
}

} // namespace lowio
