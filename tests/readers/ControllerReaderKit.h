#pragma once
// Helpers for the controller reader's publisher tests: a controller device in
// a model root, either on its own (for hand-made reply buffers) or speaking to
// a simulated machine, identify data built field by field, and replies read
// from the machine the way the reader reads them.

#include "readers/ReadArrayControllerInfo.h"

#include "commands/BmicTraits.h"
#include "commands/ControllerCommand.h"
#include "core/ModRoot.h"
#include "schema/Schema.h"
#include "sim/Machine.h"
#include "transport/cache/CachedScans.h"
#include "transport/platform/Platform.h"
#include "transport/scan/AdapterIterator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace readertest {

using Info = Operations::ReadArrayControllerInfo;

template <class T> Common::copy_ptr<T> Buffer(const std::function<void(T&)>& fill = {}) {
    Common::copy_ptr<T> buffer;
    if (fill) fill(*buffer);
    return buffer;
}

// Identify data whose extended fields count up to the given length.
inline Info::Identify Identify(const std::function<void(IDENTIFY_CONTROLLER&)>& fill = {},
                               std::uint32_t fixedLength = 1024) {
    return Buffer<IDENTIFY_CONTROLLER>([&](IDENTIFY_CONTROLLER& id) {
        id.dwYetMoreControllerFlags = 1u << 20;
        id.dwFixedStructureLength = fixedLength;
        if (fill) fill(id);
    });
}

// A controller held by a model root, so that searches from it work.
struct ControllerInRoot {
    explicit ControllerInRoot(const std::string& descriptor = "ctl", std::uint16_t maxLogical = 64,
                              std::uint16_t maxPhysical = 128) {
        root = (new Schema::ModRoot())->SharedFromThis();
        device =
            Core::DevicePtr(new Schema::ArrayController(descriptor, false, maxLogical, maxPhysical, "SN:1"));
        root->OnDeviceAdded(device);
    }
    Schema::ArrayController& operator*() const { return static_cast<Schema::ArrayController&>(*device); }
    Schema::ArrayController* operator->() const { return &**this; }

    std::string text(const char* name) const { return device->GetValueAsString(name); }
    bool has(const char* name) const { return device->HasAttribute(name); }
    void set(const char* name, const std::string& value) const {
        device->SetAttribute(Core::AttributePair(name, Core::AttributeValue(value)));
    }

    Core::DevicePtr root, device;
};

// A simulated machine installed for the test's lifetime, with the first
// array controller it shows.
struct SimulatedController {
    explicit SimulatedController(const std::string& topology) {
        std::string error;
        machine = sim::Machine::fromText(topology, &error);
        EXPECT_TRUE(machine) << error;
        scope = std::make_unique<platform::ScopedPlatform>(machine->platform());
        resetAdapterCache();
        StorageAdapterIterator adapters;
        EXPECT_FALSE(adapters.m_ArrayControllers.empty());
        if (!adapters.m_ArrayControllers.empty())
            controller = std::make_unique<ControllerInRoot>(adapters.m_ArrayControllers.front());
    }
    ~SimulatedController() {
        controller.reset();
        resetAdapterCache();
    }

    // The reply of one sense, as the reader hands it on; all zero when the
    // sense fails.
    template <class Trait, class T> Common::copy_ptr<T> Sense() {
        SenseControllerCommand<Trait> command;
        Common::copy_ptr<T> buffer;
        if (command.Send(**controller))
            std::memcpy(static_cast<void*>(buffer.get()), command.GetBuffer(),
                        std::min<std::size_t>(sizeof(T), command.GetBufferSize()));
        return buffer;
    }
    Info::Identify Identify() { return Sense<IdentifyControllerTrait, IDENTIFY_CONTROLLER>(); }

    // The BMIC senses the machine saw, as "opcode/block" texts ("EE/1").
    std::vector<std::string> Senses() const {
        std::vector<std::string> seen;
        for (const auto& entry : machine->log()) {
            if (entry.cdb.size() < 10 || entry.cdb[0] != 0x26) continue;
            const std::uint32_t block = std::uint32_t(entry.cdb[2]) << 24 |
                                        std::uint32_t(entry.cdb[3]) << 16 | std::uint32_t(entry.cdb[4]) << 8 |
                                        entry.cdb[5];
            char text[32];
            std::snprintf(text, sizeof text, "%02X/%u", entry.cdb[6], block);
            seen.push_back(text);
        }
        return seen;
    }

    std::unique_ptr<sim::Machine> machine;
    std::unique_ptr<platform::ScopedPlatform> scope;
    std::unique_ptr<ControllerInRoot> controller;
};

// One controller with two drives; the line after it is the test's own.
inline std::string OneController(const std::string& controllerKeys, const std::string& extraLines = "") {
    return "machine name=t\n"
           "controller slot=1 board=1c5e:103c serial=PSIMT1 model=C310 max-logical=64 max-physical=128 " +
           controllerKeys +
           "\n"
           "drive port=1I box=1 bay=1-2 vendor=VELAR model=SIM600SAS serial=SIMT size=600GB interface=sas "
           "rpm=15000\n" +
           extraLines;
}

} // namespace readertest
