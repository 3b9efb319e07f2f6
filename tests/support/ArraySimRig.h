#pragma once
// One simulated array controller in a model of its own, for the array
// discovery and reader tests: the controller carries what its information
// reader publishes after a successful read, and the command log tells what
// was sent.

#include "core/DeviceOperation.h"
#include "core/ModRoot.h"
#include "discovery/DiscoverArray.h"
#include "schema/Schema.h"
#include "sim/Machine.h"
#include "transport/platform/Platform.h"
#include "transport/scan/AdapterEnumeration.h"

#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace arraytest {

namespace AC = Interface::RizededAra::ArrayController;
namespace AR = Interface::RizededAra::Array;
namespace LD = Interface::RizededAra::LogicalDrive;
namespace PD = Interface::RizededAra::PhysicalDrive;

inline void set(const Core::DevicePtr& device, const char* name, const std::string& value) {
    device->SetAttribute(Core::AttributePair(name, Core::AttributeValue(value)));
}

// Drive numbers set in a map, in ascending order.
inline std::vector<unsigned> drivesOf(const DriveMap& map) {
    std::vector<unsigned> drives;
    for (std::uint64_t n = 0; n < map.GetEntryCount(); ++n)
        if (map.HasDrive(static_cast<std::uint16_t>(n))) drives.push_back(unsigned(n));
    return drives;
}

class ControllerPredicate final : public Interface::SysMod::Discovery::StorageAdapterDiscoveryPredicate {
public:
    bool operator()(const DescriptorFields& fields,
                    Interface::SysMod::Discovery::EnStorageAdapterType& type) const override {
        using namespace Interface::SysMod::Discovery;
        type = fields[11] == "qzva" ? ADAPTER_ARRAY_CONTROLLER : ADAPTER_OTHER;
        return true;
    }
};

struct Rig {
    std::unique_ptr<sim::Machine> machine;
    std::optional<platform::ScopedPlatform> scope;
    Core::DevicePtr root, controller;

    explicit Rig(const std::string& topology) {
        std::string error;
        machine = sim::Machine::fromText(topology, &error);
        if (!machine) {
            ADD_FAILURE() << error;
            return;
        }
        scope.emplace(machine->platform());
        std::list<std::string> arrays, csmi, nvme, other;
        enumerateAdapters(arrays, csmi, nvme, other, ControllerPredicate());
        if (arrays.empty()) {
            ADD_FAILURE() << "no controller found";
            return;
        }
        const sim::ControllerSpec& spec = machine->topology().controllers.front();
        root = (new Schema::ModRoot())->SharedFromThis();
        controller = Core::DevicePtr(new Schema::ArrayController(arrays.front(), false, std::uint16_t(spec.maxLogical),
                                                                 std::uint16_t(spec.maxPhysical), "SIM"));
        root->OnDeviceAdded(controller);
        // What a successful read of the controller leaves behind.
        set(controller, AC::ATTR_NAME_STATUS, AC::ATTR_VALUE_STATUS_OK);
        set(controller, AC::ATTR_NAME_RAPID_PARITY_INITIALIZATION_SUPPORTED,
            spec.rapidParityInit ? AC::ATTR_VALUE_RAPID_PARITY_INITIALIZATION_SUPPORTED_TRUE
                                 : AC::ATTR_VALUE_RAPID_PARITY_INITIALIZATION_SUPPORTED_FALSE);
        set(controller, AC::ATTR_NAME_IO_BYPASS_SUPPORTED, AC::ATTR_VALUE_IO_BYPASS_SUPPORTED_FALSE);
        set(controller, AC::ATTR_NAME_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED,
            AC::ATTR_VALUE_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED_TRUE);
        machine->clearLog();
    }

    Schema::ArrayController& ctl() { return dynamic_cast<Schema::ArrayController&>(*controller); }

    Core::OperationReturn discover() {
        Operations::DiscoverArray discovery;
        return discovery.visit(ctl());
    }

    // The controller's present arrays in child order.
    std::vector<Schema::Array*> arrays() {
        std::vector<Schema::Array*> found;
        for (auto it = controller->ChildrenBegin(); it != controller->ChildrenEnd(); ++it)
            if (auto* array = dynamic_cast<Schema::Array*>(it->get()); array && array->IsPresent()) found.push_back(array);
        return found;
    }

    Core::DevicePtr addDrive(std::uint16_t number, int kind = 0, const Core::DevicePtr& parent = Core::DevicePtr()) {
        Core::DevicePtr drive(new Schema::PhysicalDrive("", number, kind));
        (parent ? parent : controller)->OnDeviceAdded(drive);
        return drive;
    }

    // BMIC opcodes of the commands that sent data to the controller.
    std::vector<unsigned> writes() const {
        std::vector<unsigned> opcodes;
        for (const auto& entry : machine->log())
            if (entry.cdb.size() > 6 && entry.cdb[0] == 0x27) opcodes.push_back(entry.cdb[6]);
        return opcodes;
    }

    // Drive fields (logical drive numbers, or physical ones) of the BMIC
    // reads of one opcode, in order.
    std::vector<unsigned> reads(unsigned opcode, bool physical = false) const {
        std::vector<unsigned> targets;
        for (const auto& entry : machine->log())
            if (entry.cdb.size() > 9 && entry.cdb[0] == 0x26 && entry.cdb[6] == opcode)
                targets.push_back(unsigned(physical ? entry.cdb[2] : entry.cdb[1]) | unsigned(entry.cdb[9]) << 8);
        return targets;
    }
};

} // namespace arraytest
