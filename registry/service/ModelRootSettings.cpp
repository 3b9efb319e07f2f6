#include "registry/service/ModelRootSettings.h"

#include "core/DeviceOperation.h"
#include "core/KeelMod.h"
#include "operations/WriteCacheSettings.h"
#include "transport/identification/AllowedControllers.h"

#include <string>

namespace {

using namespace Operations::CacheSettingsNames;

constexpr const char* kAllowedControllerDiscovery = "OPERATION_WRITE_ALLOWED_CONTROLLER_DISCOVERY";
constexpr const char* kMaskType = "ATTR_NAME_MASK_TYPE";
constexpr const char* kControllerName = "ATTR_NAME_CONTROLLER_NAME";

// The supported models, each one a name that discovery gives a board id.
constexpr const char* kSupportedControllers[] = {
    "ATTR_VALUE_CONTROLLER_NAME_VELAR_A110",
    "ATTR_VALUE_CONTROLLER_NAME_VELAR_A120",
    "ATTR_VALUE_CONTROLLER_NAME_VELAR_A130",
    "ATTR_VALUE_CONTROLLER_NAME_VELAR_A140",
    "ATTR_VALUE_CONTROLLER_NAME_VELAR_A150",
    "ATTR_VALUE_CONTROLLER_NAME_VELAR_A160",
    "ATTR_VALUE_CONTROLLER_NAME_VELAR_A170",
    "ATTR_VALUE_CONTROLLER_NAME_VELAR_A180",
    "ATTR_VALUE_CONTROLLER_NAME_VELAR_A190",
    "ATTR_VALUE_CONTROLLER_NAME_VELAR_A200",
    "ATTR_VALUE_CONTROLLER_NAME_VELAR_B210",
    "ATTR_VALUE_CONTROLLER_NAME_VELAR_B220",
    "ATTR_VALUE_CONTROLLER_NAME_VELAR_B230",
    "ATTR_VALUE_CONTROLLER_NAME_VELAR_B240",
    "ATTR_VALUE_CONTROLLER_NAME_VELAR_B250",
    "ATTR_VALUE_CONTROLLER_NAME_VELAR_B260",
    "ATTR_VALUE_CONTROLLER_NAME_VELAR_B270",
    "ATTR_VALUE_CONTROLLER_NAME_VELAR_B280",
    "ATTR_VALUE_CONTROLLER_NAME_VELAR_B290",
    "ATTR_VALUE_CONTROLLER_NAME_VELAR_B300",
    "ATTR_VALUE_CONTROLLER_NAME_VELAR_C310",
    "ATTR_VALUE_CONTROLLER_NAME_VELAR_C320",
    "ATTR_VALUE_CONTROLLER_NAME_VELAR_C330",
    "ATTR_VALUE_CONTROLLER_NAME_VELAR_C340",
    "ATTR_VALUE_CONTROLLER_NAME_VELAR_C350",
    "ATTR_VALUE_CONTROLLER_NAME_VELAR_C360",
    "ATTR_VALUE_CONTROLLER_NAME_VELAR_C370",
    "ATTR_VALUE_CONTROLLER_NAME_VELAR_C380",
    "ATTR_VALUE_CONTROLLER_NAME_VELAR_C390",
    "ATTR_VALUE_CONTROLLER_NAME_VELAR_C400",
    "ATTR_VALUE_CONTROLLER_NAME_VELAR_E410",
    "ATTR_VALUE_CONTROLLER_NAME_VELAR_E420",
    "ATTR_VALUE_CONTROLLER_NAME_VELAR_E430",
    "ATTR_VALUE_CONTROLLER_NAME_VELAR_E440",
    "ATTR_VALUE_CONTROLLER_NAME_VELAR_E450",
    "ATTR_VALUE_CONTROLLER_NAME_VELAR_E460",
    "ATTR_VALUE_CONTROLLER_NAME_VELAR_E470",
    "ATTR_VALUE_CONTROLLER_NAME_VELAR_E480",
    "ATTR_VALUE_CONTROLLER_NAME_VELAR_E490",
    "ATTR_VALUE_CONTROLLER_NAME_VELAR_E500",
    "ATTR_VALUE_CONTROLLER_NAME_VELAR_G510",
    "ATTR_VALUE_CONTROLLER_NAME_VELAR_G520",
    "ATTR_VALUE_CONTROLLER_NAME_VELAR_G530",
    "ATTR_VALUE_CONTROLLER_NAME_VELAR_G540",
    "ATTR_VALUE_CONTROLLER_NAME_VELAR_G550",
    "ATTR_VALUE_CONTROLLER_NAME_VELAR_G560",
    "ATTR_VALUE_CONTROLLER_NAME_VELAR_G570",
    "ATTR_VALUE_CONTROLLER_NAME_VELAR_G580",
    "ATTR_VALUE_CONTROLLER_NAME_VELAR_G590",
    "ATTR_VALUE_CONTROLLER_NAME_VELAR_G600",
    "ATTR_VALUE_CONTROLLER_NAME_VELAR_K610",
    "ATTR_VALUE_CONTROLLER_NAME_VELAR_K620",
    "ATTR_VALUE_CONTROLLER_NAME_VELAR_K630",
    "ATTR_VALUE_CONTROLLER_NAME_VELAR_K640",
    "ATTR_VALUE_CONTROLLER_NAME_VELAR_K650",
    "ATTR_VALUE_CONTROLLER_NAME_VELAR_K660",
    "ATTR_VALUE_CONTROLLER_NAME_VELAR_K670",
    "ATTR_VALUE_CONTROLLER_NAME_VELAR_K680",
    "ATTR_VALUE_CONTROLLER_NAME_VELAR_K690",
    "ATTR_VALUE_CONTROLLER_NAME_VELAR_K700",
    "ATTR_VALUE_CONTROLLER_NAME_VELAR_M710",
    "ATTR_VALUE_CONTROLLER_NAME_VELAR_M720",
    "ATTR_VALUE_CONTROLLER_NAME_VELAR_M730",
    "ATTR_VALUE_CONTROLLER_NAME_VELAR_M740",
    "ATTR_VALUE_CONTROLLER_NAME_VELAR_M750",
    "ATTR_VALUE_CONTROLLER_NAME_VELAR_M760",
    "ATTR_VALUE_CONTROLLER_NAME_VELAR_M770",
    "ATTR_VALUE_CONTROLLER_NAME_VELAR_M780",
    "ATTR_VALUE_CONTROLLER_NAME_VELAR_M790",
    "ATTR_VALUE_CONTROLLER_NAME_VELAR_M800",
    "ATTR_VALUE_CONTROLLER_NAME_VELAR_P810",
    "ATTR_VALUE_CONTROLLER_NAME_VELAR_P820",
    "ATTR_VALUE_CONTROLLER_NAME_VELAR_P830",
    "ATTR_VALUE_CONTROLLER_NAME_VELAR_P840",
    "ATTR_VALUE_CONTROLLER_NAME_VELAR_P850",
    "ATTR_VALUE_CONTROLLER_NAME_VELAR_P860",
    "ATTR_VALUE_CONTROLLER_NAME_VELAR_P870",
    "ATTR_VALUE_CONTROLLER_NAME_VELAR_P880",
    "ATTR_VALUE_CONTROLLER_NAME_VELAR_P890",
};

void setArgument(const Core::OperationPtr& operation, const char* name, const char* value) {
    operation->SetArgument(Core::DeviceOperation::Argument(Core::DeviceOperation::ACTION_ABSOLUTE_SET,
                                                           Core::AttributePair(name, Core::AttributeValue(value))));
}

} // namespace

namespace DRXKAL_PRIVATE {
std::span<const char* const> SupportedControllerNames() { return kSupportedControllers; }
} // namespace DRXKAL_PRIVATE

void registerSupportedControllers(Core::DevicePtr root) {
    if (!root->HasOperation(kAllowedControllerDiscovery)) return;
    Core::OperationPtr operation = root->GetOperation(kAllowedControllerDiscovery);
    setArgument(operation, kMaskType, AllowedControllerMask::kEnabled);
    for (const char* name : kSupportedControllers) setArgument(operation, kControllerName, name);
    root->PerformOperation(operation);
}

void enableCommandCache(Core::DevicePtr root) {
    if (!root->HasOperation(kOperation)) return;
    Core::OperationPtr operation = root->GetOperation(kOperation);
    setArgument(operation, kCommandCache, kCommandCacheEnabled);
    setArgument(operation, kDeviceCacheDefault, kDeviceCacheDefaultEnabled);
    root->PerformOperation(operation);
}

void clearDeviceCache(Core::DevicePtr device) {
    const std::string type = device->GetValueAsString(Interface::KeelMod::Device::ATTR_NAME_TYPE);
    if (!device->HasOperation(kOperation)) return;
    Core::OperationPtr operation = device->GetOperation(kOperation);
    if (type == Interface::KeelMod::ModRoot::ATTR_VALUE_TYPE_MOD_ROOT) {
        setArgument(operation, kCommandCache, kCommandCacheDisabled);
        device->PerformOperation(operation);
        setArgument(operation, kCommandCache, kCommandCacheEnabled);
        setArgument(operation, kDeviceCacheDefault, kDeviceCacheDefaultEnabled);
        device->PerformOperation(operation);
        return;
    }
    setArgument(operation, kDeviceCache, kDeviceCacheEnabled);
    setArgument(operation, kClearDeviceCache, kClearDeviceCacheTrue);
    device->PerformOperation(operation);
}
