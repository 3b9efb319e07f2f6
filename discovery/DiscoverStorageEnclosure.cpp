#include "discovery/DiscoverStorageEnclosure.h"

#include "commands/BmicTraits.h"
#include "commands/ControllerCommand.h"
#include "commands/InquiryCommands.h"
#include "common/Convert.h"
#include "common/DebugLog.h"
#include "core/DeviceFinder.h"
#include "core/KeelMod.h"
#include "discovery/EnclosureModelRows.h"
#include "discovery/EnclosureNames.h"
#include "discovery/ProductId.h"
#include "operations/ControllerStatusFilters.h"
#include "readers/ControllerPublishing.h"
#include "readers/ReplyBytes.h"
#include "schema/Schema.h"
#include "schema/SendCommand.h"
#include "transport/scan/DeviceDescriptor.h"
#include "transport/scan/DeviceTables.h"

#include <algorithm>
#include <cstring>

namespace Operations {

namespace {

namespace N = EnclosureNames;
using KM = Interface::KeelMod;
namespace RA = Interface::RizededAra;

// The controller asks at most this many bus indexes.
constexpr unsigned kMaxBusIndexes = 16;
// Expanders cascade a handful deep; a deeper chain can only come from a
// table whose devices name each other as parents.
constexpr unsigned kMaxExpanderLevel = 32;
// Offsets in the bus parameters.
constexpr std::size_t kVendor = 8, kProduct = 16, kRevision = 32, kInquiryValid = 36, kPhysicalBox = 105;
constexpr std::size_t kAlarmStatus = 107, kTempStatus = 108, kValidAlarmBits = 109, kConnectionFlags = 128;
constexpr std::size_t kTargetId = 213, kPhysicalPort = 214, kBayCount = 266, kExpanderCount = 267;
constexpr std::size_t kChassisSerial = 268, kSepCount = 324, kSepTypes = 325;
constexpr std::size_t kPathPresent = 423, kPathFailure = 424, kActivePath = 425, kPathPorts = 426,
                      kPathBoxes = 442;
constexpr std::size_t kBackplane = 1190, kLongConnectorName = 1210;
// Offsets in the controller's identify data.
constexpr std::size_t kEnclosureCount = 160, kYetMoreFlagsByte2 = 186;

const char* const kNoParent = "0000000000000000";

std::uint8_t byteAt(const std::vector<std::uint8_t>& data, std::size_t offset) {
    return ReplyBytes(data.data(), data.size()).byte(offset);
}

std::uint16_t wordAt(const std::vector<std::uint8_t>& data, std::size_t offset) {
    return ReplyBytes(data.data(), data.size()).u16(offset);
}

// A fixed-width character field up to its first zero byte; the part of the
// field beyond the data reads as absent.
std::string textAt(const std::vector<std::uint8_t>& data, std::size_t offset, std::size_t width) {
    return ReplyBytes(data.data(), data.size()).text(offset, width);
}

using Operations::ControllerPublishing::PublishIfNotEmpty;

using Operations::ControllerPublishing::Publish;

Core::DeviceList enclosuresBelow(const Core::DevicePtr& start) {
    Core::DeviceFinder finder(start);
    finder.AddCriterion(
        Core::AttributePair(KM::Device::ATTR_NAME_TYPE,
                            Core::AttributeValue(RA::StorageEnclosure::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE)));
    Core::DeviceList found;
    finder.FindAll(found, Core::DeviceFinder::DOWN);
    return found;
}

template <class Command> std::vector<std::uint8_t> replyOf(Command& command) {
    return std::vector<std::uint8_t>(command.GetBuffer(), command.GetBuffer() + command.GetBufferSize());
}

} // namespace

Core::FilterReturn DiscoverStorageEnclosureFilter::Apply(Common::shared_ptr<Core::Device> device) {
    Core::FilterReturn verdict;
    if (device->HasAttributeValue(KM::Device::ATTR_NAME_TYPE,
                                  RA::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER)) {
        FilterControllerStatusNoEncryptionLockoutCheck check;
        return check.Apply(device);
    }
    if (device->HasAttributeValue(KM::Device::ATTR_NAME_TYPE, RA::HostBusAdapter::ATTR_VALUE_TYPE_HBA) &&
        device->HasAttributeValue(N::ATTR_NAME_ADAPTER_TYPE, N::ATTR_VALUE_ADAPTER_TYPE_CSMI_HBA))
        return verdict;
    verdict.SetUnavailableReason(N::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
    return verdict;
}

Common::shared_ptr<Core::Filter> DiscoverStorageEnclosure::pFilterImpl() const {
    return Common::shared_ptr<Core::Filter>(new DiscoverStorageEnclosureFilter());
}

Core::OperationReturn DiscoverStorageEnclosure::visit(Schema::ArrayController& controller) {
    Core::OperationReturn result(KM::OperationReturn::ATTR_VALUE_STATUS_SUCCESS);
    const Core::DevicePtr self = controller.SharedFromThis();
    Core::DeviceList known = enclosuresBelow(self);

    SenseControllerCommand<IdentifyControllerTrait> identifyCommand;
    if (SendCommand(identifyCommand, controller, result) && result.IsSuccess()) {
        const std::vector<std::uint8_t> identify = replyOf(identifyCommand);
        const unsigned count = byteAt(identify, kEnclosureCount);
        Common::list<std::string> seen;
        unsigned found = 0;
        for (unsigned bus = 0; found < count && bus < kMaxBusIndexes; ++bus)
            if (DiscoverEnclosureOnBus(controller, controller, std::uint8_t(bus), 0, seen, known, self,
                                       identify))
                ++found;
    }
    for (auto it = known.begin(); it != known.end(); ++it)
        controller.OnDeviceDeleted(*it);
    return result;
}

bool DiscoverStorageEnclosure::DiscoverEnclosureOnBus(Schema::ArrayController& controller,
                                                      BMICDevice& transport, std::uint8_t busIndex,
                                                      std::uint8_t secondIndex,
                                                      Common::list<std::string>& seen,
                                                      Core::DeviceList& known, const Core::DevicePtr& self,
                                                      const std::vector<std::uint8_t>& identify) {
    SenseControllerCommand<SenseBusParametersTrait> sense;
    sense.SetBlock(std::uint32_t(secondIndex) * 256 + busIndex);
    if (!sense.Send(transport)) return false;
    const BusData bus = replyOf(sense);
    if (byteAt(bus, kInquiryValid) == 0 && byteAt(bus, kBayCount) == 0 && byteAt(bus, kExpanderCount) == 0)
        return false;

    const std::uint8_t address = std::uint8_t(((busIndex + 1) << 4) | byteAt(bus, kTargetId));
    const std::uint8_t box = byteAt(bus, kPhysicalBox);
    const std::string serial = textAt(bus, kChassisSerial, 24);
    std::string base = Common::trim(serial);
    if (base.empty()) base = controller.GetValueAsString(KM::Device::ATTR_NAME_UNIQUE_ID);
    const std::string identity = base + ByteToString(busIndex) + ByteToString(secondIndex);
    const EnclosureHealth health = ComputeHealth(bus);

    if (std::find(seen.begin(), seen.end(), identity) != seen.end()) {
        Core::DeviceList all = enclosuresBelow(self);
        for (auto it = all.begin(); it != all.end(); ++it) {
            auto* enclosure = dynamic_cast<Schema::StorageEnclosure*>(it->get());
            if (enclosure == nullptr || enclosure->GetIdentity() != identity) continue;
            enclosure->AddPath(Schema::StorageEnclosure::Path(busIndex, secondIndex));
            MergeHealth(*enclosure, health);
            Publish(*enclosure, N::ATTR_NAME_BOX_INDEX, Core::AttributeValue(busIndex));
            break;
        }
        return true;
    }

    seen.push_back(identity);
    auto* built = new Schema::StorageEnclosure(box, serial, identity, address);
    Core::DevicePtr enclosure(built);
    built->AddPath(Schema::StorageEnclosure::Path(busIndex, secondIndex));
    PublishHealth(*built, health);
    PublishMultiDomainStatus(*built, bus);

    std::string port;
    if (controller.IsAttributeTrue(N::ATTR_NAME_LONG_CONNECTOR_NAMES_SUPPORTED))
        port = Common::trim(textAt(bus, kLongConnectorName, 64));
    if (port.empty()) port = textAt(bus, kPhysicalPort, 2);
    PublishIfNotEmpty(*built, N::ATTR_NAME_PORT, port);
    Publish(*built, N::ATTR_NAME_BOX_INDEX, Core::AttributeValue(busIndex));
    if (byteAt(bus, kInquiryValid) != 0) {
        Publish(*built, N::ATTR_NAME_PRODUCT_ID, Core::AttributeValue(textAt(bus, kProduct, 16)));
        Publish(*built, N::ATTR_NAME_VENDOR_ID, Core::AttributeValue(textAt(bus, kVendor, 8)));
        Publish(*built, N::ATTR_NAME_FIRMWARE_REVISION, Core::AttributeValue(textAt(bus, kRevision, 4)));
    }
    if (byteAt(identify, kYetMoreFlagsByte2) & 0x02) PublishRedundantPaths(*built, bus);
    PublishBackplaneInfo(*built, bus);

    for (auto it = known.begin(); it != known.end(); ++it) {
        if (built->IsSameDevice(it->get())) {
            known.erase(it);
            break;
        }
    }
    PublishMarketingName(enclosure);
    controller.OnDeviceAdded(enclosure);
    return true;
}

EnclosureHealth DiscoverStorageEnclosure::ComputeHealth(const BusData& bus) {
    EnclosureHealth h;
    const std::uint8_t alarm = byteAt(bus, kAlarmStatus), temp = byteAt(bus, kTempStatus);
    const std::uint8_t valid = byteAt(bus, kValidAlarmBits);
    h.location = (wordAt(bus, kConnectionFlags) & 0x0001) ? N::ATTR_VALUE_LOCATION_EXTERNAL
                                                          : N::ATTR_VALUE_LOCATION_INTERNAL;
    if (valid & 0x01)
        h.fan = (alarm & 0x10)   ? N::ATTR_VALUE_FAN_STATUS_DEGRADED
                : (alarm & 0x01) ? N::ATTR_VALUE_FAN_STATUS_FAILURE
                                 : N::ATTR_VALUE_FAN_STATUS_OK;
    h.powerSupply = !(valid & 0x08)  ? N::ATTR_VALUE_POWER_SUPPLY_STATUS_NOT_REDUNDANT
                    : (alarm & 0x08) ? N::ATTR_VALUE_POWER_SUPPLY_STATUS_REDUNDANT_DEGRADED
                                     : N::ATTR_VALUE_POWER_SUPPLY_STATUS_REDUNDANT;
    if (valid & 0x02)
        h.temperature = (temp & 0x01)   ? N::ATTR_VALUE_TEMPERATURE_STATUS_WARNING_CONDITION
                        : (temp & 0x02) ? N::ATTR_VALUE_TEMPERATURE_STATUS_CRITICAL_CONDITION
                                        : N::ATTR_VALUE_TEMPERATURE_STATUS_OK;
    h.status = N::ATTR_VALUE_STATUS_OK;
    if (h.fan == N::ATTR_VALUE_FAN_STATUS_FAILURE ||
        h.temperature == N::ATTR_VALUE_TEMPERATURE_STATUS_CRITICAL_CONDITION)
        h.status = N::ATTR_VALUE_STATUS_CRITICAL;
    else if (h.fan == N::ATTR_VALUE_FAN_STATUS_DEGRADED ||
             h.powerSupply == N::ATTR_VALUE_POWER_SUPPLY_STATUS_REDUNDANT_DEGRADED ||
             h.temperature == N::ATTR_VALUE_TEMPERATURE_STATUS_WARNING_CONDITION)
        h.status = N::ATTR_VALUE_STATUS_DEGRADED;
    return h;
}

void DiscoverStorageEnclosure::PublishHealth(Core::Device& enclosure, const EnclosureHealth& health) {
    PublishIfNotEmpty(enclosure, N::ATTR_NAME_LOCATION, health.location);
    PublishIfNotEmpty(enclosure, N::ATTR_NAME_FAN_STATUS, health.fan);
    PublishIfNotEmpty(enclosure, N::ATTR_NAME_POWER_SUPPLY_STATUS, health.powerSupply);
    PublishIfNotEmpty(enclosure, N::ATTR_NAME_TEMPERATURE_STATUS, health.temperature);
    PublishIfNotEmpty(enclosure, N::ATTR_NAME_STATUS, health.status);
}

void DiscoverStorageEnclosure::MergeHealth(Core::Device& enclosure, EnclosureHealth health) {
    if (enclosure.HasAttribute(N::ATTR_NAME_FAN_STATUS))
        health.fan = enclosure.GetValueAsString(N::ATTR_NAME_FAN_STATUS);
    else
        PublishIfNotEmpty(enclosure, N::ATTR_NAME_FAN_STATUS, health.fan);
    const std::string power = enclosure.GetValueAsString(N::ATTR_NAME_POWER_SUPPLY_STATUS);
    if (power != N::ATTR_VALUE_POWER_SUPPLY_STATUS_NOT_REDUNDANT)
        health.powerSupply = power;
    else
        PublishIfNotEmpty(enclosure, N::ATTR_NAME_POWER_SUPPLY_STATUS, health.powerSupply);
    if (enclosure.HasAttribute(N::ATTR_NAME_TEMPERATURE_STATUS))
        health.temperature = enclosure.GetValueAsString(N::ATTR_NAME_TEMPERATURE_STATUS);
    else
        PublishIfNotEmpty(enclosure, N::ATTR_NAME_TEMPERATURE_STATUS, health.temperature);
    // Degraded is tested first here, unlike on a box's first answer.
    if (health.fan == N::ATTR_VALUE_FAN_STATUS_DEGRADED ||
        health.powerSupply == N::ATTR_VALUE_POWER_SUPPLY_STATUS_REDUNDANT_DEGRADED ||
        health.temperature == N::ATTR_VALUE_TEMPERATURE_STATUS_WARNING_CONDITION)
        health.status = N::ATTR_VALUE_STATUS_DEGRADED;
    else if (health.fan == N::ATTR_VALUE_FAN_STATUS_FAILURE ||
             health.temperature == N::ATTR_VALUE_TEMPERATURE_STATUS_CRITICAL_CONDITION)
        health.status = N::ATTR_VALUE_STATUS_CRITICAL;
    PublishIfNotEmpty(enclosure, N::ATTR_NAME_STATUS, health.status);
}

void DiscoverStorageEnclosure::PublishMultiDomainStatus(Core::Device& enclosure, const BusData& bus) {
    const std::uint8_t present = byteAt(bus, kPathPresent), failure = byteAt(bus, kPathFailure);
    if (present == 0 && failure == 0) return;
    const char* status = failure != 0 ? N::ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE
                         : (wordAt(bus, kConnectionFlags) & 0x6000) != 0
                             ? N::ATTR_VALUE_MULTI_DOMAIN_STATUS_CABLING_NOT_RECOMMENDED
                             : N::ATTR_VALUE_MULTI_DOMAIN_STATUS_OK;
    Publish(enclosure, N::ATTR_NAME_MULTI_DOMAIN_STATUS, Core::AttributeValue(status));
}

void DiscoverStorageEnclosure::PublishRedundantPaths(Core::Device& enclosure, const BusData& bus) {
    const std::uint8_t failure = byteAt(bus, kPathFailure);
    const unsigned paths = byteAt(bus, kPathPresent) | failure;
    const unsigned active = byteAt(bus, kActivePath);
    Common::list<Core::AttributeValue> list;
    for (unsigned i = 0; i < 8; ++i) {
        if (!(paths & (1u << i))) continue;
        Core::AttributeMap entry;
        const std::size_t portOffset = kPathPorts + 2 * i;
        entry[N::ATTR_NAME_PORT] = Core::AttributeValue(
            std::string{char(byteAt(bus, portOffset)), char(byteAt(bus, portOffset + 1))});
        entry[N::ATTR_NAME_BOX] = Core::AttributeValue(ByteToString(byteAt(bus, kPathBoxes + i)));
        entry[N::ATTR_NAME_MULTI_DOMAIN_STATUS] = Core::AttributeValue(
            std::string((failure & (1u << i)) ? N::ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE
                                              : N::ATTR_VALUE_MULTI_DOMAIN_STATUS_OK));
        entry[N::ATTR_NAME_IS_PATH_ACTIVE] = Core::AttributeValue(std::string(
            active == i ? N::ATTR_VALUE_IS_PATH_ACTIVE_TRUE : N::ATTR_VALUE_IS_PATH_ACTIVE_FALSE));
        list.push_back(Core::AttributeValue(entry));
    }
    // A list's text does not tell whether it holds paths; its size does.
    if (!list.empty()) Publish(enclosure, N::ATTR_NAME_MULTI_DOMAIN_PATHS, Core::AttributeValue(list));
}

void DiscoverStorageEnclosure::PublishBackplaneInfo(Core::Device& enclosure, const BusData& bus) {
    // The count is the controller's; the type list holds 16 entries.
    const unsigned count = std::min<unsigned>(byteAt(bus, kSepCount), 16);
    bool pic = false;
    for (unsigned i = 0; i < count; ++i)
        pic = pic || byteAt(bus, kSepTypes + i) == 5;
    PublishIfNotEmpty(enclosure, N::ATTR_NAME_BACKPLANE_PIC_PRESENT,
                      pic ? N::ATTR_VALUE_BACKPLANE_PIC_PRESENT_TRUE
                          : N::ATTR_VALUE_BACKPLANE_PIC_PRESENT_FALSE);
    if (!pic) return;
    PublishIfNotEmpty(enclosure, N::ATTR_NAME_BACKPLANE_PIC_APPLICATION_FW_VERSION,
                      ByteToString(byteAt(bus, kBackplane)));
    PublishIfNotEmpty(enclosure, N::ATTR_NAME_BACKPLANE_PIC_BOOTLOADER_FW_VERSION,
                      ByteToString(byteAt(bus, kBackplane + 1)));
    PublishIfNotEmpty(enclosure, N::ATTR_NAME_BACKPLANE_PIC_IN_BOOTLOADER,
                      byteAt(bus, kBackplane + 3) == 1 ? N::ATTR_VALUE_BACKPLANE_PIC_IN_BOOTLOADER_TRUE
                                                       : N::ATTR_VALUE_BACKPLANE_PIC_IN_BOOTLOADER_FALSE);
    // The product string is a fixed field: blanks and zero bytes pad it.
    std::string product;
    for (std::size_t i = 0; i < 16; ++i)
        product += char(byteAt(bus, kBackplane + 4 + i));
    PublishIfNotEmpty(enclosure, N::ATTR_NAME_BACKPLANE_PIC_PRODUCT_NAME, Common::trim(product));
}

Common::map<std::string, std::string>& EnclosureMarketingNames() {
    static Common::map<std::string, std::string> table;
    return table;
}

void DiscoverStorageEnclosure::PublishMarketingName(const Core::DevicePtr& enclosure) {
    auto& table = EnclosureMarketingNames();
    if (table.empty())
        for (const auto& row : kEnclosureMarketingNameRows)
            table.insert(Common::pair<std::string, std::string>(row.key, row.name));
    std::string name = "Storage Enclosure";
    if (enclosure->HasAttribute(N::ATTR_NAME_PRODUCT_ID)) {
        auto hit = table.find(enclosure->GetValueAsString(N::ATTR_NAME_PRODUCT_ID));
        if (hit == table.end()) hit = table.find(getProductId(enclosure));
        if (hit != table.end()) name = hit->second;
    }
    Publish(*enclosure, N::ATTR_NAME_MARKETING_NAME, Core::AttributeValue(name));
}

Core::OperationReturn DiscoverStorageEnclosure::visit(Schema::HostBusAdapter& adapter) {
    using Table = Core::SysMod::PhysicalDeviceTable;
    Table table(adapter);
    Common::map<std::string, Common::list<std::string>> expanderChildren, attachedDevices;
    for (auto it = table.AllDevicesBegin(); it != table.AllDevicesEnd(); ++it) {
        const std::string& descriptor = *it;
        const std::uint16_t kind = Table::GetDeviceKind(descriptor);
        const std::string attached = Table::GetSASAddress(descriptor);
        const std::string parentKey = Common::toHexByte(Table::GetAttachedPort(descriptor)) + attached;
        if (kind == Descriptor::kKindExpander) {
            const std::string ownKey =
                Common::toHexByte(Table::GetPort(descriptor)) + Table::GetDeviceAddress(descriptor);
            expanderChildren[parentKey].push_back(ownKey);
            attachedDevices[ownKey].push_back(descriptor);
        } else if (attached != kNoParent &&
                   (kind == Descriptor::kKindPhysicalDrive || kind == Descriptor::kKindSep)) {
            attachedDevices[parentKey].push_back(descriptor);
        }
    }
    for (auto entry = expanderChildren.begin(); entry != expanderChildren.end(); ++entry) {
        if (entry->first.size() < 2 || entry->first.substr(2) != kNoParent) continue;
        const Common::list<std::string> roots = entry->second;
        for (auto key = roots.begin(); key != roots.end(); ++key)
            DiscoverEnclosuresBehindExpander(adapter, *key, attachedDevices, expanderChildren, 1);
    }
    return Core::OperationReturn(KM::OperationReturn::ATTR_VALUE_STATUS_SUCCESS);
}

void DiscoverStorageEnclosure::DiscoverEnclosuresBehindExpander(
    Core::Device& adapter, const std::string& expanderKey,
    Common::map<std::string, Common::list<std::string>>& attachedDevices,
    Common::map<std::string, Common::list<std::string>>& expanderChildren, unsigned level) {
    using Table = Core::SysMod::PhysicalDeviceTable;
    // A table in which expanders name each other as parents would otherwise
    // never end.
    if (level > kMaxExpanderLevel) return;
    Common::list<std::string> devices;
    auto found = attachedDevices.find(expanderKey);
    if (found != attachedDevices.end()) devices = found->second;
    Common::list<std::string> drives;
    Core::DevicePtr current;
    for (auto it = devices.begin(); it != devices.end(); ++it) {
        const std::string& descriptor = *it;
        const std::uint16_t kind = Table::GetDeviceKind(descriptor);
        if (kind == Descriptor::kKindPhysicalDrive) {
            drives.push_back(descriptor);
            continue;
        }
        if (kind != Descriptor::kKindSep) continue;
        auto* sep = new Schema::SEP(descriptor);
        Core::DevicePtr sepPtr(sep);
        std::uint8_t inquiry[96] = {};
        SCSIIdentify identify(inquiry, sizeof inquiry);
        identify.SetSkipCacheLookup(true);
        if (!identify.Send(*sep)) continue;
        const std::vector<std::uint8_t> data(inquiry, inquiry + sizeof inquiry);
        const std::string product = textAt(data, kProduct, 16);
        const std::string firmware = Common::trimRight(textAt(data, kRevision, 4));
        PublishIfNotEmpty(*sep, N::ATTR_NAME_BOX, std::to_string(level));
        PublishIfNotEmpty(*sep, N::ATTR_NAME_PORT, ByteToString(Table::GetPort(descriptor)));
        PublishIfNotEmpty(*sep, N::ATTR_NAME_WWID, Table::GetDeviceAddress(descriptor));
        PublishIfNotEmpty(*sep, N::ATTR_NAME_FIRMWARE_REVISION, firmware);
        PublishIfNotEmpty(*sep, N::ATTR_NAME_PRODUCT_ID, product);

        std::uint8_t page[VPDPage80::kLength] = {};
        VPDPage80 serialPage(page);
        serialPage.SetSkipCacheLookup(true);
        serialPage.SetTimeout(15);
        std::string serial;
        if (serialPage.Send(*sep)) {
            // The page length is the device's; the page holds at most 251 bytes of serial.
            const std::size_t length = std::min<std::size_t>(page[3], sizeof page - 4);
            serial = Common::trim(std::string(reinterpret_cast<const char*>(page + 4), length));
        }
        DebugTraceLevel(8, "CSMI Enclosure Found. Index: %d, SN: %s", int(level), serial.c_str());

        auto* enclosure =
            new Schema::StorageEnclosure(std::uint8_t(level), serial, Table::GetDeviceAddress(descriptor), 0);
        current = Core::DevicePtr(enclosure);
        enclosure->m_processor = sepPtr;
        PublishIfNotEmpty(*enclosure, N::ATTR_NAME_FIRMWARE_REVISION, firmware);
        PublishIfNotEmpty(*enclosure, N::ATTR_NAME_PRODUCT_ID, product);
    }
    if (current) {
        static_cast<Schema::StorageEnclosure&>(*current).m_descriptors = drives;
        PublishMarketingName(current);
        adapter.OnDeviceAdded(current);
    }
    auto children = expanderChildren.find(expanderKey);
    if (children == expanderChildren.end()) return;
    const Common::list<std::string> below = children->second;
    for (auto key = below.begin(); key != below.end(); ++key)
        DiscoverEnclosuresBehindExpander(adapter, *key, attachedDevices, expanderChildren, level + 1);
}

} // namespace Operations
