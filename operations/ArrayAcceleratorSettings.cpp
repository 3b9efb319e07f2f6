#include "operations/ArrayAcceleratorSettings.h"

#include "commands/BmicTraits.h"
#include "commands/ControllerCommand.h"
#include "common/Convertible.h"
#include "core/DeviceFinder.h"
#include "core/KeelMod.h"
#include "operations/ConfigNames.h"
#include "schema/ControllerDriveMaps.h"
#include "schema/Controllers.h"
#include "schema/SendCommand.h"

#include <cstring>

using namespace cfgnames;

Core::OperationReturn SetArrayAcceleratorForLogicalDrives(const Core::DevicePtr& controller, bool enable,
                                                          const Common::list<unsigned short>& numbers) {
    Core::OperationReturn result(Interface::KeelMod::OperationReturn::ATTR_VALUE_STATUS_SUCCESS);
    auto* transport = dynamic_cast<Schema::ArrayController*>(controller.get());
    if (transport == nullptr) return Core::OperationReturn(Interface::KeelMod::OperationReturn::ATTR_VALUE_STATUS_FAILURE);

    SenseControllerCommand<SenseControllerCacheConfigStatusTrait> sense;
    sense.SetSkipCacheLookup(true);
    SendCommand(sense, *transport, result);
    if (!result.IsSuccess()) return result;
    Common::copy_ptr<CACHE_CONFIG_STATUS> status;
    status.allocateArray(std::max<std::size_t>(sense.GetBufferSize(), sizeof(CACHE_CONFIG_STATUS)));
    std::memcpy(status.get(), sense.GetBuffer(), sense.GetBufferSize());

    CacheDisabledLogicalDriveMap enabled(*transport);
    Core::DeviceFinder finder(controller);
    finder.AddCriterion(Core::AttributePair(Interface::KeelMod::Device::ATTR_NAME_TYPE,
                                            Core::AttributeValue(ATTR_VALUE_TYPE_LOGICAL_DRIVE)));
    Core::DeviceList drives;
    finder.FindAll(drives, Core::DeviceFinder::DOWN);
    for (const auto& drive : drives)
        if (drive->HasAttributeValue(ATTR_NAME_ARRAY_ACCELERATOR, ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED))
            enabled.SetDrive(Common::Convertible::toUInt16(drive->GetValueAsString(ATTR_NAME_DRIVE_NUMBER)));
    for (unsigned short number : numbers) {
        if (enable) enabled.SetDrive(number);
        else enabled.ClearDrive(number);
    }
    status->bDisableFlag = enabled.CountDrives() == 0 ? 1 : 0;
    enabled.Invert();
    enabled.WriteToStructure(status);

    SetControllerCommand<SetControllerCacheConfigStatusTrait> set;
    set.SetBuffer(status.get(), sense.GetBufferSize());
    SendCommand(set, *transport, result);
    return result;
}
