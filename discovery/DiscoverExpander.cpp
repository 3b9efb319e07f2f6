#include "discovery/DiscoverExpander.h"

#include "commands/payload/PayloadLayouts.h"
#include "common/Convert.h"
#include "core/Filter.h"
#include "readers/ControllerAttributeNames.h"
#include "readers/ControllerPublishing.h"
#include "readers/ReplyBytes.h"
#include "schema/OwningDevice.h"
#include "schema/Schema.h"
#include "transport/scan/DeviceTables.h"

#include <cstddef>
#include <cstdlib>
#include <iterator>

namespace Operations {

namespace {

namespace AC = Interface::RizededAra::ArrayController;
using Success = Interface::KeelMod::OperationReturn;

namespace ExpanderNames {
DRX_RIZEDED_NAME(ATTR_NAME_PORT);
DRX_RIZEDED_NAME(ATTR_VALUE_PORT_UNKNOWN);
DRX_RIZEDED_NAME(ATTR_NAME_BOX);
DRX_RIZEDED_NAME(ATTR_NAME_VENDOR_ID);
DRX_RIZEDED_NAME(ATTR_NAME_PRODUCT_ID);
DRX_RIZEDED_NAME(ATTR_NAME_FIRMWARE_REVISION);
DRX_RIZEDED_NAME(ATTR_NAME_WWID);
DRX_RIZEDED_NAME(ATTR_NAME_ACTIVE_PATH_PORT);
DRX_RIZEDED_NAME(ATTR_NAME_ACTIVE_PATH_BOX);
DRX_RIZEDED_NAME(ATTR_NAME_BOX_INDEX);
DRX_RIZEDED_NAME(ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
} // namespace ExpanderNames
namespace E = ExpanderNames;

constexpr std::uint8_t kControllerBox = 0xFF;
constexpr std::uint8_t kExpanderKind = 5;
constexpr unsigned kPaths = 8;

using Operations::ControllerPublishing::PublishIfNotEmpty;

std::string portText(const PHYSICAL_DRIVE_STATUS& status, bool longNames) {
    std::string text;
    if (longNames)
        text = Common::trim(FixedText(status.bLongConnectorName, sizeof status.bLongConnectorName));
    if (text.empty()) text = FixedText(status.sPhysicalPort, sizeof status.sPhysicalPort);
    return text == "??" ? std::string(E::ATTR_VALUE_PORT_UNKNOWN) : text;
}

void publishExpander(Schema::Expander& expander, const PHYSICAL_DRIVE_STATUS& status,
                     const Core::Device* owner) {
    const bool longNames = owner && owner->IsAttributeTrue(AC::ATTR_NAME_LONG_CONNECTOR_NAMES_SUPPORTED);
    PublishIfNotEmpty(expander, E::ATTR_NAME_PORT, portText(status, longNames));
    if (status.bPhysicalBox != 0 && status.bPhysicalBox != 0xFF)
        PublishIfNotEmpty(expander, E::ATTR_NAME_BOX, std::to_string(unsigned(status.bPhysicalBox)));
    PublishIfNotEmpty(expander, E::ATTR_NAME_VENDOR_ID, FixedText(status.sDriveModel, 8));
    PublishIfNotEmpty(expander, E::ATTR_NAME_PRODUCT_ID, FixedText(status.sDriveSerialNumber, 16));
    PublishIfNotEmpty(expander, E::ATTR_NAME_FIRMWARE_REVISION,
                      FixedText(status.sDriveFirmwareRevision, sizeof status.sDriveFirmwareRevision));
    PublishIfNotEmpty(expander, E::ATTR_NAME_WWID, ToHexString(status.bWWID, 8, ""));

    const unsigned path = status.bActivePathNumber;
    if (owner &&
        owner->HasAttributeValue(AC::ATTR_NAME_MULTI_PATH_SUPPORTED,
                                 AC::ATTR_VALUE_MULTI_PATH_SUPPORTED_TRUE) &&
        path < kPaths && (status.bRedundantPathPresentMap >> path & 1u)) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(&status);
        PublishIfNotEmpty(expander, E::ATTR_NAME_ACTIVE_PATH_PORT,
                          FixedText(bytes + offsetof(PHYSICAL_DRIVE_STATUS, sMultiPathPort1) + 2 * path, 2));
        PublishIfNotEmpty(
            expander, E::ATTR_NAME_ACTIVE_PATH_BOX,
            std::to_string(unsigned(bytes[offsetof(PHYSICAL_DRIVE_STATUS, bMultiPathBox1) + path])));
    }
}

// The box index an enclosure carries, when it is a number that fits a box.
bool boxIndexOf(const Core::Device& enclosure, std::uint8_t& index) {
    const std::string text = enclosure.GetValueAsString(E::ATTR_NAME_BOX_INDEX);
    if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const unsigned long value = std::strtoul(text.c_str(), nullptr, 10);
    if (value > 0xFF) return false;
    index = std::uint8_t(value);
    return true;
}

class DiscoverExpanderFilter : public Core::Filter {
public:
    Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
        Core::FilterReturn verdict;
        const std::string type =
            device ? device->GetValueAsString(Interface::KeelMod::Device::ATTR_NAME_TYPE) : "";
        if (type == Interface::RizededAra::StorageEnclosure::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE) {
            if (!device->HasAttribute(E::ATTR_NAME_BOX_INDEX))
                verdict.SetUnavailableReason(E::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
        } else if (type != AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER) {
            verdict.SetUnavailableReason(E::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
        }
        return verdict;
    }
};

} // namespace

Common::shared_ptr<Core::Filter> DiscoverExpander::pFilterImpl() const {
    return Common::shared_ptr<Core::Filter>(new DiscoverExpanderFilter());
}

Core::OperationReturn DiscoverExpander::visit(Schema::ArrayController& controller) {
    const ConcreteSCSIDevice& scsi = controller;
    return DiscoverInBox(controller, controller, scsi, scsi.GetDescriptor(), kControllerBox);
}

Core::OperationReturn DiscoverExpander::visit(Schema::StorageEnclosure& enclosure) {
    Core::OperationReturn result(Success::ATTR_VALUE_STATUS_SUCCESS);
    Core::DevicePtr parent = enclosure.GetParent();
    Core::DevicePtr owner = parent ? FindOwningArrayController(parent) : Core::DevicePtr();
    auto* bmic = dynamic_cast<ConcreteBMICDevice*>(owner.get());
    auto* scsi = dynamic_cast<ConcreteSCSIDevice*>(owner.get());
    if (bmic == nullptr || scsi == nullptr) return Core::OperationReturn(Success::ATTR_VALUE_STATUS_FAILURE);
    std::uint8_t boxIndex = 0;
    // An enclosure without a usable box index holds no expander.
    if (!boxIndexOf(enclosure, boxIndex)) return result;
    return DiscoverInBox(enclosure, *bmic, *scsi, scsi->GetDescriptor(), boxIndex);
}

Core::OperationReturn DiscoverExpander::DiscoverInBox(Core::Device& parent, BMICDevice& transport,
                                                      const ConcreteSCSIDevice& scsi, const std::string&,
                                                      std::uint8_t boxIndex) {
    Core::OperationReturn result(Success::ATTR_VALUE_STATUS_SUCCESS);
    Core::DevicePtr owner = FindOwningArrayController(parent.SharedFromThis());
    const std::vector<std::string> descriptors = Core::SysMod::PhysicalDeviceTable::DescriptorsOf(scsi, kExpanderKind);
    for (auto it = descriptors.begin(); it != descriptors.end(); ++it) {
        if (!result.IsSuccess()) break;
        auto* expander = new Schema::Expander(*it);
        Core::DevicePtr held(expander);
        Common::copy_ptr<PHYSICAL_DRIVE_STATUS> identify;
        result = Schema::PhysicalDrive::IdentifyPhysicalDrive(owner, transport, expander->GetDeviceNumber(),
                                                              identify);
        if (!result.IsSuccess()) break;
        if (identify.byteLength() < sizeof(PHYSICAL_DRIVE_STATUS)) continue;
        const PHYSICAL_DRIVE_STATUS& status = *identify.get();
        if (status.bBoxIndex != boxIndex) continue;
        publishExpander(*expander, status, owner.get());
        parent.OnDeviceAdded(held);
    }
    return result;
}

} // namespace Operations
