#pragma once
// The drive-map views of the controller structures that operations read and
// write, one name per (structure, set of drives).

#include "schema/DriveMap.h"

#include "commands/payload/PayloadLayouts.h"

// Data drives and spares of a logical drive configuration.
using LogicalDriveConfigDataDriveMap = PhysicalDriveDriveMapTemplate3<Common::copy_ptr<LOGICAL_DRIVE_CONFIG>, 46, 4, 98, 16, 250, 2>;
using LogicalDriveConfigSpareDriveMap = PhysicalDriveDriveMapTemplate3<Common::copy_ptr<LOGICAL_DRIVE_CONFIG>, 52, 4, 114, 16, 252, 2>;
// Logical drives with the controller cache disabled.
using CacheDisabledLogicalDriveMap = LogicalDriveDriveMapTemplate2<Common::copy_ptr<CACHE_CONFIG_STATUS>, 0, 4, 9, 2>;
// Drives present, external drives, non-disk devices and zoned-in drives of a controller.
using IdentifyControllerDrivePresentMap = PhysicalDriveDriveMapTemplate3<Common::copy_ptr<IDENTIFY_CONTROLLER>, 18, 4, 54, 16, 162, 2>;
using IdentifyControllerExternalDriveMap = PhysicalDriveDriveMapTemplate3<Common::copy_ptr<IDENTIFY_CONTROLLER>, 22, 4, 70, 16, 164, 2>;
using IdentifyControllerNonDiskMap = PhysicalDriveDriveMapTemplate3<Common::copy_ptr<IDENTIFY_CONTROLLER>, 31, 4, 86, 16, 166, 2>;
using IdentifyControllerZonedInDriveMap = PhysicalDriveDriveMapTemplate1<Common::copy_ptr<IDENTIFY_CONTROLLER>, 238, 2>;
// Failed, replacement, active-spare, replaced-and-marked-good and redundant-path-failure drives of a logical drive.
using LogicalDriveStatusFailedDriveMap = PhysicalDriveDriveMapTemplate3<Common::copy_ptr<LOGICAL_DRIVE_STATUS>, 1, 4, 539, 16, 1004, 2>;
using LogicalDriveStatusReplacementDriveMap = PhysicalDriveDriveMapTemplate3<Common::copy_ptr<LOGICAL_DRIVE_STATUS>, 490, 4, 811, 16, 1006, 2>;
using LogicalDriveStatusActiveSpareMap = PhysicalDriveDriveMapTemplate3<Common::copy_ptr<LOGICAL_DRIVE_STATUS>, 494, 4, 827, 16, 1008, 2>;
using LogicalDriveStatusReplacedMarkedOKMap = PhysicalDriveDriveMapTemplate3<Common::copy_ptr<LOGICAL_DRIVE_STATUS>, 531, 4, 971, 16, 1010, 2>;
using LogicalDriveStatusRedundantPathFailureMap = PhysicalDriveDriveMapTemplate2<Common::copy_ptr<LOGICAL_DRIVE_STATUS>, 1028, 16, 1024, 2>;
// Installed drives and the bay map of a bus (enclosure path).
using SenseBusInstalledDriveMap = PhysicalDriveDriveMapTemplate3<Common::copy_ptr<SENSE_BUS_PARAMETERS>, 37, 4, 216, 16, 405, 2>;
using SenseBusBayMap = PhysicalDriveDriveMapTemplate3<Common::copy_ptr<SENSE_BUS_PARAMETERS>, 200, 4, 232, 16, 407, 2>;
