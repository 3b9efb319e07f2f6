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
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sys/resource.h>

namespace {

// A bundled machine by name; "env" is the file QZDRX_SIM_MACHINE names.
std::string machineText(const std::string& name) {
    const char* file = std::getenv(sim::kMachineVariable);
    std::ifstream in(name == "env" && file ? std::string(file) : sim::bundledMachinePath(name));
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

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

// Names of the commands a model read sends, for the report; others show as
// their opcode alone.
struct CommandName {
    bool bmic;
    std::uint8_t opcode;
    const char* name;
};
constexpr CommandName kCommandNames[] = {
    {true, 0x10, "identify logical drive"},
    {true, 0x11, "identify controller"},
    {true, 0x12, "logical drive status"},
    {true, 0x15, "identify physical drive"},
    {true, 0x17, "maintenance status"},
    {true, 0x1E, "encryption sense"},
    {true, 0x50, "logical drive config"},
    {true, 0x59, "expansion ability"},
    {true, 0x64, "controller parameters"},
    {true, 0x65, "bus parameters"},
    {true, 0x66, "subsystem information"},
    {true, 0x70, "surface status"},
    {true, 0x72, "MNP status"},
    {true, 0xA0, "MNP statistics"},
    {true, 0xC1, "cache config / SSD cache"},
    {true, 0xE5, "erase progress"},
    {true, 0xED, "total board power"},
    {true, 0xEE, "power mode"},
    {false, 0x00, "test unit ready"},
    {false, 0x03, "request sense"},
    {false, 0x12, "inquiry"},
    {false, 0x1A, "mode sense(6)"},
    {false, 0x25, "read capacity(10)"},
    {false, 0x4D, "log sense"},
    {false, 0x5A, "mode sense(10)"},
    {false, 0x9E, "read capacity(16)"},
    {false, 0xA0, "report luns"},
    {false, 0xC2, "report logical luns"},
    {false, 0xC3, "report physical luns"},
};

// CDB bytes that only give the length of the reply: a read that differs from
// another in them alone asks the same device for the same thing again.
struct LengthBytes {
    bool bmic;
    std::uint8_t opcode; // CDB byte 0; for BMIC any opcode
    std::uint8_t first, last;
};
constexpr LengthBytes kLengthBytes[] = {
    {true, 0, 7, 8},       {false, 0x03, 4, 4}, {false, 0x12, 3, 4}, {false, 0x1A, 4, 4},
    {false, 0x1C, 3, 4},   {false, 0x3C, 6, 8}, {false, 0x4D, 7, 8}, {false, 0x5A, 7, 8},
    {false, 0x9E, 10, 13}, {false, 0xA0, 6, 9}, {false, 0xC2, 6, 9}, {false, 0xC3, 6, 9},
};

struct Command {
    std::string key;     // "BMIC read 0x15 ..." or "SCSI 0x12 inquiry, to physical drive"
    std::string device;  // node, LUN and the CDB: one read of one device
    std::string request; // the same without the length fields
    bool read = true;
};

const char* targetWord(sim::TargetKind kind) {
    switch (kind) {
    case sim::TargetKind::Controller:
        return "controller";
    case sim::TargetKind::LogicalDrive:
        return "logical drive";
    case sim::TargetKind::PhysicalDrive:
        return "physical drive";
    case sim::TargetKind::Enclosure:
        return "enclosure";
    case sim::TargetKind::None:
        break;
    }
    return "none";
}

Command classify(const sim::Machine& machine, unsigned controller, const sim::LogEntry& entry) {
    Command command;
    char text[96];
    std::string cdb;
    for (std::uint8_t byte : entry.cdb) {
        std::snprintf(text, sizeof text, "%02x", byte);
        cdb += text;
    }
    command.device = entry.node + " " + entry.kind + " " + entry.lun + " " + cdb;
    command.request = command.device;
    if (entry.cdb.empty()) {
        command.key = entry.kind;
        return command;
    }
    std::uint8_t lun[8] = {};
    for (std::size_t i = 0; i < 8 && 2 * i + 1 < entry.lun.size(); ++i)
        lun[i] = std::uint8_t(std::stoul(entry.lun.substr(2 * i, 2), nullptr, 16));
    const sim::Target target = machine.targetOf(controller, lun);
    const bool bmic = target.kind == sim::TargetKind::Controller && entry.cdb.size() >= 10 &&
                      (entry.cdb[0] == 0x26 || entry.cdb[0] == 0x27);
    const std::uint8_t opcode = bmic ? entry.cdb[6] : entry.cdb[0];
    const char* name = "";
    for (const auto& known : kCommandNames)
        if (known.bmic == bmic && known.opcode == opcode) name = known.name;
    if (bmic)
        std::snprintf(text, sizeof text, "BMIC %s 0x%02X %s", entry.cdb[0] == 0x27 ? "write" : "read", opcode,
                      name);
    else
        std::snprintf(text, sizeof text, "SCSI 0x%02X %s, to %s", opcode, name, targetWord(target.kind));
    command.key = text;
    std::vector<std::uint8_t> request = entry.cdb;
    for (const auto& length : kLengthBytes)
        if (length.bmic == bmic && (bmic || length.opcode == opcode))
            for (std::size_t i = length.first; i <= length.last && i < request.size(); ++i)
                request[i] = 0;
    command.request = entry.node + " " + entry.kind + " " + entry.lun + " ";
    for (std::uint8_t byte : request) {
        std::snprintf(text, sizeof text, "%02x", byte);
        command.request += text;
    }
    // Writes: BMIC 0x27 and whatever carries data out.
    command.read = !(bmic && entry.cdb[0] == 0x27) && entry.direction != 2;
    return command;
}

struct Pass {
    std::string name;                // "set-up" or the controller's unique id
    std::size_t first = 0, last = 0; // its entries in the machine's log
};

struct ModelRead {
    double seconds = 0, processor = 0; // wall time, and processor time (shared machines)
    long peakBeforeKiB = 0, peakAfterKiB = 0;
    std::size_t devices = 0;
    std::vector<Pass> passes;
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

// The controller (its index in the topology) behind each device node: the
// generic and block nodes below host<i>.
std::map<std::string, unsigned> controllersOfNodes(const sim::Machine& machine) {
    platform::ScopedPlatform scope(machine.platform());
    auto& files = platform::current().files();
    auto list = [&files](const std::string& directory) {
        return files.listDirectory(directory).value_or(std::vector<std::string>{});
    };
    std::map<std::string, unsigned> controllers;
    for (unsigned i = 0; i < machine.topology().controllers.size(); ++i) {
        const std::string host = files.realPath("/sys/class/scsi_host/host" + std::to_string(i)).value_or("");
        if (host.empty()) continue;
        const std::string target = host + "/target" + std::to_string(i) + ":0:0";
        for (const auto& lun : list(target))
            for (const char* kind : {"/scsi_generic", "/block"})
                for (const auto& node : list(target + "/" + lun + kind))
                    controllers["/dev/" + node] = i;
    }
    return controllers;
}

void report(const std::string& name, const sim::Machine& machine, const ModelRead& read) {
    const auto& topology = machine.topology();
    const auto controllerOf = controllersOfNodes(machine);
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

    std::map<std::string, std::vector<std::size_t>> byCommand; // per pass
    std::size_t repeatedTotal = 0;
    for (std::size_t p = 0; p < read.passes.size(); ++p) {
        const Pass& pass = read.passes[p];
        // Per exact CDB and per request (length fields left out): command, times.
        std::map<std::string, std::pair<std::string, unsigned>> sent, asked;
        for (std::size_t i = pass.first; i < pass.last; ++i) {
            if (std::getenv("DRX_BENCH_COMMANDS")) std::printf("%s\n", machine.log()[i].text().c_str());
            const auto& entry = machine.log()[i];
            const auto controller = controllerOf.find(entry.node);
            const Command command =
                classify(machine, controller == controllerOf.end() ? 0 : controller->second, entry);
            auto& row = byCommand[command.key];
            row.resize(read.passes.size());
            ++row[p];
            if (!command.read) continue;
            for (auto* seen : {&sent[command.device], &asked[command.request]}) {
                seen->first = command.key;
                ++seen->second;
            }
        }
        // Command -> devices, extra sends; identical CDBs, then other lengths only.
        std::map<std::string, std::pair<unsigned, unsigned>> repeats[2];
        for (int kind = 0; kind < 2; ++kind)
            for (const auto& [device, seen] : kind == 0 ? sent : asked) {
                if (seen.second < 2) continue;
                ++repeats[kind][seen.first].first;
                repeats[kind][seen.first].second += seen.second - 1;
            }
        for (const auto& [command, counts] : repeats[1]) {
            auto same = repeats[0].find(command);
            const unsigned identical = same == repeats[0].end() ? 0 : same->second.second;
            std::printf("REPEATED in pass %s: %s: %u device(s) asked %u time(s) more (%u identical, %u with "
                        "another length)\n",
                        pass.name.c_str(), command.c_str(), counts.first, counts.second, identical,
                        counts.second - identical);
            repeatedTotal += counts.second;
        }
    }

    std::printf("%-58s", "commands per pass");
    for (const Pass& pass : read.passes)
        std::printf(" %10s", pass.name.substr(0, 10).c_str());
    std::printf(" %10s %9s\n", "total", "per drive");
    std::vector<std::size_t> totals(read.passes.size());
    std::size_t all = 0;
    for (const auto& [command, row] : byCommand) {
        std::size_t sum = 0;
        std::printf("%-58s", command.c_str());
        for (std::size_t p = 0; p < row.size(); ++p) {
            std::printf(" %10zu", row[p]);
            sum += row[p];
            totals[p] += row[p];
        }
        all += sum;
        std::printf(" %10zu %9.3f\n", sum, drives ? double(sum) / double(drives) : 0.0);
    }
    std::printf("%-58s", "all");
    for (std::size_t total : totals)
        std::printf(" %10zu", total);
    std::printf(" %10zu %9.3f\n", all, drives ? double(all) / double(drives) : 0.0);
    std::printf("reads sent again to one device within one pass: %zu\n\n", repeatedTotal);
}

void BM_ReadWholeModel(benchmark::State& state, const char* name) {
    const std::string text = machineText(name);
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
