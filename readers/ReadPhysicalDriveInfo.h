#pragma once
// The physical drive information reader: one identify-physical-drive command
// per drive, decoded into the drive's identity, size, interface, status,
// location, paths, encryption, sanitize abilities, SSD wear and temperatures,
// plus the drive's monitoring-and-performance counters. Command failures
// show only in the drive's own status; the visit always succeeds.

#include "commands/payload/PayloadLayouts.h"
#include "common/Pointers.h"
#include "core/DeviceOperation.h"
#include "schema/Visitors.h"

#include <cstdint>
#include <string>

namespace Schema {
class PhysicalDrive;
}

namespace Operations {

class DriveSanitize;

class ReadPhysicalDriveInfo : public Schema::VisitorPhysicalDrive, public Core::DeviceOperation {
public:
    using Identify = Common::copy_ptr<PHYSICAL_DRIVE_STATUS>;

    ReadPhysicalDriveInfo() : Core::DeviceOperation(7) {}
    ~ReadPhysicalDriveInfo() override = default;

    Core::OperationReturn visit(Schema::PhysicalDrive& drive) override;
    using Core::DeviceOperation::visit;
    std::string NameImpl() const override { return "OPERATION_READ_PHYSICAL_DRIVE_INFO"; }
    std::int32_t CategoryImpl() const override { return CATEGORY_READ; }

    // The drive's size in blocks: the 64-bit count when the controller
    // handles drives over 2 TiB and the 32-bit count is saturated.
    static std::uint64_t TotalBlocks(const PHYSICAL_DRIVE_STATUS& reply, bool bigDrivesSupported);

    // The status an identify reply gives, first rule that matches. A null
    // status leaves the decision to an erase: the controller's erase state
    // when controllerErase is set, else the running sanitize already shown.
    struct StatusDecision {
        const char* status = nullptr;
        bool controllerErase = false;
        bool notSupported = false; // the modular-array support code explains why
    };
    static StatusDecision DecideStatus(const PHYSICAL_DRIVE_STATUS& reply, std::uint64_t totalBlocks,
                                       bool transientDataDrive, bool eraseRunning);

    // The groups of the visit, in its order.
    static std::string PublishInterfaceAndWear(Schema::PhysicalDrive& drive, const Identify& identify,
                                               const Core::DevicePtr& arrayController);
    static void PublishEncryptionAndHostMode(Schema::PhysicalDrive& drive, const Identify& identify,
                                             const Core::DevicePtr& arrayController);
    static void PublishSanitizeAbilities(Schema::PhysicalDrive& drive, const Identify& identify,
                                         const DriveSanitize& sanitize);
    static void PublishLocationAndPaths(Schema::PhysicalDrive& drive, const Identify& identify,
                                        const Core::DevicePtr& owningController);
    static void ReadMNPStatistics(Schema::PhysicalDrive& drive, Identify identify);
    static void PublishStatus(Schema::PhysicalDrive& drive, const Identify& identify,
                              const Core::DevicePtr& arrayController, bool bigDrivesSupported,
                              DriveSanitize& sanitize);
    static void PublishIdentityAndHealth(Schema::PhysicalDrive& drive, const Identify& identify,
                                         const Core::DevicePtr& owningController,
                                         const Core::DevicePtr& arrayController, bool bigDrivesSupported);
    static void PublishBootTarget(Schema::PhysicalDrive& drive, const Core::DevicePtr& arrayController);
};

} // namespace Operations
