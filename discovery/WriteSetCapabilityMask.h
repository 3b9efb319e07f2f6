#pragma once
// The model-root operation that sets the process-wide capability switches of
// Interface::RizededAra::GlobalCapabilityMaskClass. Each argument names one
// switch and carries its enable or its disable text.

#include "core/DeviceOperation.h"
#include "core/ModRoot.h"

#include <cstdint>
#include <string>

namespace Operations {

class WriteSetCapabilityMask : public Schema::VisitorModRoot, public Core::DeviceOperation, public Core::CapabilityPublisher {
public:
    WriteSetCapabilityMask() : Core::DeviceOperation(7) {}
    ~WriteSetCapabilityMask() override = default;

    // Applies the arguments in order. An entry with another action or an
    // unknown name stops the walk with a failure; the entries before it stay
    // applied. A value that is neither text of its switch is ignored.
    Core::OperationReturn visit(Schema::ModRoot& root) override;
    using Core::DeviceOperation::visit;
    // Every switch with its two values, the default and the value in force.
    Core::CapabilityPtr BuildCapability(Core::DevicePtr device) override;
    std::string NameImpl() const override { return "OPERATION_WRITE_SET_CAPABILITY_MASK"; }
    std::int32_t CategoryImpl() const override { return CATEGORY_WRITE; }
    // Always available.
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;

    // The capability last built.
    Core::CapabilityPtr PublishedCapability() const { return m_capability; }

private:
    Core::CapabilityPtr m_capability;
};

} // namespace Operations
