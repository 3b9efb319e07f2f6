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
#include "discovery/AssociationPortDevice.h"
#include "discovery/ControllerDriveAssociations.h"
#include "discovery/DiscoverArray.h"
#include "discovery/DiscoverArrayController.h"
#include "discovery/DiscoverDriveCage.h"
#include "discovery/DiscoverExpander.h"
#include "discovery/DiscoverHostBusAdapter.h"
#include "discovery/DiscoverLogicalDrive.h"
#include "discovery/DiscoverNonVelarArrayPhysicalDrive.h"
#include "discovery/DiscoverPhy.h"
#include "discovery/DiscoverPhysicalDrive.h"
#include "discovery/DiscoverPorts.h"
#include "discovery/DiscoverSEP.h"
#include "discovery/DiscoverSensors.h"
#include "discovery/DiscoverStorageEnclosure.h"
#include "discovery/DiscoverTapeDrive.h"
#include "discovery/ExternalControllers.h"
#include "discovery/LogicalDriveGroups.h"
#include "discovery/StorageVolumes.h"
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
class DriveCage;
class Expander;
class LogicalDrive;
class MirrorGroup;
class ParityGroup;
class PhysicalDrive;
class NonVelarArrayPhysicalDrive;
class Port;
class SEP;
class StorageEnclosure;
class HostBusAdapter;
class StorageVolume;
class RemoteVolume;
} // namespace Schema

namespace {

using DRXREGISTRY::RegistrationRow;
using DRXREGISTRY::creatorOf;
using DRXREGISTRY::operationListOf;

constexpr const char* kModRoot = Interface::KeelMod::ModRoot::ATTR_VALUE_TYPE_MOD_ROOT;
constexpr const char* kArray = Interface::RizededAra::Array::ATTR_VALUE_TYPE_ARRAY;
constexpr const char* kArrayController = Interface::RizededAra::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER;
constexpr const char* kDriveCage = Interface::RizededAra::DriveCage::ATTR_VALUE_TYPE_DRIVE_CAGE;
constexpr const char* kExpander = Interface::RizededAra::Expander::ATTR_VALUE_TYPE_EXPANDER;
constexpr const char* kLogicalDrive = Interface::RizededAra::LogicalDrive::ATTR_VALUE_TYPE_LOGICAL_DRIVE;
constexpr const char* kMirrorGroup = Interface::RizededAra::MirrorGroup::ATTR_VALUE_TYPE_MIRROR_GROUP;
constexpr const char* kParityGroup = Interface::RizededAra::ParityGroup::ATTR_VALUE_TYPE_PARITY_GROUP;
constexpr const char* kPhysicalDrive = Interface::RizededAra::PhysicalDrive::ATTR_VALUE_TYPE_PHYSICAL_DRIVE;
constexpr const char* kNonVelarArrayPhysicalDrive =
    Interface::RizededAra::NonVelarArrayPhysicalDrive::ATTR_VALUE_TYPE_NON_VELARARRAY_PHYSICAL_DRIVE;
constexpr const char* kPort = Interface::RizededAra::Port::ATTR_VALUE_TYPE_PORT;
constexpr const char* kSep = Interface::RizededAra::SEP::ATTR_VALUE_TYPE_SEP;
constexpr const char* kStorageEnclosure = Interface::RizededAra::StorageEnclosure::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE;
constexpr const char* kHba = Interface::RizededAra::HostBusAdapter::ATTR_VALUE_TYPE_HBA;
constexpr const char* kStorageVolume = Interface::RizededAra::StorageVolume::ATTR_VALUE_TYPE_STORAGE_VOLUME;
constexpr const char* kRemoteVolume = Interface::RizededAra::RemoteVolume::ATTR_VALUE_TYPE_REMOTE_VOLUME;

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
    {kArrayController, operationListOf<Schema::ArrayController>, creatorOf<Operations::DiscoverPorts>, true},
    {kArrayController, operationListOf<Schema::ArrayController>, creatorOf<Operations::DiscoverSensors>, true},
    {kArrayController, operationListOf<Schema::ArrayController>, creatorOf<Operations::DiscoverArray>, true},
    {kArrayController, operationListOf<Schema::ArrayController>, creatorOf<Operations::DiscoverStorageEnclosure>, true},
    {kArrayController, operationListOf<Schema::ArrayController>, creatorOf<Operations::DiscoverPhysicalDrive>, true},
    {kArrayController, operationListOf<Schema::ArrayController>, creatorOf<Operations::DiscoverTapeDrive>, true},
    {kArrayController, operationListOf<Schema::ArrayController>, creatorOf<Operations::DiscoverExternalArrayController>, true},
    {kArrayController, operationListOf<Schema::ArrayController>, creatorOf<Operations::DiscoverRemoteVolumes>, true},
    {kArrayController, operationListOf<Schema::ArrayController>, creatorOf<Operations::DiscoverStorageVolume>, true},
    {kArrayController, operationListOf<Schema::ArrayController>, creatorOf<Operations::AssociationArrayControllerPhysicalDrive>, true},
    {kArrayController, operationListOf<Schema::ArrayController>, creatorOf<Operations::DiscoverExpander>, false},
    {kArrayController, operationListOf<Schema::ArrayController>, creatorOf<Operations::DiscoverSEP>, false},
    {kArrayController, operationListOf<Schema::ArrayController>, creatorOf<Operations::ReadDeviceLEDInfo>, false},
    {kArrayController, operationListOf<Schema::ArrayController>, creatorOf<Operations::WriteCacheSettings>, false},
    {kArrayController, operationListOf<Schema::ArrayController>, creatorOf<Operations::WriteStorageReenumerate>, false},
    // Drive cage.
    {kDriveCage, operationListOf<Schema::DriveCage>, creatorOf<Operations::DiscoverPhysicalDrive>, true},
    {kDriveCage, operationListOf<Schema::DriveCage>, creatorOf<Operations::DiscoverTapeDrive>, true},
    // Expander.
    {kExpander, operationListOf<Schema::Expander>, creatorOf<Operations::DiscoverPhy>, false},
    // Logical drive.
    {kLogicalDrive, operationListOf<Schema::LogicalDrive>, creatorOf<Operations::ReadLogicalDriveInfo>, true},
    {kLogicalDrive, operationListOf<Schema::LogicalDrive>, creatorOf<Operations::ReadExpandRebuildInfo>, true},
    {kLogicalDrive, operationListOf<Schema::LogicalDrive>, creatorOf<Operations::DiscoverMirrorGroup>, true},
    {kLogicalDrive, operationListOf<Schema::LogicalDrive>, creatorOf<Operations::DiscoverParityGroup>, true},
    // Mirror group.
    {kMirrorGroup, operationListOf<Schema::MirrorGroup>, creatorOf<Operations::AssociationMirrorGroupPhysicalDrive>, true},
    // Parity group.
    {kParityGroup, operationListOf<Schema::ParityGroup>, creatorOf<Operations::AssociationParityGroupPhysicalDrive>, true},
    // Physical drive.
    {kPhysicalDrive, operationListOf<Schema::PhysicalDrive>, creatorOf<Operations::ReadPhysicalDriveInfo>, true},
    {kPhysicalDrive, operationListOf<Schema::PhysicalDrive>, creatorOf<Operations::AssociationPhysicalDrivePhysicalDrive>, true},
    {kPhysicalDrive, operationListOf<Schema::PhysicalDrive>, creatorOf<Operations::DiscoverPhy>, false},
    {kPhysicalDrive, operationListOf<Schema::PhysicalDrive>, creatorOf<Operations::ReadExtendedInfo>, false},
    // Drive outside an array controller.
    {kNonVelarArrayPhysicalDrive, operationListOf<Schema::NonVelarArrayPhysicalDrive>, creatorOf<Operations::ReadExtendedInfo>, true},
    // Port.
    {kPort, operationListOf<Schema::Port>, creatorOf<Operations::AssociationPortDevice>, true},
    // Enclosure processor.
    {kSep, operationListOf<Schema::SEP>, creatorOf<Operations::DiscoverPhy>, false},
    // Storage enclosure.
    {kStorageEnclosure, operationListOf<Schema::StorageEnclosure>, creatorOf<Operations::DiscoverDriveCage>, true},
    {kStorageEnclosure, operationListOf<Schema::StorageEnclosure>, creatorOf<Operations::DiscoverNonVelarArrayPhysicalDrive>, true},
    {kStorageEnclosure, operationListOf<Schema::StorageEnclosure>, creatorOf<Operations::DiscoverExpander>, false},
    {kStorageEnclosure, operationListOf<Schema::StorageEnclosure>, creatorOf<Operations::DiscoverSEP>, false},
    // Host bus adapter.
    {kHba, operationListOf<Schema::HostBusAdapter>, creatorOf<Operations::DiscoverStorageEnclosure>, true},
    {kHba, operationListOf<Schema::HostBusAdapter>, creatorOf<Operations::DiscoverNonVelarArrayPhysicalDrive>, true},
    {kHba, operationListOf<Schema::HostBusAdapter>, creatorOf<Operations::DiscoverStorageVolume>, true},
    // Storage volume.
    {kStorageVolume, operationListOf<Schema::StorageVolume>, creatorOf<Operations::AssociationStorageVolumeDevice>, true},
    {kStorageVolume, operationListOf<Schema::StorageVolume>, creatorOf<Operations::DiscoverDiskExtent>, true},
    // Remote volume.
    {kRemoteVolume, operationListOf<Schema::RemoteVolume>, creatorOf<Operations::AssociationRemoteVolumeExternalController>, true},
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
