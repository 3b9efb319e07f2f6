#pragma once
// The short texts by which captures and the spare steps name physical drives:
// the location, optionally with size, interface and status, or with the
// script's drive-type word.

#include "core/Device.h"

#include <string>
#include <vector>

namespace Scripting {

using DeviceRef = Common::shared_ptr<Core::Device>;

// The drives of the device's association of that name: detailed entries with
// details, else typed entries with the type, else plain locations.
std::vector<std::string> ListDriveEntries(const DeviceRef& device, const std::string& association, bool withDetails,
                                          bool withType);
// The unassigned (4Kn or regular) physical drives below the controller.
std::vector<std::string> ListUnassignedDrivesOfType(const DeviceRef& controller, bool withDetails, bool withType,
                                                    bool use4Kn);
std::vector<std::string> ListUnassignedDrives(const DeviceRef& controller);
// The dedicated spares of the controller's arrays other than the one labelled.
std::vector<std::string> ListSpareDrives(const DeviceRef& controller, const std::string& arrayLabel);
// A comment line for each data and spare drive whose carrier failed authentication.
std::vector<std::string> ListUnauthenticatedDriveComments(const DeviceRef& array);
// The drive type of the first drive of the association that has one: its
// display text, or its script word; shingled drives are marked.
std::string AssociationDriveType(const DeviceRef& device, const std::string& association, bool display);

// One drive's entry texts.
std::string DriveStatusText(const DeviceRef& drive);
std::string DetailedDriveEntry(const DeviceRef& drive);
std::string TypedDriveEntry(const DeviceRef& drive);

} // namespace Scripting
