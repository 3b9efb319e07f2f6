#pragma once
// The model-root operation that decides which controller models discovery
// reports: a mask type (only the listed models, or every model but them) and
// a list of controller-name constants. The setting is process-wide and read
// through IsControllerDiscoveryAllowed (transport/identification/AllowedControllers.h).

#include "core/DeviceOperation.h"
#include "core/ModRoot.h"

#include <cstdint>
#include <string>

namespace Operations {

class WriteAllowedControllerDiscovery : public Schema::VisitorModRoot,
                                        public Core::DeviceOperation,
                                        public Core::CapabilityPublisher {
public:
    WriteAllowedControllerDiscovery() : Core::DeviceOperation(7) {}
    ~WriteAllowedControllerDiscovery() override = default;

    // Replaces the whole setting; always a success. Only controller-name
    // entries with the ordinary argument action count.
    Core::OperationReturn visit(Schema::ModRoot& root) override;
    using Core::DeviceOperation::visit;
    Core::CapabilityPtr BuildCapability(Core::DevicePtr device) override;
    std::string NameImpl() const override { return "OPERATION_WRITE_ALLOWED_CONTROLLER_DISCOVERY"; }
    std::int32_t CategoryImpl() const override { return CATEGORY_WRITE; }
};

} // namespace Operations
