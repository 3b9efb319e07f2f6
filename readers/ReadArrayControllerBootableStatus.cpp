#include "readers/ReadArrayControllerBootableStatus.h"

#include "common/Convertible.h"
#include "core/KeelMod.h"
#include "schema/Controllers.h"
#include "transport/systemrom/BootRecords.h"
#include "transport/systemrom/EfiVariables.h"

namespace Operations {

namespace {

constexpr const char* kNotApplicable = "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE";
constexpr const char* kEvNotSupported = "ATTR_VALUE_UNAVAILABLE_REASON_EV_NOT_SUPPORTED";
constexpr const char* kSlot = "ATTR_NAME_SLOT";
constexpr const char* kSlotUnknown = "ATTR_VALUE_SLOT_UNKNOWN";
constexpr const char* kSubsystemId = "ATTR_NAME_SUBSYSTEM_ID";
constexpr const char* kCabinet = "ATTR_NAME_CABINET";
constexpr const char* kFamily = "ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY";
constexpr const char* kFamilyBrisket = "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_BRISKET";
constexpr const char* kIsBootController = "ATTR_NAME_IS_BOOT_CONTROLLER";

} // namespace

Common::shared_ptr<Core::Filter> ReadArrayControllerBootableStatus::pFilterImpl() const {
    class ReadArrayControllerBootableStatus : public Core::Filter {
    public:
        ~ReadArrayControllerBootableStatus() override = default;
        Core::FilterReturn Apply(Core::DevicePtr device) override {
            if (device.isNull() || device->GetValueAsString(Interface::KeelMod::Device::ATTR_NAME_TYPE) !=
                                       "ATTR_VALUE_TYPE_ARRAY_CONTROLLER")
                return ReaderFrame::Unavailable(kNotApplicable);
            if (!IsSystemROMInterfaceAvailable()) return ReaderFrame::Unavailable(kEvNotSupported);
            const bool applicable = device->HasAttribute(kSlot) && device->HasAttribute(kSubsystemId) &&
                                    device->GetValueAsString(kSlot) != kSlotUnknown && !device->HasAttribute(kCabinet);
            if (!applicable) return ReaderFrame::Unavailable(kNotApplicable);
            return Core::FilterReturn();
        }
    };
    return ReaderFrame::NewFilter<ReadArrayControllerBootableStatus>();
}

Core::OperationReturn ReadArrayControllerBootableStatus::visit(Schema::ArrayController& controller) {
    Core::OperationReturn result;
    std::string slot = controller.GetValueAsString(kSlot);
    const std::uint32_t subsystemId = Common::Convertible::toUInt32(controller.GetValueAsString(kSubsystemId));
    // These boards report their slot with a trailing character that the boot
    // order does not carry.
    if (controller.HasAttributeValue(kFamily, kFamilyBrisket) && slot.size() > 1) slot.pop_back();
    const std::uint8_t slotNumber = Common::Convertible::toUInt8(slot);
    const bool boot = Core::SysMod::BootUtils::IsFirstRecord(slotNumber, subsystemId);
    controller.SetAttributeIfNotEmpty(Core::AttributePair(
        kIsBootController,
        Core::AttributeValue(boot ? "ATTR_VALUE_IS_BOOT_CONTROLLER_TRUE" : "ATTR_VALUE_IS_BOOT_CONTROLLER_FALSE")));
    return result;
}

} // namespace Operations
