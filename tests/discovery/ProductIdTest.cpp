#include "discovery/ProductId.h"
#include "core/Device.h"
#include "schema/Controllers.h"

#include <gtest/gtest.h>

namespace {

void set(const Core::DevicePtr& device, const char* name, const char* value) {
    device->SetAttribute(Core::AttributePair(name, Core::AttributeValue(value)));
}

// A device with the product id below an owner with the given firmware family
// (no owner when family is null), the owner below a top device.
Core::DevicePtr deviceBelow(const char* family, const char* productId, Core::DevicePtr& top) {
    Core::DevicePtr device(new Schema::RemoteVolume());
    set(device, "ATTR_NAME_PRODUCT_ID", productId);
    if (!family) return device;
    top = Core::DevicePtr(new Schema::RemoteVolume());
    Core::DevicePtr owner(new Schema::RemoteVolume());
    set(owner, "ATTR_NAME_CONTROLLER_NAME", "ATTR_VALUE_CONTROLLER_NAME_SIM");
    set(owner, "ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY", family);
    top->OnDeviceAdded(owner);
    owner->OnDeviceAdded(device);
    return device;
}

TEST(ProductId, MapsTheMakersModelsAndExpandersBelowTheirFamily) {
    const char* kestrel = "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_QVM_KESTREL";
    const char* other = "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_STARFLARE";
    struct Case {
        const char* family;
        const char* productId;
        const char* code;
    };
    const Case cases[] = {
        {nullptr, "VELAR QE2450 LFF", "QZ_QE2450"},
        {nullptr, "VELAR QE2450 AJ ", "QZ_QE2450"},
        {nullptr, "VELAR QE2450 AJ", "VELAR QE2450 AJ"}, // not the listed text
        {nullptr, "OTHER BOX   ", "OTHER BOX   "},       // unchanged, blanks kept
        {kestrel, "IE 12G EXPANDER ", "QZ_IEXP"},
        {kestrel, "EE 12G EXPANDER ", "QZ_EEXP"},
        {other, "IE 12G EXPANDER ", "IE 12G EXPANDER "},
        {nullptr, "EE 12G EXPANDER ", "EE 12G EXPANDER "},
        {kestrel, "IE", "IE"},                    // too short for the expander rule
        {kestrel, "VELAR 12G EXP IN", "QZ_IEXP"}, // the list maps it anywhere
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.productId);
        Core::DevicePtr top;
        Core::DevicePtr device = deviceBelow(c.family, c.productId, top);
        EXPECT_EQ(getProductId(device), c.code);
    }
    EXPECT_EQ(getProductId(Core::DevicePtr(new Schema::RemoteVolume())), "");
}

} // namespace
