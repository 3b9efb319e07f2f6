#pragma once
// A show operation printing into a text, over device trees built by hand.

#include "../facade/FacadeTree.h"

#include "cli/show/ShowOp.h"

#include <string>

namespace showtest {

using facadetree::DevicePtr;

// The flags of a show operation, all clear but "no empty line owed before
// the next array", which every builder sets.
struct Flags {
    bool detail = false;
    bool configListing = false;
    bool physicalView = false;
    bool ssdInfo = false;
    bool ssdSummary = false;
    bool configNotes = false;
};

struct Shown {
    explicit Shown(Flags flags = {})
        : printer(&stream),
          op(flags.detail, printer, flags.configListing, false, false, true, false, flags.physicalView,
             flags.ssdInfo, flags.ssdSummary, flags.configNotes) {
        CError::m_nErrorCode = 0;
    }
    ~Shown() { CError::m_nErrorCode = 0; }
    void show(const DevicePtr& device) { op(device); }
    std::string take() {
        std::string text = stream.text;
        stream.text.clear();
        return text;
    }

    facadetree::StringStream stream;
    CLIPrinter printer;
    CShowOp op;
};

// A controller below a fresh root: "<name> in Slot <slot>" is its description.
inline DevicePtr controller(const std::string& name, const std::string& slot, facadetree::Attributes more = {}) {
    DevicePtr c = facadetree::add(facadetree::root(), "ctrl-" + name + slot,
                                  {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"},
                                   {"ATTR_NAME_CONTROLLER_NAME", name},
                                   {"ATTR_NAME_MARKETING_NAME", name},
                                   {"ATTR_NAME_SLOT", slot}});
    facadetree::set(c, more);
    return c;
}

} // namespace showtest
