#include "discovery/ExternalControllers.h"

#include "commands/InquiryCommands.h"
#include "common/Convert.h"
#include "core/KeelMod.h"
#include "readers/ControllerPublishing.h"
#include "readers/ReplyBytes.h"
#include "schema/Controllers.h"
#include "schema/Drives.h"
#include "schema/OwningDevice.h"
#include "transport/scan/DeviceDescriptor.h"
#include "transport/scan/DeviceTables.h"

#include <cstdio>
#include <cstring>

namespace Operations {

namespace {

namespace RA = Interface::RizededAra;
namespace EAC = Interface::RizededAra::ExternalArrayController;
namespace RV = Interface::RizededAra::RemoteVolume;
using Success = Interface::KeelMod::OperationReturn;

constexpr const char kVendorId[] = "ATTR_NAME_VENDOR_ID";
constexpr const char kProductId[] = "ATTR_NAME_PRODUCT_ID";
constexpr const char kFirmwareRevision[] = "ATTR_NAME_FIRMWARE_REVISION";
constexpr const char kControllerPort[] = "ATTR_NAME_CONTROLLER_PORT";
constexpr const char kControllerPortUnknown[] = "ATTR_VALUE_CONTROLLER_PORT_UNKNOWN";
constexpr const char kWwid[] = "ATTR_NAME_WWID";
constexpr const char kActivePort[] = "ATTR_NAME_ACTIVE_PORT";
constexpr const char kEnclosureAddress[] = "ATTR_NAME_ENCLOSURE_ADDRESS";
constexpr const char kTbmAddress[] = "ATTR_NAME_TBM_ADDRESS";

// Where the identify-physical-drive reply keeps what names an external controller.
constexpr std::uint64_t kVendorAt = 12, kVendorWidth = 8;
constexpr std::uint64_t kProductAt = 20, kProductWidth = 16;
constexpr std::uint64_t kFirmwareAt = 92, kFirmwareWidth = 8;
constexpr std::uint64_t kPortAt = 112, kPortWidth = 2;
constexpr std::uint64_t kWwidAt = 142, kWwidWidth = 8;
constexpr std::uint64_t kPathPresentAt = 1736, kActivePathAt = 1738, kPathPortsAt = 1739;

constexpr std::uint8_t kDesignatorVendorSpecific = 0, kDesignatorNaa = 3;

// A fixed-width text up to its first zero byte; empty outside the reply.
std::string fieldText(const ReplyBytes& reply, std::uint64_t offset, std::uint64_t width) {
    return reply.holds(offset, width) ? reply.text(offset, width) : std::string();
}

using Operations::ControllerPublishing::PublishIfNotEmpty;

void publishIdentity(Core::Device& device, const ReplyBytes& reply) {
    PublishIfNotEmpty(device, kVendorId, fieldText(reply, kVendorAt, kVendorWidth));
    PublishIfNotEmpty(device, kProductId, fieldText(reply, kProductAt, kProductWidth));
    PublishIfNotEmpty(device, kFirmwareRevision, fieldText(reply, kFirmwareAt, kFirmwareWidth));
    const std::string port = fieldText(reply, kPortAt, kPortWidth);
    if (!port.empty() && port != "  ")
        PublishIfNotEmpty(device, kControllerPort, port == "??" ? kControllerPortUnknown : port);
    if (const std::uint8_t* wwid = reply.at(kWwidAt, kWwidWidth))
        PublishIfNotEmpty(device, kWwid, ToHexString(wwid, kWwidWidth, ""));
    const std::uint8_t active = reply.byte(kActivePathAt);
    if (active < 8 && (reply.byte(kPathPresentAt) & (1u << active)) != 0)
        PublishIfNotEmpty(device, kActivePort, fieldText(reply, kPathPortsAt + 2u * active, 2));
}

std::string hexBytes(const std::vector<std::uint8_t>& bytes, std::size_t count) {
    std::string text;
    char digits[3];
    for (std::size_t i = 0; i < count; ++i) {
        std::snprintf(digits, sizeof digits, "%02X", bytes[i]);
        text += digits;
    }
    return text;
}

// The enclosure and TBM addresses from the device identification page of the
// external controller itself; the first 8-byte NAA name is its own.
void publishAddresses(Schema::ExternalArrayController& device) {
    VPDPage83 page;
    SCSIDevice& transport = device;
    if (!page.Send(transport)) return;
    bool firstNaa = true;
    for (auto it = page.IdentifiersBegin(); it != page.IdentifiersEnd(); ++it) {
        const std::size_t length = std::min<std::size_t>(it->bIdentifierLength, it->bIdentifier.size());
        const std::uint8_t type = it->bIdentifierType & 0x0F;
        if (type == kDesignatorNaa && length == 8) {
            if (firstNaa) {
                firstNaa = false;
                continue;
            }
            PublishIfNotEmpty(device, kEnclosureAddress, hexBytes(it->bIdentifier, 8));
        } else if (type == kDesignatorVendorSpecific && length >= 20) {
            const auto& b = it->bIdentifier;
            PublishIfNotEmpty(device, kTbmAddress,
                              std::to_string(b[16]) + "." + std::to_string(b[17]) + "." +
                                  std::to_string(b[18]) + "." + std::to_string(b[19]));
        }
    }
}

class RemoteVolumeExternalControllerPredicate
    : public Core::DeviceAssociationOperation::AssociationPredicate {
public:
    RemoteVolumeExternalControllerPredicate()
        : AssociationPredicate(RV::ASSOCIATION_REMOTE_VOLUME_EXTERNAL_CONTROLLER, BOTH) {}
    bool Matches(Core::DevicePtr volume, Core::DevicePtr candidate) override {
        const std::string box = volume->HasAttribute(RV::ATTR_NAME_REMOTE_ENCLOSURE_BOX_INDEX)
                                    ? volume->GetValueAsString(RV::ATTR_NAME_REMOTE_ENCLOSURE_BOX_INDEX)
                                    : std::string();
        return candidate->HasAttributeValue(EAC::ATTR_NAME_REMOTE_ENCLOSURE_BOX_INDEX, box);
    }
};

// A remote volume is available everywhere.
class DiscoverRemoteVolumeFilter : public Core::Filter {
public:
    Core::FilterReturn Apply(Common::shared_ptr<Core::Device>) override { return Core::FilterReturn(); }
};

} // namespace

Core::OperationReturn DiscoverExternalArrayController::visit(Schema::ArrayController& controller) {
    Core::OperationReturn result(Success::ATTR_VALUE_STATUS_SUCCESS);
    Core::DevicePtr self = controller.SharedFromThis();
    Core::SysMod::PhysicalDeviceTable table(controller);
    if (table.Contains(Descriptor::kKindExternalArrayController) == 0) return result;
    for (auto it = table.DescriptorsBegin(Descriptor::kKindExternalArrayController);
         it != table.DescriptorsEnd(Descriptor::kKindExternalArrayController) && result.IsSuccess(); ++it) {
        auto* external = new Schema::ExternalArrayController(*it);
        Core::DevicePtr held(external);
        Common::copy_ptr<PHYSICAL_DRIVE_STATUS> identify;
        BMICDevice& transport = controller;
        result = Schema::PhysicalDrive::IdentifyPhysicalDrive(held, transport, external->GetDeviceNumber(),
                                                              identify);
        if (!result.IsSuccess()) break;
        publishIdentity(*external, ReplyBytes(identify));
        publishAddresses(*external);
        external->SetAttribute(
            Core::AttributePair(EAC::ATTR_NAME_REMOTE_ENCLOSURE_BOX_INDEX,
                                Core::AttributeValue(std::to_string(GetDescriptorBoxIndex(*it)))));
        controller.OnDeviceAdded(held);
    }
    return result;
}

Core::OperationReturn DiscoverRemoteVolumes::visit(Schema::ArrayController& controller) {
    Core::SysMod::LogicalDeviceTable table(controller);
    for (const std::string& descriptor : table.m_ExternalDevices) {
        DescriptorFields fields;
        ParseDeviceDescriptor(descriptor, fields);
        auto* volume = new Schema::RemoteVolume();
        Core::DevicePtr held(volume);
        PublishIfNotEmpty(*volume, RV::ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER,
                          fields[Descriptor::kUniqueVolumeId]);
        PublishIfNotEmpty(*volume, RV::ATTR_NAME_REMOTE_ENCLOSURE_BOX_INDEX,
                          std::to_string(GetDescriptorBoxIndex(descriptor)));
        PublishIfNotEmpty(*volume, RV::ATTR_NAME_VOLUME_NUMBER, fields[Descriptor::kDeviceNumber]);
        controller.OnDeviceAdded(held);
    }
    return Core::OperationReturn(Success::ATTR_VALUE_STATUS_SUCCESS);
}

Common::shared_ptr<Core::Filter> DiscoverRemoteVolumes::pFilterImpl() const {
    return Common::shared_ptr<Core::Filter>(new DiscoverRemoteVolumeFilter());
}

Core::OperationReturn AssociationRemoteVolumeExternalController::visit(Core::Device& remoteVolume) {
    Core::DevicePtr self = remoteVolume.SharedFromThis();
    RemoteVolumeExternalControllerPredicate predicate;
    AssociateNamed(self, predicate, EAC::ATTR_VALUE_TYPE_EXTERNAL_ARRAY_CONTROLLER,
                   FindOwningController(self));
    return Core::OperationReturn(Success::ATTR_VALUE_STATUS_SUCCESS);
}

} // namespace Operations
