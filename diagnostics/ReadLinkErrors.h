#pragma once
// The SAS link error counters of every phy of an array controller: the phys
// counted from the port maps of the subsystem information, then one
// get-link-errors request per phy.

#include "core/AttributeComposite.h"
#include "core/DeviceOperation.h"
#include "schema/Visitors.h"

#include <cstdint>
#include <string>

class SCSIDevice;

namespace Operations {

class ReadLinkErrors : public Schema::VisitorArrayController,
                       public Core::DeviceOperation,
                       public Core::AttributeCompositePublisher,
                       public Core::CapabilityPublisher {
public:
    // The request names a phy in one byte: phys 0-255 can be asked.
    static constexpr unsigned kMaxPhys = 256;

    ReadLinkErrors() : Core::DeviceOperation(0) {}
    ~ReadLinkErrors() override = default;

    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    using Core::DeviceOperation::visit;
    std::string NameImpl() const override;
    std::int32_t CategoryImpl() const override { return CATEGORY_WRITE; }
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;

    // The phys of the 8 internal and 8 external port maps of a subsystem
    // information reply (size bytes), at most kMaxPhys.
    static unsigned CountPhys(const std::uint8_t* reply, std::uint64_t size);
    // One phy's request; its counters or a failure status land in the result.
    static void ReadPhyLinkErrors(SCSIDevice& controller, Core::OperationReturn& result, std::uint8_t phy);
};

} // namespace Operations
