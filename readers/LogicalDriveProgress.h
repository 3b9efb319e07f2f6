#pragma once
// Progress figures of a rebuild, an expansion or a parity initialisation,
// shared by the logical drive reader and the progress reader.

#include "readers/ReplyBytes.h"

#include "common/Convertible.h"
#include "core/Attributes.h"

#include <cstdint>
#include <optional>

namespace Operations {

// Blocks left of a logical drive status reply: the 32-bit count, or the
// 64-bit one where the 32-bit count says so and the 64-bit one is set.
inline std::uint64_t BlocksLeftToRecover(const ReplyBytes& status) {
    const std::uint64_t left = status.field(421, 4);
    const std::uint64_t big = status.field(988, 8);
    return left == 0xFFFFFFFFull && big != 0 ? big : left;
}

// A block total the drive carries as decimal text.
inline std::uint64_t ReadTotal(const Core::AttributeSource& drive, const char* name) {
    unsigned long long total = 0;
    Common::Convertible::parseUInt64(total, drive.GetValueAsString(name));
    return total;
}

// Percentage done of a total: none without a total to measure against, and
// nothing done while the controller reports more left than the total.
inline std::optional<double> PercentDone(std::uint64_t total, std::uint64_t left) {
    if (total == 0) return std::nullopt;
    if (left > total) return 0.0;
    return static_cast<double>(total - left) * 100.0 / static_cast<double>(total);
}

} // namespace Operations
