// Benchmarks on the bundled large machine: four controllers with 96 drives
// and 24 logical drives each.

#include "sim/Machine.h"
#include "transport/scan/AdapterEnumeration.h"
#include "transport/scan/BlockDeviceScan.h"
#include "transport/senders/LinuxIoctl.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>

namespace {

const std::string& largeMachineText() {
    static const std::string text = [] {
        std::ifstream in(sim::bundledMachinePath("large"));
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }();
    return text;
}

class AllArrayControllers final : public Interface::SysMod::Discovery::StorageAdapterDiscoveryPredicate {
public:
    bool operator()(const DescriptorFields&, Interface::SysMod::Discovery::EnStorageAdapterType& type) const override {
        type = Interface::SysMod::Discovery::ADAPTER_ARRAY_CONTROLLER;
        return true;
    }
};

// One BMIC read through the controller pass-through ioctl.
bool bmicRead(int handle, std::uint8_t opcode, std::uint16_t drive, std::uint32_t block, std::vector<std::uint8_t>& data) {
    LinuxIoctl::TwcissPassthru request{};
    const std::uint16_t length = std::uint16_t(data.size());
    const std::uint8_t cdb[10] = {0x26, std::uint8_t(drive), std::uint8_t(block >> 24), std::uint8_t(block >> 16),
                                  std::uint8_t(block >> 8), std::uint8_t(block), opcode, std::uint8_t(length >> 8),
                                  std::uint8_t(length), std::uint8_t(drive >> 8)};
    request.cdbLength = 10;
    std::memcpy(request.cdb, cdb, 10);
    request.type = 0x80 | 0x20;
    request.bufferSize = length;
    request.buffer = data.data();
    return platform::current().devices().ioctl(handle, LinuxIoctl::kTwcissPassthru, &request) == 0 &&
           request.error.scsiStatus == 0;
}

void BM_BuildLargeMachine(benchmark::State& state) {
    for (auto _ : state) {
        auto machine = sim::Machine::fromText(largeMachineText());
        benchmark::DoNotOptimize(machine.get());
    }
}
BENCHMARK(BM_BuildLargeMachine)->Unit(benchmark::kMillisecond);

// What a discovery asks of every controller: identify, every logical drive's
// configuration and status, every drive's identify page.
void BM_DiscoveryReads(benchmark::State& state) {
    auto machine = sim::Machine::fromText(largeMachineText());
    platform::ScopedPlatform scope(machine->platform());
    std::vector<int> handles;
    for (unsigned i = 0; i < machine->topology().controllers.size(); ++i)
        handles.push_back(platform::current().devices().open("/dev/sg" + std::to_string(i), O_RDWR));
    std::vector<std::uint8_t> identify(1120), config(1088), status(1696), drive(2560);
    std::size_t commands = 0;
    for (auto _ : state) {
        for (int handle : handles) {
            bmicRead(handle, 0x11, 0, 0, identify);
            for (std::uint16_t n = 0; n < 24; ++n) {
                bmicRead(handle, 0x50, n, 0, config);
                bmicRead(handle, 0x12, n, 0, status);
            }
            for (std::uint32_t d = 0; d < 96; ++d) bmicRead(handle, 0x15, 0, d << 24, drive);
            commands += 1 + 48 + 96;
        }
        machine->clearLog();
    }
    state.counters["commands"] = benchmark::Counter(double(commands), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DiscoveryReads)->Unit(benchmark::kMillisecond);

// The operating-system side of discovery: adapter enumeration and the block
// device scan of every controller.
void BM_AdapterEnumerationAndBlockScan(benchmark::State& state) {
    auto machine = sim::Machine::fromText(largeMachineText());
    platform::ScopedPlatform scope(machine->platform());
    for (auto _ : state) {
        std::list<std::string> arrays, csmi, nvme, other;
        enumerateAdapters(arrays, csmi, nvme, other, AllArrayControllers());
        std::size_t disks = 0;
        for (const auto& controller : arrays) {
            std::list<std::string> found;
            disks += scanBlockDevices(controller, found);
        }
        benchmark::DoNotOptimize(disks);
        machine->clearLog();
    }
}
BENCHMARK(BM_AdapterEnumerationAndBlockScan)->Unit(benchmark::kMillisecond);

} // namespace
