#pragma once
// Storage enclosure discovery: below an array controller, the boxes that the
// controller reports bus index by bus index in its bus parameters; below a
// host bus adapter reached through CSMI, one box per expander behind which an
// enclosure processor answers. Each box becomes a Schema::StorageEnclosure
// that keeps its identity across re-enumerations.

#include "common/Containers.h"
#include "common/Pointers.h"
#include "core/DeviceOperation.h"
#include "core/Filter.h"
#include "schema/Visitors.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class BMICDevice;

namespace Core::SysMod {
class PhysicalDeviceTable;
}

namespace Schema {
class ArrayController;
class HostBusAdapter;
class StorageEnclosure;
} // namespace Schema

namespace Operations {

// Enclosure discovery runs on array controllers that the shared status check
// accepts and on adapters driven through CSMI, nowhere else.
class DiscoverStorageEnclosureFilter : public Core::Filter {
public:
    Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override;
};

// Fan, power supply, temperature and location of one box as one bus answer
// reports them, with the overall status they give. Empty texts mean "not
// sensed".
struct EnclosureHealth {
    std::string location;
    std::string fan;
    std::string powerSupply;
    std::string temperature;
    std::string status;
};

class DiscoverStorageEnclosure : public Schema::VisitorArrayController,
                                 public Schema::VisitorHostBusAdapter,
                                 public Core::DeviceOperation {
public:
    DiscoverStorageEnclosure() : Core::DeviceOperation(7) {}
    ~DiscoverStorageEnclosure() override = default;

    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    Core::OperationReturn visit(Schema::HostBusAdapter& adapter) override;
    using Core::DeviceOperation::visit;
    std::string NameImpl() const override { return "OPERATION_DISCOVER_STORAGE_ENCLOSURES"; }
    std::int32_t CategoryImpl() const override { return CATEGORY_DISCOVER; }
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;

    // Bus parameters of one answer, as the controller delivered them.
    using BusData = std::vector<std::uint8_t>;

    // Asks one bus index; true when a box answered there (a new enclosure
    // or a further path of one found earlier in this visit).
    bool DiscoverEnclosureOnBus(Schema::ArrayController& controller, BMICDevice& transport,
                                std::uint8_t busIndex, std::uint8_t secondIndex,
                                Common::list<std::string>& seen, Core::DeviceList& known,
                                const Core::DevicePtr& self, const std::vector<std::uint8_t>& identify);

    static EnclosureHealth ComputeHealth(const BusData& bus);
    // A later answer for a box of this visit: takes over what the box
    // already shows and stores the rest and the overall status.
    static void MergeHealth(Core::Device& enclosure, EnclosureHealth health);
    // The first answer's health, multi-domain status and path list.
    static void PublishHealth(Core::Device& enclosure, const EnclosureHealth& health);
    static void PublishMultiDomainStatus(Core::Device& enclosure, const BusData& bus);
    static void PublishRedundantPaths(Core::Device& enclosure, const BusData& bus);
    static void PublishBackplaneInfo(Core::Device& enclosure, const BusData& bus);
    static void PublishMarketingName(const Core::DevicePtr& enclosure);

    // Walks the expanders below one behind an adapter; level is the
    // expander's distance from the adapter's port.
    void
    DiscoverEnclosuresBehindExpander(Core::Device& adapter, const std::string& expanderKey,
                                     Common::map<std::string, Common::list<std::string>>& attachedDevices,
                                     Common::map<std::string, Common::list<std::string>>& expanderChildren,
                                     unsigned level);
};

// The process-wide table of enclosure display names, filled on first use.
Common::map<std::string, std::string>& EnclosureMarketingNames();

} // namespace Operations
