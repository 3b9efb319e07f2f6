#pragma once
// The controller firmware's debug log, read on request: its length first,
// then the bytes in pieces, returned as the size and the whole log in the
// result. A log is published whole or not at all.

#include "core/DeviceOperation.h"
#include "schema/Visitors.h"

#include <cstdint>
#include <string>

namespace Operations {

class ReadDebugLog : public Schema::VisitorArrayController,
                     public Core::DeviceOperation,
                     public Core::CapabilityPublisher {
public:
    // The longest log a controller may report; a longer one fails the read.
    static constexpr std::uint32_t kMaxLogLength = 64u << 20;

    ReadDebugLog() : Core::DeviceOperation(0) {}
    ~ReadDebugLog() override = default;

    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    using Core::DeviceOperation::visit;
    Core::CapabilityPtr BuildCapability(Core::DevicePtr device) override;
    std::string NameImpl() const override;
    std::int32_t CategoryImpl() const override { return CATEGORY_WRITE; }
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

} // namespace Operations
