// The discovery, information, association and pass-through operations, with
// the model-root settings that travel with them. Standing rows go into their
// type's list at once, in row order; the others are made known for the
// discovery and offline sets.
//
// Blocks, in order: model root, array, array controller, drive cage,
// expander, logical drive, mirror group, parity group, physical drive, tape
// drive, drive outside an array controller, port, enclosure processor,
// expander (SMP pass-through), storage enclosure, host bus adapter, storage
// volume, remote volume. Each operation class adds its rows at its place in
// its block when it is built.

#include "registry/OperationRegistration.h"

#include "commands/SCSIStatus.h"
#include "core/KeelMod.h"
#include "discovery/ArrayDriveAssociations.h"
#include "discovery/DiscoverArray.h"
#include "discovery/DiscoverArrayController.h"
#include "discovery/DiscoverHostBusAdapter.h"
#include "discovery/DiscoverLogicalDrive.h"
#include "discovery/DiscoverNonVelarArrayPhysicalDrive.h"
#include "discovery/DiscoverPhysicalDrive.h"
#include "discovery/WriteAllowedControllerDiscovery.h"
#include "discovery/WriteBusRescanType.h"
#include "discovery/WriteSetCapabilityMask.h"
#include "discovery/WriteStorageReenumerate.h"
#include "operations/WriteCacheSettings.h"
#include "readers/ReadArrayControllerBootableStatus.h"
#include "readers/ReadArrayControllerInfo.h"
#include "readers/ReadArrayInfo.h"
#include "readers/ReadDeviceLEDInfo.h"
#include "readers/ReadExpandRebuildInfo.h"
#include "readers/ReadExtendedInfo.h"
#include "readers/ReadLogicalDriveInfo.h"
#include "readers/ReadPhysicalDriveInfo.h"
#include "schema/RizededAraNames.h"

namespace Schema {
class ModRoot;
class Array;
class ArrayController;
class ParityGroup;
class LogicalDrive;
class DriveCage;
class PhysicalDrive;
class NonVelarArrayPhysicalDrive;
class StorageEnclosure;
class HostBusAdapter;
} // namespace Schema

namespace {

using DRXREGISTRY::RegistrationRow;
using DRXREGISTRY::creatorOf;
using DRXREGISTRY::operationListOf;

constexpr const char* kModRoot = Interface::KeelMod::ModRoot::ATTR_VALUE_TYPE_MOD_ROOT;
constexpr const char* kArrayController = Interface::RizededAra::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER;
constexpr const char* kArray = Interface::RizededAra::Array::ATTR_VALUE_TYPE_ARRAY;
constexpr const char* kParityGroup = Interface::RizededAra::ParityGroup::ATTR_VALUE_TYPE_PARITY_GROUP;
constexpr const char* kLogicalDrive = Interface::RizededAra::LogicalDrive::ATTR_VALUE_TYPE_LOGICAL_DRIVE;
constexpr const char* kDriveCage = Interface::RizededAra::DriveCage::ATTR_VALUE_TYPE_DRIVE_CAGE;
constexpr const char* kPhysicalDrive = Interface::RizededAra::PhysicalDrive::ATTR_VALUE_TYPE_PHYSICAL_DRIVE;
constexpr const char* kNonVelarArrayPhysicalDrive =
    Interface::RizededAra::NonVelarArrayPhysicalDrive::ATTR_VALUE_TYPE_NON_VELARARRAY_PHYSICAL_DRIVE;
constexpr const char* kStorageEnclosure = Interface::RizededAra::StorageEnclosure::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE;
constexpr const char* kHostBusAdapter = Interface::RizededAra::HostBusAdapter::ATTR_VALUE_TYPE_HBA;

const RegistrationRow kDiscoveryRows[] = {
    // Model root.
    {kModRoot, operationListOf<Schema::ModRoot>, creatorOf<Operations::DiscoverArrayController>, true},
    {kModRoot, operationListOf<Schema::ModRoot>, creatorOf<Operations::DiscoverHostBusAdapter>, true},
    {kModRoot, operationListOf<Schema::ModRoot>, creatorOf<Operations::WriteAllowedControllerDiscovery>, false},
    {kModRoot, operationListOf<Schema::ModRoot>, creatorOf<Operations::WriteBusRescanType>, false},
    {kModRoot, operationListOf<Schema::ModRoot>, creatorOf<Operations::WriteSetCapabilityMask>, false},
    {kModRoot, operationListOf<Schema::ModRoot>, creatorOf<Operations::WriteCacheSettings>, false},
    // Array.
    {kArray, operationListOf<Schema::Array>, creatorOf<Operations::ReadArrayInfo>, true},
    {kArray, operationListOf<Schema::Array>, creatorOf<Operations::DiscoverLogicalDrive>, true},
    {kArray, operationListOf<Schema::Array>, creatorOf<Operations::AssociationArrayPhysicalDrive>, true},
    // Array controller.
    {kArrayController, operationListOf<Schema::ArrayController>, creatorOf<Operations::ReadArrayControllerInfo>, true},
    {kArrayController, operationListOf<Schema::ArrayController>, creatorOf<Operations::ReadArrayControllerBootableStatus>, true},
    {kArrayController, operationListOf<Schema::ArrayController>, creatorOf<Operations::ReadDeviceLEDInfo>, false},
    {kArrayController, operationListOf<Schema::ArrayController>, creatorOf<Operations::DiscoverArray>, true},
    {kArrayController, operationListOf<Schema::ArrayController>, creatorOf<Operations::DiscoverPhysicalDrive>, true},
    {kArrayController, operationListOf<Schema::ArrayController>, creatorOf<Operations::WriteCacheSettings>, false},
    {kArrayController, operationListOf<Schema::ArrayController>, creatorOf<Operations::WriteStorageReenumerate>, false},
    // Drive cage.
    {kDriveCage, operationListOf<Schema::DriveCage>, creatorOf<Operations::DiscoverPhysicalDrive>, true},
    // Logical drive.
    {kLogicalDrive, operationListOf<Schema::LogicalDrive>, creatorOf<Operations::ReadLogicalDriveInfo>, true},
    {kLogicalDrive, operationListOf<Schema::LogicalDrive>, creatorOf<Operations::ReadExpandRebuildInfo>, true},
    // Parity group.
    {kParityGroup, operationListOf<Schema::ParityGroup>, creatorOf<Operations::AssociationParityGroupPhysicalDrive>, true},
    // Physical drive.
    {kPhysicalDrive, operationListOf<Schema::PhysicalDrive>, creatorOf<Operations::ReadPhysicalDriveInfo>, true},
    // Drive outside an array controller.
    {kNonVelarArrayPhysicalDrive, operationListOf<Schema::NonVelarArrayPhysicalDrive>, creatorOf<Operations::ReadExtendedInfo>, false},
    // Storage enclosure.
    {kStorageEnclosure, operationListOf<Schema::StorageEnclosure>, creatorOf<Operations::DiscoverNonVelarArrayPhysicalDrive>, true},
    // Host bus adapter.
    {kHostBusAdapter, operationListOf<Schema::HostBusAdapter>, creatorOf<Operations::DiscoverNonVelarArrayPhysicalDrive>, true},
    {nullptr, nullptr, nullptr, false},
};

// The status texts are kept by pointer in the status table.
constexpr char kInvalidFieldInCdb[] = "ATTR_VALUE_STATUS_INVALID_FIELD_IN_CDB";
constexpr char kInvalidFieldInParameterList[] = "ATTR_VALUE_STATUS_INVALID_FIELD_IN_PARAMETER_LIST";

} // namespace

void registerDiscoveryOperationCreators() {
    static bool done = false;
    if (done) return;
    done = true;
    DRXREGISTRY::RegisterRows(kDiscoveryRows);

    // Command status 255 exactly, CHECK CONDITION, ILLEGAL REQUEST, any ASCQ.
    const std::uint16_t commandStatus = 255;
    const std::uint8_t checkCondition = 2, illegalRequest = 5, anyAscq = 0xFF;
    const std::uint8_t invalidFieldInCdb = 0x24, invalidFieldInParameterList = 0x26;
    SCSIStatus::AddStatusMessage(commandStatus, checkCondition, illegalRequest, invalidFieldInCdb, anyAscq, kInvalidFieldInCdb);
    SCSIStatus::AddStatusMessage(commandStatus, checkCondition, illegalRequest, invalidFieldInParameterList, anyAscq,
                                 kInvalidFieldInParameterList);
}
