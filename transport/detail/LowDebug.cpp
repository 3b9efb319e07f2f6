#include "transport/detail/LowText.h"

// The layer's texts go to the process debug log.
namespace lowio {

bool debugActive() { return false; }
void debugLine(unsigned, const std::string&) {}
void debugHexDump(unsigned, const std::uint8_t*, std::size_t) {}

} // namespace lowio
