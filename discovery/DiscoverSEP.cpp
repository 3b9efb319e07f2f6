#include "discovery/DiscoverSEP.h"

#include "commands/EnclosureCommands.h"
#include "common/Containers.h"
#include "common/Convert.h"
#include "common/Convertible.h"
#include "core/DeviceFinder.h"
#include "core/KeelMod.h"
#include "discovery/EnclosureModelRows.h"
#include "discovery/EnclosureNames.h"
#include "discovery/ProductId.h"
#include "readers/ControllerPublishing.h"
#include "schema/OwningDevice.h"
#include "schema/Schema.h"
#include "transport/scan/DeviceDescriptor.h"
#include "transport/scan/DeviceTables.h"

#include <algorithm>
#include <vector>

namespace Operations {

namespace {

namespace N = EnclosureNames;
using KM = Interface::KeelMod;
namespace RA = Interface::RizededAra;

// Offsets in the identify-physical-drive reply.
constexpr std::size_t kVendor = 12, kProduct = 20, kFirmware = 92, kPhysicalPort = 112, kPhysicalBox = 114;
constexpr std::size_t kWwid = 142, kBoxIndex = 1220, kPathPresent = 1736, kActivePath = 1738;
constexpr std::size_t kPathPorts = 1739, kPathBoxes = 1755, kLongConnectorName = 1951;

// Product codes whose processors report their subcomponent versions in a
// buffer of their own, and the one that reports them in its element
// descriptors.
constexpr const char* kSevenComponentProducts[] = {"QZ_QE1200", "QZ_QE1250", "QZ_QE7000"};
constexpr const char* kConfigurationPageProduct = "QZ_QE2450";

constexpr const char* kSevenComponentNames[] = {
    "ATTR_NAME_SEP_VERSION",
    "ATTR_NAME_BPM_VERSION",
    "ATTR_NAME_FCM_VERSION",
    "ATTR_NAME_HMM_VERSION",
    "ATTR_NAME_7_SEGMENT_LED_DISPLAY_VERSION",
    "ATTR_NAME_ISMIC_VERSION",
    "ATTR_NAME_POWER_SUPPLY_VERSION",
};
constexpr const char* kTwentyTwoComponentNames[] = {
    "ATTR_NAME_DRIVE_BAY_VERSION",
    "ATTR_NAME_DRIVE_BAY_CONNECTOR_VERSION",
    "ATTR_NAME_ENCLOSURE_VERSION",
    "ATTR_NAME_POWER_SUPPLY_VERSION",
    "ATTR_NAME_FAN_MODULE_1_VERSION",
    "ATTR_NAME_FAN_MODULE_2_VERSION",
    "ATTR_NAME_PORT_A_ENCLOSURE_LINK_MODULE_VERSION",
    "ATTR_NAME_PORT_A1_SAS_EXTERNAL_CONNECTOR_VERSION",
    "ATTR_NAME_PORT_A2_SAS_EXTERNAL_CONNECTOR_VERSION",
    "ATTR_NAME_PORT_A_SAS_EXPANDER_VERSION",
    "ATTR_NAME_PORT_A_ALPHANUMERIC_DISPLAY_VERSION",
    "ATTR_NAME_PORT_A_TEMPERATURE_SENSOR_VERSION",
    "ATTR_NAME_PORT_B_ENCLOSURE_LINK_MODULE_VERSION",
    "ATTR_NAME_PORT_B1_SAS_EXTERNAL_CONNECTOR_VERSION",
    "ATTR_NAME_PORT_B2_SAS_EXTERNAL_CONNECTOR_VERSION",
    "ATTR_NAME_PORT_B_SAS_EXPANDER_VERSION",
    "ATTR_NAME_PORT_B_ALPHANUMERIC_DISPLAY_VERSION",
    "ATTR_NAME_PORT_B_TEMPERATURE_SENSOR_VERSION",
    "ATTR_NAME_MIDPLANE_LOGIC_VERSION",
    "ATTR_NAME_LED_CONTROL_PSOC_VERSION",
    "ATTR_NAME_MIDPLANE_TEMPERATURE_SENSOR_VERSION",
    "ATTR_NAME_POWER_CONVERTER_BOX_VERSION",
};
static_assert(sizeof kSevenComponentNames / sizeof *kSevenComponentNames ==
              ReadEnclosureSubcomponentVersions::kKinds);
static_assert(sizeof kTwentyTwoComponentNames / sizeof *kTwentyTwoComponentNames ==
              ReadEnclosureSubcomponentVersions2::kPositions);

std::string textAt(const Common::copy_ptr<PHYSICAL_DRIVE_STATUS>& reply, std::size_t offset,
                   std::size_t width) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(reply.get());
    const std::size_t size = bytes ? reply.byteLength() : 0;
    std::string text;
    for (std::size_t i = 0; i < width && offset + i < size && bytes[offset + i] != 0; ++i)
        text += char(bytes[offset + i]);
    return text;
}

std::uint8_t byteAt(const Common::copy_ptr<PHYSICAL_DRIVE_STATUS>& reply, std::size_t offset) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(reply.get());
    return bytes && offset < reply.byteLength() ? bytes[offset] : 0;
}

using Operations::ControllerPublishing::PublishIfNotEmpty;

bool isType(const Core::Device& device, const char* type) {
    return device.HasAttributeValue(KM::Device::ATTR_NAME_TYPE, type);
}

Common::map<std::string, std::string>& sepMarketingNames() {
    static Common::map<std::string, std::string> table;
    return table;
}

} // namespace

Core::FilterReturn DiscoverSEPFilter::Apply(Common::shared_ptr<Core::Device> device) {
    Core::FilterReturn verdict;
    if (isType(*device, RA::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER)) return verdict;
    if (isType(*device, RA::StorageEnclosure::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE)) {
        Core::DevicePtr parent = device->GetParent();
        const bool behindAdapter = parent && isType(*parent, RA::HostBusAdapter::ATTR_VALUE_TYPE_HBA);
        if (!behindAdapter && !device->HasAttribute(N::ATTR_NAME_BOX_INDEX))
            verdict.SetUnavailableReason(N::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
        return verdict;
    }
    verdict.SetUnavailableReason(N::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
    return verdict;
}

Common::shared_ptr<Core::Filter> DiscoverSEP::pFilterImpl() const {
    return Common::shared_ptr<Core::Filter>(new DiscoverSEPFilter());
}

Core::OperationReturn DiscoverSEP::visit(Schema::ArrayController& controller) {
    const std::string descriptor = controller.ConcreteSCSIDevice::GetDescriptor();
    return DiscoverSEPs(controller, controller, controller, descriptor, 0xFF);
}

Core::OperationReturn DiscoverSEP::visit(Schema::StorageEnclosure& enclosure) {
    Core::OperationReturn result(KM::OperationReturn::ATTR_VALUE_STATUS_SUCCESS);
    Core::DevicePtr parent = enclosure.GetParent();
    Core::DevicePtr owner = parent ? FindOwningController(parent) : Core::DevicePtr();
    if (owner && isType(*owner, RA::HostBusAdapter::ATTR_VALUE_TYPE_HBA)) {
        if (enclosure.m_processor) {
            ReadSEPVersions(enclosure.m_processor);
            enclosure.OnDeviceAdded(enclosure.m_processor);
        }
        return result;
    }
    auto* bmic = dynamic_cast<ConcreteBMICDevice*>(owner.get());
    auto* scsi = dynamic_cast<ConcreteSCSIDevice*>(owner.get());
    if (bmic == nullptr || scsi == nullptr)
        return Core::OperationReturn(KM::OperationReturn::ATTR_VALUE_STATUS_FAILURE);
    const std::uint8_t boxIndex =
        Common::Convertible::toUInt8Zeroed(enclosure.GetValueAsString(N::ATTR_NAME_BOX_INDEX));
    return DiscoverSEPs(enclosure, *bmic, *scsi, scsi->GetDescriptor(), boxIndex);
}

Core::OperationReturn DiscoverSEP::DiscoverSEPs(Core::Device& parent, BMICDevice& bmic,
                                                ConcreteSCSIDevice& scsi, const std::string&,
                                                std::uint8_t boxIndex) {
    Core::OperationReturn result(KM::OperationReturn::ATTR_VALUE_STATUS_SUCCESS);
    const Core::DevicePtr owner = FindOwningController(parent.SharedFromThis());
    const std::vector<std::string> descriptors =
        Core::SysMod::PhysicalDeviceTable::DescriptorsOf(scsi, Descriptor::kKindSep);
    if (descriptors.empty()) return result;
    for (const auto& descriptor : descriptors) {
        if (!result.IsSuccess()) break;
        Core::DevicePtr sep(new Schema::SEP(descriptor));
        result = AddSEP(parent, owner, bmic, sep, boxIndex);
    }
    return result;
}

Core::OperationReturn DiscoverSEP::AddSEP(Core::Device& parent, const Core::DevicePtr& owningController,
                                          BMICDevice& bmic, const Core::DevicePtr& sepPtr,
                                          std::uint8_t boxIndex) {
    auto& sep = static_cast<Schema::SEP&>(*sepPtr);
    Common::copy_ptr<PHYSICAL_DRIVE_STATUS> reply;
    Core::OperationReturn result =
        Schema::PhysicalDrive::IdentifyPhysicalDrive(sepPtr, bmic, sep.GetDeviceNumber(), reply);
    if (!result.IsSuccess()) return result;
    if (byteAt(reply, kBoxIndex) != boxIndex) return result;

    std::string port;
    if (owningController && owningController->IsAttributeTrue(N::ATTR_NAME_LONG_CONNECTOR_NAMES_SUPPORTED))
        port = Common::trim(textAt(reply, kLongConnectorName, 64));
    if (port.empty()) port = textAt(reply, kPhysicalPort, 2);
    PublishIfNotEmpty(sep, N::ATTR_NAME_PORT, port == "??" ? std::string(N::ATTR_VALUE_PORT_UNKNOWN) : port);
    const std::uint8_t box = byteAt(reply, kPhysicalBox);
    if (box != 0 && box != 0xFF) PublishIfNotEmpty(sep, N::ATTR_NAME_BOX, std::to_string(unsigned(box)));
    PublishIfNotEmpty(sep, N::ATTR_NAME_VENDOR_ID, textAt(reply, kVendor, 8));
    PublishIfNotEmpty(sep, N::ATTR_NAME_PRODUCT_ID, textAt(reply, kProduct, 16));
    PublishIfNotEmpty(sep, N::ATTR_NAME_FIRMWARE_REVISION, textAt(reply, kFirmware, 8));
    std::uint8_t wwid[8];
    for (std::size_t i = 0; i < 8; ++i)
        wwid[i] = byteAt(reply, kWwid + i);
    PublishIfNotEmpty(sep, N::ATTR_NAME_WWID, ToHexString(wwid, sizeof wwid, ""));

    if (owningController) {
        Core::DeviceFinder finder(owningController);
        finder.AddCriterion(
            Core::AttributePair(KM::Device::ATTR_NAME_TYPE,
                                Core::AttributeValue(RA::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER)));
        Core::DevicePtr controller = finder.Find(Core::DeviceFinder::DOWN);
        if (controller && controller->HasAttributeValue(N::ATTR_NAME_MULTI_PATH_SUPPORTED,
                                                        N::ATTR_VALUE_MULTI_PATH_SUPPORTED_TRUE)) {
            const unsigned active = byteAt(reply, kActivePath);
            if (active < 8 && (byteAt(reply, kPathPresent) & (1u << active))) {
                PublishIfNotEmpty(sep, N::ATTR_NAME_ACTIVE_PATH_PORT,
                                  textAt(reply, kPathPorts + 2 * active, 2));
                PublishIfNotEmpty(sep, N::ATTR_NAME_ACTIVE_PATH_BOX,
                                  std::to_string(unsigned(byteAt(reply, kPathBoxes + active))));
            }
        }
    }
    ReadSEPVersions(sepPtr);
    SetMarketingName(sep);
    parent.OnDeviceAdded(sepPtr);
    return Core::OperationReturn(KM::OperationReturn::ATTR_VALUE_STATUS_SUCCESS);
}

void DiscoverSEP::ReadSEPVersions(const Core::DevicePtr& sepPtr) {
    auto* sep = dynamic_cast<Schema::SEP*>(sepPtr.get());
    if (sep == nullptr || !sep->HasAttribute(N::ATTR_NAME_PRODUCT_ID)) return;
    const std::string code = Common::trim(getProductId(sepPtr));
    const bool sevenComponents =
        std::find(std::begin(kSevenComponentProducts), std::end(kSevenComponentProducts), code) !=
        std::end(kSevenComponentProducts);
    if (sevenComponents) {
        std::vector<std::uint8_t> buffer(ReadEnclosureSubcomponentVersions::kLength, 0);
        ReadEnclosureSubcomponentVersions versions(buffer.data());
        if (!versions.Send(*sep) || !versions.ParseVersions()) return;
        for (unsigned i = 0; i < ReadEnclosureSubcomponentVersions::kKinds; ++i)
            PublishIfNotEmpty(*sep, kSevenComponentNames[i], versions.GetVersions()[i]);
        return;
    }
    if (code != kConfigurationPageProduct) return;
    std::vector<std::uint8_t> configuration(ReadEnclosureConfigurationDiagnosticPage::kPageLength, 0);
    ReadEnclosureConfigurationDiagnosticPage page(configuration.data());
    if (!page.Send(*sep)) return;
    PublishIfNotEmpty(*sep, N::ATTR_NAME_SEP_VERSION, "(1) " + page.GetProductRevision());
    std::vector<std::uint8_t> descriptors(ReadEnclosureSubcomponentVersions2::kPageLength, 0);
    ReadEnclosureSubcomponentVersions2 versions(descriptors.data());
    if (!versions.Send(*sep) || !versions.ParseVersions(configuration.data())) return;
    for (unsigned i = 0; i < ReadEnclosureSubcomponentVersions2::kPositions; ++i)
        PublishIfNotEmpty(*sep, kTwentyTwoComponentNames[i], versions.GetVersions()[i]);
}

void DiscoverSEP::SetMarketingName(Core::Device& sep) {
    auto& table = sepMarketingNames();
    if (table.empty())
        for (const auto& row : kSepMarketingNameRows)
            table.insert(Common::pair<std::string, std::string>(row.key, row.name));
    std::string name = "SEP";
    if (sep.HasAttribute(N::ATTR_NAME_PRODUCT_ID)) {
        auto hit = table.find(sep.GetValueAsString(N::ATTR_NAME_PRODUCT_ID));
        if (hit != table.end()) name = hit->second;
    }
    PublishIfNotEmpty(sep, N::ATTR_NAME_MARKETING_NAME, name);
}

} // namespace Operations
