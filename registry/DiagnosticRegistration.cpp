// The diagnostic operations and the firmware-update operations: every pair
// made known only. The diagnostic set enables the diagnostic pairs an
// application offers; the flash command enables the firmware operation it
// needs when it runs. Each operation class adds its rows when it is built.

#include "registry/OperationRegistration.h"

#include "diagnostics/ReadSSDCacheStats.h"
#include "schema/RizededAraNames.h"

namespace Schema {
class LogicalDrive;
}

namespace {

using DRXREGISTRY::RegistrationRow;
using DRXREGISTRY::creatorOf;
using DRXREGISTRY::operationListOf;

constexpr const char* kLogicalDrive = Interface::RizededAra::LogicalDrive::ATTR_VALUE_TYPE_LOGICAL_DRIVE;

const RegistrationRow kDiagnosticRows[] = {
    {kLogicalDrive, operationListOf<Schema::LogicalDrive>, creatorOf<Operations::ReadSSDCacheStats>, false},
    {nullptr, nullptr, nullptr, false},
};

const RegistrationRow kFlashRows[] = {
    {nullptr, nullptr, nullptr, false},
};

} // namespace

void registerDiagnosticOperationCreators() {
    static bool done = false;
    if (done) return;
    done = true;
    DRXREGISTRY::RegisterRows(kDiagnosticRows);
}

void RegisterFlashOperations() {
    static bool done = false;
    if (done) return;
    done = true;
    DRXREGISTRY::RegisterRows(kFlashRows);
}
