#pragma once
// Reading controller replies by byte offset. Every offset, count and length a
// reply carries comes from the controller, so each read is checked against
// the bytes actually received: a field outside the reply reads as absent.

#include "common/Pointers.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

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
    std::uint8_t byte(std::uint64_t offset) const { return holds(offset, 1) ? m_bytes[offset] : 0; }
    // Little-endian members read byte by byte: a byte outside the reply
    // reads as zero, so a member cut short by the reply keeps its low bytes.
    std::uint8_t u8(std::uint64_t offset) const { return byte(offset); }
    std::uint16_t u16(std::uint64_t offset) const {
        return static_cast<std::uint16_t>(u8(offset) | u8(offset + 1) << 8);
    }
    std::uint32_t u32(std::uint64_t offset) const {
        return static_cast<std::uint32_t>(u16(offset)) | static_cast<std::uint32_t>(u16(offset + 2)) << 16;
    }
    // Bit n of the little-endian member at offset: bit n % 8 of its byte n / 8.
    bool bit(std::uint64_t offset, unsigned n) const { return (u8(offset + n / 8) >> (n % 8) & 1u) != 0; }
    // The bytes of a fixed-width field up to its first NUL or the end of the reply.
    std::string text(std::uint64_t offset, std::uint64_t width) const {
        std::uint64_t count = 0;
        while (count < width && holds(offset + count, 1) && m_bytes[offset + count] != 0)
            ++count;
        if (count == 0) return std::string();
        return std::string(reinterpret_cast<const char*>(m_bytes + offset), count);
    }
    // All width bytes of a field, NUL bytes included; bytes outside the reply read as zero.
    std::string bytes(std::uint64_t offset, std::uint64_t width) const {
        std::string result;
        for (std::uint64_t i = 0; i < width; ++i)
            result.push_back(static_cast<char>(u8(offset + i)));
        return result;
    }
    const std::uint8_t* at(std::uint64_t offset, std::uint64_t count) const {
        return holds(offset, count) ? m_bytes + offset : nullptr;
    }

private:
    const std::uint8_t* m_bytes;
    std::uint64_t m_length;
};

// A fixed-width character field of a reply structure: it ends at its width or
// at its first zero byte, whichever comes first.
inline std::string FixedText(const void* field, std::size_t width) {
    return ReplyBytes(static_cast<const std::uint8_t*>(field), width).text(0, width);
}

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
