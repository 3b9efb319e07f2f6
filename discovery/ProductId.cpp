#include "discovery/ProductId.h"

#include "common/Mutex.h"

#include <string_view>

namespace {

constexpr const char kProductIdName[] = "ATTR_NAME_PRODUCT_ID";
constexpr const char kControllerName[] = "ATTR_NAME_CONTROLLER_NAME";
constexpr const char kFirmwareFamily[] = "ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY";
constexpr const char kExpanderFamily[] = "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_QVM_KESTREL";

constexpr const char kInternalExpanderCode[] = "QZ_IEXP";
constexpr const char kExternalExpanderCode[] = "QZ_EEXP";

// The maker's models: inquiry product id (16 characters, as reported) to
// product code.
struct ProductRow {
    std::string_view productId;
    const char* code;
};
constexpr ProductRow kProducts[] = {
    {"VELAR QE1200 SAS", "QZ_QE1200"},           {"VELAR QE1200 AJ ", "QZ_QE1200"},
    {"VELAR QE1200 SE ", "QZ_QE1200"},           {"VELAR QE1250 SAS", "QZ_QE1250"},
    {"VELAR QE1250 AJ ", "QZ_QE1250"},           {"VELAR QE1250 SE ", "QZ_QE1250"},
    {"VELAR QE1250 XL ", "QZ_QE1250"},           {"VELAR QE2400 12G", "QZ_QE2400"},
    {"VELAR QE2400 AJ ", "QZ_QE2400"},           {"VELAR QE2450 12G", "QZ_QE2450"},
    {"VELAR QE2450 AJ ", "QZ_QE2450"},           {"VELAR QE2450 SE ", "QZ_QE2450"},
    {"VELAR QE2450 XL ", "QZ_QE2450"},           {"VELAR QE2450 LFF", "QZ_QE2450"},
    {"VELAR QE7000 SAS", "QZ_QE7000"},           {"VELAR QE7000 AJ ", "QZ_QE7000"},
    {"VELAR 12G EXP IN", kInternalExpanderCode}, {"VELAR 6G EXP IN ", kInternalExpanderCode},
    {"VELAR 12G EXP EX", kExternalExpanderCode}, {"VELAR BACKPLANE ", "QZ_QE7000"},
};
static_assert(sizeof kProducts / sizeof kProducts[0] == 20);

Common::Synchronization::ProcessMutex GPIDmutex;

} // namespace

std::string getProductId(const Common::shared_ptr<Core::Device>& device) {
    Common::Synchronization::ScopedMutexLock<Common::Synchronization::ProcessMutex> lock(GPIDmutex);
    if (device.isNull() || !device->HasAttribute(kProductIdName)) return std::string();
    const std::string text = device->GetValueAsString(kProductIdName);

    const bool internal = text.compare(0, 3, "IE ") == 0;
    if (internal || text.compare(0, 3, "EE ") == 0) {
        Core::DevicePtr owner = device;
        while (!owner->HasAttribute(kControllerName)) {
            Core::DevicePtr parent = owner->GetParent();
            if (parent.isNull()) break;
            owner = parent;
        }
        if (owner->HasAttributeValue(kFirmwareFamily, kExpanderFamily))
            return internal ? kInternalExpanderCode : kExternalExpanderCode;
        return text;
    }
    for (const auto& row : kProducts)
        if (row.productId == text) return row.code;
    return text;
}
