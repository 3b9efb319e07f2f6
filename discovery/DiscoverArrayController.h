#pragma once
// Discovery of the machine's array controllers below the model root. The
// adapters come from the operating system's adapter list, are put into
// location order, named from their board ids and filtered by the allowed
// controller setting; each becomes an array controller, or a failed array
// controller when the adapter does not report "OK". The model root keeps a
// controller it already knows under the same id.

#include "core/DeviceOperation.h"
#include "core/ModRoot.h"

#include <string>
#include <vector>

namespace Operations {

class DiscoverArrayController : public Core::DeviceOperation, public Schema::VisitorModRoot {
public:
    DiscoverArrayController() : Core::DeviceOperation(7) {}
    ~DiscoverArrayController() override = default;

    // Always a success: nothing that happens to one adapter changes it.
    Core::OperationReturn visit(Schema::ModRoot& root) override;
    using Core::DeviceOperation::visit;
    std::string NameImpl() const override { return "OPERATION_DISCOVER_ARRAY_CONTROLLERS"; }
    std::int32_t CategoryImpl() const override { return CATEGORY_DISCOVER; }
};

} // namespace Operations

// Whether the first descriptor's location text (field 5) sorts before the
// second's, byte by byte, a prefix before its longer texts.
bool slotSortPredicate(std::string first, std::string second);

namespace ArrayControllerDiscovery {

// The order in which discovery handles the adapters: neighbour exchange
// passes that swap every pair the predicate does not keep, so equal
// locations change places whenever they meet.
void SortByLocation(std::vector<std::string>& descriptors);

// The controller id of a descriptor: CRC-32 over the zero-padded key of
// serial number, location, PCI address and controller key, in decimal.
std::string ControllerId(const std::string& descriptor);

// The controller an adapter descriptor stands for, with its attributes set;
// null when the board is unknown or the allowed-controller setting refuses
// the model. Sends identify-controller to a working controller.
Core::DevicePtr BuildController(const std::string& descriptor);

} // namespace ArrayControllerDiscovery
