#pragma once
// Port discovery: one child per connector of an array controller, internal
// ones first, each with its name, location, SAS address and connection
// number; on mixed-mode controllers its current and pending mode, and on
// controllers that manage cables the state of the cable plugged into it.

#include "commands/payload/PayloadLayouts.h"
#include "core/DeviceOperation.h"
#include "schema/Visitors.h"

#include <cstdint>
#include <string>

namespace Schema {
class ArrayController;
class Port;
} // namespace Schema

namespace Operations {

class DiscoverPorts : public Schema::VisitorArrayController, public Core::DeviceOperation {
public:
    DiscoverPorts() : Core::DeviceOperation(7) {}
    ~DiscoverPorts() override = default;

    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    using Core::DeviceOperation::visit;
    std::string NameImpl() const override { return "OPERATION_DISCOVER_PORTS"; }
    std::int32_t CategoryImpl() const override { return CATEGORY_DISCOVER; }
    // Available on every controller.
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;

    // The long connector name when the controller has them, else the short
    // one, else the ordinal (from 1) followed by I or E.
    static std::string PortDisplayName(bool longNames, const LONG_CONNECTOR_NAME& longName,
                                       const PHYSICAL_PORT_INFO& info, unsigned ordinal, bool internal);
    // SAS address, connection number and, with mixed mode, the port modes.
    static void PublishConnectionInfo(Schema::Port& port, const PHYSICAL_PORT_INFO& portInfo,
                                      const ADDITIONAL_PHYSICAL_PORT_INFO& connection, bool mixedMode,
                                      const CONTROLLER_PARAMETERS& parameters, std::uint8_t portNumber);
    // The managed cable of the record at the index, on controllers of the
    // families that report cables.
    static void PublishManagedCableInfo(Schema::ArrayController& controller, Schema::Port& port,
                                        const SUBSYSTEM_PARAMETERS& subsystem, unsigned index);
};

} // namespace Operations
