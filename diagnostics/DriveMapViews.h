#pragma once
// Per-drive tables of controller structures as private copies. Each table has
// a legacy part of fixed size, in some structures a part for 128 physical
// drives, and an extended part behind an offset field; a view picks the part
// that fits the controller's drive limits and copies its bytes at
// construction. Multi-byte entries keep the controller's little-endian order.
//
// The bit-map view (PhysicalDriveDriveMapTemplate3) is the drive-map template;
// the value-array views below share its DriveMap base, so a view can go
// wherever a DriveMap is expected. Offset fields and the tables they point at
// are bounded by the structure: a table that would lie outside is not read and
// the copy stays zero.

#include "schema/DriveMap.h"

#include "commands/payload/PayloadLayouts.h"

#include <cstddef>
#include <cstdint>

namespace drivemap_detail {

// The shared body of the value-array views: picks the form, then copies.
template <class P>
class ArrayViewBase : public DriveMapTemplateBase<P> {
public:
    bool IsExtended() const { return this->m_offsetWidth != 0; }

protected:
    void Take(const P& structure, std::uint64_t position, std::uint64_t length, std::uint8_t width) {
        this->SetRepresentation(position, length, false, width);
        this->ReadFromStructure(structure);
    }
};

} // namespace drivemap_detail

// A 32-bit value per physical drive in the legacy (B bytes at A) and 128-drive
// (D bytes at C) parts, a 64-bit value per drive in the extended part.
template <class P, std::size_t A, std::size_t B, std::size_t C, std::size_t D, std::size_t E, std::size_t F>
class PhysicalDriveDWordDWordQWordArrayTemplate3 : public drivemap_detail::ArrayViewBase<P> {
public:
    PhysicalDriveDWordDWordQWordArrayTemplate3(const P& structure, BMICDevice& controller) {
        const std::uint64_t maximum = drivemap_detail::maxPhysical(controller);
        if (maximum > 128) this->Take(structure, E, 8 * maximum, F);
        else this->Take(structure, C, D, 0);
    }
    std::uint64_t GetEntryCount() const override { return this->GetLength() / (this->IsExtended() ? 8 : 4); }
    void ClearInStructure(P& structure) const override {
        auto* bytes = drivemap_detail::bytesOf(structure);
        drivemap_detail::zeroRange(bytes, structure.byteLength(), A, B);
        if (this->IsExtended()) drivemap_detail::zeroRange(bytes, structure.byteLength(), C, D);
    }
};

// A byte per physical drive: the legacy part (at most B bytes at A) or the
// extended part behind the offset field.
template <class P, std::size_t A, std::size_t B, std::size_t E, std::size_t F>
class PhysicalDriveByteArrayTemplate2 : public drivemap_detail::ArrayViewBase<P> {
public:
    PhysicalDriveByteArrayTemplate2(const P& structure, BMICDevice& controller) {
        const std::uint64_t maximum = drivemap_detail::maxPhysical(controller);
        if (maximum > 128) this->Take(structure, E, maximum, F);
        else this->Take(structure, A, maximum < B ? maximum : B, 0);
    }
    std::uint64_t GetEntryCount() const override { return this->GetLength(); }
    void ClearInStructure(P& structure) const override {
        auto* bytes = drivemap_detail::bytesOf(structure);
        const auto length = structure.byteLength();
        if (this->IsExtended()) {
            drivemap_detail::zeroRange(bytes, length, A, B);
            return;
        }
        std::uint64_t extended = 0;
        if (drivemap_detail::readField(bytes, length, E, 2, extended) && extended != 0)
            drivemap_detail::zeroRange(bytes, length, extended, this->GetLength());
    }
};

// Per-logical-drive values: LegacyWidth bytes per drive in the legacy part (B
// bytes at A), ExtendedWidth bytes per drive in the extended part.
template <class P, std::size_t A, std::size_t B, std::size_t E, std::size_t F, unsigned LegacyWidth,
          unsigned ExtendedWidth>
class LogicalDriveArrayTemplate2 : public drivemap_detail::ArrayViewBase<P> {
public:
    LogicalDriveArrayTemplate2(const P& structure, BMICDevice& controller) {
        const std::uint64_t maximum = drivemap_detail::maxLogical(controller);
        if (maximum > 32) this->Take(structure, E, maximum * ExtendedWidth, F);
        else this->Take(structure, A, B, 0);
    }
    std::uint64_t GetEntryCount() const override {
        return this->GetLength() / (this->IsExtended() ? ExtendedWidth : LegacyWidth);
    }
    void ClearInStructure(P& structure) const override {
        if (this->IsExtended())
            drivemap_detail::zeroRange(drivemap_detail::bytesOf(structure), structure.byteLength(), A, B);
    }
};

template <class P, std::size_t A, std::size_t B, std::size_t E, std::size_t F>
using LogicalDriveByteArrayTemplate2 = LogicalDriveArrayTemplate2<P, A, B, E, F, 1, 1>;
template <class P, std::size_t A, std::size_t B, std::size_t E, std::size_t F>
using LogicalDriveByteWordArrayTemplate2 = LogicalDriveArrayTemplate2<P, A, B, E, F, 1, 2>;
template <class P, std::size_t A, std::size_t B, std::size_t E, std::size_t F>
using LogicalDriveWordArrayTemplate2 = LogicalDriveArrayTemplate2<P, A, B, E, F, 2, 2>;
template <class P, std::size_t A, std::size_t B, std::size_t E, std::size_t F>
using LogicalDriveDWordArrayTemplate2 = LogicalDriveArrayTemplate2<P, A, B, E, F, 4, 4>;
template <class P, std::size_t A, std::size_t B, std::size_t E, std::size_t F>
using LogicalDriveDWordQWordArrayTemplate2 = LogicalDriveArrayTemplate2<P, A, B, E, F, 4, 8>;

// The per-drive tables the structure decoders show (the bit-map views of the
// same structures are in schema/ControllerDriveMaps.h).
using SurfaceStatusCurrentBlockView =
    PhysicalDriveDWordDWordQWordArrayTemplate3<Common::copy_ptr<SURFACE_STATUS>, 102, 128, 718, 512, 1418, 4>;
using MaintenanceFlagsView = PhysicalDriveByteArrayTemplate2<Common::copy_ptr<MAINTENANCE_OPERATION>, 8, 256, 264, 2>;
using TransformationCapabilityStatusView =
    LogicalDriveByteArrayTemplate2<Common::copy_ptr<SENSE_EXPANSION_ABILITY>, 8, 32, 40, 2>;
using SurfaceAnalysisStatusView = LogicalDriveByteWordArrayTemplate2<Common::copy_ptr<SURFACE_STATUS>, 1230, 32, 1394, 4>;
using SurfaceAnalysisPassTimeView = LogicalDriveDWordArrayTemplate2<Common::copy_ptr<SURFACE_STATUS>, 270, 128, 1398, 4>;
using SurfaceAnalysisPassCountView = LogicalDriveDWordArrayTemplate2<Common::copy_ptr<SURFACE_STATUS>, 398, 128, 1402, 4>;
using ControllerResetsView = LogicalDriveWordArrayTemplate2<Common::copy_ptr<SURFACE_STATUS>, 526, 64, 1406, 4>;
using BlocksReassignedView = LogicalDriveDWordArrayTemplate2<Common::copy_ptr<SURFACE_STATUS>, 590, 128, 1410, 4>;
using InconsistentBlockView =
    LogicalDriveDWordQWordArrayTemplate2<Common::copy_ptr<SURFACE_STATUS>, 1262, 128, 1414, 4>;
