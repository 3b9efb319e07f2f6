// Naming and counting the device commands of a simulated machine's log.

#include "bench/CommandLog.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace bench {

namespace {

// Names of the commands a model read sends; others show as their opcode alone.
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
    case sim::TargetKind::Expander:
        return "expander";
    case sim::TargetKind::External:
        return "external device";
    case sim::TargetKind::HbaDrive:
        return "adapter drive";
    case sim::TargetKind::None:
        break;
    }
    return "none";
}

std::string hex(const std::vector<std::uint8_t>& bytes) {
    std::string text;
    char digits[3];
    for (std::uint8_t byte : bytes) {
        std::snprintf(digits, sizeof digits, "%02x", byte);
        text += digits;
    }
    return text;
}

std::optional<std::vector<std::uint8_t>> unhex(const std::string& text) {
    std::vector<std::uint8_t> bytes;
    if (text == "-") return bytes;
    if (text.size() % 2) return std::nullopt;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        char* end = nullptr;
        const std::string pair = text.substr(i, 2);
        const unsigned long value = std::strtoul(pair.c_str(), &end, 16);
        if (*end) return std::nullopt;
        bytes.push_back(std::uint8_t(value));
    }
    return bytes;
}

} // namespace

std::string machinePath(const std::string& name) {
    const char* file = std::getenv(sim::kMachineVariable);
    return name == "env" ? std::string(file ? file : "") : sim::bundledMachinePath(name);
}

std::string machineText(const std::string& name) {
    std::ifstream in(machinePath(name));
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

Command classify(const sim::Machine& machine, unsigned controller, const sim::LogEntry& entry) {
    Command command;
    char text[96];
    const std::string cdb = hex(entry.cdb);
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
    command.request = entry.node + " " + entry.kind + " " + entry.lun + " " + hex(request);
    // Writes: BMIC 0x27 and whatever carries data out.
    command.read = !(bmic && entry.cdb[0] == 0x27) && entry.direction != 2;
    return command;
}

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

std::optional<sim::LogEntry> parseLogLine(const std::string& line) {
    sim::LogEntry entry;
    std::map<std::string, std::string> fields;
    std::istringstream words(line);
    for (std::string word; words >> word;) {
        const auto equals = word.find('=');
        if (equals != std::string::npos) fields[word.substr(0, equals)] = word.substr(equals + 1);
    }
    for (const char* needed : {"node", "kind", "lun", "cdb", "dir", "len"})
        if (!fields.count(needed)) return std::nullopt;
    entry.node = fields["node"];
    entry.kind = fields["kind"];
    entry.lun = fields["lun"] == "-" ? "" : fields["lun"];
    auto cdb = unhex(fields["cdb"]);
    if (!cdb) return std::nullopt;
    entry.cdb = std::move(*cdb);
    const std::string& direction = fields["dir"];
    entry.direction = direction == "in" ? 0 : direction == "out" ? 2 : direction == "both" ? 4 : 5;
    entry.length = std::uint32_t(std::strtoul(fields["len"].c_str(), nullptr, 10));
    entry.error = int(std::strtol(fields["errno"].c_str(), nullptr, 10));
    return entry;
}

std::size_t reportCommands(const sim::Machine& machine, const std::vector<sim::LogEntry>& log,
                           const std::vector<Pass>& passes) {
    const auto controllerOf = controllersOfNodes(machine);
    std::size_t drives = 0;
    for (const auto& c : machine.topology().controllers)
        drives += c.drives.size();

    std::map<std::string, std::vector<std::size_t>> byCommand; // per pass
    std::size_t repeatedTotal = 0, probesTotal = 0;
    for (std::size_t p = 0; p < passes.size(); ++p) {
        const Pass& pass = passes[p];
        // Each request (length fields left out): its command, its CDBs and the lengths asked, in order.
        struct Sends {
            std::string command;
            std::vector<std::string> cdbs;
            std::vector<std::uint32_t> lengths;
        };
        std::map<std::string, Sends> asked;
        for (std::size_t i = pass.first; i < pass.last && i < log.size(); ++i) {
            const auto& entry = log[i];
            if (std::getenv("DRX_BENCH_COMMANDS")) std::printf("%s\n", entry.text().c_str());
            const auto controller = controllerOf.find(entry.node);
            const Command command =
                classify(machine, controller == controllerOf.end() ? 0 : controller->second, entry);
            auto& row = byCommand[command.key];
            row.resize(passes.size());
            ++row[p];
            if (!command.read) continue;
            Sends& sends = asked[command.request];
            sends.command = command.key;
            sends.cdbs.push_back(command.device);
            sends.lengths.push_back(entry.length);
        }
        // Command -> devices, extra sends, of them identical CDBs; and the probes.
        struct Repeats {
            unsigned devices = 0, extra = 0, identical = 0;
        };
        std::map<std::string, Repeats> repeats;
        std::map<std::string, unsigned> probes;
        for (const auto& [request, sends] : asked) {
            const std::size_t count = sends.cdbs.size();
            if (count < 2) continue;
            if (count == 2 && sends.lengths[1] > sends.lengths[0]) {
                ++probes[sends.command];
                continue;
            }
            Repeats& r = repeats[sends.command];
            ++r.devices;
            r.extra += unsigned(count - 1);
            std::map<std::string, unsigned> same;
            for (const auto& cdb : sends.cdbs)
                if (same[cdb]++) ++r.identical;
        }
        for (const auto& [command, r] : repeats) {
            std::printf("REPEATED in pass %s: %s: %u device(s) asked %u time(s) more (%u identical, %u with "
                        "another length)\n",
                        pass.name.c_str(), command.c_str(), r.devices, r.extra, r.identical,
                        r.extra - r.identical);
            repeatedTotal += r.extra;
        }
        for (const auto& [command, devices] : probes) {
            std::printf(
                "length probe in pass %s: %s: %u device(s) read at a first length, then at a longer one\n",
                pass.name.c_str(), command.c_str(), devices);
            probesTotal += devices;
        }
    }

    std::printf("%-58s", "commands per pass");
    for (const Pass& pass : passes)
        std::printf(" %10s", pass.name.substr(0, 10).c_str());
    std::printf(" %10s %9s\n", "total", "per drive");
    std::vector<std::size_t> totals(passes.size());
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
    std::printf("reads sent again to one device within one pass: %zu (besides %zu length probes)\n\n",
                repeatedTotal, probesTotal);
    return repeatedTotal;
}

} // namespace bench
