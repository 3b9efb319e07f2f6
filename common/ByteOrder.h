#pragma once
// Byte-order helpers for command blocks and replies. SCSI fields travel
// big-endian; the conversions swap only on a little-endian host.

#include <bit>
#include <cstdint>

inline std::uint16_t swapBytes16(std::uint16_t value) {
    return static_cast<std::uint16_t>((value >> 8) | (value << 8));
}

inline std::uint32_t swapBytes32(std::uint32_t value) {
    return ((value & 0x000000FFu) << 24) | ((value & 0x0000FF00u) << 8) | ((value & 0x00FF0000u) >> 8) |
           ((value & 0xFF000000u) >> 24);
}

inline std::uint64_t swapBytes64(std::uint64_t value) {
    return (static_cast<std::uint64_t>(swapBytes32(static_cast<std::uint32_t>(value))) << 32) |
           swapBytes32(static_cast<std::uint32_t>(value >> 32));
}

inline bool hostIsLittleEndian() { return std::endian::native == std::endian::little; }

inline std::uint16_t toBigEndian16(std::uint16_t value) { return hostIsLittleEndian() ? swapBytes16(value) : value; }
inline std::uint16_t fromBigEndian16(std::uint16_t value) { return toBigEndian16(value); }
inline std::uint32_t toBigEndian32(std::uint32_t value) { return hostIsLittleEndian() ? swapBytes32(value) : value; }
inline std::uint32_t fromBigEndian32(std::uint32_t value) { return toBigEndian32(value); }
inline std::uint64_t toBigEndian64(std::uint64_t value) { return hostIsLittleEndian() ? swapBytes64(value) : value; }
inline std::uint64_t fromBigEndian64(std::uint64_t value) { return toBigEndian64(value); }

// Byte-wise stores and loads: independent of alignment and of the host order.
inline void storeBigEndian16(void* buffer, std::uint16_t value) {
    auto* out = static_cast<std::uint8_t*>(buffer);
    out[0] = static_cast<std::uint8_t>(value >> 8);
    out[1] = static_cast<std::uint8_t>(value);
}

inline void storeBigEndian24(void* buffer, std::uint32_t value) {
    auto* out = static_cast<std::uint8_t*>(buffer);
    out[0] = static_cast<std::uint8_t>(value >> 16);
    out[1] = static_cast<std::uint8_t>(value >> 8);
    out[2] = static_cast<std::uint8_t>(value);
}

inline void storeBigEndian32(void* buffer, std::uint32_t value) {
    auto* out = static_cast<std::uint8_t*>(buffer);
    out[0] = static_cast<std::uint8_t>(value >> 24);
    out[1] = static_cast<std::uint8_t>(value >> 16);
    out[2] = static_cast<std::uint8_t>(value >> 8);
    out[3] = static_cast<std::uint8_t>(value);
}

inline void storeBigEndian64(void* buffer, std::uint64_t value) {
    auto* out = static_cast<std::uint8_t*>(buffer);
    storeBigEndian32(out, static_cast<std::uint32_t>(value >> 32));
    storeBigEndian32(out + 4, static_cast<std::uint32_t>(value));
}

inline std::uint16_t loadBigEndian16(const void* buffer) {
    const auto* in = static_cast<const std::uint8_t*>(buffer);
    return static_cast<std::uint16_t>((in[0] << 8) | in[1]);
}

inline std::uint32_t loadBigEndian32(const void* buffer) {
    const auto* in = static_cast<const std::uint8_t*>(buffer);
    return (static_cast<std::uint32_t>(in[0]) << 24) | (static_cast<std::uint32_t>(in[1]) << 16) |
           (static_cast<std::uint32_t>(in[2]) << 8) | in[3];
}

inline std::uint64_t loadBigEndian64(const void* buffer) {
    const auto* in = static_cast<const std::uint8_t*>(buffer);
    return (static_cast<std::uint64_t>(loadBigEndian32(in)) << 32) | loadBigEndian32(in + 4);
}

inline std::uint32_t loadLittleEndian32(const void* buffer) {
    const auto* in = static_cast<const std::uint8_t*>(buffer);
    return (static_cast<std::uint32_t>(in[3]) << 24) | (static_cast<std::uint32_t>(in[2]) << 16) |
           (static_cast<std::uint32_t>(in[1]) << 8) | in[0];
}

// In-place conversions of a field inside a reply or parameter buffer. Swapping is
// its own inverse, so one helper serves both directions.
#include <cstring>

inline void swapFieldFromBigEndian16(void* field) {
    std::uint16_t value;
    std::memcpy(&value, field, sizeof value);
    value = fromBigEndian16(value);
    std::memcpy(field, &value, sizeof value);
}

inline void swapFieldFromBigEndian32(void* field) {
    std::uint32_t value;
    std::memcpy(&value, field, sizeof value);
    value = fromBigEndian32(value);
    std::memcpy(field, &value, sizeof value);
}

inline void swapFieldFromBigEndian64(void* field) {
    std::uint64_t value;
    std::memcpy(&value, field, sizeof value);
    value = fromBigEndian64(value);
    std::memcpy(field, &value, sizeof value);
}
