#pragma once
// A controller's performance monitoring: starting and stopping it, and one
// sample of its counters, returned as a controller node with a node per
// known logical and physical drive.

#include "core/AttributeComposite.h"
#include "core/DeviceOperation.h"
#include "schema/Visitors.h"

#include <cstdint>
#include <string>

namespace Operations {

class WriteSetPMSState : public Schema::VisitorArrayController,
                         public Core::DeviceOperation,
                         public Core::CapabilityPublisher {
public:
    WriteSetPMSState() : Core::DeviceOperation(7) {}
    ~WriteSetPMSState() override = default;

    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    using Core::DeviceOperation::visit;
    Core::CapabilityPtr BuildCapability(Core::DevicePtr device) override;
    std::string NameImpl() const override;
    std::int32_t CategoryImpl() const override { return CATEGORY_WRITE; }
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

class ReadPMSData : public Schema::VisitorArrayController,
                    public Core::DeviceOperation,
                    public Core::AttributeCompositePublisher,
                    public Core::CapabilityPublisher {
public:
    ReadPMSData() : Core::DeviceOperation(0) {}
    ~ReadPMSData() override = default;

    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    using Core::DeviceOperation::visit;
    Core::CapabilityPtr BuildCapability(Core::DevicePtr device) override;
    std::string NameImpl() const override;
    std::int32_t CategoryImpl() const override { return CATEGORY_WRITE; }
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

} // namespace Operations
