#pragma once
// The interpreter on a simulated machine, as the command worker runs it: the
// library set up on the machine, one printer into a string per command line.

#include "cli/interpreter/StorageCLI.h"
#include "cli/shell/CLIPrinter.h"
#include "cli/utils/StorageUTILS.h"

#include "core/Device.h"
#include "core/DeviceFinder.h"
#include "support/ProgramModel.h"

#include "common/OutputStream.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace interp {

// What one command line left behind.
struct Run {
    std::string output;
    int code = 0;
    std::vector<Core::DevicePtr> targets;
};

// Serial numbers carry the process id so that the controller locks of
// concurrent test runs never meet.
inline std::string serial(int n) { return "IA" + std::to_string(getpid()) + "X" + std::to_string(n); }

class Rig : public testsupport::ProgramModel {
public:
    explicit Rig(const std::string& topology) : ProgramModel(topology, TopLevelOnly) {}

    // One command line through a fresh interpreter.
    Run run(const std::string& line) {
        Common::OutputStreamToBuffer out;
        CLIPrinter printer(&out);
        CError::m_nErrorCode = 0;
        Run result;
        {
            StorageCLI cli(printer, nullptr);
            bool diagnostic = false;
            cli.Execute(line, diagnostic);
            for (const auto& entry : cli.Utilities().m_targets) result.targets.push_back(entry.first);
        }
        result.output = out.getString();
        result.code = CError::m_nErrorCode;
        return result;
    }

    // Devices of a type below the root, in tree order.
    std::vector<Core::DevicePtr> all(const char* type) {
        Core::DeviceList found;
        Core::DeviceFinder finder(root);
        finder.AddCriterion(Core::AttributePair("ATTR_NAME_TYPE", Core::AttributeValue(type)));
        finder.FindAll(found, Core::DeviceFinder::DOWN);
        return std::vector<Core::DevicePtr>(found.begin(), found.end());
    }
    std::vector<Core::DevicePtr> controllers() { return all("ATTR_VALUE_TYPE_ARRAY_CONTROLLER"); }
};

// Three controllers in slots 1 to 3, then a host bus adapter.
inline std::string threeControllers() {
    std::string text = "machine name=interp\n";
    for (int n = 1; n <= 3; ++n)
        text += "controller slot=" + std::to_string(n) + " pci=0000:1" + std::to_string(n) +
                ":00.0 id=1c5e:0a10 board=1c5e:103c driver=qzva serial=" + serial(n) +
                " firmware=1.04 build=39 model=\"C310\" cache=2048 ports=1I\n"
                "drive port=1I box=1 bay=1 vendor=VELAR model=SIM600SAS serial=SIMD" +
                std::to_string(n) + " firmware=VQA4 size=600GB interface=sas rpm=15000\n";
    text += "hba slot=4 pci=0000:21:00.0 id=1c5e:0b20 board=1c5e:0201 driver=mpt2sas model=\"SIM SAS HBA\"\n";
    return text;
}

} // namespace interp

namespace interp {

// The error layout of the printer for a message that fits on one line.
inline std::string error(const std::string& message) { return "\nError: " + message + "\n\n"; }

// "s<slot>" for a working controller, "f<slot>" for a failed one, "hba".
inline std::string labels(const std::vector<Core::DevicePtr>& devices) {
    std::string text;
    for (const auto& d : devices) {
        if (!text.empty()) text += " ";
        const std::string type = d->GetValueAsString("ATTR_NAME_TYPE");
        if (type == "ATTR_VALUE_TYPE_ARRAY_CONTROLLER") text += "s" + d->GetValueAsString("ATTR_NAME_SLOT");
        else if (type == "ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER") text += "f" + d->GetValueAsString("ATTR_NAME_SLOT");
        else if (type == "ATTR_VALUE_TYPE_HBA") text += "hba";
        else text += "?";
    }
    return text;
}

inline void setText(const Core::DevicePtr& device, const char* name, const std::string& value) {
    device->SetAttribute(Core::AttributePair(name, Core::AttributeValue(value.c_str())));
}

} // namespace interp
