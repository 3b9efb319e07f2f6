#pragma once
// Display names of the devices of the tree, built from their attributes alone:
// the names the diagnostic report lists devices under and the command-line
// program uses in its configuration-status messages.

#include <string>

#include "common/Containers.h"
#include "core/Attributes.h"
#include "core/Device.h"

// By device type; the empty text for a type without a display name.
std::string GetDeviceDisplayName(const Common::shared_ptr<Core::Device>& device);

std::string GetControllerDisplayName(const Common::shared_ptr<Core::Device>& device);
std::string GetPhysicalDriveDisplayName(const Common::shared_ptr<Core::Device>& device);
std::string GetStorageEnclosureDisplayName(const Common::shared_ptr<Core::Device>& device);
std::string GetLogicalDriveDisplayName(const Common::shared_ptr<Core::Device>& device);
std::string GetArrayDisplayName(const Common::shared_ptr<Core::Device>& device);
std::string GetSEPDisplayName(const Common::shared_ptr<Core::Device>& device);
std::string GetStorageVolumeDisplayName(const Common::shared_ptr<Core::Device>& device);

// The position of a controller for the report's controller selection.
void DescribeControllerSlot(const Common::shared_ptr<Core::Device>& controller, bool& embedded,
                            std::string& slotKey, std::string& slotText, std::string& displayName);

// The display name of the first device at or below the owning adapter of
// `device` that meets every criterion; the empty text when none does.
std::string GetAssociatedDeviceDisplayName(const Common::map<std::string, Core::AttributeValue>& criteria,
                                           const Common::shared_ptr<Core::Device>& device);

// The nearest array controller or host bus adapter at or above the device;
// the device itself when there is none.
Common::shared_ptr<Core::Device> FindOwningAdapterOrSelf(const Common::shared_ptr<Core::Device>& device);

bool IsControllerOrHostBusAdapter(const Common::shared_ptr<Core::Device>& device);
