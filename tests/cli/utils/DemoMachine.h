#pragma once
// The library set up on a simulated machine as the command-line program sets
// it up (by default the bundled demo: one controller, RAID 5 array A on
// 1I:1:1-4 with the spare 1I:1:7, RAID 1 array B on 1I:1:5-6, unassigned
// 2I:1:1-2), each controller fully read; and a printer that writes into a
// text. The process-wide caches are reset before and after, as a fresh
// program would have them.

#include "cli/shell/CLIPrinter.h"
#include "common/OutputStream.h"
#include "core/Device.h"
#include "support/ProgramModel.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace utilstest {

class TextStream : public Common::OutputStream {
public:
    void write(const char* data, const std::size_t& length) override { text.append(data, length); }
    std::string text;
};

// Every device below the root, depth first.
inline void forEachDevice(const Core::DevicePtr& device, const std::function<void(const Core::DevicePtr&)>& visit) {
    for (auto c = device->ChildrenBegin(); c != device->ChildrenEnd(); ++c) {
        visit(*c);
        forEachDevice(*c, visit);
    }
}

class SimModel : public testsupport::ProgramModel {
public:
    explicit SimModel(const std::string& topology = sim::defaultMachineText()) : ProgramModel(topology) {
        controller = *root->ChildrenBegin();
    }

    // The first device of that type whose attributes hold every given pair.
    Core::DevicePtr find(const std::string& type, std::initializer_list<std::pair<const char*, const char*>> with = {}) {
        Core::DevicePtr found;
        forEachDevice(root, [&](const Core::DevicePtr& d) {
            if (found || !d->HasAttributeValue("ATTR_NAME_TYPE", type)) return;
            for (const auto& w : with)
                if (!d->HasAttributeValue(w.first, w.second)) return;
            found = d;
        });
        return found;
    }
    // A physical drive by port, box and bay.
    Core::DevicePtr drive(const char* port, const char* box, const char* bay) {
        return find("ATTR_VALUE_TYPE_PHYSICAL_DRIVE",
                    {{"ATTR_NAME_PORT", port}, {"ATTR_NAME_BOX", box}, {"ATTR_NAME_BAY", bay}});
    }
    Core::DevicePtr array(const char* label) { return find("ATTR_VALUE_TYPE_ARRAY", {{"ATTR_NAME_ARRAY_LABEL", label}}); }
    Core::DevicePtr logicalDrive(const char* number) {
        return find("ATTR_VALUE_TYPE_LOGICAL_DRIVE", {{"ATTR_NAME_DRIVE_NUMBER", number}});
    }

    Core::DevicePtr controller;
};

// A short, facade-free description of a device for comparing lists.
inline std::string describe(const Core::DevicePtr& d) {
    const std::string type = d->GetValueAsString("ATTR_NAME_TYPE");
    if (type == "ATTR_VALUE_TYPE_ARRAY") return "array " + d->GetValueAsString("ATTR_NAME_ARRAY_LABEL");
    if (type == "ATTR_VALUE_TYPE_LOGICAL_DRIVE") return "ld " + d->GetValueAsString("ATTR_NAME_DRIVE_NUMBER");
    if (type == "ATTR_VALUE_TYPE_PHYSICAL_DRIVE")
        return "pd " + d->GetValueAsString("ATTR_NAME_PORT") + ":" + d->GetValueAsString("ATTR_NAME_BOX") + ":" +
               d->GetValueAsString("ATTR_NAME_BAY");
    return type;
}

} // namespace utilstest
