#include "discovery/DiscoverTapeDrive.h"

#include "commands/BmicTraits.h"
#include "commands/ControllerCommand.h"
#include "commands/payload/PayloadLayouts.h"
#include "common/Convert.h"
#include "core/KeelMod.h"
#include "discovery/EnclosureNames.h"
#include "schema/ControllerDriveMaps.h"
#include "schema/DriveMap.h"
#include "schema/OwningDevice.h"
#include "schema/Schema.h"
#include "schema/SendCommand.h"
#include "transport/scan/DeviceDescriptor.h"
#include "transport/scan/DeviceTables.h"

#include <cstring>
#include <vector>

namespace Operations {

namespace {

namespace N = EnclosureNames;
using KM = Interface::KeelMod;
namespace RA = Interface::RizededAra;

constexpr unsigned kMaxBuses = 16;
// Identify controller.
constexpr std::size_t kDrivesPerBus = 53, kEnclosureCount = 160;
// Bus parameters.
constexpr std::size_t kInquiryValid = 36, kBayCount = 266, kExpanderCount = 267;
// Special inquiry.
constexpr std::size_t kStandardType = 14, kVendor = 22, kProduct = 30, kRevision = 46, kVendorSpecific = 58;
constexpr std::size_t kSerialPageType = 280, kSerial = 284, kOwnVendor = 554, kOwnProduct = 562,
                      kOwnRevision = 578;
// Identify physical drive.
constexpr std::size_t kBlockSize = 2, kPort = 112, kBox = 114, kBay = 115, kPathPresent = 1736,
                      kPathFailure = 1737;
constexpr std::size_t kActivePath = 1738, kPathPorts = 1739, kPathBoxes = 1755, kLongConnectorName = 1951;

class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(data ? size : 0) {}
    std::uint8_t at(std::size_t offset) const { return offset < m_size ? m_data[offset] : 0; }
    std::uint16_t word(std::size_t offset) const { return std::uint16_t(at(offset) | at(offset + 1) << 8); }
    std::string text(std::size_t offset, std::size_t width) const {
        std::string text;
        for (std::size_t i = 0; i < width && offset + i < m_size && m_data[offset + i] != 0; ++i)
            text += char(m_data[offset + i]);
        return text;
    }
    // Both bytes as they are, zero bytes included.
    std::string raw(std::size_t offset, std::size_t width) const {
        std::string text;
        for (std::size_t i = 0; i < width; ++i)
            text += char(at(offset + i));
        return text;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
};

void setIfNotEmpty(Core::AttributeSource& device, const char* name, const std::string& value) {
    device.SetAttributeIfNotEmpty(Core::AttributePair(name, Core::AttributeValue(value)));
}

bool isType(const Core::Device& device, const char* type) {
    return device.HasAttributeValue(KM::Device::ATTR_NAME_TYPE, type);
}

// ORs the drive maps of the buses that carry an enclosure into the map.
void collectEnclosureDrives(const Bytes& identify, BMICDevice& transport, PhysicalDriveMap& map) {
    const unsigned count = identify.at(kEnclosureCount);
    unsigned found = 0;
    for (unsigned bus = 0; bus < kMaxBuses && found < count; ++bus) {
        SenseControllerCommand<SenseBusParametersTrait> sense;
        sense.SetBlock(bus);
        if (!sense.Send(transport)) continue;
        const Bytes reply(sense.GetBuffer(), sense.GetBufferSize());
        if (reply.at(kInquiryValid) == 0 && reply.at(kBayCount) == 0 && reply.at(kExpanderCount) == 0)
            continue;
        Common::copy_ptr<SENSE_BUS_PARAMETERS> holder;
        holder.allocateArray(sense.GetBufferSize());
        std::memcpy(static_cast<void*>(holder.get()), sense.GetBuffer(), sense.GetBufferSize());
        // A map said to lie outside the reply adds nothing.
        SenseBusBayMap busMap(transport);
        if (busMap.ReadFromStructure(holder)) map.OrWith(busMap);
        ++found;
    }
}

void publishTape(Schema::TapeDrive& tape, const Core::DevicePtr& controller, const Bytes& inquiry,
                 const Bytes& identify) {
    std::string port;
    if (controller->IsAttributeTrue(N::ATTR_NAME_LONG_CONNECTOR_NAMES_SUPPORTED))
        port = Common::trim(identify.text(kLongConnectorName, 64));
    if (port.empty() || port == "  ") port = identify.text(kPort, 2);
    setIfNotEmpty(tape, N::ATTR_NAME_PORT, port == "??" ? std::string(N::ATTR_VALUE_PORT_UNKNOWN) : port);
    const std::uint8_t box = identify.at(kBox), bay = identify.at(kBay);
    setIfNotEmpty(tape, N::ATTR_NAME_BOX,
                  box == 0xFF ? std::string(N::ATTR_VALUE_BOX_UNKNOWN) : ByteToString(box));
    setIfNotEmpty(tape, N::ATTR_NAME_BAY,
                  bay == 0xFF ? std::string(N::ATTR_VALUE_BAY_UNKNOWN) : ByteToString(bay));

    const std::uint8_t present = identify.at(kPathPresent), failed = identify.at(kPathFailure);
    if (controller->HasAttributeValue(N::ATTR_NAME_MULTI_PATH_SUPPORTED,
                                      N::ATTR_VALUE_MULTI_PATH_SUPPORTED_TRUE)) {
        Common::list<Core::AttributeValue> paths;
        for (unsigned i = 0; i < 8; ++i) {
            if (!((present | failed) & (1u << i))) continue;
            Core::AttributeMap entry;
            entry["ATTR_NAME_PORT"] = Core::AttributeValue(identify.raw(kPathPorts + 2 * i, 2));
            entry[N::ATTR_NAME_BOX] = Core::AttributeValue(ByteToString(identify.at(kPathBoxes + i)));
            entry[N::ATTR_NAME_BAY] = Core::AttributeValue(ByteToString(bay));
            entry[N::ATTR_NAME_MULTI_DOMAIN_STATUS] = Core::AttributeValue(
                std::string((failed & (1u << i)) ? N::ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE
                                                 : N::ATTR_VALUE_MULTI_DOMAIN_STATUS_OK));
            entry[N::ATTR_NAME_IS_PATH_ACTIVE] = Core::AttributeValue(
                std::string(identify.at(kActivePath) == i ? N::ATTR_VALUE_IS_PATH_ACTIVE_TRUE
                                                          : N::ATTR_VALUE_IS_PATH_ACTIVE_FALSE));
            paths.push_back(Core::AttributeValue(entry));
        }
        // A list's text does not tell whether it holds paths; its size does.
        if (!paths.empty())
            tape.SetAttribute(
                Core::AttributePair(N::ATTR_NAME_MULTI_DOMAIN_PATHS, Core::AttributeValue(paths)));
    }

    setIfNotEmpty(tape, "ATTR_NAME_PRODUCT_ID", inquiry.text(kProduct, 16));
    setIfNotEmpty(tape, "ATTR_NAME_VENDOR_ID", inquiry.text(kVendor, 8));
    setIfNotEmpty(tape, N::ATTR_NAME_REVISION_LEVEL, inquiry.text(kRevision, 4));
    setIfNotEmpty(tape, N::ATTR_NAME_TREVIAN_PRODUCT_ID, inquiry.text(kOwnProduct, 16));
    setIfNotEmpty(tape, N::ATTR_NAME_TREVIAN_VENDOR_ID, inquiry.text(kOwnVendor, 8));
    setIfNotEmpty(tape, N::ATTR_NAME_TREVIAN_REVISION_LEVEL, inquiry.text(kOwnRevision, 4));
    setIfNotEmpty(tape, N::ATTR_NAME_SERIAL_NUMBER, inquiry.text(kSerial, 64));

    const std::string vendor = inquiry.text(kVendor, 8);
    const bool recoveryMode =
        (vendor == "TREVIAN " || vendor == "QZ      ") && inquiry.raw(kVendorSpecific, 3) == "DR-";
    const char* mode = !recoveryMode                             ? N::ATTR_VALUE_QTDR_MODE_NOT_SUPPORTED
                       : (inquiry.at(kStandardType) & 0x1F) == 5 ? N::ATTR_VALUE_QTDR_MODE_SUPPORTED_ENABLED
                                                                 : N::ATTR_VALUE_QTDR_MODE_SUPPORTED_DISABLED;
    setIfNotEmpty(tape, N::ATTR_NAME_QTDR_MODE, mode);
    setIfNotEmpty(tape, "ATTR_NAME_STATUS",
                  tape.HasAttributeValue(N::ATTR_NAME_QTDR_MODE, N::ATTR_VALUE_QTDR_MODE_SUPPORTED_ENABLED)
                      ? N::ATTR_VALUE_STATUS_OK_QTDR_MODE
                      : "ATTR_VALUE_STATUS_OK");
    if ((present | failed) != 0)
        tape.SetAttribute(Core::AttributePair(
            N::ATTR_NAME_MULTI_DOMAIN_STATUS,
            Core::AttributeValue(failed != 0 ? N::ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE
                                             : N::ATTR_VALUE_MULTI_DOMAIN_STATUS_OK)));
}

} // namespace

Core::FilterReturn DiscoverTapeDriveFilter::Apply(Common::shared_ptr<Core::Device>) {
    return Core::FilterReturn();
}

Common::shared_ptr<Core::Filter> DiscoverTapeDrive::pFilterImpl() const {
    return Common::shared_ptr<Core::Filter>(new DiscoverTapeDriveFilter());
}

Core::OperationReturn DiscoverTapeDrive::visit(Schema::ArrayController& controller) {
    return Discover(controller, controller);
}

Core::OperationReturn DiscoverTapeDrive::visit(Schema::DriveCage& cage) {
    return Discover(cage, cage);
}

Core::OperationReturn DiscoverTapeDrive::Discover(Core::Device& device, BMICDevice& transport) {
    Core::OperationReturn result(KM::OperationReturn::ATTR_VALUE_STATUS_SUCCESS);
    const Core::DevicePtr self = device.SharedFromThis();
    const Core::DevicePtr owner = FindOwningArrayController(self);

    SenseControllerCommand<IdentifyControllerTrait> identifyCommand;
    if (!SendCommand(identifyCommand, transport, result) || !result.IsSuccess()) return result;
    const std::vector<std::uint8_t> identifyData(
        identifyCommand.GetBuffer(), identifyCommand.GetBuffer() + identifyCommand.GetBufferSize());
    const Bytes identify(identifyData.data(), identifyData.size());

    PhysicalDriveMap cageMap(transport);
    cageMap.Reset();
    const bool onCage = isType(device, RA::DriveCage::ATTR_VALUE_TYPE_DRIVE_CAGE);
    if (!onCage) {
        collectEnclosureDrives(identify, transport, cageMap);
    } else if (auto* cage = dynamic_cast<Schema::DriveCage*>(&device)) {
        const unsigned perBus = identify.at(kDrivesPerBus);
        if (perBus != 0) {
            const unsigned k = perBus / 16;
            const unsigned first = ((cage->GetPort() * k + cage->GetBox()) * 16) % 256;
            for (unsigned n = first; n < first + 16; ++n)
                cageMap.SetDrive(std::uint16_t(n));
        } else {
            cageMap = cage->GetDriveMap();
        }
    }

    auto* controller = dynamic_cast<Schema::ArrayController*>(owner.get());
    if (controller == nullptr) return result;
    const std::vector<std::string> descriptors =
        Core::SysMod::PhysicalDeviceTable::DescriptorsOf(*controller, Descriptor::kKindTapeDrive);
    if (descriptors.empty()) return result;
    const bool onController = isType(device, RA::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER);
    for (const auto& descriptor : descriptors) {
        const std::uint16_t n = GetDescriptorNumber(descriptor);
        if (onController && cageMap.HasDrive(n)) continue;
        if (onCage && !cageMap.HasDrive(n)) continue;
        if (!onController && !onCage) continue;

        SensePhysicalDriveCommand<PassThroughSpecialInquiryTrait, false> special(n);
        if (!special.Send(transport)) continue;
        const Bytes inquiry(special.GetBuffer(), special.GetBufferSize());
        const unsigned type = inquiry.at(kSerialPageType) & 0x7F;
        if (type != 0 && type != 1 && type != 5) continue;

        Common::copy_ptr<PHYSICAL_DRIVE_STATUS> identifyDrive;
        Schema::PhysicalDrive::IdentifyPhysicalDrive(self, transport, n, identifyDrive);
        const Bytes drive(reinterpret_cast<const std::uint8_t*>(identifyDrive.get()),
                          identifyDrive.get() ? identifyDrive.byteLength() : 0);
        if (type == 0) {
            if (drive.word(kBlockSize) == 0) continue;
            device.OnDeviceAdded(Core::DevicePtr(new Schema::PhysicalDrive4KN(descriptor, n, 7)));
            continue;
        }
        auto* tape = new Schema::TapeDrive(descriptor, n);
        Core::DevicePtr tapePtr(tape);
        publishTape(*tape, owner, inquiry, drive);
        device.OnDeviceAdded(tapePtr);
    }
    return result;
}

} // namespace Operations
