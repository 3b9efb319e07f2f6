#include "discovery/DiscoverArray.h"

#include "commands/BmicTraits.h"
#include "commands/ControllerCommand.h"
#include "commands/payload/PayloadLayouts.h"
#include "core/DeviceFinder.h"
#include "operations/ControllerStatusFilters.h"
#include "schema/ControllerDriveMaps.h"
#include "schema/Controllers.h"
#include "schema/SendCommand.h"
#include "transport/scan/DeviceTables.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace Operations {

namespace {

namespace AC = Interface::RizededAra::ArrayController;
namespace LD = Interface::RizededAra::LogicalDrive;
using Success = Interface::KeelMod::OperationReturn;

static_assert(sizeof(IDENTIFY_CONTROLLER) <= IdentifyControllerTrait::size);
static_assert(sizeof(LOGICAL_DRIVE_CONFIG) <= SenseLogicalDriveConfigurationTrait::size);
static_assert(sizeof(LOGICAL_DRIVE_STATUS) <= SenseLogicalDriveStatusTrait::size);

// Configuration bytes written back by the rapid-parity-initialisation rule.
constexpr std::uint32_t kConfigurationLength = SetLogicalDriveConfigurationTrait::size;

class DiscoverArrayFilter : public Core::Filter {
public:
    Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
        FilterControllerStatusNoEncryptionLockoutCheck status;
        Core::FilterReturn verdict = status.Apply(device);
        if (verdict.IsAvailable()) {
            FilterControllerStatusHBAMode hbaMode;
            verdict = hbaMode.Apply(device);
        }
        return verdict;
    }
};

// The reply of a sense command as the structure it holds. The command's
// buffer is never smaller than the structure (static_asserts above).
template <class T, class Command>
const T& replyOf(Command& command) {
    return *command.template GetData<T>();
}

// Reads a map view out of a command's reply; a map that lies outside the
// reply (an extended offset beyond it, or no offset at all) stays empty.
template <class View, class Command>
View readMap(Command& command, BMICDevice& controller) {
    View map(controller);
    map.DriveMap::ReadFromStructure(command.GetBuffer(), command.GetBufferSize());
    return map;
}

// Drive numbers the controller cannot have are no drives: an extended map
// is a whole number of bytes, and a 16-byte map covers 128 drives whatever
// the controller supports.
void keepBelow(DriveMap& map, std::uint16_t maximum) {
    if (maximum == 0) return;
    for (std::uint64_t n = maximum; n < map.GetEntryCount(); ++n) map.ClearDrive(static_cast<std::uint16_t>(n));
}

PhysicalDriveMap asPhysical(const DriveMap& map) {
    PhysicalDriveMap copy;
    static_cast<DriveMap&>(copy) = map;
    return copy;
}

bool shareDrive(const DriveMap& a, const DriveMap& b) {
    const auto count = std::min(a.GetLength(), b.GetLength());
    for (std::uint64_t i = 0; i < count; ++i)
        if ((a.GetBytes()[i] & b.GetBytes()[i]) != 0) return true;
    return false;
}

void removeDrives(DriveMap& map, const DriveMap& drives) {
    const auto count = std::min(map.GetLength(), drives.GetLength());
    for (std::uint64_t i = 0; i < count; ++i) map.GetBytes()[i] &= static_cast<std::uint8_t>(~drives.GetBytes()[i]);
}

// Whether this very identify reply says the controller offers no rapid
// parity initialisation: the flag lives in dwEvenMoreControllerFlags (bit
// 16), which counts only when bit 20 of dwYetMoreControllerFlags is set and
// the fixed part reaches past it. A reply that cannot tell says nothing.
bool identifyDeniesRapidParityInitialization(const IDENTIFY_CONTROLLER& identify) {
    const bool extended = (identify.dwYetMoreControllerFlags & (1u << 20)) != 0 &&
                          identify.dwFixedStructureLength > offsetof(IDENTIFY_CONTROLLER, dwEvenMoreControllerFlags);
    return extended && (identify.dwEvenMoreControllerFlags & (1u << 16)) == 0;
}

// Writing a configuration back with no assigned drives deletes the logical
// drive. It is done only on evidence read in this pass: the controller's
// support attribute says FALSE, the controller's status is OK (set only when
// its identify succeeded and its attributes were published in this pass),
// and the identify reply of this discovery agrees. A failed or stale read
// must never cost a volume.
bool mayDropRapidParityDrive(const Schema::ArrayController& controller, const IDENTIFY_CONTROLLER& identify) {
    return controller.HasAttributeValue(AC::ATTR_NAME_RAPID_PARITY_INITIALIZATION_SUPPORTED,
                                        AC::ATTR_VALUE_RAPID_PARITY_INITIALIZATION_SUPPORTED_FALSE) &&
           controller.HasAttributeValue(AC::ATTR_NAME_STATUS, AC::ATTR_VALUE_STATUS_OK) &&
           identifyDeniesRapidParityInitialization(identify);
}

std::string statusTextOf(const std::uint8_t* reply, std::uint32_t length) {
    Common::copy_ptr<LOGICAL_DRIVE_STATUS> status;
    std::memcpy(static_cast<void*>(status.get()), reply, std::min<std::uint64_t>(length, sizeof(LOGICAL_DRIVE_STATUS)));
    return Schema::LogicalDriveRules::StatusText(status);
}

} // namespace

Common::shared_ptr<Core::Filter> DiscoverArray::pFilterImpl() const {
    return Common::shared_ptr<Core::Filter>(new DiscoverArrayFilter());
}

DiscoverArray::ArrayList::iterator DiscoverArray::MergeArrayInfo(ArrayList& arrays, const ArrayInfo& record,
                                                                 bool keepSeparate) {
    for (auto entry = arrays.begin(); entry != arrays.end(); ++entry) {
        if (!shareDrive(entry->dataDrives, record.dataDrives)) continue;
        if (keepSeparate) return entry;
        entry->logicalDrives.OrWith(record.logicalDrives);
        entry->dataDrives.OrWith(record.dataDrives);
        entry->transientDataDrives.OrWith(record.transientDataDrives);
        entry->spareDrives.OrWith(record.spareDrives);
        entry->activeSpareDrives.OrWith(record.activeSpareDrives);
        entry->failedDrives.OrWith(record.failedDrives);
        if (record.spareRebuildMode == 1) entry->spareRebuildMode = 1;
        entry->accelerated = entry->accelerated && record.accelerated;
        return entry;
    }
    arrays.push_back(record);
    return std::prev(arrays.end());
}

Core::OperationReturn DiscoverArray::visit(Schema::ArrayController& controller) {
    Core::OperationReturn result(Success::ATTR_VALUE_STATUS_SUCCESS);
    BMICDevice& transport = controller;
    const std::uint16_t maxPhysical = transport.GetMaxPhysicalDevices();
    const std::uint16_t maxLogical = transport.GetMaxLogicalDevices();

    LogicalDriveConfigDataDriveMap allData(transport);
    LogicalDriveConfigSpareDriveMap allSpares(transport);

    SenseControllerCommand<IdentifyControllerTrait> identify;
    if (!SendCommand(identify, transport, result)) return result;
    const IDENTIFY_CONTROLLER identifyData = replyOf<IDENTIFY_CONTROLLER>(identify);
    const std::uint32_t configured = identifyData.bConfiguredLogicalDrives == 0xFF
                                         ? identifyData.wExtendedLogicalUnitCount
                                         : identifyData.bConfiguredLogicalDrives;
    const bool ioBypass =
        controller.HasAttributeValue(AC::ATTR_NAME_IO_BYPASS_SUPPORTED, AC::ATTR_VALUE_IO_BYPASS_SUPPORTED_TRUE);

    ArrayList arrays;
    std::map<std::uint16_t, ArrayList::iterator> index;   // logical drive number -> its array

    std::uint32_t found = 0;
    for (std::uint32_t number = 0; result.IsSuccess() && number < maxLogical && found < configured; ++number) {
        const auto n = static_cast<std::uint16_t>(number);
        SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> config(n);
        if (!SendCommand(config, transport, result)) continue;
        SenseLogicalDriveCommand<SenseLogicalDriveStatusTrait> status(n);
        if (!SendCommand(status, transport, result)) continue;
        const LOGICAL_DRIVE_CONFIG& configData = replyOf<LOGICAL_DRIVE_CONFIG>(config);
        const std::string statusText = statusTextOf(status.GetBuffer(), status.GetBufferSize());

        if ((statusText == LD::ATTR_VALUE_STATUS_RPI_IN_PROGRESS || statusText == LD::ATTR_VALUE_STATUS_RPI_QUEUED) &&
            mayDropRapidParityDrive(controller, identifyData)) {
            SetLogicalDriveCommand<SetLogicalDriveConfigurationTrait> drop(n);
            drop.SetBuffer(config.GetBuffer(), kConfigurationLength);
            drop.GetData<LOGICAL_DRIVE_CONFIG>()->wAssignedDrives = 0;
            SendCommand(drop, transport, result);
            continue;
        }
        if (configData.wAssignedDrives == 0) continue;
        ++found;

        auto data = readMap<LogicalDriveConfigDataDriveMap>(config, transport);
        auto spares = readMap<LogicalDriveConfigSpareDriveMap>(config, transport);
        auto activeSpares = readMap<LogicalDriveStatusActiveSpareMap>(status, transport);
        auto failed = readMap<LogicalDriveStatusFailedDriveMap>(status, transport);
        for (DriveMap* map : {static_cast<DriveMap*>(&data), static_cast<DriveMap*>(&spares),
                              static_cast<DriveMap*>(&activeSpares), static_cast<DriveMap*>(&failed)})
            keepBelow(*map, maxPhysical);
        allData.OrWith(data);
        allSpares.OrWith(spares);
        allSpares.OrWith(activeSpares);

        LogicalDriveConfigDataDriveMap transient(transport);
        if ((configData.bConfigurationFlags & 0x02) != 0) {
            SenseLogicalDriveCommand<SenseOriginalLogicalDriveConfigurationTrait> original(n);
            if (SendCommand(original, transport, result) && result.IsSuccess()) {
                auto before = readMap<LogicalDriveConfigDataDriveMap>(original, transport);
                keepBelow(before, maxPhysical);
                transient.OrWith(before);
                removeDrives(transient, data);
            }
        }

        ArrayInfo record;
        record.logicalDrives = LogicalDriveMap(transport);
        record.logicalDrives.SetDrive(n);
        record.dataDrives = asPhysical(data);
        record.transientDataDrives = asPhysical(transient);
        record.spareDrives = asPhysical(spares);
        record.activeSpareDrives = asPhysical(activeSpares);
        record.failedDrives = asPhysical(failed);
        record.spareRebuildMode = spares.CountDrives() != 0 && (configData.bMoreUnitFlags & 0x01) != 0 ? 1 : 0;
        record.accelerated = ioBypass && (configData.bMoreUnitFlags & 0x08) != 0;
        index[n] = MergeArrayInfo(arrays, record, false);
    }
    if (!result.IsSuccess()) return result;

    // Arrays made in the model before their first logical drive.
    Core::DevicePtr self = controller.SharedFromThis();
    Core::DeletedDeviceFinder finder(self);
    finder.AddCriterion(Core::AttributePair(Interface::KeelMod::Device::ATTR_NAME_TYPE,
                                            Core::AttributeValue(Interface::RizededAra::Array::ATTR_VALUE_TYPE_ARRAY)));
    Core::DeviceList existing;
    finder.FindAll(existing, Core::DeviceFinder::DOWN);
    for (auto it = existing.begin(); it != existing.end(); ++it) {
        auto* array = dynamic_cast<Schema::Array*>(it->get());
        if (array == nullptr || array->GetLogicalDriveMap().CountDrives() != 0 || array->IsDeleted()) continue;
        BMICDevice& arrayTransport = *array;
        ArrayInfo record;
        record.logicalDrives = LogicalDriveMap(arrayTransport);
        record.dataDrives = array->GetDataDriveMap();
        record.transientDataDrives = PhysicalDriveMap(arrayTransport);
        record.spareDrives = array->GetSpareDriveMap();
        record.activeSpareDrives = PhysicalDriveMap(arrayTransport);
        record.failedDrives = PhysicalDriveMap(arrayTransport);
        record.spareRebuildMode = array->GetSpareDriveMap().CountDrives() != 0 ? array->GetSpareRebuildMode() : 0;
        record.accelerated = array->IsAccelerated();
        MergeArrayInfo(arrays, record, true);
    }

    Core::SysMod::LogicalDeviceTable table(controller);
    for (auto& [number, entry] : index) {
        auto known = table.Find(number);
        Schema::Array::LogicalDriveEntry device;
        device.descriptor = known != table.m_LocalDrives.end() ? known->second : std::string();
        device.number = number;
        entry->entries.push_back(device);
    }

    std::uint16_t arrayNumber = 0;
    for (ArrayInfo& info : arrays) {
        removeDrives(info.transientDataDrives, allData);
        removeDrives(info.transientDataDrives, allSpares);
        Core::DevicePtr array(new Schema::Array(arrayNumber, info.logicalDrives, info.dataDrives,
                                                info.transientDataDrives, info.spareDrives, info.activeSpareDrives,
                                                info.failedDrives, info.entries, info.spareRebuildMode,
                                                info.accelerated));
        controller.OnDeviceAdded(array);
        ++arrayNumber;
    }
    return result;
}

} // namespace Operations
