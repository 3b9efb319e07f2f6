#include "discovery/DiscoverLogicalDrive.h"

#include "core/KeelMod.h"
#include "schema/Controllers.h"
#include "schema/LogicalDevices.h"
#include "schema/OwningDevice.h"
#include "transport/scan/DeviceTables.h"

#include <memory>

namespace Operations {

Core::OperationReturn DiscoverLogicalDrive::visit(Schema::Array& array) {
    Core::OperationReturn result(Interface::KeelMod::OperationReturn::ATTR_VALUE_STATUS_SUCCESS);
    const Core::OperationContextPtr context = GetOperationContext();
    const std::string& sourceKey = Core::OperationContext::ATTR_NAME_REENUMERATE_SOURCE_DEVICE_ID;
    const bool startedHere =
        !context.isNull() && context->HasValue(sourceKey) &&
        context->GetValue(sourceKey) == array.GetValueAsString(Interface::KeelMod::Device::ATTR_NAME_UNIQUE_ID);

    if (!startedHere) {
        Schema::Array::LogicalDriveEntries& entries = array.GetLogicalDriveEntries();
        for (auto it = entries.begin(); it != entries.end(); ++it)
            array.OnDeviceAdded(Core::DevicePtr(new Schema::LogicalDrive(it->number, it->descriptor)));
        return result;
    }

    // The map changes with every configuration operation, before the array
    // discovery has seen the change; the operating system names the devices.
    const Core::DevicePtr controller = FindOwningArrayController(array.GetParent());
    const auto* scsi = dynamic_cast<const ConcreteSCSIDevice*>(controller.get());
    std::unique_ptr<Core::SysMod::LogicalDeviceTable> table;
    if (scsi != nullptr) table = std::make_unique<Core::SysMod::LogicalDeviceTable>(*scsi);
    const LogicalDriveMap& map = array.GetLogicalDriveMap();
    const std::uint64_t count = map.GetLength() * 8;
    for (std::uint64_t n = 0; n < count && n <= 0xFFFF; ++n) {
        const auto number = static_cast<std::uint16_t>(n);
        if (!map.HasDrive(number)) continue;
        std::string descriptor;
        if (table) descriptor = table->Find(number)->second;
        array.OnDeviceAdded(Core::DevicePtr(new Schema::LogicalDrive(number, descriptor)));
    }
    return result;
}

} // namespace Operations
