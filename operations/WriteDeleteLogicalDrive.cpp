#include "operations/WriteDeleteLogicalDrive.h"

#include "common/Convertible.h"
#include "core/Registry.h"
#include "core/KeelMod.h"
#include "operations/ConfigNames.h"
#include "operations/DeletionFilters.h"
#include "operations/ReapplyControllerSettings.h"
#include "operations/TreeSearch.h"
#include "operations/VirtualArray.h"
#include "schema/LogicalDevices.h"
#include "schema/OwningDevice.h"

#include <memory>

namespace Operations {

namespace {

using namespace cfgnames;
using Names = Interface::KeelMod::OperationReturn;
using treesearch::Below;
using treesearch::FirstAbove;
using treesearch::FirstBelow;
using treesearch::Is;

constexpr const char* kSkipUndo = "ATTR_NAME_SKIP_UNDO";
constexpr const char* kSkipUndoTrue = "ATTR_VALUE_SKIP_UNDO_TRUE";
constexpr const char* kVisibleTrue = "ATTR_VALUE_VOLUME_VISIBLE_TRUE";
constexpr const char* kVisibleFalse = "ATTR_VALUE_VOLUME_VISIBLE_FALSE";
constexpr const char* kSpareAssociation = "ASSOCIATION_SPARE_DRIVE";

std::string text(const Core::DevicePtr& device, const char* name) {
    return device ? device->GetValueAsString(name) : std::string();
}

void setText(Core::DeviceOperation& operation, const char* name, const std::string& value) {
    operation.SetArgument(Core::DeviceOperation::Argument(
        Core::DeviceOperation::EnAction(8), Core::AttributePair(name, Core::AttributeValue(value))));
}

// With no fault-tolerant logical drive left in the array (none at all with
// predictive spare rebuild on), its spares become unassigned drives.
void releaseSpares(Schema::Array& array, const Core::DevicePtr& arrayDevice, std::uint16_t deleted, bool predictive) {
    if (array.GetLogicalDriveMap().CountDrives() == 0) return;
    for (auto it = arrayDevice->ChildrenBegin(); it != arrayDevice->ChildrenEnd(); ++it) {
        if (!Is(*it, ATTR_NAME_TYPE, ATTR_VALUE_TYPE_LOGICAL_DRIVE)) continue;
        if (Schema::LogicalDrive::GetDriveNumber(**it) == deleted) continue;
        if (predictive || text(*it, ATTR_NAME_RAID) != ATTR_VALUE_RAID_0) return;
    }
    if (!arrayDevice->HasAssociation(kSpareAssociation)) return;
    Core::AssociationPtr spares = arrayDevice->FindAssociation(kSpareAssociation);
    if (spares)
        for (auto it = spares->DevicesBegin(); it != spares->DevicesEnd(); ++it)
            if (*it)
                (*it)->SetAttribute(Core::AttributePair("ATTR_NAME_DRIVE_TYPE", Core::AttributeValue("ATTR_VALUE_DRIVE_TYPE_UNASSIGNED")));
    DriveMap cleared = array.GetSpareDriveMap();
    cleared.Clear();
    array.SetSpareDriveMap(cleared);
    arrayDevice->RemoveAssociation(kSpareAssociation);
}

} // namespace

Core::OperationReturn WriteDeleteLogicalDrive::visit(Schema::LogicalDrive& drive) {
    Core::OperationReturn result(Names::ATTR_VALUE_STATUS_SUCCESS);
    const Core::DevicePtr self = drive.SharedFromThis();
    const Core::DevicePtr controller = FindOwningController(self);
    const bool predictive = Is(controller, ATTR_NAME_PREDICTIVE_SPARE_REBUILD, ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED);
    const Core::DeviceList controllerDrives = treesearch::LogicalDrivesBelow(controller);
    const Core::DevicePtr arrayDevice = FirstAbove(self, {{ATTR_NAME_TYPE, ATTR_VALUE_TYPE_ARRAY}});
    auto* array = dynamic_cast<Schema::Array*>(arrayDevice.get());

    bool forced = true;
    if (HasArgument(ATTR_NAME_CACHE_DESTROY_TYPE)) {
        const std::string type = GetArgumentAsString(ATTR_NAME_CACHE_DESTROY_TYPE);
        if (type == ATTR_VALUE_CACHE_DESTROY_TYPE_SAFE) forced = false;
        else if (type != ATTR_VALUE_CACHE_DESTROY_TYPE_FORCED) {
            PublishArgumentStatus(Names::ATTR_VALUE_STATUS_ARGUMENT_INVALID, ATTR_NAME_CACHE_DESTROY_TYPE, result);
            return result;
        }
    }

    auto record = std::make_unique<WriteDeleteLogicalDrive>();
    record->m_controllerId = text(controller, ATTR_NAME_UNIQUE_ID);
    record->m_driveNumber = Schema::LogicalDrive::GetDriveNumber(drive);
    record->m_arrayId = text(arrayDevice, ATTR_NAME_UNIQUE_ID);
    record->m_visibility = drive.HasAttributeValue("ATTR_NAME_IS_VOLUME_HIDDEN", "ATTR_VALUE_IS_VOLUME_HIDDEN_TRUE")
                               ? kVisibleFalse
                               : kVisibleTrue;
    record->m_raidLevel = text(self, ATTR_NAME_RAID);
    record->m_stripeSize = text(self, ATTR_NAME_STRIPE_SIZE);
    record->m_sectors = text(self, ATTR_NAME_SECTORS);
    record->m_usableBlocks = text(self, ATTR_NAME_USEABLE_BLOCKS);
    record->m_arrayAccelerator = text(self, ATTR_NAME_ARRAY_ACCELERATOR);
    record->m_hadBootSignature = Schema::LogicalDrive::HasMbrSignature(drive);

    if (controllerDrives.size() == 1) result = ReapplyControllerSettings(controller, true);
    if (result.IsSuccess()) {
        const std::uint16_t number = record->m_driveNumber;
        if (array != nullptr) array->RemoveLogicalDrive(number);
        result = Schema::LogicalDrive::Delete(self, forced, false);
        if (result.IsSuccess()) {
            if (arrayDevice && text(arrayDevice, ATTR_NAME_LAST_DELETEABLE_LOGICAL_DRIVE) != text(self, ATTR_NAME_DRIVE_NUMBER)) {
                std::shared_ptr<VirtualArray> plan = VirtualArrayFactory::GetVirtualArray(arrayDevice);
                plan->RemoveLogicalDrive(static_cast<std::int16_t>(number));
                result = plan->Commit(false);
                VirtualArrayFactory::RemoveVirtualArray(plan);
            }
            if (array != nullptr) releaseSpares(*array, arrayDevice, number, predictive);
        }
    }

    if (result.IsSuccess() && !HasArgumentValue(kSkipUndo, kSkipUndoTrue))
        ConfigMod::CommandManager::Instance().Push(text(controller, ATTR_NAME_UNIQUE_ID), record.release());
    return result;
}

Core::CapabilityPtr WriteDeleteLogicalDrive::BuildCapability(Core::DevicePtr) {
    return Core::CapabilityPtr(new Core::Capability());
}

Core::DevicePtr WriteDeleteLogicalDrive::findController() const {
    const Core::DeviceList found = Below(Core::DeviceFactory().GetRoot(), {{ATTR_NAME_UNIQUE_ID, m_controllerId}});
    return found.size() == 1 ? (*found.begin()) : Core::DevicePtr();
}

bool WriteDeleteLogicalDrive::Undo() {
    const Core::DevicePtr controller = findController();
    if (!controller) return false;
    const Core::DevicePtr array = FirstBelow(controller, {{ATTR_NAME_UNIQUE_ID, m_arrayId}});
    if (!array || !array->HasOperation("OPERATION_WRITE_CREATE_LOGICAL_DRIVE")) return false;
    Core::OperationPtr create = array->GetOperation("OPERATION_WRITE_CREATE_LOGICAL_DRIVE");
    setText(*create, "ATTR_NAME_VOLUME_VISIBLE", m_visibility);
    setText(*create, ATTR_NAME_RAID, m_raidLevel);
    setText(*create, ATTR_NAME_STRIPE_SIZE, m_stripeSize);
    setText(*create, ATTR_NAME_SECTORS, m_sectors);
    setText(*create, ATTR_NAME_USEABLE_BLOCKS, m_usableBlocks);
    setText(*create, ATTR_NAME_ARRAY_ACCELERATOR, m_arrayAccelerator);
    setText(*create, kSkipUndo, kSkipUndoTrue);
    const Core::OperationReturn created = array->PerformOperation(create);
    if (!created.IsSuccess()) return false;
    if (m_hadBootSignature) {
        const Core::DevicePtr made =
            FirstBelow(controller, {{ATTR_NAME_DRIVE_NUMBER, created.GetValueAsString(ATTR_NAME_DRIVE_NUMBER)}});
        if (auto* drive = dynamic_cast<Schema::LogicalDrive*>(made.get())) Schema::LogicalDrive::RestoreMbrSignature(*drive);
    }
    return true;
}

bool WriteDeleteLogicalDrive::Redo() {
    const Core::DevicePtr controller = findController();
    if (!controller) return false;
    const Core::DeviceList found = Below(controller, {{ATTR_NAME_DRIVE_NUMBER, std::to_string(m_driveNumber)}});
    if (found.size() != 1 || !(*found.begin())->HasOperation(NameImpl())) return false;
    Core::OperationPtr again = (*found.begin())->GetOperation(NameImpl());
    setText(*again, kSkipUndo, kSkipUndoTrue);
    return (*found.begin())->PerformOperation(again).IsSuccess();
}

Common::shared_ptr<Core::Filter> WriteDeleteLogicalDrive::pFilterImpl() const {
    return Common::shared_ptr<Core::Filter>(new FilterDeleteableLogicalDrive());
}

} // namespace Operations
