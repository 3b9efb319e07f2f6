#pragma once
// Bit maps of drives as controllers keep them: bit n (bit n % 8 of byte n / 8)
// stands for physical drive device number n or logical drive number n.
//
// A map is a value with its own bytes, and at the same time knows where the
// set lives inside a controller structure: directly at an offset, or behind an
// offset field of 1, 2, 4 or 8 bytes (the extended form that controllers with
// many drives use). The template views fix those places per structure and pick
// the form from the controller's drive limits.
//
// Structures come from the controller, so every place a map is read from or
// written to is checked against the structure's length first: a map that
// would lie outside is neither read nor written. An offset field holding 0
// says the structure has no extended map (writing the 16-byte form sets it so),
// so such a map is not read from, or written over, the start of the structure.

#include "common/Pointers.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class BMICDevice;

class DriveMap {
public:
    DriveMap() = default;
    DriveMap(const DriveMap&) = default;
    DriveMap& operator=(const DriveMap&) = default;
    virtual ~DriveMap() = default;

    virtual std::uint64_t GetEntryCount() const { return m_bytes.size() * 8; }

    // Where the map lies and how it is stored; the map becomes length zero bytes.
    void SetRepresentation(std::uint64_t offsetInStructure, std::uint64_t length, bool byteSwap,
                           std::uint8_t offsetWidth);
    std::uint64_t GetOffsetInStructure() const { return m_offset; }
    std::uint64_t GetLength() const { return m_bytes.size(); }
    bool IsByteSwapped() const { return m_byteSwap; }
    std::uint8_t GetOffsetWidth() const { return m_offsetWidth; }
    const std::uint8_t* GetBytes() const { return m_bytes.data(); }
    std::uint8_t* GetBytes() { return m_bytes.data(); }

    // All bytes zero; the representation stays.
    void Reset() { Clear(); }
    void Clear();
    void SetDrive(std::uint16_t entry);
    void ClearDrive(std::uint16_t entry);
    bool HasDrive(std::uint16_t entry) const;
    std::uint64_t CountDrives() const;
    void Invert();
    // Bits are moved over the shorter of the two lengths only.
    void AssignBits(const DriveMap& other);
    void OrWith(const DriveMap& other);
    void Intersect(const DriveMap& other);
    // Same byte length and the same bytes.
    bool HasSameBits(const DriveMap& other) const { return m_bytes == other.m_bytes; }

    // Between the map and a structure of the given length. False, and nothing
    // moved, when the map (or its offset field) would lie outside.
    bool ReadFromStructure(const std::uint8_t* structure, std::uint64_t structureLength);
    bool WriteToStructure(std::uint8_t* structure, std::uint64_t structureLength) const;

    template <class S>
    bool ReadFromStructure(const Common::copy_ptr<S>& structure) {
        return ReadFromStructure(reinterpret_cast<const std::uint8_t*>(structure.get()), structure.byteLength());
    }

protected:
    // The start of the map inside the structure, or false when it lies outside.
    bool Locate(const std::uint8_t* structure, std::uint64_t structureLength, std::uint64_t& start) const;

    std::vector<std::uint8_t> m_bytes;
    std::uint64_t m_offset = 0;
    bool m_byteSwap = true;
    std::uint8_t m_offsetWidth = 0;
};

// Bits are physical drive device numbers: 16 bytes, or one bit per device the
// controller supports when that is more than 128.
class PhysicalDriveMap : public DriveMap {
public:
    PhysicalDriveMap() = default;
    explicit PhysicalDriveMap(BMICDevice& controller);
};

// Bits are logical drive numbers: 4 bytes, or one bit per logical drive the
// controller supports when that is more than 32.
class LogicalDriveMap : public DriveMap {
public:
    LogicalDriveMap() = default;
    explicit LogicalDriveMap(BMICDevice& controller);
};

namespace drivemap_detail {
// Little-endian unsigned field of width 1, 2, 4 or 8; false when outside.
bool readField(const std::uint8_t* structure, std::uint64_t length, std::uint64_t offset, std::uint8_t width,
               std::uint64_t& value);
bool writeField(std::uint8_t* structure, std::uint64_t length, std::uint64_t offset, std::uint8_t width,
                std::uint64_t value);
// Zeroes count bytes at offset, only when they all lie inside.
void zeroRange(std::uint8_t* structure, std::uint64_t length, std::uint64_t offset, std::uint64_t count);
std::uint64_t bitMapLength(std::uint16_t maximum);
std::uint16_t maxPhysical(BMICDevice& controller);
std::uint16_t maxLogical(BMICDevice& controller);

template <class P>
std::uint8_t* bytesOf(P& structure) {
    return reinterpret_cast<std::uint8_t*>(structure.get());
}
template <class P>
const std::uint8_t* bytesOf(const P& structure) {
    return reinterpret_cast<const std::uint8_t*>(structure.get());
}
} // namespace drivemap_detail

// A map that knows its place in structure P (a Common::copy_ptr of it).
template <class P>
class DriveMapTemplateBase : public DriveMap {
public:
    // Zeroes the places of this set that the current form does not use.
    virtual void ClearInStructure(P& structure) const = 0;

    // Clears the unused places, then writes the map at its own place. Virtual
    // so that a view's own first step runs when it is written through this base.
    // A map that has no place in the structure changes nothing in it.
    virtual bool WriteToStructure(P& structure) const {
        std::uint64_t start = 0;
        if (!this->Locate(drivemap_detail::bytesOf(structure), structure.byteLength(), start)) return false;
        ClearInStructure(structure);
        return DriveMap::WriteToStructure(drivemap_detail::bytesOf(structure), structure.byteLength());
    }
    bool ReadFromStructure(const P& structure) {
        return DriveMap::ReadFromStructure(drivemap_detail::bytesOf(structure), structure.byteLength());
    }
};

// Legacy B-byte map at A, 16-byte map (D bytes) at C, extended map behind the
// F-byte offset field at E. Only the 16-byte and extended forms are chosen.
template <class P, std::size_t A, std::size_t B, std::size_t C, std::size_t D, std::size_t E, std::size_t F>
class PhysicalDriveDriveMapTemplate3 : public DriveMapTemplateBase<P> {
public:
    PhysicalDriveDriveMapTemplate3() = default;
    explicit PhysicalDriveDriveMapTemplate3(BMICDevice& controller) { Represent(drivemap_detail::maxPhysical(controller)); }
    // Picks the form and takes a copy of the map found in the structure.
    PhysicalDriveDriveMapTemplate3(const P& structure, BMICDevice& controller) : PhysicalDriveDriveMapTemplate3(controller) {
        this->ReadFromStructure(structure);
    }

    void Represent(std::uint16_t maxPhysical) {
        if (maxPhysical > 128) this->SetRepresentation(E, drivemap_detail::bitMapLength(maxPhysical), false, F);
        else this->SetRepresentation(C, D, false, 0);
    }
    bool IsExtended() const { return this->m_offsetWidth != 0; }

    void ClearInStructure(P& structure) const override {
        auto* bytes = drivemap_detail::bytesOf(structure);
        const auto length = structure.byteLength();
        drivemap_detail::zeroRange(bytes, length, A, B);
        // In the 16-byte form the offset field must read 0 so that the
        // controller finds no extended map.
        if (IsExtended()) drivemap_detail::zeroRange(bytes, length, C, D);
        else drivemap_detail::zeroRange(bytes, length, E, F);
    }
};

// D-byte map at C, extended map behind the F-byte offset field at E.
template <class P, std::size_t C, std::size_t D, std::size_t E, std::size_t F>
class PhysicalDriveDriveMapTemplate2 : public DriveMapTemplateBase<P> {
public:
    PhysicalDriveDriveMapTemplate2() = default;
    explicit PhysicalDriveDriveMapTemplate2(BMICDevice& controller) {
        const auto maximum = drivemap_detail::maxPhysical(controller);
        if (maximum > 128) this->SetRepresentation(E, drivemap_detail::bitMapLength(maximum), false, F);
        else this->SetRepresentation(C, D, false, 0);
    }
    PhysicalDriveDriveMapTemplate2(const P& structure, BMICDevice& controller) : PhysicalDriveDriveMapTemplate2(controller) {
        this->ReadFromStructure(structure);
    }

    void ClearInStructure(P& structure) const override {
        if (this->m_offsetWidth != 0)
            drivemap_detail::zeroRange(drivemap_detail::bytesOf(structure), structure.byteLength(), C, D);
    }
};

// Only an extended map, behind the F-byte offset field at E.
template <class P, std::size_t E, std::size_t F>
class PhysicalDriveDriveMapTemplate1 : public DriveMapTemplateBase<P> {
public:
    PhysicalDriveDriveMapTemplate1() = default;
    explicit PhysicalDriveDriveMapTemplate1(BMICDevice& controller) {
        this->SetRepresentation(E, drivemap_detail::bitMapLength(drivemap_detail::maxPhysical(controller)), false, F);
    }
    PhysicalDriveDriveMapTemplate1(const P& structure, BMICDevice& controller) : PhysicalDriveDriveMapTemplate1(controller) {
        this->ReadFromStructure(structure);
    }

    void ClearInStructure(P&) const override {}
};

// Per-logical-drive map: D bytes at C held as one number, or the extended map
// behind the F-byte offset field at E when the controller supports more than
// 32 logical drives.
template <class P, std::size_t C, std::size_t D, std::size_t E, std::size_t F>
class LogicalDriveDriveMapTemplate2 : public DriveMapTemplateBase<P> {
public:
    LogicalDriveDriveMapTemplate2() = default;
    explicit LogicalDriveDriveMapTemplate2(BMICDevice& controller) {
        const auto maximum = drivemap_detail::maxLogical(controller);
        if (maximum > 32) this->SetRepresentation(E, drivemap_detail::bitMapLength(maximum), false, F);
        else this->SetRepresentation(C, D, true, 0);
    }
    LogicalDriveDriveMapTemplate2(const P& structure, BMICDevice& controller) : LogicalDriveDriveMapTemplate2(controller) {
        this->ReadFromStructure(structure);
    }

    void ClearInStructure(P& structure) const override {
        if (this->m_offsetWidth != 0)
            drivemap_detail::zeroRange(drivemap_detail::bytesOf(structure), structure.byteLength(), C, D);
    }

    // A direct map written over a structure whose offset field still points at
    // an extended map: the field is zeroed so the controller reads the direct one.
    bool WriteToStructure(P& structure) const override {
        auto* bytes = drivemap_detail::bytesOf(structure);
        const auto length = structure.byteLength();
        std::uint64_t field = 0;
        if (!this->Locate(bytes, length, field)) return false;
        if (this->m_offset != E && drivemap_detail::readField(bytes, length, E, F, field) && field != 0 && field < length)
            drivemap_detail::writeField(bytes, length, E, F, 0);
        return DriveMapTemplateBase<P>::WriteToStructure(structure);
    }
};
