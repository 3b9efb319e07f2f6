#pragma once
// Reading controller replies by byte offset. Every offset, count and length a
// reply carries comes from the controller, so each read is checked against
// the bytes actually received: a field outside the reply reads as absent.

#include "common/Pointers.h"

#include <cstdint>
#include <cstring>

namespace Operations {

class ReplyBytes {
public:
    ReplyBytes(const std::uint8_t* bytes, std::uint64_t length) : m_bytes(bytes), m_length(bytes ? length : 0) {}
    template <class S>
    explicit ReplyBytes(const Common::copy_ptr<S>& reply)
        : ReplyBytes(reinterpret_cast<const std::uint8_t*>(reply.get()), reply.byteLength()) {}

    std::uint64_t length() const { return m_length; }
    // Whether count bytes at offset lie inside the reply.
    bool holds(std::uint64_t offset, std::uint64_t count) const {
        return offset <= m_length && count <= m_length - offset;
    }
    // Little-endian unsigned field of 1 to 8 bytes; 0 outside the reply.
    std::uint64_t field(std::uint64_t offset, unsigned width) const {
        if (width == 0 || width > 8 || !holds(offset, width)) return 0;
        std::uint64_t value = 0;
        for (unsigned i = width; i-- > 0;) value = value << 8 | m_bytes[offset + i];
        return value;
    }
    std::uint8_t byte(std::uint64_t offset) const { return static_cast<std::uint8_t>(field(offset, 1)); }
    const std::uint8_t* at(std::uint64_t offset, std::uint64_t count) const {
        return holds(offset, count) ? m_bytes + offset : nullptr;
    }

private:
    const std::uint8_t* m_bytes;
    std::uint64_t m_length;
};

// A copy of a command's reply buffer (which may have grown past the
// structure) in the holder the publishers take.
template <class S, class Command>
Common::copy_ptr<S> CopyReply(Command& command) {
    Common::copy_ptr<S> reply;
    reply.allocateArray(command.GetBufferSize());
    std::memcpy(static_cast<void*>(reply.get()), command.GetBuffer(), command.GetBufferSize());
    return reply;
}

} // namespace Operations
