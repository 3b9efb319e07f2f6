#include "schema/Controllers.h"

#include "transport/scan/DeviceDescriptor.h"

namespace Schema {

namespace RA = Interface::RizededAra;

bool isLogical(Core::DevicePtr device) {
    return device && device->GetValueAsString(Interface::KeelMod::Device::ATTR_NAME_TYPE) == "ATTR_VALUE_TYPE_ARRAY";
}

ArrayController::ArrayController(const std::string& descriptor, const bool&, const std::uint16_t& maxLogicalDevices,
                                 const std::uint16_t& maxPhysicalDevices, const std::string& identity)
    : ConcreteBMICDevice(descriptor, maxLogicalDevices, maxPhysicalDevices), ConcreteSCSIDevice(descriptor),
      m_identity(identity) {
    PublishType(RA::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER);
}

bool ArrayController::IsSameDevice(const Core::Device* other) {
    const auto* controller = AsThisClass(other);
    return controller != nullptr && controller->m_identity == m_identity;
}

void ArrayController::UpdateFrom(const Core::DevicePtr& twin) {
    ClearAttributes();
    if (const auto* controller = AsThisClass(twin.get())) CopyFlagsFrom(*controller);
}

bool ArrayController::AddChild(const Core::DevicePtr& child) {
    DeviceComposite::AddChild(child);
    if (isLogical(child)) return true;
    // Move the arrays behind the newcomer, keeping their order.
    Core::DeviceList arrays;
    for (auto it = ChildrenBegin(); it != ChildrenEnd(); ++it)
        if (isLogical(*it)) arrays.push_back(*it);
    for (auto it = arrays.begin(); it != arrays.end(); ++it) {
        DeviceComposite::RemoveChild(*it);
        DeviceComposite::AddChild(*it);
    }
    return true;
}

#define DRX_ONE_BUTTON_QUESTION                                                                                \
    "This recovery question was stored by the one-button encryption set-up of this controller. "               \
    "Its answer was chosen by that set-up and is known to no user; to regain access, use the crypto "          \
    "officer's password, or else return the controller to its factory state"
static_assert(sizeof(DRX_ONE_BUTTON_QUESTION) == 256, "255 characters and the terminating zero");
const char ArrayController::WriteSetEncryptionOneButtonSetupQuestion[256] = DRX_ONE_BUTTON_QUESTION;
#undef DRX_ONE_BUTTON_QUESTION

void ArrayController::SetNotOkState(const std::string& controllerState) {
    Publish(RA::ArrayController::ATTR_NAME_STATUS, RA::ArrayController::ATTR_VALUE_STATUS_NOT_OK);
    Publish(RA::ArrayController::ATTR_NAME_CONTROLLER_STATE, controllerState);
}

bool ArrayController::IsAllRaidRpiSupported() const {
    return IsAttributeTrue(RA::ArrayController::ATTR_NAME_ALL_RAID_RPI_SUPPORTED);
}

bool ArrayController::IsStarflareFirmwareFamily() const {
    return HasAttributeValue(RA::ArrayController::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY,
                             RA::ArrayController::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_STARFLARE);
}

FailedArrayController::FailedArrayController(const std::string& identity) : m_identity(identity) {
    PublishType(RA::FailedArrayController::ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER);
}

bool FailedArrayController::IsSameDevice(const Core::Device* other) {
    const auto* controller = AsThisClass(other);
    return controller != nullptr && controller->m_identity == m_identity;
}

HostBusAdapter::HostBusAdapter(const std::string& descriptor) : ConcreteSCSIDevice(descriptor) {
    PublishType(RA::HostBusAdapter::ATTR_VALUE_TYPE_HBA);
}

std::string HostBusAdapter::UniqueIdImpl() {
    namespace H = RA::HostBusAdapter;
    std::string id = "HBA:";
    if (HasAttribute(H::ATTR_NAME_WWN_PORT)) return id + GetValueAsString(H::ATTR_NAME_WWN_PORT);
    if (HasAttribute(H::ATTR_NAME_SAS_ADDRESS)) {
        const Core::AttributeValue addresses = GetValue(H::ATTR_NAME_SAS_ADDRESS);
        if (const auto* list = addresses.value().valuePtr<Common::list<Core::AttributeValue>>())
            if (list->begin() != list->end()) id += list->begin()->text();
        return id;
    }
    const bool domain = HasAttribute(H::ATTR_NAME_PCI_DOMAIN), bus = HasAttribute(H::ATTR_NAME_PCI_BUS),
               device = HasAttribute(H::ATTR_NAME_PCI_DEVICE), function = HasAttribute(H::ATTR_NAME_PCI_FUNCTION);
    if (domain || bus || device || function) {
        if (domain) id += GetValueAsString(H::ATTR_NAME_PCI_DOMAIN) + "_";
        if (bus) id += GetValueAsString(H::ATTR_NAME_PCI_BUS) + "_";
        if (device) id += GetValueAsString(H::ATTR_NAME_PCI_DEVICE) + "_";
        if (function) id += GetValueAsString(H::ATTR_NAME_PCI_FUNCTION);
        return id;
    }
    for (const char* name : {H::ATTR_NAME_DEVICE_ID, H::ATTR_NAME_SUBSYSTEM_ID, H::ATTR_NAME_MARKETING_NAME})
        if (HasAttribute(name)) return id + GetValueAsString(name);
    return id + ":Fallthru:";
}

ExternalArrayController::ExternalArrayController(const std::string& descriptor) : ConcreteSCSIDevice(descriptor) {
    PublishType(RA::ExternalArrayController::ATTR_VALUE_TYPE_EXTERNAL_ARRAY_CONTROLLER);
    Publish(RA::ExternalArrayController::ATTR_NAME_DEVICE_NUMBER, detail::Decimal(GetDeviceNumber()));
}

bool ExternalArrayController::IsSameDevice(const Core::Device* other) {
    const auto* controller = AsThisClass(other);
    return controller != nullptr && IsSameDeviceDescriptor(GetDescriptor(), controller->GetDescriptor());
}

std::uint16_t ExternalArrayController::GetDeviceNumber() { return GetDescriptorNumber(GetDescriptor()); }

RemoteVolume::RemoteVolume() { PublishType(RA::RemoteVolume::ATTR_VALUE_TYPE_REMOTE_VOLUME); }

std::string RemoteVolume::UniqueIdImpl() {
    namespace R = RA::RemoteVolume;
    std::string id = "RV:";
    if (HasAttribute(R::ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER)) id += GetValueAsString(R::ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER);
    if (HasAttribute(R::ATTR_NAME_VOLUME_NUMBER)) id += ",V:" + GetValueAsString(R::ATTR_NAME_VOLUME_NUMBER);
    return id;
}

} // namespace Schema
