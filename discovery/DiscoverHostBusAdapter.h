#pragma once
// Discovery of the host bus adapters that are not array controllers (CSMI
// adapters, NVMe controllers and other storage adapters) below the model
// root. Everything comes from the adapters' descriptors; no command is sent.

#include "core/DeviceOperation.h"
#include "core/ModRoot.h"

#include <string>

namespace Operations {

class DiscoverHostBusAdapter : public Schema::VisitorModRoot, public Core::DeviceOperation {
public:
    DiscoverHostBusAdapter() : Core::DeviceOperation(7) {}
    ~DiscoverHostBusAdapter() override = default;

    // Always a success.
    Core::OperationReturn visit(Schema::ModRoot& root) override;
    using Core::DeviceOperation::visit;
    std::string NameImpl() const override { return "OPERATION_DISCOVER_HOST_BUS_ADAPTERS"; }
    std::int32_t CategoryImpl() const override { return CATEGORY_DISCOVER; }
};

} // namespace Operations

namespace HostBusAdapterDiscovery {

// Sets the adapter's attributes from its descriptor; true when the adapter
// has a PCI location (ten characters) and so belongs in the model.
bool IdentifyHostBusAdapter(Core::Device& adapter, const std::string& descriptor);
// The model word of the adapter's subsystem id, when the maker's table has it.
void SetHostBusAdapterName(Core::Device& adapter);
// The maker's display name for the adapter's subsystem id, else "Host Bus Adapter".
std::string GetHostBusAdapterDisplayName(const Core::Device& adapter);

} // namespace HostBusAdapterDiscovery
