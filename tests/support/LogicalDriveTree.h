#pragma once
// A device tree over a simulated machine: the controller the adapter
// enumeration finds, its physical drives, and the arrays and logical drives
// of the topology, built by hand the way discovery would build them. The
// readers then send their commands through the production transports.

#include "sim/Machine.h"
#include "sim/Topology.h"
#include "transport/platform/Platform.h"
#include "transport/scan/AdapterEnumeration.h"

#include "core/ModRoot.h"
#include "readers/LogicalDriveNames.h"
#include "readers/ReadLogicalDriveInfo.h"
#include "schema/Schema.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace readertest {

namespace LD = Interface::RizededAra::LogicalDrive;
namespace AC = Interface::RizededAra::ArrayController;
namespace PD = Interface::RizededAra::PhysicalDrive;

class ArrayControllers final : public Interface::SysMod::Discovery::StorageAdapterDiscoveryPredicate {
public:
    bool operator()(const DescriptorFields& fields, Interface::SysMod::Discovery::EnStorageAdapterType& type) const override {
        type = fields[11] == "qzva" ? Interface::SysMod::Discovery::ADAPTER_ARRAY_CONTROLLER
                                    : Interface::SysMod::Discovery::ADAPTER_OTHER;
        return true;
    }
};

inline std::string text(const Core::DevicePtr& device, const char* name) { return device->GetValueAsString(name); }

struct Tree {
    std::unique_ptr<sim::Machine> machine;
    std::unique_ptr<platform::ScopedPlatform> scope;
    Core::DevicePtr root, controller;
    std::map<std::string, Core::DevicePtr> arrays;
    std::map<unsigned, Core::DevicePtr> drives;      // logical drives by number
    std::map<unsigned, Core::DevicePtr> physical;    // physical drives by device number
    Operations::ReadLogicalDriveInfo reader;

    // Logical drives listed in skip stay out of the tree.
    explicit Tree(const std::string& topology, std::initializer_list<unsigned> skip = {}) {
        std::string error;
        machine = sim::Machine::fromText(topology, &error);
        EXPECT_TRUE(machine) << error;
        if (!machine) return;
        scope = std::make_unique<platform::ScopedPlatform>(machine->platform());
        std::list<std::string> found, csmi, nvme, other;
        enumerateAdapters(found, csmi, nvme, other, ArrayControllers());
        EXPECT_EQ(found.size(), 1u);
        if (found.empty()) return;
        const sim::ControllerSpec& spec = machine->topology().controllers.front();
        root = (new Schema::ModRoot())->SharedFromThis();
        controller = add(root, new Schema::ArrayController(found.front(), false, std::uint16_t(spec.maxLogical),
                                                           std::uint16_t(spec.maxPhysical), spec.serial));
        for (const auto& d : spec.drives) {
            physical[d.index] = add(controller, new Schema::PhysicalDrive("", std::uint16_t(d.index), 0));
            physical[d.index]->SetAttribute(Core::AttributePair(PD::ATTR_NAME_STATUS, Core::AttributeValue(PD::ATTR_VALUE_STATUS_OK)));
        }
        std::uint16_t arrayNumber = 0;
        for (const auto& a : spec.arrays) {
            PhysicalDriveMap data, none;
            data.SetRepresentation(0, 16, false, 0);
            none.SetRepresentation(0, 16, false, 0);
            for (const auto& location : a.drives) data.SetDrive(std::uint16_t(spec.findDrive(location)->index));
            LogicalDriveMap logical;
            logical.SetRepresentation(0, 8, false, 0);
            for (const auto& ld : spec.logicalDrives)
                if (ld.array == a.name) logical.SetDrive(std::uint16_t(ld.number));
            arrays[a.name] = add(controller, new Schema::Array(arrayNumber++, logical, data, none, none, none, none, {}, 0, false));
        }
        for (const auto& ld : spec.logicalDrives) {
            if (std::find(skip.begin(), skip.end(), ld.number) != skip.end()) continue;
            drives[ld.number] = add(arrays[ld.array], new Schema::LogicalDrive(std::uint16_t(ld.number), ""));
        }
    }

    static Core::DevicePtr add(const Core::DevicePtr& parent, Core::Device* device) {
        Core::DevicePtr held(device);
        parent->OnDeviceAdded(held);
        return held;
    }

    void setController(const char* name, const std::string& value) {
        controller->SetAttribute(Core::AttributePair(name, Core::AttributeValue(value)));
    }

    Schema::LogicalDrive& ld(unsigned number) { return static_cast<Schema::LogicalDrive&>(*drives.at(number)); }

    // One pass of the reader: kind 1 top-down, 2 bottom-up.
    Core::OperationReturn read(unsigned number, int kind = 1) {
        reader.SetOperationContext(Core::OperationContextPtr(new Core::OperationContext(kind)));
        return reader.visit(ld(number));
    }
    // Both passes over every logical drive, as re-enumeration runs them.
    void readAll() {
        for (auto& [number, drive] : drives) read(number, 1);
        for (auto& [number, drive] : drives) read(number, 2);
    }

    // BMIC opcodes sent since the log was last cleared, in order.
    std::vector<int> opcodes() const {
        std::vector<int> sent;
        for (const auto& entry : machine->log())
            if (entry.cdb.size() >= 10 && (entry.cdb[0] == 0x26 || entry.cdb[0] == 0x27)) sent.push_back(entry.cdb[6]);
        return sent;
    }
};

} // namespace readertest
