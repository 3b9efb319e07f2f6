#pragma once
// A simulated machine set up as the command-line program sets up the library,
// and a target resolver printing into a buffer. Resolved devices are named
// by a short text of their kind and location, so expectations read like the
// topology they come from.

#include "cli/interpreter/TargetResolver.h"
#include "cli/shell/CLIPrinter.h"
#include "cli/shell/CommandLayer.h"

#include "core/Device.h"
#include "core/DeviceFinder.h"
#include "support/ProgramModel.h"

#include "common/OutputStream.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace targettest {

class TargetMachine : public testsupport::ProgramModel {
public:
    // topology: a whole machine text, or empty for the bundled demo machine.
    explicit TargetMachine(const std::string& topology = "")
        : ProgramModel(topology.empty() ? sim::defaultMachineText() : topology) {
        CError::m_nErrorCode = 0;
    }

    ~TargetMachine() {
        CError::m_nErrorCode = 0;
        DRXKCL_PRIVATE::_gIsOfflineCLI = false;
    }

    // The first array controller below the root.
    Core::DevicePtr controller() {
        Core::DeviceFinder finder(root);
        finder.AddCriterion(Core::AttributePair("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"));
        return finder.Find(Core::DeviceFinder::DOWN);
    }
};

inline std::string attr(const Core::DevicePtr& d, const char* name) { return d->GetValueAsString(name); }

// "PD 1I:1:3", "LD 2", "Array A", "Port 2I", "Enclosure 1I:1", "SEP 9",
// "Tape 1I:1:5", "Controller 1", "Remote 5", or the type for others.
inline std::string describe(const Core::DevicePtr& d) {
    if (!d) return "(none)";
    const std::string type = attr(d, "ATTR_NAME_TYPE");
    const std::string location = attr(d, "ATTR_NAME_PORT") + (d->HasAttribute("ATTR_NAME_PORT") ? ":" : "") +
                                 attr(d, "ATTR_NAME_BOX") + ":" + attr(d, "ATTR_NAME_BAY");
    if (type == "ATTR_VALUE_TYPE_PHYSICAL_DRIVE" || type == "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN")
        return "PD " + location;
    if (type == "ATTR_VALUE_TYPE_TAPE_DRIVE") return "Tape " + location;
    if (type == "ATTR_VALUE_TYPE_LOGICAL_DRIVE")
        return "LD " + std::to_string(std::stoi(attr(d, "ATTR_NAME_DRIVE_NUMBER")) + 1);
    if (type == "ATTR_VALUE_TYPE_REMOTE_VOLUME") return "Remote " + attr(d, "ATTR_NAME_VOLUME_NUMBER");
    if (type == "ATTR_VALUE_TYPE_ARRAY") return "Array " + attr(d, "ATTR_NAME_ARRAY_LABEL");
    if (type == "ATTR_VALUE_TYPE_PORT") return "Port " + attr(d, "ATTR_NAME_PORT_NAME");
    if (type == "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE")
        return "Enclosure " + attr(d, "ATTR_NAME_PORT") + (d->HasAttribute("ATTR_NAME_PORT") ? ":" : "") +
               attr(d, "ATTR_NAME_BOX");
    if (type == "ATTR_VALUE_TYPE_SEP") return "SEP " + attr(d, "ATTR_NAME_DEVICE_NUMBER");
    if (type == "ATTR_VALUE_TYPE_ARRAY_CONTROLLER") return "Controller " + attr(d, "ATTR_NAME_SLOT");
    return type;
}

// A resolver on a buffer, and what one resolution left.
class Resolution {
public:
    Resolution() : m_printer(&m_buffer), resolver(m_printer) {}

    // The whole text of a command line, already in its preprocessed form.
    void resolve(const std::string& line, bool configuration = false, const std::string& verb = "show") {
        ResolvedList none;
        resolver.Resolve(line, none.begin(), none.end(), false, configuration, verb);
    }

    // Starts the list at one device, as the level before would have left it.
    void startAt(const Core::DevicePtr& device) {
        Core::DeviceList one;
        one.push_back(device);
        resolver.ReplaceResolvedDevices(one);
    }

    std::vector<std::string> devices() const {
        std::vector<std::string> names;
        const ResolvedList& list = resolver.GetResolved();
        for (auto e = list.begin(); !(e == list.end()); ++e) names.push_back(describe(e->first));
        return names;
    }

    bool allUnrefreshed() const {
        const ResolvedList& list = resolver.GetResolved();
        for (auto e = list.begin(); !(e == list.end()); ++e)
            if (e->second) return false;
        return true;
    }

    std::string output() { return m_buffer.getString(); }
    int code() const { return CError::m_nErrorCode; }

private:
    Common::OutputStreamToBuffer m_buffer;
    CLIPrinter m_printer;

public:
    CTargetResolver resolver;
};

using Names = std::vector<std::string>;

// The error block of one refusal: the message as wrapped at 79 columns.
inline std::string error(const std::string& wrapped) { return "\nError: " + wrapped + "\n\n"; }

// One target line, the devices it leaves, what it prints and its return code
// (left out: 1 when the line printed anything, else 0).
struct Case {
    const char* line;
    Names devices;
    std::string output;
    int code = -1;
};

// Each line resolved on a fresh machine (topology as for TargetMachine);
// resolution never marks a device as refreshed.
inline void expectResolutions(const std::string& topology, const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        TargetMachine machine(topology);
        Resolution r;
        r.resolve(c.line);
        EXPECT_EQ(r.devices(), c.devices);
        EXPECT_EQ(r.output(), c.output);
        EXPECT_EQ(r.code(), c.code >= 0 ? c.code : c.output.empty() ? 0 : 1);
        EXPECT_TRUE(r.allUnrefreshed());
    }
}

// One controller in slot 2: a backplane on 1I (two data drives of array A, a
// spare shared by arrays A and B, a failed and a solid-state unassigned
// drive), an external enclosure on 1E (the data drive of array B, an
// unassigned drive, a tape drive), an unassigned drive on 2I, and an external
// controller presenting remote volumes 0 and 1.
inline const std::string kMixedMachine = R"(machine name=mixed
controller slot=2 pci=0000:0b:00.0 id=1c5e:0a10 board=1c5e:103c driver=qzva driver-version=3.4.20 serial=PSIMC0020B1C2D firmware=1.04 build=39 model="C310" max-logical=64 max-physical=128 mode=raid cache=2048 ports=1I,2I,1E
enclosure port=1I box=1 bays=8 vendor=VELAR model="12G BACKPLANE" serial=SIMBP01001 firmware=1.20
enclosure port=1E box=2 bays=4 vendor=VELAR model="QV400" serial=SIMEXABC02 firmware=2.10
drive port=1I box=1 bay=1-3 vendor=VELAR model=SIM600SAS serial=SIMD6A firmware=VQA4 size=600GB interface=sas rpm=15000
drive port=1I box=1 bay=4 vendor=VELAR model=SIM600SAS serial=SIMD6F firmware=VQA4 size=600GB interface=sas rpm=15000 status=failed
drive port=1I box=1 bay=5 vendor=VELAR model=SIM400SSD serial=SIMS4S firmware=SSD2 size=400GB interface=sas rpm=0
drive port=1E box=2 bay=1-2 vendor=VELAR model=SIM1TSATA serial=SIMT1E firmware=VQC2 size=1TB interface=sata rpm=7200
drive port=2I box=1 bay=1 vendor=VELAR model=SIM1TSATA serial=SIMT2I firmware=VQC2 size=1TB interface=sata rpm=7200
tape port=1E box=2 bay=4 vendor=VELAR model=SIMTAPE serial=SIMTP1 firmware=T100
array name=A drives=1I:1:1-2 spares=1I:1:3
array name=B drives=1E:2:1 spares=1I:1:3
logicaldrive number=0 array=A raid=1 strip=256 label=one
logicaldrive number=1 array=B raid=0 strip=256 label=two
external box=5 number=200 vendor=VELAR model=REMOTE firmware=1.0 port=1E serial=SIMRV1 volumes=2
)";

// A controller in slot 4 with nothing attached.
inline const std::string kBareMachine = R"(machine name=bare
controller slot=4 pci=0000:0b:00.0 id=1c5e:0a10 board=1c5e:103c driver=qzva driver-version=3.4.20 serial=PSIMC0040D firmware=1.04 build=39 model="C310" max-logical=64 max-physical=128 mode=raid cache=2048 ports=1I
)";

} // namespace targettest
