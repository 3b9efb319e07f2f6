#pragma once
// Texts of the logical drive state and spare status bytes that controller
// events carry.

#include <cstdint>
#include <string>

namespace DRXKDL_PRIVATE {

// "Unknown" for a state past the last one known.
std::string LogicalDriveStateText(std::uint8_t state);
// One sentence per set bit, from bit 0 up, with nothing between them;
// "No spare configured" for 0.
std::string SpareStatusText(std::uint8_t status);

} // namespace DRXKDL_PRIVATE
