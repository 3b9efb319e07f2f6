#pragma once
// One array controller of a simulated machine, placed under a model root the
// way controller discovery leaves it (name and firmware version set), and the
// controller commands the machine saw, as short labels.

#include "core/Device.h"
#include "schema/Schema.h"
#include "schema/Controllers.h"
#include "sim/Machine.h"
#include "transport/scan/AdapterIterator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace readertest {

inline const char* kGlenmoorName = "ATTR_VALUE_CONTROLLER_NAME_VELAR_C310";

// The demo machine with extra keys appended to its controller line.
inline std::string demoWith(const std::string& controllerKeys) {
    std::string text = sim::defaultMachineText();
    if (controllerKeys.empty()) return text;
    const auto line = text.find("\ncontroller ");
    const auto end = text.find('\n', line + 1);
    text.insert(end, " " + controllerKeys);
    return text;
}

class Rig {
public:
    explicit Rig(const std::string& topology, const std::string& name = kGlenmoorName,
                 const std::string& firmware = "1.04")
        : m_machine(makeMachine(topology)), m_scope(m_machine->platform()) {
        StorageAdapterIterator adapters;
        if (adapters.m_ArrayControllers.empty()) {
            ADD_FAILURE() << "the machine shows no array controller";
            return;
        }
        const std::string descriptor = adapters.m_ArrayControllers.front();
        const auto& spec = m_machine->topology().controllers.front();
        root = (new Schema::ModRoot())->SharedFromThis();
        Core::DevicePtr made(new Schema::ArrayController(descriptor, false, std::uint16_t(spec.maxLogical),
                                                         std::uint16_t(spec.maxPhysical), "rig:" + spec.serial));
        root->OnDeviceAdded(made);
        controller = made;
        set("ATTR_NAME_CONTROLLER_NAME", name);
        set("ATTR_NAME_FIRMWARE_VERSION", firmware);
        m_machine->clearLog();
    }

    sim::Machine& machine() { return *m_machine; }
    Schema::ArrayController& ctl() { return dynamic_cast<Schema::ArrayController&>(*controller); }

    void set(const char* name, const std::string& value) {
        controller->SetAttribute(Core::AttributePair(name, Core::AttributeValue(value)));
    }
    std::string get(const char* name) const { return controller->GetValueAsString(name); }
    bool has(const char* name) const { return controller->HasAttribute(name); }

    // Runs an operation on the controller as a pass of the given kind does.
    Core::OperationReturn visit(Core::DeviceOperation& operation, int kind) {
        operation.SetOperationContext(Core::OperationContextPtr(new Core::OperationContext(kind)));
        Core::OperationReturn result = operation.visit(*controller);
        operation.SetOperationContext(Core::DefaultOperationContext());
        return result;
    }

    // BMIC commands sent to the controller, oldest first: the opcode in two
    // hex digits, with ":N" for a logical drive command and ".S" for a
    // request code selected in the block field. A length probe and the
    // transfer that follows it count once.
    std::vector<std::string> commands() const {
        std::vector<std::string> out;
        for (const auto& entry : m_machine->log()) {
            if (entry.cdb.size() < 10 || (entry.cdb[0] != 0x26 && entry.cdb[0] != 0x27)) continue;
            const unsigned opcode = entry.cdb[6];
            char text[32];
            std::snprintf(text, sizeof text, "%02X", opcode);
            std::string label = text;
            const unsigned block = unsigned(entry.cdb[2]) << 24 | unsigned(entry.cdb[3]) << 16 |
                                   unsigned(entry.cdb[4]) << 8 | entry.cdb[5];
            if (opcode == 0x50) label += ":" + std::to_string(unsigned(entry.cdb[1]) | unsigned(entry.cdb[9]) << 8);
            else if (block != 0) {
                std::snprintf(text, sizeof text, ".%X", block);
                label += text;
            }
            if (out.empty() || out.back() != label) out.push_back(label);
        }
        return out;
    }

    Core::DevicePtr root, controller;

private:
    static std::unique_ptr<sim::Machine> makeMachine(const std::string& topology) {
        std::string error;
        auto machine = sim::Machine::fromText(topology, &error);
        if (!machine) ADD_FAILURE() << error;
        return machine;
    }

    std::unique_ptr<sim::Machine> m_machine;
    platform::ScopedPlatform m_scope;
};

// Whether every label of `wanted` appears in `seen` in that order (other
// commands, such as those of the publishers, may lie between them).
inline bool inOrder(const std::vector<std::string>& seen, const std::vector<std::string>& wanted) {
    auto at = seen.begin();
    for (const auto& label : wanted) {
        at = std::find(at, seen.end(), label);
        if (at == seen.end()) return false;
        ++at;
    }
    return true;
}

inline bool contains(const std::vector<std::string>& seen, const std::string& label) {
    return std::find(seen.begin(), seen.end(), label) != seen.end();
}

inline std::string joined(const std::vector<std::string>& labels) {
    std::string text;
    for (const auto& label : labels) text += (text.empty() ? "" : " ") + label;
    return text;
}

} // namespace readertest
