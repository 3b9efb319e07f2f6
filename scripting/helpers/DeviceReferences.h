#pragma once
// Between the script's names of drives and logical drives and the device
// tree's attributes: drive locations of two or three parts, logical drive
// numbers counted from 1 and 32-character volume identifiers. None changes a
// device or records an error.

#include "core/Device.h"

#include <string>
#include <vector>

namespace Scripting {

// The first three parts joined by ":"; later parts are ignored.
std::string JoinDriveLocation(const std::vector<std::string>& parts);
// Whether the first (tape or physical) drive at or below the device carries a
// port, or a box and a bay.
bool FirstDriveHasPort(Common::shared_ptr<Core::Device> device, bool tapeDrive);
bool FirstDriveHasBoxAndBay(Common::shared_ptr<Core::Device> device, bool tapeDrive);
// The volume identifier a script reference (a number from 1, or the
// identifier itself) names below the controller; empty when none.
std::string LogicalDriveUniqueId(Common::shared_ptr<Core::Device> controller, const std::string& reference);
// A captured boot volume value in script form: the number from 1 of the
// logical drive it identifies, or the identifier itself; empty for none.
std::string LogicalDriveScriptNumber(Common::shared_ptr<Core::Device> controller, const std::string& value);
// The largest size, in blocks, the logical drive can be extended to; empty
// when it cannot be extended or does not say.
std::string ExtendMaximumBlocks(Common::shared_ptr<Core::Device> logicalDrive);
// The text read as a real number, less one, truncated to a whole number.
std::string DecrementDecimalText(const std::string& text);

// The capability switches of a capture run, each on the model root; a missing
// or failing operation is ignored.
void EnableScriptingCapability(Common::shared_ptr<Core::Device> root);
void EnableOfflineCapability(Common::shared_ptr<Core::Device> root);
void EnableSplitJoinCapability(Common::shared_ptr<Core::Device> root);
void EnableCommandCache(Common::shared_ptr<Core::Device> root);
// The spare, data and unassigned drives associated with the device, then its
// children; with a type filter only devices of that type. Duplicates stay.
std::vector<Common::shared_ptr<Core::Device>> RelatedDevices(Common::shared_ptr<Core::Device> device,
                                                              const std::string& typeFilter);
// Lower case, then a capital at the start and after every blank.
void Capitalize(std::string& text);

} // namespace Scripting
