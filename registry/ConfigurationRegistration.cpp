// The configuration operations: every pair made known only; the configuration
// set enables the pairs an application offers.
//
// Rows go in this order of groups (a group keeps the order of its rows):
// array controller (all but the last three), port, model root, tape drive,
// array, array controller (set spare mode, erase drive, flush/disable
// cache), logical drive, physical drive, enclosure processor. Each operation
// class adds its rows at its place when it is built.

#include "registry/OperationRegistration.h"

#include "operations/ClearConfiguration.h"
#include "operations/WriteDeleteArray.h"
#include "operations/WriteDeleteLogicalDrive.h"
#include "operations/WriteDeleteSSDCaching.h"
#include "operations/WriteSetSpareMode.h"
#include "schema/Schema.h"

namespace {

using DRXREGISTRY::RegistrationRow;
using DRXREGISTRY::creatorOf;
using DRXREGISTRY::operationListOf;

constexpr const char* kLogicalDrive = Interface::RizededAra::LogicalDrive::ATTR_VALUE_TYPE_LOGICAL_DRIVE;
constexpr const char* kArray = Interface::RizededAra::Array::ATTR_VALUE_TYPE_ARRAY;
constexpr const char* kArrayController = Interface::RizededAra::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER;

const RegistrationRow kConfigurationRows[] = {
    // Array controller.
    {kArrayController, operationListOf<Schema::ArrayController>, creatorOf<Operations::WriteClearConfiguration>, false},
    // Array.
    {kArray, operationListOf<Schema::Array>, creatorOf<Operations::WriteDeleteArray>, false},
    // Array controller: set spare mode.
    {kArrayController, operationListOf<Schema::ArrayController>, creatorOf<Operations::WriteSetSpareMode>, false},
    // Logical drive.
    {kLogicalDrive, operationListOf<Schema::LogicalDrive>, creatorOf<Operations::WriteDeleteLogicalDrive>, false},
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
