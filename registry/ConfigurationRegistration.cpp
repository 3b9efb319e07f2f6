// The configuration operations: every pair made known only; the configuration
// set enables the pairs an application offers.
//
// Rows go in this order of groups (a group keeps the order of its rows):
// array controller (all but the last three), port, model root, tape drive,
// array, array controller (set spare mode, erase drive, flush/disable
// cache), logical drive, physical drive, enclosure processor. Each operation
// class adds its rows at its place when it is built.

#include "registry/OperationRegistration.h"

#include "operations/WriteDeleteSSDCaching.h"
#include "schema/Schema.h"

namespace {

using DRXREGISTRY::RegistrationRow;
using DRXREGISTRY::creatorOf;
using DRXREGISTRY::operationListOf;

constexpr const char* kLogicalDrive = Interface::RizededAra::LogicalDrive::ATTR_VALUE_TYPE_LOGICAL_DRIVE;

const RegistrationRow kConfigurationRows[] = {
    // Logical drive.
    {kLogicalDrive, operationListOf<Schema::LogicalDrive>, creatorOf<Operations::WriteDeleteSSDCaching>, false},
    {nullptr, nullptr, nullptr, false},
};

} // namespace

void registerConfigurationOperationCreators() {
    static bool done = false;
    if (done) return;
    done = true;
    DRXREGISTRY::RegisterRows(kConfigurationRows);
}
