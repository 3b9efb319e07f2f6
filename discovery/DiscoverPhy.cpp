#include "discovery/DiscoverPhy.h"

#include "commands/payload/PayloadLayouts.h"
#include "schema/Schema.h"

#include <algorithm>
#include <iterator>

namespace Operations {

namespace {

namespace PY = Interface::RizededAra::Phy;
using Success = Interface::KeelMod::OperationReturn;

namespace PhyNames {
DRX_RIZEDED_NAME(ATTR_NAME_STATUS);
DRX_RIZEDED_NAME(ATTR_VALUE_STATUS_OK);
DRX_RIZEDED_NAME(ATTR_VALUE_STATUS_DEVICE_NOT_ATTACHED);
DRX_RIZEDED_NAME(ATTR_NAME_NEGOTIATED_LINK_RATE);
DRX_RIZEDED_NAME(ATTR_NAME_MAXIMUM_LINK_RATE);
DRX_RIZEDED_NAME(ATTR_NAME_ATTACHED_DEVICE_TYPE);
DRX_RIZEDED_NAME(ATTR_NAME_ATTACHED_BMIC_INDEX);
} // namespace PhyNames
namespace N = PhyNames;

constexpr std::uint8_t kNothingAttached = 0xFF;

// The per-phy arrays of the identify data; a count beyond them would read
// past the reply.
constexpr unsigned kPhyEntries = std::size(PHYSICAL_DRIVE_STATUS{}.bPHYConnectedDeviceType);
static_assert(std::size(PHYSICAL_DRIVE_STATUS{}.wPHYToAttachedDeviceIndex) >= kPhyEntries);
static_assert(std::size(PHYSICAL_DRIVE_STATUS{}.bNegotiatedLinkRate) >= kPhyEntries);
static_assert(std::size(PHYSICAL_DRIVE_STATUS{}.bMaxLinkRate) >= kPhyEntries);

} // namespace

Core::OperationReturn DiscoverPhy::visit(Schema::Expander& expander) {
    return DiscoverPhys(expander, expander, expander.GetDeviceNumber());
}

Core::OperationReturn DiscoverPhy::visit(Schema::PhysicalDrive& drive) {
    return DiscoverPhys(drive, drive, drive.GetDeviceNumber());
}

Core::OperationReturn DiscoverPhy::visit(Schema::SEP& sep) {
    return DiscoverPhys(sep, sep, sep.GetDeviceNumber());
}

Core::OperationReturn DiscoverPhy::DiscoverPhys(Core::Device& device, BMICDevice& transport,
                                                std::uint16_t deviceNumber) {
    Common::copy_ptr<PHYSICAL_DRIVE_STATUS> identify;
    Core::OperationReturn result = Schema::PhysicalDrive::IdentifyPhysicalDrive(
        device.SharedFromThis(), transport, deviceNumber, identify);
    if (!result.IsSuccess()) return result;
    if (identify.byteLength() < sizeof(PHYSICAL_DRIVE_STATUS)) return result;
    const PHYSICAL_DRIVE_STATUS& status = *identify.get();
    const unsigned count = std::min<unsigned>(status.wPHYCount, kPhyEntries);
    for (unsigned i = 0; i < count; ++i) {
        auto* phy = new Schema::Phy(std::uint16_t(i));
        Core::DevicePtr held(phy);
        const std::uint8_t attached = status.bPHYConnectedDeviceType[i];
        auto set = [&](const char* name, const Core::AttributeValue& value) {
            phy->SetAttributeIfNotEmpty(Core::AttributePair(name, value));
        };
        set(N::ATTR_NAME_STATUS, attached == kNothingAttached ? N::ATTR_VALUE_STATUS_DEVICE_NOT_ATTACHED
                                                              : N::ATTR_VALUE_STATUS_OK);
        set(N::ATTR_NAME_NEGOTIATED_LINK_RATE,
            Schema::PhysicalDrive::NegotiatedLinkRateText(status.bNegotiatedLinkRate[i]));
        set(N::ATTR_NAME_MAXIMUM_LINK_RATE,
            Schema::PhysicalDrive::MaximumLinkRateText(status.bMaxLinkRate[i]));
        set(N::ATTR_NAME_ATTACHED_DEVICE_TYPE, attached);
        set(N::ATTR_NAME_ATTACHED_BMIC_INDEX, std::uint16_t(status.wPHYToAttachedDeviceIndex[i]));
        device.OnDeviceAdded(held);
    }
    return result;
}

} // namespace Operations
