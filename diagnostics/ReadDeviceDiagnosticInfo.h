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
                                 public Core::DeviceOperation,
                                 public Core::AttributeCompositePublisher {
public:
    // The first construction in the process registers the value proxies.
    ReadDeviceDiagnosticInfo();
    ~ReadDeviceDiagnosticInfo() override = default;

    // A root without structures that names the array.
    Core::OperationReturn visit(Schema::Array& array) override;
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
};

} // namespace Operations
