#include "discovery/DiscoverPhysicalDrive.h"

#include "commands/BmicTraits.h"
#include "commands/ControllerCommand.h"
#include "core/DeviceFinder.h"
#include "core/KeelMod.h"
#include "readers/PhysicalDriveInfoNames.h"
#include "schema/ControllerDriveMaps.h"
#include "schema/OwningDevice.h"
#include "schema/Schema.h"
#include "schema/SendCommand.h"
#include "transport/scan/DeviceTables.h"

#include <cstring>
#include <memory>

namespace Operations {

namespace {

namespace PD = Interface::RizededAra::PhysicalDrive;
namespace PDN = PhysicalDriveNames;
namespace AC = DriveControllerNames;

// Drive kinds given to the drive's constructor.
enum DriveKind : int {
    kConfiguredData = 0,
    kConfiguredSpare = 1,
    kUnassigned = 2,
    kHbaMode = 3,
    kHbaModePending = 4,
    kUnconfiguredArrayData = 5,
    kUnconfiguredArraySpare = 6,
};

// At most this many buses are asked for enclosure boxes.
constexpr unsigned kMaxBuses = 16;

// The whole reply of a command, extended maps included, as a structure holder
// whose byte length bounds every map read from it.
template <class S, class Command> Common::copy_ptr<S> replyOf(Command& command) {
    Common::copy_ptr<S> holder;
    holder.allocateArray(command.GetBufferSize());
    std::memcpy(static_cast<void*>(holder.get()), command.GetBuffer(), command.GetBufferSize());
    return holder;
}

// A working map in the size the controller's drive limit selects, all clear.
PhysicalDriveMap workingMap(BMICDevice& transport) {
    PhysicalDriveMap map(transport);
    map.Reset();
    return map;
}

// ORs a map read from a reply into a working map; a map that does not lie
// inside the reply adds nothing.
template <class View, class S>
void orFromReply(PhysicalDriveMap& target, const Common::copy_ptr<S>& reply, BMICDevice& transport) {
    View view(transport);
    if (view.ReadFromStructure(reply)) target.OrWith(view);
}

void clearBitsOf(DriveMap& map, const DriveMap& other) {
    DriveMap inverse(other);
    inverse.Invert();
    map.Intersect(inverse);
}

std::uint16_t configuredCount(const IDENTIFY_CONTROLLER& identify) {
    return identify.bConfiguredLogicalDrives == 0xFF ? identify.wExtendedLogicalUnitCount
                                                     : identify.bConfiguredLogicalDrives;
}

// The drives of the enclosure boxes the controller reports on its buses.
void collectBoxDrives(const IDENTIFY_CONTROLLER& identify, BMICDevice& transport, PhysicalDriveMap& boxMap) {
    const unsigned boxes = identify.bEnclosureCount;
    if (boxes == 0) return;
    unsigned found = 0;
    for (unsigned bus = 0; bus < kMaxBuses && found < boxes; ++bus) {
        SenseControllerCommand<SenseBusParametersTrait> sense;
        sense.SetBlock(bus);
        if (!sense.Send(transport)) continue;
        auto reply = replyOf<SENSE_BUS_PARAMETERS>(sense);
        const auto* bus_ = reply.get();
        if (bus_->bInquiryValid == 0 && bus_->bBayCount == 0 && bus_->bExpanderCount == 0) continue;
        orFromReply<SenseBusBayMap>(boxMap, reply, transport);
        ++found;
    }
}

// The data drives and spares of arrays that hold no logical drive; the
// array discovery of this pass has already kept or dropped them.
void collectUnconfiguredArrays(Core::Device& parent, PhysicalDriveMap& data, PhysicalDriveMap& spares) {
    Core::DevicePtr controller = FindOwningArrayController(parent.SharedFromThis());
    if (!controller) return;
    Core::DeviceFinder finder(controller);
    finder.AddCriterion(
        Core::AttributePair(Interface::KeelMod::Device::ATTR_NAME_TYPE,
                            Core::AttributeValue(Interface::RizededAra::Array::ATTR_VALUE_TYPE_ARRAY)));
    Core::DeviceList arrays;
    finder.FindAll(arrays, Core::DeviceFinder::DOWN);
    for (auto it = arrays.begin(); it != arrays.end(); ++it) {
        auto* array = dynamic_cast<Schema::Array*>(it->get());
        if (array == nullptr || array->GetLogicalDriveMap().CountDrives() != 0 || array->IsDeleted())
            continue;
        data.OrWith(array->GetDataDriveMap());
        spares.OrWith(array->GetSpareDriveMap());
    }
}

// The controller's mode as its information reader left it.
bool hbaModeNow(const Core::Device& controller) {
    if (controller.HasAttribute(AC::ATTR_NAME_CONTROLLER_MODE))
        return controller.HasAttributeValue(AC::ATTR_NAME_CONTROLLER_MODE,
                                            AC::ATTR_VALUE_CONTROLLER_MODE_HBA);
    return controller.HasAttributeValue(AC::ATTR_NAME_HBA_MODE_ENABLED, AC::ATTR_VALUE_HBA_MODE_ENABLED_TRUE);
}

bool hbaModePending(const Core::Device& controller) {
    if (controller.HasAttribute(AC::ATTR_NAME_PENDING_CONTROLLER_MODE))
        return controller.HasAttributeValue(AC::ATTR_NAME_PENDING_CONTROLLER_MODE,
                                            AC::ATTR_VALUE_PENDING_CONTROLLER_MODE_HBA);
    return controller.HasAttributeValue(AC::ATTR_NAME_HBA_MODE_ENABLED, AC::ATTR_VALUE_HBA_MODE_ENABLED_TRUE);
}

} // namespace

Core::OperationReturn DiscoverPhysicalDrive::visit(Schema::ArrayController& controller) {
    return DiscoverDrives(controller, controller);
}

Core::OperationReturn DiscoverPhysicalDrive::visit(Schema::DriveCage& cage) {
    return DiscoverDrives(cage, cage);
}

void DiscoverPhysicalDrive::CollectConfiguredDriveMaps(
    BMICDevice& transport, const Common::copy_ptr<IDENTIFY_CONTROLLER>& identify,
    PhysicalDriveMap& dataDrives, PhysicalDriveMap& originalDataDrives, PhysicalDriveMap& spareDrives,
    PhysicalDriveMap& activeSpares, Core::OperationReturn& result) {
    const std::uint16_t configured = configuredCount(*identify.get());
    const std::uint16_t maxLogical = transport.GetMaxLogicalDevices();
    std::uint16_t found = 0;
    for (std::uint16_t n = 0; result.IsSuccess() && n < maxLogical && found < configured; ++n) {
        SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> config(n);
        if (!SendCommand(config, transport, result) || !result.IsSuccess()) continue;
        SenseLogicalDriveCommand<SenseLogicalDriveStatusTrait> status(n);
        if (!SendCommand(status, transport, result) || !result.IsSuccess()) continue;
        auto configReply = replyOf<LOGICAL_DRIVE_CONFIG>(config);
        if (configReply.get()->wAssignedDrives == 0) continue;
        auto statusReply = replyOf<LOGICAL_DRIVE_STATUS>(status);
        orFromReply<LogicalDriveConfigDataDriveMap>(dataDrives, configReply, transport);
        orFromReply<LogicalDriveConfigSpareDriveMap>(spareDrives, configReply, transport);
        orFromReply<LogicalDriveStatusActiveSpareMap>(activeSpares, statusReply, transport);
        if (configReply.get()->bConfigurationFlags & 0x02) {
            SenseLogicalDriveCommand<SenseOriginalLogicalDriveConfigurationTrait> original(n);
            if (SendCommand(original, transport, result) && result.IsSuccess()) {
                auto originalReply = replyOf<LOGICAL_DRIVE_CONFIG>(original);
                if (originalReply.get()->wAssignedDrives != 0)
                    orFromReply<LogicalDriveConfigDataDriveMap>(originalDataDrives, originalReply, transport);
            }
        }
        ++found;
    }
}

Core::OperationReturn DiscoverPhysicalDrive::DiscoverDrives(Core::Device& parent, BMICDevice& transport) {
    Core::OperationReturn result(Interface::KeelMod::OperationReturn::ATTR_VALUE_STATUS_SUCCESS);
    SenseControllerCommand<IdentifyControllerTrait> identifyCommand;
    if (!SendCommand(identifyCommand, transport, result) || !result.IsSuccess()) return result;
    const auto identify = replyOf<IDENTIFY_CONTROLLER>(identifyCommand);

    PhysicalDriveMap boxMap = workingMap(transport);
    PhysicalDriveMap dataDrives = workingMap(transport);
    PhysicalDriveMap originalDataDrives = workingMap(transport);
    PhysicalDriveMap spareDrives = workingMap(transport);
    PhysicalDriveMap activeSpares = workingMap(transport);
    PhysicalDriveMap arrayDataDrives = workingMap(transport);
    PhysicalDriveMap arraySpareDrives = workingMap(transport);
    PhysicalDriveMap unassigned = workingMap(transport);

    const bool isCage =
        parent.HasAttributeValue(Interface::KeelMod::Device::ATTR_NAME_TYPE,
                                 Interface::RizededAra::DriveCage::ATTR_VALUE_TYPE_DRIVE_CAGE);
    if (!isCage) {
        collectBoxDrives(*identify.get(), transport, boxMap);
    } else if (auto* cage = dynamic_cast<Schema::DriveCage*>(&parent)) {
        boxMap = cage->GetDriveMap();
    }

    collectUnconfiguredArrays(parent, arrayDataDrives, arraySpareDrives);

    CollectConfiguredDriveMaps(transport, identify, dataDrives, originalDataDrives, spareDrives, activeSpares,
                               result);
    if (!result.IsSuccess()) return result;

    orFromReply<IdentifyControllerDrivePresentMap>(unassigned, identify, transport);
    PhysicalDriveMap nonDisk = workingMap(transport);
    orFromReply<IdentifyControllerNonDiskMap>(nonDisk, identify, transport);
    for (const DriveMap* taken :
         {static_cast<const DriveMap*>(&nonDisk), static_cast<const DriveMap*>(&dataDrives),
          static_cast<const DriveMap*>(&arrayDataDrives), static_cast<const DriveMap*>(&spareDrives),
          static_cast<const DriveMap*>(&arraySpareDrives)})
        clearBitsOf(unassigned, *taken);
    for (const DriveMap* taken :
         {static_cast<const DriveMap*>(&dataDrives), static_cast<const DriveMap*>(&arrayDataDrives),
          static_cast<const DriveMap*>(&spareDrives), static_cast<const DriveMap*>(&arraySpareDrives),
          static_cast<const DriveMap*>(&activeSpares)})
        clearBitsOf(originalDataDrives, *taken);

    Core::DevicePtr owner = FindOwningArrayController(parent.SharedFromThis());
    auto* controller = dynamic_cast<Schema::ArrayController*>(owner.get());
    const bool hbaNow = owner && hbaModeNow(*owner);
    const bool hbaPending = owner && hbaModePending(*owner);
    // The operating system's names of the drives; without an array
    // controller there is none to ask and drives get empty descriptors.
    std::unique_ptr<Core::SysMod::PhysicalDeviceNumbers> table;
    if (controller != nullptr) table = std::make_unique<Core::SysMod::PhysicalDeviceNumbers>(*controller);

    const std::uint64_t count = dataDrives.GetEntryCount();
    for (std::uint64_t number = 0; number < count && number <= 0xFFFF; ++number) {
        const auto n = static_cast<std::uint16_t>(number);
        const bool data =
            dataDrives.HasDrive(n) || arrayDataDrives.HasDrive(n) || originalDataDrives.HasDrive(n);
        const bool spare = spareDrives.HasDrive(n) || arraySpareDrives.HasDrive(n);
        const bool free = unassigned.HasDrive(n);
        if (!data && !spare && !free) continue;
        if (isCage != boxMap.HasDrive(n)) continue;
        if (!isCage && !parent.HasAttributeValue(
                           Interface::KeelMod::Device::ATTR_NAME_TYPE,
                           Interface::RizededAra::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER))
            continue;

        std::string descriptor;
        if (table) descriptor = table->FindOrRediscover(n, 0);

        int kind = kUnassigned;
        const char* markName = nullptr;
        const char* markValue = nullptr;
        if (data) {
            kind = arrayDataDrives.HasDrive(n) ? kUnconfiguredArrayData : kConfiguredData;
            if (originalDataDrives.HasDrive(n)) {
                markName = PD::ATTR_NAME_TRANSIENT_DATA_DRIVE;
                markValue = PDN::ATTR_VALUE_TRANSIENT_DATA_DRIVE_TRUE;
            }
        } else if (spare) {
            kind = arraySpareDrives.HasDrive(n) ? kUnconfiguredArraySpare : kConfiguredSpare;
            markName = PDN::ATTR_NAME_IS_ACTIVE_SPARE;
            markValue = activeSpares.HasDrive(n) ? PDN::ATTR_VALUE_IS_ACTIVE_SPARE_TRUE
                                                 : PDN::ATTR_VALUE_IS_ACTIVE_SPARE_FALSE;
        } else {
            kind = hbaNow ? kHbaMode : hbaPending ? kHbaModePending : kUnassigned;
        }

        Core::DevicePtr drive(new Schema::PhysicalDrive(descriptor, n, kind));
        if (markName != nullptr)
            drive->SetAttribute(Core::AttributePair(markName, Core::AttributeValue(markValue)));
        parent.OnDeviceAdded(drive);
    }
    return result;
}

} // namespace Operations
