#pragma once
// The diagnostic reader: for one device, the controller structures, drive
// logs and attributes that matter for a diagnosis, returned as a tree under
// "ATTR_NAME_DIAGNOSTIC_DATA". Every visit succeeds; a read that fails shows
// as the status entries that stand in place of its structure. Each device
// class gains its visit together with the decoders it needs.

#include "core/AttributeComposite.h"
#include "core/DeviceOperation.h"
#include "schema/Visitors.h"

#include "diagnostics/DiagnosticTree.h"

#include <cstdint>
#include <string>

class BMICDevice;
class SCSIDevice;

namespace Schema {
class Array;
}

namespace Operations {

class ReadDeviceDiagnosticInfo : public Schema::VisitorArray,
                                 public Schema::VisitorHostBusAdapter,
                                 public Schema::VisitorNonVelarArrayPhysicalDrive,
                                 public Core::DeviceOperation,
                                 public Core::AttributeCompositePublisher {
public:
    // The first construction in the process registers the value proxies.
    ReadDeviceDiagnosticInfo();
    ~ReadDeviceDiagnosticInfo() override = default;

    // A root without structures that names the array.
    Core::OperationReturn visit(Schema::Array& array) override;
    // Assembled from the adapter's attributes; no command is sent.
    Core::OperationReturn visit(Schema::HostBusAdapter& adapter) override;
    // A drive outside the array controllers: its attributes, and the wear
    // gauge of a solid-state drive.
    Core::OperationReturn visit(Schema::NonVelarArrayPhysicalDrive& drive) override;
    using Core::DeviceOperation::visit;

    std::string NameImpl() const override;
    std::int32_t CategoryImpl() const override { return CATEGORY_READ; }

    // The result with its root: type and association of the device.
    static Core::OperationReturn StartResult(const Core::AttributeSource& device, const char* type,
                                             Core::AttributeCompositePtr& root);

    // The structure's members, field by field from the payload dictionary,
    // below node; node gains the structure's size. size is the number of bytes
    // readable at bytes: members beyond it are left out.
    void DescribeStructure(const char* structureName, const unsigned char* bytes, std::uint64_t size,
                           Core::AttributeCompositePtr& node) const;
    // The first direct child named so; a detached node when there is none.
    Core::AttributeCompositePtr FindMember(Core::AttributeCompositePtr& node, const std::string& name) const;

    // Framework decoders: each adds one structure below parent.
    void DecodeGetPowerMode(BMICDevice& controller, Core::AttributeCompositePtr& parent) const;
    void DecodeSubcomponentVersions(SCSIDevice& sep, Core::AttributeCompositePtr& parent) const;
    void DecodeVelarSsdWearGauge(const Core::AttributeSource& drive, Core::AttributeCompositePtr& parent) const;
    void DecodeTotalBoardPower(const Core::AttributeSource& controller, Core::AttributeCompositePtr& parent) const;

    // Controller structure decoders: each sends one command through device
    // and adds one structure below parent, or the status entries of the
    // failed command.
    void DecodeMnpStatus(BMICDevice& device, Core::AttributeCompositePtr& parent) const;
    void DecodeSensorInfo(BMICDevice& device, Core::AttributeCompositePtr& parent) const;
    // Reads the controller's attributes (rapid rebuild) and its identify data
    // (configured logical drive count) first. The password field is shown blank.
    void DecodeControllerParameters(const Core::AttributeSource& controller, BMICDevice& device,
                                    Core::AttributeCompositePtr& parent) const;
    // The identify data the controller keeps for the device with driveNumber.
    void DecodePhysicalDriveStatus(BMICDevice& device, Core::AttributeCompositePtr& parent,
                                   const std::uint16_t& driveNumber) const;
    // The maintenance activities of each physical device; the extended list
    // of a controller with more than 128 devices is cut at the end of the reply.
    void DecodeMaintenanceOperation(BMICDevice& device, Core::AttributeCompositePtr& parent) const;
    // The controller's subsystem parameters, with the two host bus adapter
    // revision texts stated as attributes.
    void DecodeSubsystemParameters(BMICDevice& device, Core::AttributeCompositePtr& parent) const;
    // The firmware versions of an enclosure's subcomponents, read from its SEP
    // in one buffer.
    void DecodeSubcomponentVersions2(SCSIDevice& sep, Core::AttributeCompositePtr& parent) const;
    // Standard SCSI data of a device, read through its SCSI transport: the
    // unit serial number and device identification pages and the mode pages.
    void DecodeVpdPage80(SCSIDevice& device, Core::AttributeCompositePtr& parent) const;
    void DecodeVpdPage83(SCSIDevice& device, Core::AttributeCompositePtr& parent) const;
    void DecodeModeSense10(SCSIDevice& device, Core::AttributeCompositePtr& parent) const;
    // The surface analysis state, tied to the logical and physical drives
    // below the controller that owns controller (may be empty: no drives).
    // Arrays beyond the fixed layout are cut at the end of the reply.
    void DecodeSurfaceStatus(const Core::DevicePtr& controller, BMICDevice& device,
                             Core::AttributeCompositePtr& parent) const;

    // A physical drive's statistics set (0 since the factory, 1 since the
    // last reset) and its serial-SCSI error log, read through the controller.
    // A read the controller answers from its cached values is described all
    // the same and tagged as cached.
    void ReadMnpStatistics(BMICDevice& drive, std::uint16_t deviceNumber, std::uint8_t selector,
                           Core::AttributeCompositePtr& parent) const;
    void ReadSerialScsiErrorLog(BMICDevice& drive, std::uint16_t deviceNumber,
                                Core::AttributeCompositePtr& parent) const;
};

} // namespace Operations
