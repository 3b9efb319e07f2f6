#include "schema/DriveMap.h"

#include "commands/transport/Transports.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace drivemap_detail {

bool readField(const std::uint8_t* structure, std::uint64_t length, std::uint64_t offset, std::uint8_t width,
               std::uint64_t& value) {
    if (structure == nullptr || width == 0 || width > 8 || offset > length || length - offset < width) return false;
    value = 0;
    for (std::uint8_t i = 0; i < width; ++i) value |= static_cast<std::uint64_t>(structure[offset + i]) << (8 * i);
    return true;
}

bool writeField(std::uint8_t* structure, std::uint64_t length, std::uint64_t offset, std::uint8_t width,
                std::uint64_t value) {
    if (structure == nullptr || width == 0 || width > 8 || offset > length || length - offset < width) return false;
    for (std::uint8_t i = 0; i < width; ++i) structure[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
    return true;
}

void zeroRange(std::uint8_t* structure, std::uint64_t length, std::uint64_t offset, std::uint64_t count) {
    if (structure == nullptr || offset > length || length - offset < count) return;
    std::memset(structure + offset, 0, count);
}

std::uint64_t bitMapLength(std::uint16_t maximum) { return (static_cast<std::uint64_t>(maximum) + 7) / 8; }

std::uint16_t maxPhysical(BMICDevice& controller) { return controller.GetMaxPhysicalDevices(); }
std::uint16_t maxLogical(BMICDevice& controller) { return controller.GetMaxLogicalDevices(); }

} // namespace drivemap_detail

namespace {
bool isNumberWidth(std::uint64_t length) { return length == 1 || length == 2 || length == 4 || length == 8; }
} // namespace

void DriveMap::SetRepresentation(std::uint64_t offsetInStructure, std::uint64_t length, bool byteSwap,
                                 std::uint8_t offsetWidth) {
    m_offset = offsetInStructure;
    m_byteSwap = byteSwap;
    m_offsetWidth = offsetWidth;
    m_bytes.assign(length, 0);
}

void DriveMap::Clear() { std::fill(m_bytes.begin(), m_bytes.end(), 0); }

void DriveMap::SetDrive(std::uint16_t entry) {
    if (entry / 8u < m_bytes.size()) m_bytes[entry / 8u] |= static_cast<std::uint8_t>(1u << (entry % 8u));
}

void DriveMap::ClearDrive(std::uint16_t entry) {
    if (entry / 8u < m_bytes.size()) m_bytes[entry / 8u] &= static_cast<std::uint8_t>(~(1u << (entry % 8u)));
}

bool DriveMap::HasDrive(std::uint16_t entry) const {
    return entry / 8u < m_bytes.size() && (m_bytes[entry / 8u] & (1u << (entry % 8u))) != 0;
}

std::uint64_t DriveMap::CountDrives() const {
    std::uint64_t count = 0;
    for (auto byte : m_bytes) count += static_cast<std::uint64_t>(std::popcount(byte));
    return count;
}

void DriveMap::Invert() {
    for (auto& byte : m_bytes) byte = static_cast<std::uint8_t>(~byte);
}

void DriveMap::AssignBits(const DriveMap& other) {
    Clear();
    OrWith(other);
}

void DriveMap::OrWith(const DriveMap& other) {
    const auto count = std::min(m_bytes.size(), other.m_bytes.size());
    for (std::size_t i = 0; i < count; ++i) m_bytes[i] |= other.m_bytes[i];
}

void DriveMap::Intersect(const DriveMap& other) {
    const auto count = std::min(m_bytes.size(), other.m_bytes.size());
    for (std::size_t i = 0; i < count; ++i) m_bytes[i] &= other.m_bytes[i];
}

bool DriveMap::Locate(const std::uint8_t* structure, std::uint64_t structureLength, std::uint64_t& start) const {
    start = m_offset;
    if (m_offsetWidth != 0 &&
        (!drivemap_detail::readField(structure, structureLength, m_offset, m_offsetWidth, start) || start == 0))
        return false;
    return structure != nullptr && start <= structureLength && structureLength - start >= m_bytes.size();
}

bool DriveMap::ReadFromStructure(const std::uint8_t* structure, std::uint64_t structureLength) {
    std::uint64_t start = 0;
    if (!Locate(structure, structureLength, start)) return false;
    if (m_byteSwap && !isNumberWidth(m_bytes.size())) return false;
    // Controller order is little-endian, as is this host's, so a map held as
    // one number reads the same as its bytes.
    if (!m_bytes.empty()) std::memcpy(m_bytes.data(), structure + start, m_bytes.size());
    return true;
}

bool DriveMap::WriteToStructure(std::uint8_t* structure, std::uint64_t structureLength) const {
    std::uint64_t start = 0;
    if (!Locate(structure, structureLength, start)) return false;
    if (m_byteSwap && !isNumberWidth(m_bytes.size())) return false;
    if (!m_bytes.empty()) std::memcpy(structure + start, m_bytes.data(), m_bytes.size());
    return true;
}

PhysicalDriveMap::PhysicalDriveMap(BMICDevice& controller) {
    const auto maximum = controller.GetMaxPhysicalDevices();
    SetRepresentation(0, maximum > 128 ? drivemap_detail::bitMapLength(maximum) : 16, true, 0);
}

LogicalDriveMap::LogicalDriveMap(BMICDevice& controller) {
    const auto maximum = controller.GetMaxLogicalDevices();
    SetRepresentation(0, maximum > 32 ? drivemap_detail::bitMapLength(maximum) : 4, true, 0);
}
