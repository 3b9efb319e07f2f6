#include "sim/Topology.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>
#include <sstream>
#include <string_view>

namespace sim {

bool DriveSpec::sanitizes(const std::string& word) const {
    return std::find(sanitize.begin(), sanitize.end(), word) != sanitize.end();
}

std::string DriveSpec::location() const { return port + ":" + std::to_string(box) + ":" + std::to_string(bay); }

namespace {

// A number as std::to_string writes it, and only such.
bool plainNumber(std::string_view text, unsigned& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && !text.empty() &&
           (text.size() == 1 || text[0] != '0');
}

} // namespace

const DriveSpec* ControllerSpec::findDrive(const std::string& location) const {
    // The drive whose location() is the text: port, box and bay read from the
    // end of the text once, rather than every drive's location written out.
    const std::size_t lastColon = location.rfind(':');
    if (lastColon == std::string::npos || lastColon == 0) return nullptr;
    const std::size_t boxColon = location.rfind(':', lastColon - 1);
    if (boxColon == std::string::npos) return nullptr;
    const std::string_view text(location);
    unsigned box = 0, bay = 0;
    if (!plainNumber(text.substr(boxColon + 1, lastColon - boxColon - 1), box) ||
        !plainNumber(text.substr(lastColon + 1), bay))
        return nullptr;
    const std::string_view port = text.substr(0, boxColon);
    for (const auto& drive : drives)
        if (drive.box == box && drive.bay == bay && drive.port == port) return &drive;
    return nullptr;
}

const ArraySpec* ControllerSpec::findArray(const std::string& name) const {
    for (const auto& array : arrays)
        if (array.name == name) return &array;
    return nullptr;
}

unsigned ControllerSpec::busOf(const EnclosureSpec& e) const {
    if (e.bus >= 0) return unsigned(e.bus);
    for (std::size_t i = 0; i < enclosures.size(); ++i)
        if (&enclosures[i] == &e) return unsigned(i);
    return 0xFF;
}

namespace {

struct Fail {
    std::string message;
};

template <typename T>
bool parseNumber(const std::string& text, T& out) {
    if (text.empty()) return false;
    int base = 10;
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        begin += 2;
    }
    auto [ptr, ec] = std::from_chars(begin, end, out, base);
    return ec == std::errc() && ptr == end;
}

template <typename T>
T number(const std::string& key, const std::string& value) {
    T out{};
    if (!parseNumber(value, out)) throw Fail{"bad number for " + key + ": " + value};
    return out;
}

bool flag(const std::string& key, const std::string& value) {
    if (value == "yes" || value == "on" || value == "true") return true;
    if (value == "no" || value == "off" || value == "false") return false;
    throw Fail{"bad switch for " + key + ": " + value};
}

std::vector<std::string> splitList(const std::string& value) {
    std::vector<std::string> out;
    std::string item;
    std::istringstream in(value);
    while (std::getline(in, item, ','))
        if (!item.empty()) out.push_back(item);
    return out;
}

// "1I:1:1-4" stands for four locations.
std::vector<std::string> expandLocations(const std::string& value) {
    std::vector<std::string> out;
    for (const auto& item : splitList(value)) {
        auto colon = item.rfind(':');
        auto dash = item.find('-', colon == std::string::npos ? 0 : colon);
        if (colon == std::string::npos || dash == std::string::npos) {
            out.push_back(item);
            continue;
        }
        unsigned first = number<unsigned>("bay", item.substr(colon + 1, dash - colon - 1));
        unsigned last = number<unsigned>("bay", item.substr(dash + 1));
        if (last < first || last - first > 4096) throw Fail{"bad bay range: " + item};
        for (unsigned bay = first; bay <= last; ++bay) out.push_back(item.substr(0, colon + 1) + std::to_string(bay));
    }
    return out;
}

// Splits a line into words; a word may be a key="value with blanks".
std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::string word;
    bool quoted = false, any = false;
    for (char c : line) {
        if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if (!quoted && (c == ' ' || c == '\t')) {
            if (any) out.push_back(word);
            word.clear();
            any = false;
        } else {
            word += c;
            any = true;
        }
    }
    if (quoted) throw Fail{"unbalanced quote"};
    if (any) out.push_back(word);
    return out;
}

std::pair<std::uint16_t, std::uint16_t> idPair(const std::string& key, const std::string& value) {
    auto colon = value.find(':');
    if (colon == std::string::npos) throw Fail{"expected vvvv:dddd for " + key};
    std::uint16_t a = 0, b = 0;
    if (!parseNumber("0x" + value.substr(0, colon), a) || !parseNumber("0x" + value.substr(colon + 1), b))
        throw Fail{"bad id for " + key + ": " + value};
    return {a, b};
}

std::uint64_t blocksOf(const std::string& key, const std::string& value, unsigned blockSize) {
    auto bytes = parseByteSize(value);
    if (bytes) return *bytes / blockSize;
    return number<std::uint64_t>(key, value);
}

class Parser {
public:
    Topology topology;

    void line(const std::vector<std::string>& w) {
        const std::string& kind = w[0];
        std::map<std::string, std::string> values;
        for (std::size_t i = 1; i < w.size(); ++i) {
            auto eq = w[i].find('=');
            if (eq == std::string::npos || eq == 0) throw Fail{"expected key=value: " + w[i]};
            values[w[i].substr(0, eq)] = w[i].substr(eq + 1);
        }
        if (kind == "machine") return machine(values);
        if (kind == "controller") {
            m_inHba = false;
            return controller(values);
        }
        if (kind == "hba") return hba(values);
        if (kind == "fault") return fault(values);
        if (kind == "floppy") {
            if (!values.empty()) throw Fail{"floppy takes no values"};
            topology.floppy = true;
            return;
        }
        if (kind == "usb") return usb(values);
        if (kind == "mount") return mount(values);
        if (kind == "drive" && m_inHba) return hbaDrive(values);
        if (kind != "drive" && kind != "enclosure" && kind != "expander" && kind != "tape" && kind != "array" &&
            kind != "logicaldrive" && kind != "ld" && kind != "external")
            throw Fail{"unknown line kind: " + kind};
        if (topology.controllers.empty()) throw Fail{kind + " before any controller"};
        if (kind == "drive") return drive(values);
        if (kind == "enclosure") return enclosure(values);
        if (kind == "expander") return expander(values);
        if (kind == "tape") return tape(values);
        if (kind == "array") return array(values);
        if (kind == "logicaldrive" || kind == "ld") return logicalDrive(values);
        if (kind == "external") return external(values);
        throw Fail{"unknown line kind: " + kind};
    }

    void finish() {
        for (auto& c : topology.controllers) finishController(c);
    }

private:
    ControllerSpec& current() { return topology.controllers.back(); }
    bool m_inHba = false;   // drive lines belong to the last host bus adapter

    void hba(const std::map<std::string, std::string>& values) {
        HbaSpec h;
        h.slot = unsigned(topology.controllers.size() + topology.hbas.size() + 1);
        for (const auto& [k, v] : values) {
            if (k == "slot") h.slot = number<unsigned>(k, v);
            else if (k == "pci") h.pciAddress = v;
            else if (k == "id") std::tie(h.vendorId, h.deviceId) = idPair(k, v);
            else if (k == "board") std::tie(h.subsystemVendorId, h.subsystemDeviceId) = idPair(k, v);
            else if (k == "driver") {
                if (v != "mpt2sas" && v != "nvme") throw Fail{"hba driver is mpt2sas or nvme: " + v};
                h.driver = v;
            } else if (k == "model") h.model = v;
            else unknown("hba", k);
        }
        if (h.pciAddress.size() != 12 || h.pciAddress[4] != ':' || h.pciAddress[7] != ':' || h.pciAddress[10] != '.')
            throw Fail{"pci address must read dddd:bb:dd.f: " + h.pciAddress};
        for (const auto& other : topology.controllers)
            if (other.pciAddress == h.pciAddress) throw Fail{"two adapters at " + h.pciAddress};
        for (const auto& other : topology.hbas)
            if (other.pciAddress == h.pciAddress) throw Fail{"two adapters at " + h.pciAddress};
        topology.hbas.push_back(std::move(h));
        m_inHba = true;
    }

    // A drive of a host bus adapter: the controller keys, with port naming
    // the adapter's phy (any text), and the wear and health of its logs.
    void hbaDrive(std::map<std::string, std::string> values) {
        HbaSpec& h = topology.hbas.back();
        DriveSpec health;
        for (auto it = values.begin(); it != values.end();) {
            const auto& [k, v] = *it;
            if (k == "hours") health.powerOnHours = number<std::uint32_t>(k, v);
            else if (k == "used") {
                // Percent with up to two decimals: 12.34
                const auto dot = v.find('.');
                std::uint32_t hundredths = number<std::uint32_t>(k, v.substr(0, dot)) * 100;
                if (dot != std::string::npos) {
                    const std::string fraction = (v.substr(dot + 1) + "00").substr(0, 2);
                    if (v.size() - dot - 1 > 2) throw Fail{"used takes at most two decimals: " + v};
                    hundredths += number<std::uint32_t>(k, fraction);
                }
                if (hundredths > 0xFFFF) throw Fail{"used ends at 655.35: " + v};
                health.usedHundredths = hundredths;
            } else if (k == "cycles") health.powerCycles = number<std::uint32_t>(k, v);
            else if (k == "temperature") health.temperature = number<std::uint8_t>(k, v);
            else if (k == "critical") health.criticalWarning = number<std::uint8_t>(k, v);
            else if (k == "trip") health.wearTrip = flag(k, v);
            else if (k == "log-full") health.logFull = flag(k, v);
            else if (k == "wwn" && v == "none") health.hasWwn = false;
            else if (k == "wwn") health.wwn = number<std::uint64_t>(k, "0x" + v);
            else {
                ++it;
                continue;
            }
            it = values.erase(it);
        }
        if (h.nvme() && !h.drives.empty()) throw Fail{"an nvme adapter holds one drive"};
        if (!values.count("port")) values["port"] = std::to_string(h.drives.size());
        const bool noSerial = values.count("serial") && values.at("serial") == "none";
        if (!values.count("serial") || noSerial)
            values["serial"] = "SIMH" + std::to_string(h.slot) + std::to_string(h.drives.size() + 100);
        if (values.count("bay") && values.at("bay").find('-') != std::string::npos)
            throw Fail{"hba drives take one line each"};
        // Parsed as a controller drive on a scratch controller.
        topology.controllers.emplace_back();
        try {
            drive(values);
        } catch (...) {
            topology.controllers.pop_back();
            throw;
        }
        DriveSpec d = topology.controllers.back().drives.front();
        topology.controllers.pop_back();
        if (h.nvme() != (d.interface == "nvme")) throw Fail{"nvme drives go on nvme adapters, and only they"};
        d.powerOnHours = health.powerOnHours;
        d.usedHundredths = health.usedHundredths;
        d.powerCycles = health.powerCycles;
        d.temperature = health.temperature;
        d.criticalWarning = health.criticalWarning;
        d.wearTrip = health.wearTrip;
        d.logFull = health.logFull;
        d.wwn = health.wwn;
        d.hasWwn = health.hasWwn;
        if (noSerial) d.serial.clear();
        d.index = unsigned(h.drives.size());
        h.drives.push_back(d);
    }

    static void unknown(const std::string& kind, const std::string& key) { throw Fail{"unknown " + kind + " key: " + key}; }

    void machine(const std::map<std::string, std::string>& values) {
        for (const auto& [k, v] : values) {
            if (k == "name") topology.name = v;
            else if (k == "user") {
                if (v != "root" && v != "other") throw Fail{"bad user: " + v};
                topology.runsAsRoot = v == "root";
            }
            else unknown("machine", k);
        }
    }

    void controller(const std::map<std::string, std::string>& values) {
        ControllerSpec c;
        c.slot = unsigned(topology.controllers.size() + 1);
        for (const auto& [k, v] : values) {
            if (k == "slot") c.slot = number<unsigned>(k, v);
            else if (k == "pci") c.pciAddress = v;
            else if (k == "id") std::tie(c.vendorId, c.deviceId) = idPair(k, v);
            else if (k == "board") std::tie(c.subsystemVendorId, c.subsystemDeviceId) = idPair(k, v);
            else if (k == "driver") c.driver = v;
            else if (k == "driver-version") c.driverVersion = v;
            else if (k == "serial") c.serial = v;
            else if (k == "firmware") c.firmware = v;
            else if (k == "build") {
                c.firmwareBuild = number<unsigned>(k, v);
                if (c.firmwareBuild > 0xFFFF) throw Fail{"build numbers end at 65535: " + v};
            }
            else if (k == "model") c.model = v;
            else if (k == "max-logical") c.maxLogical = number<unsigned>(k, v);
            else if (k == "max-physical") c.maxPhysical = number<unsigned>(k, v);
            else if (k == "mode") {
                if (v != "raid" && v != "hba" && v != "mixed") throw Fail{"bad mode: " + v};
                c.mode = v;
            } else if (k == "cache") c.cacheMiB = number<unsigned>(k, v);
            else if (k == "encryption") {
                // Enabled encryption names where the keys live; yes only offers it.
                if (v == "local" || v == "remote") {
                    c.encryption = true;
                    c.encryptionKeys = v;
                } else {
                    c.encryption = flag(k, v);
                    c.encryptionKeys.clear();
                }
            } else if (k == "battery") {
                if (v != "ok" && v != "charging" && v != "failed" && v != "none") throw Fail{"bad battery: " + v};
                c.battery = v;
            }
            else if (k == "ssd-cache") c.ssdCache = flag(k, v);
            else if (k == "clear-config") c.clearConfig = flag(k, v);
            else if (k == "mode-code") c.modeCode = int(number<std::uint8_t>(k, v));
            else if (k == "qmr") c.qmr = flag(k, v);
            else if (k == "nvram-checksum") {
                const std::string state = oneOf(k, v, {"ok", "no-board-id", "backup", "failed"});
                c.nvramChecksum = state == "ok" ? 0 : state == "no-board-id" ? 1 : state == "backup" ? 2 : 3;
            }
            else if (k == "config-module") c.configModule = number<std::uint8_t>(k, v);
            else if (k == "rpi") c.rapidParityInit = flag(k, v);
            else if (k == "ports") {
                for (const auto& port : splitList(v)) {
                    if (port.empty() || (port.back() != 'I' && port.back() != 'E'))
                        throw Fail{"port names end in I (internal) or E (external): " + port};
                    (port.back() == 'I' ? c.internalPorts : c.externalPorts).push_back(port);
                }
            } else if (k == "cables") c.cables = splitList(v);
            else if (k == "sensors") c.sensors = splitList(v);
            else if (k == "sensor-count") c.sensorCount = number<std::uint32_t>(k, v);
            else if (k == "debug-log") c.debugLog = number<std::uint32_t>(k, v);
            else if (k == "pms-version") c.pmsVersion = unsigned(std::stoul(oneOf(k, v, {"100", "105", "110"})));
            else if (k == "bad-phy") c.badPhy = int(number<std::uint8_t>(k, v));
            else unknown("controller", k);
        }
        if (c.pciAddress.size() != 12 || c.pciAddress[4] != ':' || c.pciAddress[7] != ':' || c.pciAddress[10] != '.')
            throw Fail{"pci address must read dddd:bb:dd.f: " + c.pciAddress};
        if (c.serial.empty()) c.serial = "SIMC" + std::to_string(topology.controllers.size() + 1) + "0000001";
        for (const auto& other : topology.controllers)
            if (other.pciAddress == c.pciAddress) throw Fail{"two controllers at " + c.pciAddress};
        topology.controllers.push_back(std::move(c));
    }

    void drive(const std::map<std::string, std::string>& values) {
        DriveSpec d;
        std::string bays = "1", size, physicalBlock;
        for (const auto& [k, v] : values) {
            if (k == "port") d.port = v;
            else if (k == "box") d.box = number<unsigned>(k, v);
            else if (k == "bay") bays = v;
            else if (k == "model") d.model = v;
            else if (k == "vendor") d.vendor = v;
            else if (k == "serial") d.serial = v;
            else if (k == "firmware") d.firmware = v;
            else if (k == "size") size = v;
            else if (k == "block") d.blockSize = number<unsigned>(k, v);
            else if (k == "physical-block") physicalBlock = v;
            else if (k == "interface") {
                if (v != "sas" && v != "sata" && v != "nvme") throw Fail{"bad interface: " + v};
                d.interface = v;
            } else if (k == "rpm") d.rpm = number<unsigned>(k, v);
            else if (k == "status") {
                if (v != "ok" && v != "failed" && v != "offline") throw Fail{"bad drive status: " + v};
                d.status = v;
            } else if (k == "sanitize") {
                d.sanitize.clear();
                std::size_t at = 0;
                while (at <= v.size()) {
                    const std::size_t comma = std::min(v.find(',', at), v.size());
                    const std::string word = v.substr(at, comma - at);
                    if (word != "crypto" && word != "block" && word != "overwrite" && word != "unrestricted" &&
                        word != "vendor-data")
                        throw Fail{"bad sanitize word: " + word};
                    d.sanitize.push_back(word);
                    at = comma + 1;
                }
            } else if (k == "sanitize-state") {
                const bool running = v.compare(0, 8, "running:") == 0;
                if (running) number<unsigned>(k, v.substr(8));
                if (!running && v != "completed" && v != "failed" && v != "failed-restricted")
                    throw Fail{"bad sanitize state: " + v};
                d.sanitizeState = v;
            } else if (k == "error-log") {
                // ENTRIES or ENTRIES/LOGGED
                const std::size_t slash = v.find('/');
                d.errorLogEntries = number<unsigned>(k, v.substr(0, slash));
                if (d.errorLogEntries > 64) throw Fail{"error-log holds at most 64 entries: " + v};
                d.errorsLogged = slash == std::string::npos ? d.errorLogEntries
                                                            : number<std::uint32_t>(k, v.substr(slash + 1));
            } else if (k == "stamped") {
                if (v != "yes" && v != "no") throw Fail{"bad stamped: " + v};
                d.stamped = v == "yes";
            } else if (k == "ris") {
                if (v != "valid" && v != "none" && v != "bad-signature" && v != "bad-crc") throw Fail{"bad ris: " + v};
                d.ris = v;
            } else if (k == "ris-start") {
                d.risStart = number<std::uint64_t>(k, v);
            } else if (k == "ris-blocks") {
                d.risBlocks = number<std::uint32_t>(k, v);
            } else if (k == "ris-signature") {
                d.risSignatureAt = unsigned(std::stoul(oneOf(k, v, {"8", "16"})));
            } else if (k == "wll") {
                d.wll = oneOf(k, v, {"yes", "no", "statistics"});
            } else if (k == "erase") {
                d.erasePercent = int(number<unsigned>(k, v));
                if (d.erasePercent > 100) throw Fail{"erase percent above 100"};
            } else if (k == "mounts") {
                d.mounts = mountsOf(v);
            } else if (k == "trip") {
                d.wearTrip = flag(k, v);
                d.controllerWear = true;
            } else unknown("drive", k);
        }
        if (d.port.empty()) throw Fail{"drive without port"};
        if (d.blockSize != 512 && d.blockSize != 4096) throw Fail{"block size must be 512 or 4096"};
        if (!physicalBlock.empty()) {
            const unsigned bytes = number<unsigned>("physical-block", physicalBlock);
            while (d.blocksPerPhysicalShift < 8 && (d.blockSize << d.blocksPerPhysicalShift) < bytes)
                ++d.blocksPerPhysicalShift;
            if ((d.blockSize << d.blocksPerPhysicalShift) != bytes)
                throw Fail{"physical block must be the block size times a power of two: " + physicalBlock};
        }
        if (size.empty()) throw Fail{"drive without size"};
        d.blocks = blocksOf("size", size, d.blockSize);
        auto locations = expandLocations(d.port + ":" + std::to_string(d.box) + ":" + bays);
        std::string serialBase = d.serial;
        for (const auto& location : locations) {
            DriveSpec one = d;
            one.bay = number<unsigned>("bay", location.substr(location.rfind(':') + 1));
            if (current().findDrive(one.location())) throw Fail{"two drives at " + one.location()};
            if (serialBase.empty() || locations.size() > 1)
                one.serial = (serialBase.empty() ? "SIMD" : serialBase) + std::to_string(current().slot) +
                             std::to_string(current().drives.size() + 1000);
            one.index = unsigned(current().drives.size());
            current().drives.push_back(one);
        }
    }

    // "1:/boot,2:/": partition number (0: the whole device) and mount point.
    static std::vector<std::pair<unsigned, std::string>> mountsOf(const std::string& text) {
        std::vector<std::pair<unsigned, std::string>> mounts;
        std::istringstream in(text);
        std::string item;
        while (std::getline(in, item, ',')) {
            const auto colon = item.find(':');
            if (colon == std::string::npos || colon + 1 == item.size()) throw Fail{"mounts reads PARTITION:PATH,...: " + text};
            const unsigned partition = number<unsigned>("mounts", item.substr(0, colon));
            if (partition > 15) throw Fail{"a block device has partitions 1-15: " + item};
            mounts.emplace_back(partition, item.substr(colon + 1));
        }
        return mounts;
    }

    void external(const std::map<std::string, std::string>& values) {
        ExternalSpec e;
        for (const auto& [k, v] : values) {
            if (k == "box") e.box = number<unsigned>(k, v);
            else if (k == "number") e.number = number<unsigned>(k, v);
            else if (k == "vendor") e.vendor = v;
            else if (k == "model") e.model = v;
            else if (k == "firmware") e.firmware = v;
            else if (k == "port") e.port = v;
            else if (k == "serial") e.serial = v;
            else if (k == "volumes") e.volumes = number<unsigned>(k, v);
            else unknown("external", k);
        }
        if (e.box == 0 || e.box > 63) throw Fail{"external box is 1-63"};
        if (e.number > 255 || e.number < current().drives.size()) throw Fail{"external number lies above the drives', below 256"};
        for (const auto& other : current().externals)
            if (other.number == e.number) throw Fail{"two external controllers numbered " + std::to_string(e.number)};
        if (e.serial.empty()) e.serial = "SIMX" + std::to_string(current().slot) + "B" + std::to_string(e.box) + "N" + std::to_string(e.number);
        current().externals.push_back(e);
    }

    void enclosure(const std::map<std::string, std::string>& values) {
        EnclosureSpec e;
        for (const auto& [k, v] : values) {
            if (k == "port") e.port = v;
            else if (k == "box") e.box = number<unsigned>(k, v);
            else if (k == "bays") e.bays = number<unsigned>(k, v);
            else if (k == "vendor") e.vendor = v;
            else if (k == "model") e.model = v;
            else if (k == "serial") e.serial = v;
            else if (k == "firmware") e.firmware = v;
            else if (k == "bus") e.bus = int(number<unsigned>(k, v));
            else if (k == "path2") e.path2 = v;
            else if (k == "path2-failed") e.path2Failed = yesNo(k, v);
            else if (k == "fan") e.fan = oneOf(k, v, {"ok", "degraded", "failed", "none"});
            else if (k == "power") e.power = oneOf(k, v, {"redundant", "degraded", "single"});
            else if (k == "temperature") e.temperature = oneOf(k, v, {"ok", "warning", "critical", "none"});
            else if (k == "pic") e.pic = yesNo(k, v);
            else if (k == "bus-map-offset") e.busMapOffset = int(number<std::uint16_t>(k, v));
            else if (k == "sep-product") e.sepProduct = v;
            else if (k == "asic") e.asicRevision = number<std::uint8_t>(k, v);
            else unknown("enclosure", k);
        }
        if (e.bus > 15) throw Fail{"enclosure bus above 15"};
        if (e.port.empty()) throw Fail{"enclosure without port"};
        if (e.serial.empty()) e.serial = "SIME" + std::to_string(current().slot) + e.port + std::to_string(e.box);
        current().enclosures.push_back(e);
    }

    void expander(const std::map<std::string, std::string>& values) {
        ExpanderSpec x;
        for (const auto& [k, v] : values) {
            if (k == "port") x.port = v;
            else if (k == "box") x.box = number<unsigned>(k, v);
            else if (k == "phys") x.phys = number<unsigned>(k, v);
            else if (k == "vendor") x.vendor = v;
            else if (k == "model") x.model = v;
            else if (k == "serial") x.serial = v;
            else if (k == "firmware") x.firmware = v;
            else unknown("expander", k);
        }
        if (x.port.empty()) throw Fail{"expander without port"};
        if (x.phys > 0xFFFF) throw Fail{"phy counts end at 65535"};
        if (x.serial.empty())
            x.serial = "SIMX" + std::to_string(current().slot) + x.port + std::to_string(current().expanders.size());
        current().expanders.push_back(x);
    }

    void array(const std::map<std::string, std::string>& values) {
        ArraySpec a;
        for (const auto& [k, v] : values) {
            if (k == "name") a.name = v;
            else if (k == "drives") a.drives = expandLocations(v);
            else if (k == "spares") a.spares = expandLocations(v);
            else if (k == "active-spares") a.activeSpares = expandLocations(v);
            else if (k == "transient") a.transient = expandLocations(v);
            else unknown("array", k);
        }
        if (a.name.empty()) throw Fail{"array without name"};
        if (a.drives.empty()) throw Fail{"array " + a.name + " without drives"};
        if (current().findArray(a.name)) throw Fail{"two arrays named " + a.name};
        for (const auto& location : a.drives)
            if (!current().findDrive(location)) throw Fail{"array " + a.name + " names no drive at " + location};
        for (const auto& location : a.spares)
            if (!current().findDrive(location)) throw Fail{"array " + a.name + " names no spare at " + location};
        for (const auto& location : a.activeSpares)
            if (std::find(a.spares.begin(), a.spares.end(), location) == a.spares.end())
                throw Fail{"array " + a.name + ": active spare " + location + " is not one of its spares"};
        for (const auto& location : a.transient)
            if (!current().findDrive(location) || std::find(a.drives.begin(), a.drives.end(), location) != a.drives.end())
                throw Fail{"array " + a.name + ": transient drive " + location + " is no drive outside the array"};
        current().arrays.push_back(a);
    }

    void logicalDrive(const std::map<std::string, std::string>& values) {
        LogicalDriveSpec l;
        l.number = unsigned(current().logicalDrives.size());
        std::string size;
        for (const auto& [k, v] : values) {
            if (k == "number") l.number = number<unsigned>(k, v);
            else if (k == "array") l.array = v;
            else if (k == "raid") l.raid = number<unsigned>(k, v);
            else if (k == "strip") l.stripKiB = number<unsigned>(k, v);
            else if (k == "size") size = v;
            else if (k == "label") l.label = v;
            else if (k == "block") l.blockDevice = v;
            else if (k == "state") {
                static const char* const kStates[] = {"ok", "rpi-queued", "rpi-in-progress", "rebuilding", "ready-for-rebuild", "expanding",
                                                      "queued-expansion", "erasing", "parity-init"};
                if (std::find(std::begin(kStates), std::end(kStates), v) == std::end(kStates))
                    throw Fail{"unknown logical drive state: " + v};
                l.state = v;
            }
            else if (k == "left") l.left = number<std::uint64_t>(k, v);
            else if (k == "rebuild") l.rebuild = expandLocations(v);
            else if (k == "cache-for") l.cacheFor = number<unsigned>(k, v);
            else if (k == "mirror-of") l.mirrorOf = number<unsigned>(k, v);
            else if (k == "mounts") l.mounts = mountsOf(v);
            else if (k == "boot") {
                if (v != "mbr" && v != "gpt" && v != "none") throw Fail{"unknown boot records: " + v};
                l.boot = v == "none" ? "" : v;
            }
            else unknown("logicaldrive", k);
        }
        const ArraySpec* a = current().findArray(l.array);
        if (!a) throw Fail{"logical drive on unknown array: " + l.array};
        for (const auto& other : current().logicalDrives)
            if (other.number == l.number) throw Fail{"two logical drives numbered " + std::to_string(l.number)};
        if (l.number >= current().maxLogical) throw Fail{"logical drive number beyond the controller's limit"};
        if (!size.empty()) l.blocks = blocksOf("size", size, 512);
        std::uint64_t smallest = UINT64_MAX;
        for (const auto& location : a->drives) {
            const DriveSpec* d = current().findDrive(location);
            smallest = std::min(smallest, d->blocks * (d->blockSize / 512));
        }
        std::uint64_t capacity = raidCapacityBlocks(l.raid, a->drives.size(), smallest);
        if (capacity == 0) throw Fail{"RAID " + std::to_string(l.raid) + " cannot be built on array " + a->name};
        if (l.blocks == 0) {
            // What the array still holds after the logical drives before this one.
            std::uint64_t used = 0;
            for (const auto& other : current().logicalDrives)
                if (other.array == l.array) used += other.blocks;
            l.blocks = capacity > used ? capacity - used : 0;
            // Logical drives of other levels take other shares of each drive:
            // no more than the drives still hold after the earlier ones.
            std::uint64_t taken = 0;
            for (const auto& other : current().logicalDrives)
                if (other.array == l.array) taken += perDriveBlocks(other.raid, a->drives.size(), other.blocks);
            l.blocks = std::min(l.blocks, raidCapacityBlocks(l.raid, a->drives.size(), smallest > taken ? smallest - taken : 0));
        }
        if (l.blocks == 0) throw Fail{"no room left on array " + a->name};
        for (const auto& location : l.rebuild)
            if (!current().findDrive(location)) throw Fail{"logical drive rebuilds no drive at " + location};
        current().logicalDrives.push_back(l);
    }

    void usb(const std::map<std::string, std::string>& values) {
        UsbDiskSpec u;
        for (const auto& [k, v] : values) {
            if (k == "name") u.name = v;
            else if (k == "partitions") u.partitions = number<unsigned>(k, v);
            else if (k == "mount") u.mountPoint = v;
            else unknown("usb", k);
        }
        if (u.name.empty() || u.name.find('/') != std::string::npos) throw Fail{"usb needs a name without /"};
        if (u.partitions > 15) throw Fail{"usb has at most 15 partitions"};
        if (topology.usbDisks.size() >= 6) throw Fail{"at most 6 usb disks"};
        topology.usbDisks.push_back(u);
    }

    void mount(const std::map<std::string, std::string>& values) {
        MountSpec m;
        for (const auto& [k, v] : values) {
            if (k == "device") m.device = v;
            else if (k == "path") m.path = v;
            else if (k == "type") m.type = v;
            else unknown("mount", k);
        }
        if (m.device.empty() || m.path.empty()) throw Fail{"mount needs device and path"};
        topology.mounts.push_back(m);
    }

    void fault(const std::map<std::string, std::string>& values) {
        FaultSpec f;
        for (const auto& [k, v] : values) {
            if (k == "bmic") f.bmicOpcode = number<std::uint8_t>(k, v);
            else if (k == "scsi") f.scsiOpcode = number<std::uint8_t>(k, v);
            else if (k == "block") f.bmicBlock = number<std::uint32_t>(k, v);
            else if (k == "target") f.target = v;
            else if (k == "nvme") f.nvmeOpcode = number<std::uint8_t>(k, v);
            else if (k == "times") {
                if (v != "once" && v != "always") throw Fail{"times is once or always"};
                f.once = v == "once";
            } else if (k == "errno") {
                // The ioctl returns the negated number; anything else would read as success.
                f.error = number<int>(k, v);
                if (f.error <= 0) throw Fail{"errno must be a positive error number: " + v};
            }
            else if (k == "status") f.scsiStatus = number<std::uint8_t>(k, v);
            else if (k == "command-status") f.commandStatus = number<std::uint16_t>(k, v);
            else if (k == "data") f.carriesData = yesNo(k, v);
            else if (k == "sense") {
                unsigned key = 0, asc = 0, ascq = 0;
                std::string text = v;
                std::replace(text.begin(), text.end(), '/', ' ');
                std::istringstream in(text);
                in >> std::hex >> key >> asc >> ascq;
                if (!in || key > 0xF || asc > 0xFF || ascq > 0xFF) throw Fail{"sense reads KEY/ASC/ASCQ in hex"};
                f.senseKey = std::uint8_t(key);
                f.asc = std::uint8_t(asc);
                f.ascq = std::uint8_t(ascq);
            } else unknown("fault", k);
        }
        if (!f.bmicOpcode && !f.scsiOpcode && !f.nvmeOpcode && f.target.empty()) throw Fail{"fault matches nothing"};
        if (f.bmicBlock && !f.bmicOpcode) throw Fail{"block needs bmic"};
        topology.faults.push_back(f);
    }

    void tape(const std::map<std::string, std::string>& values) {
        TapeSpec t;
        for (const auto& [k, v] : values) {
            if (k == "port") t.port = v;
            else if (k == "box") t.box = number<unsigned>(k, v);
            else if (k == "bay") t.bay = number<unsigned>(k, v);
            else if (k == "vendor") t.vendor = v;
            else if (k == "model") t.model = v;
            else if (k == "serial") t.serial = v;
            else if (k == "firmware") t.firmware = v;
            else if (k == "type") t.type = oneOf(k, v, {"tape", "optical", "disk4k"});
            else if (k == "recovery") t.recovery = yesNo(k, v);
            else unknown("tape", k);
        }
        if (t.port.empty()) throw Fail{"tape without port"};
        if (t.serial.empty())
            t.serial = "SIMT" + std::to_string(current().slot) + std::to_string(current().tapes.size() + 100);
        current().tapes.push_back(t);
    }

    static std::string oneOf(const std::string& key, const std::string& value, std::initializer_list<const char*> allowed) {
        for (const char* word : allowed)
            if (value == word) return value;
        throw Fail{"bad " + key + ": " + value};
    }

    static bool yesNo(const std::string& key, const std::string& value) {
        if (value != "yes" && value != "no") throw Fail{"bad " + key + ": " + value};
        return value == "yes";
    }

    void finishController(ControllerSpec& c) {
        if (c.internalPorts.empty() && c.externalPorts.empty()) {
            for (const auto& d : c.drives) {
                auto& list = (!d.port.empty() && d.port.back() == 'E') ? c.externalPorts : c.internalPorts;
                if (std::find(list.begin(), list.end(), d.port) == list.end()) list.push_back(d.port);
            }
        }
        // Enclosure processors follow the drives in the controller's device numbering.
        unsigned next = unsigned(c.drives.size());
        for (auto& e : c.enclosures) e.index = next++;
        for (auto& x : c.expanders) x.index = next++;
        for (auto& t : c.tapes) t.index = next++;
        std::sort(c.logicalDrives.begin(), c.logicalDrives.end(),
                  [](const LogicalDriveSpec& a, const LogicalDriveSpec& b) { return a.number < b.number; });
    }
};

} // namespace

std::optional<std::uint64_t> parseByteSize(const std::string& text) {
    static const std::pair<const char*, std::uint64_t> units[] = {
        {"KiB", 1ull << 10}, {"MiB", 1ull << 20}, {"GiB", 1ull << 30}, {"TiB", 1ull << 40},
        {"KB", 1000ull},     {"MB", 1000000ull},  {"GB", 1000000000ull}, {"TB", 1000000000000ull},
    };
    for (const auto& [unit, factor] : units) {
        std::string u = unit;
        if (text.size() > u.size() && text.compare(text.size() - u.size(), u.size(), u) == 0) {
            std::uint64_t value = 0;
            if (!parseNumber(text.substr(0, text.size() - u.size()), value)) return std::nullopt;
            if (value > UINT64_MAX / factor) return std::nullopt;
            return value * factor;
        }
    }
    return std::nullopt;
}

std::uint64_t perDriveBlocks(unsigned raid, std::size_t members, std::uint64_t blocks) {
    // The controller keeps whole cylinders of 255 heads and 32 sectors while
    // the cylinder count fits its parameter table.
    constexpr std::uint64_t kCylinder = 255 * 32;
    if (blocks / kCylinder <= 0xFFFF) blocks = blocks / kCylinder * kCylinder;
    const std::uint64_t dataDrives = raidCapacityBlocks(raid, members, 1);
    return dataDrives ? (blocks + dataDrives - 1) / dataDrives : 0;
}

std::uint64_t raidCapacityBlocks(unsigned raid, std::size_t n, std::uint64_t member) {
    switch (raid) {
    case 0: return n >= 1 ? member * n : 0;
    case 1: return n == 2 ? member : 0;
    case 10: return n >= 2 && n % 2 == 0 ? member * (n / 2) : 0;
    case 5: return n >= 3 ? member * (n - 1) : 0;
    case 6: return n >= 4 ? member * (n - 2) : 0;
    case 50: return n >= 6 && n % 2 == 0 ? member * (n - 2) : 0;
    case 60: return n >= 8 && n % 2 == 0 ? member * (n - 4) : 0;
    default: return 0;
    }
}

std::optional<Topology> parseTopology(const std::string& text, std::string* error) {
    Parser parser;
    std::istringstream in(text);
    std::string line;
    unsigned number = 0;
    try {
        while (std::getline(in, line)) {
            ++number;
            auto hash = line.find('#');
            // A '#' inside quotes belongs to the value.
            if (hash != std::string::npos && std::count(line.begin(), line.begin() + long(hash), '"') % 2 == 0)
                line.erase(hash);
            auto w = words(line);
            if (w.empty()) continue;
            parser.line(w);
        }
        parser.finish();
    } catch (const Fail& fail) {
        if (error) *error = "line " + std::to_string(number) + ": " + fail.message;
        return std::nullopt;
    } catch (const std::exception& e) {
        if (error) *error = "line " + std::to_string(number) + ": " + e.what();
        return std::nullopt;
    }
    return parser.topology;
}

} // namespace sim
