#pragma once
// A controller of the simulated machine for the publishers' tests: the
// machine built from a topology text and installed, the array controller
// object reaching it through the production transport, its identify data as
// the controller answers it, and ways to plant a reply the controller gives
// to a sense and to read back the commands sent.

#include "commands/BmicTraits.h"
#include "commands/ControllerCommand.h"
#include "commands/payload/PayloadLayouts.h"
#include "readers/ReadArrayControllerInfo.h"
#include "schema/Controllers.h"
#include "sim/Machine.h"
#include "transport/platform/Platform.h"
#include "transport/scan/AdapterEnumeration.h"

#include <gtest/gtest.h>

#include <cstring>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace publishertest {

using namespace Interface::SysMod::Discovery;

class ArrayControllers final : public StorageAdapterDiscoveryPredicate {
public:
    bool operator()(const DescriptorFields& fields, EnStorageAdapterType& type) const override {
        type = fields[11] == "qzva" ? ADAPTER_ARRAY_CONTROLLER : ADAPTER_OTHER;
        return true;
    }
};

class SimController {
public:
    explicit SimController(const std::string& topology)
        : machine(build(topology)), scope(machine->platform()) {
        std::list<std::string> arrays, csmi, nvme, other;
        enumerateAdapters(arrays, csmi, nvme, other, ArrayControllers());
        if (arrays.size() != 1) {
            ADD_FAILURE() << "expected one controller";
            return;
        }
        device = Core::DevicePtr(new Schema::ArrayController(arrays.front(), false, 64, 128, "T"));
        controller = static_cast<Schema::ArrayController*>(device.get());
        SenseControllerCommand<IdentifyControllerTrait> sense;
        if (!sense.Send(*controller)) ADD_FAILURE() << "identify failed";
        std::memcpy(identify.get(), sense.GetBuffer(), sizeof(IDENTIFY_CONTROLLER));
    }

    // The reply the controller gives from now on to the sense of the given
    // block field: a write of that block field, which the simulated
    // controller keeps and gives back to the matching sense (0x1E for the
    // encryption senses, 0xC0 with 0x80 added to the page in the upper half
    // for the SSD-cache senses of 0xC1).
    void plant(std::uint8_t writeOpcode, std::uint32_t block, const std::vector<std::uint8_t>& reply);
    void plantEncryption(unsigned subCode, const std::vector<std::uint8_t>& reply) { plant(0x1E, subCode, reply); }

    // The sub-codes of the encryption senses sent since the log was cleared.
    std::vector<unsigned> encryptionSenses() const {
        std::vector<unsigned> codes;
        for (const auto& entry : machine->log())
            if (entry.cdb.size() >= 10 && entry.cdb[0] == 0x26 && entry.cdb[6] == 0x1E) codes.push_back(entry.cdb[5]);
        return codes;
    }
    std::size_t sent(std::uint8_t opcode) const {
        std::size_t count = 0;
        for (const auto& entry : machine->log())
            if (entry.cdb.size() >= 10 && entry.cdb[0] == 0x26 && entry.cdb[6] == opcode) ++count;
        return count;
    }

    static std::unique_ptr<sim::Machine> build(const std::string& topology) {
        std::string error;
        auto built = sim::Machine::fromText(topology, &error);
        if (built) return built;
        ADD_FAILURE() << error;
        return sim::Machine::fromText("machine name=empty\n");
    }

    std::string value(const std::string& name) const { return controller->GetValueAsString(name); }
    bool has(const std::string& name) const { return controller->HasAttribute(name); }
    void set(const std::string& name, const std::string& text) {
        controller->SetAttribute(Core::AttributePair(name, Core::AttributeValue(text)));
    }

    std::unique_ptr<sim::Machine> machine;
    platform::ScopedPlatform scope;
    Core::DevicePtr device;
    Schema::ArrayController* controller = nullptr;
    Operations::ReadArrayControllerInfo::Identify identify;
};

inline void SimController::plant(std::uint8_t writeOpcode, std::uint32_t block, const std::vector<std::uint8_t>& reply) {
    struct Raw : BmicCommand {
        bool Execute(BMICDevice& device) override {
            m_request.opcode = opcode;
            m_request.driveIndex = 0;
            m_request.blockField = block;
            m_request.direction = Interface::SysMod::Command::kDirectionOut;
            m_request.blockCount = 0;
            m_request.data = bytes.data();
            m_request.dataLength = static_cast<std::uint32_t>(bytes.size());
            return Submit(device);
        }
        std::uint8_t opcode = 0;
        std::uint32_t block = 0;
        std::vector<std::uint8_t> bytes;
    } write;
    write.opcode = writeOpcode;
    write.block = block;
    write.bytes = reply;
    write.bytes.resize(512, 0);
    ASSERT_TRUE(write.Send(*controller));
}

// Little-endian helpers for hand-made replies.
inline void put(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint64_t value, unsigned width) {
    if (bytes.size() < offset + width) bytes.resize(offset + width, 0);
    for (unsigned i = 0; i < width; ++i) bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

} // namespace publishertest
