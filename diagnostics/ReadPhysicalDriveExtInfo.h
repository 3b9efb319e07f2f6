#pragma once
// The workload figures of one physical drive (power-on hours, SSD
// utilization, rated terabytes written per year, LBAs read and written), read
// from the drive itself and stored on it. Always a success.

#include "core/Device.h"
#include "core/DeviceOperation.h"
#include "schema/Visitors.h"

#include <cstdint>
#include <string>

class ATADevice;
class SCSIDevice;

namespace Operations {

class ReadPhysicalDriveExtInfo : public Schema::VisitorPhysicalDrive,
                                 public Schema::VisitorNonVelarArrayPhysicalDrive,
                                 public Core::DeviceOperation {
public:
    ReadPhysicalDriveExtInfo() : Core::DeviceOperation(7) {}
    ~ReadPhysicalDriveExtInfo() override = default;

    Core::OperationReturn visit(Schema::PhysicalDrive& drive) override;
    Core::OperationReturn visit(Schema::NonVelarArrayPhysicalDrive& drive) override;
    using Core::DeviceOperation::visit;
    std::string NameImpl() const override;
    std::int32_t CategoryImpl() const override { return CATEGORY_WRITE; }
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;

    static void ReadWLLFromSCSI(Core::AttributeSource& drive, SCSIDevice& transport);
    static void ReadWLLFromATA(Core::AttributeSource& drive, ATADevice& transport);
    // The rated endurance of a few models whose page does not state it; 0 otherwise.
    static std::uint32_t RatedTBPerYearFromModel(const Core::AttributeSource& drive);
};

} // namespace Operations
