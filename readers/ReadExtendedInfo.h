#pragma once
// The wear and health logs of solid-state drives: supported log pages,
// power-on hours, the used share of the endurance, a wear-out trip, the days
// left until wear-out with its two early warnings, and for NVMe drives the
// critical-warning flags and temperature. Re-enumeration runs it on drives
// outside the array controllers; a failing log only leaves its attributes out.

#include "core/DeviceOperation.h"
#include "readers/ReaderFrame.h"
#include "schema/Visitors.h"

class ATADevice;
class NVMEDevice;
class SCSIDevice;

namespace Operations {

class ReadExtendedInfo : public Schema::VisitorPhysicalDrive,
                         public Schema::VisitorNonVelarArrayPhysicalDrive,
                         public Core::DeviceOperation {
public:
    ReadExtendedInfo() : Core::DeviceOperation(ReaderFrame::kTopDownOnly) {}
    ~ReadExtendedInfo() override = default;

    Core::OperationReturn visit(Schema::PhysicalDrive& drive) override;
    Core::OperationReturn visit(Schema::NonVelarArrayPhysicalDrive& drive) override;
    using Core::DeviceOperation::visit;
    DRX_READER_NAME_AND_CATEGORY("OPERATION_READ_EXTENDED_INFO", CATEGORY_READ)
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;

    // Days until wear-out and the two warnings, from the used share of the
    // endurance (percent) and the power-on hours.
    static void PublishWearEstimate(Core::Device& drive, double utilization, double hours);
    static void ReadSasLogs(Core::Device& drive, SCSIDevice& scsi);
    static void ReadSataLogs(Core::Device& drive, ATADevice& ata);
    static void ReadNvmeHealth(Core::Device& drive, NVMEDevice& nvme, SCSIDevice& scsi);
};

} // namespace Operations
