// Reading the whole model of a running machine, as the command-line program
// does: the library set up for "qzdrxcli" on a bundled simulated machine
// (which discovers the controllers), then every controller selected in turn,
// which re-enumerates it fully as the master device. Reports the wall time,
// the peak resident memory and the device commands each pass sent, by
// command, and flags a read sent more than once to one device in one pass.
//
// Run one machine per process for a meaningful peak (scripts/bench.sh):
//     drxbench --benchmark_filter='BM_ReadWholeModel/max/'
// DRX_BENCH_COMMANDS=1 also lists every command of every pass; the machine
// "env" is the file QZDRX_SIM_MACHINE names.

#include "bench/CommandLog.h"
#include "core/Device.h"
#include "core/KeelMod.h"
#include "registry/service/KAL.h"
#include "registry/service/KALGlobals.h"
#include "registry/service/PathFunctions.h"
#include "schema/RizededAraNames.h"
#include "sim/Machine.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <set>
#include <sys/resource.h>

namespace {

double processorSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

long peakResidentKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

struct ModelRead {
    double seconds = 0, processor = 0; // wall time, and processor time (shared machines)
    long peakBeforeKiB = 0, peakAfterKiB = 0;
    std::size_t devices = 0;
    std::vector<bench::Pass> passes;
};

void countDevices(Core::Device& device, std::size_t& count) {
    ++count;
    for (auto child = device.ChildrenBegin(); child != device.ChildrenEnd(); ++child)
        countDevices(**child, count);
}

// One whole read on a fresh machine (its log empty) and a fresh service layer.
ModelRead readWholeModel(sim::Machine& machine) {
    ModelRead result;
    platform::ScopedPlatform scope(machine.platform());
    DRXKAL_PRIVATE::KALGlobals state;
    DRXKAL_PRIVATE::ScopedKALGlobals installed(state);
    DRXKAL_PRIVATE::gLastRescanTime = 0;
    DRXKAL_PRIVATE::gMasterDeviceRefreshTimeTable.clear();
    result.peakBeforeKiB = peakResidentKiB();

    const auto start = std::chrono::steady_clock::now();
    const double processorStart = processorSeconds();
    DRXKAL::Initialize("qzdrxcli", false, false, false);
    result.passes.push_back({"set-up", 0, machine.log().size()});

    Core::DevicePtr root = state.m_DeviceManager.GetRoot();
    std::vector<std::string> controllers;
    for (auto child = root->ChildrenBegin(); child != root->ChildrenEnd(); ++child)
        if ((*child)->GetValueAsString(Interface::KeelMod::Device::ATTR_NAME_TYPE) ==
            Interface::RizededAra::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER)
            controllers.push_back((*child)->GetUniqueId());
    for (std::size_t i = 0; i < controllers.size(); ++i) {
        const std::size_t first = machine.log().size();
        DRXKAL::SelectDevice(controllers[i]);
        result.passes.push_back({controllers[i], first, machine.log().size()});
    }
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.processor = processorSeconds() - processorStart;
    result.peakAfterKiB = peakResidentKiB();
    countDevices(*root, result.devices);
    DRXKAL::ClearSelection(true);
    return result;
}

void report(const std::string& name, const sim::Machine& machine, const ModelRead& read) {
    const auto& topology = machine.topology();
    std::size_t drives = 0, logical = 0;
    for (const auto& c : topology.controllers) {
        drives += c.drives.size();
        logical += c.logicalDrives.size();
    }
    std::printf(
        "\n== %s: %zu controllers, %zu physical drives, %zu logical drives; %zu devices in the model\n",
        name.c_str(), topology.controllers.size(), drives, logical, read.devices);
    std::printf("wall time %.3f s (processor %.3f s); peak resident %ld KiB (%ld KiB before the set-up)\n",
                read.seconds, read.processor, read.peakAfterKiB, read.peakBeforeKiB);
    bench::reportCommands(machine, machine.log(), read.passes);
}

void BM_ReadWholeModel(benchmark::State& state, const char* name) {
    const std::string text = bench::machineText(name);
    if (text.empty()) {
        state.SkipWithError("no machine file");
        return;
    }
    static std::set<std::string> reported;
    std::unique_ptr<sim::Machine> machine, firstMachine;
    ModelRead first, last;
    for (auto _ : state) {
        state.PauseTiming();
        if (firstMachine) machine.reset();
        machine = sim::Machine::fromText(text);
        state.ResumeTiming();
        last = readWholeModel(*machine);
        state.PauseTiming();
        // The first read is what one run of the program costs: its peak is
        // the process's own, and its caches start empty.
        if (!firstMachine) {
            first = last;
            firstMachine = std::move(machine);
        }
        state.ResumeTiming();
    }
    if (firstMachine && reported.insert(name).second) report(name, *firstMachine, first);
    state.counters["first_peak_KiB"] = double(first.peakAfterKiB);
    state.counters["devices"] = double(last.devices);
    state.counters["commands"] = double(last.passes.empty() ? 0 : last.passes.back().last);
}
BENCHMARK_CAPTURE(BM_ReadWholeModel, large, "large")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_ReadWholeModel, max, "max")->Unit(benchmark::kMillisecond)->Iterations(3);
// Any other machine file, named by QZDRX_SIM_MACHINE.
BENCHMARK_CAPTURE(BM_ReadWholeModel, env, "env")->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
