#pragma once
// The model-root operation that says whether controllers' SCSI hosts are
// rescanned after configuration changes (operation rescan) and while
// discovery reads the controllers (discovery rescan). Both switches are
// process-wide and start enabled; the operations that rescan read them
// through the two accessors.

#include "core/DeviceOperation.h"
#include "core/ModRoot.h"

#include <cstdint>
#include <string>

namespace Operations {

class WriteBusRescanType : public Schema::VisitorModRoot, public Core::DeviceOperation, public Core::CapabilityPublisher {
public:
    WriteBusRescanType() : Core::DeviceOperation(7) {}
    ~WriteBusRescanType() override = default;

    static bool IsOperationRescanEnabled();
    static bool IsDiscoveryRescanEnabled();

    // Sets both switches from ATTR_NAME_BUS_RESCAN_TYPE; a missing or unknown
    // value is reported as an argument status and changes nothing.
    Core::OperationReturn visit(Schema::ModRoot& root) override;
    using Core::DeviceOperation::visit;
    // The three values, the one the switches are in marked current.
    Core::CapabilityPtr BuildCapability(Core::DevicePtr device) override;
    std::string NameImpl() const override { return "OPERATION_WRITE_BUS_RESCAN_TYPE"; }
    std::int32_t CategoryImpl() const override { return CATEGORY_WRITE; }
};

} // namespace Operations
