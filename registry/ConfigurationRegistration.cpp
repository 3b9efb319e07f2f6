// The configuration operations: every pair made known only; the configuration
// set enables the pairs an application offers.
//
// Rows go in this order of groups (a group keeps the order of its rows):
// array controller (all but the last three), port, model root, tape drive,
// array, array controller (set spare mode, erase drive, flush/disable
// cache), logical drive, physical drive, enclosure processor. Each operation
// class adds its rows at its place when it is built.

#include "registry/OperationRegistration.h"

namespace {

using DRXREGISTRY::RegistrationRow;

const RegistrationRow kConfigurationRows[] = {
    {nullptr, nullptr, nullptr, false},
};

} // namespace

void registerConfigurationOperationCreators() {
    static bool done = false;
    if (done) return;
    done = true;
    DRXREGISTRY::RegisterRows(kConfigurationRows);
}
