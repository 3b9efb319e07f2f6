// The diagnostic operations and the firmware-update operations: every pair
// made known only. The diagnostic set enables the diagnostic pairs an
// application offers; the flash command enables the firmware operation it
// needs when it runs. Each operation class adds its rows when it is built.

#include "registry/OperationRegistration.h"

#include "diagnostics/CacheRecoveryAndRescan.h"
#include "diagnostics/PerformanceMonitoring.h"
#include "diagnostics/ReadConfigurationData.h"
#include "diagnostics/ReadDebugLog.h"
#include "diagnostics/ReadDeviceDiagnosticInfo.h"
#include "diagnostics/ReadLinkErrors.h"
#include "diagnostics/ReadPhysicalDriveExtInfo.h"
#include "diagnostics/ReadSEPInfo.h"
#include "diagnostics/ReadSSDCacheStats.h"
#include "schema/Controllers.h"
#include "schema/Drives.h"
#include "schema/Enclosures.h"
#include "schema/LogicalDevices.h"
#include "schema/RizededAraNames.h"

namespace {

using DRXREGISTRY::RegistrationRow;
using DRXREGISTRY::creatorOf;
using DRXREGISTRY::operationListOf;

namespace RA = Interface::RizededAra;
using Operations::ReadDeviceDiagnosticInfo;

// In the order the rows are registered; operations still to come join at
// their places.
const RegistrationRow kDiagnosticRows[] = {
    {RA::Array::ATTR_VALUE_TYPE_ARRAY, operationListOf<Schema::Array>, creatorOf<ReadDeviceDiagnosticInfo>, false},
    {RA::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, operationListOf<Schema::ArrayController>,
     creatorOf<Operations::ReadConfigurationData>, false},
    {RA::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, operationListOf<Schema::ArrayController>,
     creatorOf<ReadDeviceDiagnosticInfo>, false},
    {RA::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, operationListOf<Schema::ArrayController>,
     creatorOf<Operations::ReadPMSData>, false},
    {RA::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, operationListOf<Schema::ArrayController>,
     creatorOf<Operations::WriteRescanPhysicalDrives>, false},
    {RA::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, operationListOf<Schema::ArrayController>,
     creatorOf<Operations::ReadDebugLog>, false},
    {RA::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, operationListOf<Schema::ArrayController>,
     creatorOf<Operations::ReadLinkErrors>, false},
    {RA::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, operationListOf<Schema::ArrayController>,
     creatorOf<Operations::WriteRecoverCacheModule>, false},
    {RA::ExternalArrayController::ATTR_VALUE_TYPE_EXTERNAL_ARRAY_CONTROLLER,
     operationListOf<Schema::ExternalArrayController>, creatorOf<ReadDeviceDiagnosticInfo>, false},
    {RA::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, operationListOf<Schema::ArrayController>,
     creatorOf<Operations::WriteSetPMSState>, false},
    {RA::DriveCage::ATTR_VALUE_TYPE_DRIVE_CAGE, operationListOf<Schema::DriveCage>,
     creatorOf<ReadDeviceDiagnosticInfo>, false},
    {RA::Expander::ATTR_VALUE_TYPE_EXPANDER, operationListOf<Schema::Expander>, creatorOf<ReadDeviceDiagnosticInfo>,
     false},
    {RA::LogicalDrive::ATTR_VALUE_TYPE_LOGICAL_DRIVE, operationListOf<Schema::LogicalDrive>,
     creatorOf<ReadDeviceDiagnosticInfo>, false},
    {RA::LogicalDrive::ATTR_VALUE_TYPE_LOGICAL_DRIVE, operationListOf<Schema::LogicalDrive>,
     creatorOf<Operations::ReadSSDCacheStats>, false},
    {RA::PhysicalDrive::ATTR_VALUE_TYPE_PHYSICAL_DRIVE, operationListOf<Schema::PhysicalDrive>,
     creatorOf<ReadDeviceDiagnosticInfo>, false},
    {RA::PhysicalDrive::ATTR_VALUE_TYPE_PHYSICAL_DRIVE, operationListOf<Schema::PhysicalDrive>,
     creatorOf<Operations::ReadPhysicalDriveExtInfo>, false},
    {RA::NonVelarArrayPhysicalDrive::ATTR_VALUE_TYPE_NON_VELARARRAY_PHYSICAL_DRIVE,
     operationListOf<Schema::NonVelarArrayPhysicalDrive>, creatorOf<ReadDeviceDiagnosticInfo>, false},
    {RA::NonVelarArrayPhysicalDrive::ATTR_VALUE_TYPE_NON_VELARARRAY_PHYSICAL_DRIVE,
     operationListOf<Schema::NonVelarArrayPhysicalDrive>, creatorOf<Operations::ReadPhysicalDriveExtInfo>, false},
    {RA::SEP::ATTR_VALUE_TYPE_SEP, operationListOf<Schema::SEP>, creatorOf<ReadDeviceDiagnosticInfo>, false},
    {RA::SEP::ATTR_VALUE_TYPE_SEP, operationListOf<Schema::SEP>, creatorOf<Operations::ReadSEPInfo>, false},
    {RA::StorageEnclosure::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE, operationListOf<Schema::StorageEnclosure>,
     creatorOf<ReadDeviceDiagnosticInfo>, false},
    {RA::HostBusAdapter::ATTR_VALUE_TYPE_HBA, operationListOf<Schema::HostBusAdapter>,
     creatorOf<ReadDeviceDiagnosticInfo>, false},
    {RA::TapeDrive::ATTR_VALUE_TYPE_TAPE_DRIVE, operationListOf<Schema::TapeDrive>,
     creatorOf<ReadDeviceDiagnosticInfo>, false},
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
