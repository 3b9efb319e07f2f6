#pragma once
// A simulated machine installed for one test, with its first controller as a
// Schema::ArrayController below a model root: the drive discovery and the
// drive reader then talk to the machine through the production transports.

#include "core/ModRoot.h"
#include "schema/Schema.h"
#include "sim/Machine.h"
#include "transport/platform/Platform.h"
#include "transport/scan/AdapterEnumeration.h"
#include "transport/scan/DeviceDescriptor.h"

#include <gtest/gtest.h>

#include <list>
#include <map>
#include <memory>
#include <string>

namespace simtree {

// Takes the controller pass-through drivers as array controllers.
class ArrayControllers final : public Interface::SysMod::Discovery::StorageAdapterDiscoveryPredicate {
public:
    bool operator()(const DescriptorFields& fields,
                    Interface::SysMod::Discovery::EnStorageAdapterType& type) const override {
        type = fields[11] == "qzva" ? Interface::SysMod::Discovery::ADAPTER_ARRAY_CONTROLLER
                                    : Interface::SysMod::Discovery::ADAPTER_OTHER;
        return true;
    }
};

inline std::unique_ptr<sim::Machine> machineOf(const std::string& topology) {
    std::string error;
    auto machine = sim::Machine::fromText(topology, &error);
    EXPECT_TRUE(machine) << error;
    return machine;
}

class Tree {
public:
    explicit Tree(const std::string& topology) : machine(machineOf(topology)), m_scope(machine->platform()) {
        root = (new Schema::ModRoot())->SharedFromThis();
        std::list<std::string> arrays, csmi, nvme, other;
        enumerateAdapters(arrays, csmi, nvme, other, ArrayControllers());
        EXPECT_FALSE(arrays.empty());
        const auto& spec = machine->topology().controllers.front();
        controller = Core::DevicePtr(new Schema::ArrayController(
            arrays.empty() ? std::string() : arrays.front(), false, std::uint16_t(spec.maxLogical),
            std::uint16_t(spec.maxPhysical), "SIM1"));
        root->OnDeviceAdded(controller);
    }

    Schema::ArrayController& arrayController() { return static_cast<Schema::ArrayController&>(*controller); }

    void setOnController(const char* name, const char* value) {
        controller->SetAttribute(Core::AttributePair(name, Core::AttributeValue(value)));
    }

    // The physical drives directly below a device, by device number.
    static std::map<unsigned, Core::DevicePtr> drivesBelow(const Core::DevicePtr& parent) {
        std::map<unsigned, Core::DevicePtr> drives;
        for (auto it = parent->ChildrenBegin(); it != parent->ChildrenEnd(); ++it)
            if (auto* drive = dynamic_cast<Schema::PhysicalDrive*>(it->get()))
                if ((*it)->IsPresent()) drives[drive->GetDeviceNumber()] = *it;
        return drives;
    }

    std::unique_ptr<sim::Machine> machine;
    Core::DevicePtr root;
    Core::DevicePtr controller;

private:
    platform::ScopedPlatform m_scope;
};

} // namespace simtree
