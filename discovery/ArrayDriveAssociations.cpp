#include "discovery/ArrayDriveAssociations.h"

#include "schema/Drives.h"
#include "schema/LogicalDevices.h"
#include "schema/OwningDevice.h"

#include <algorithm>

namespace Operations {

namespace {

namespace RA = Interface::RizededAra;
using Success = Interface::KeelMod::OperationReturn;
using Predicate = Core::DeviceAssociationOperation::AssociationPredicate;
using MapOf = DriveMap& (*)(Schema::Array&);

// Takes the drives whose device number is a set bit of one of the array's
// maps; a number beyond the map is no bit of it.
class ArrayMapPredicate : public Predicate {
public:
    ArrayMapPredicate(const char* name, MapOf map) : Predicate(name, BOTH), m_map(map) {}
    bool Matches(Core::DevicePtr holder, Core::DevicePtr candidate) override {
        auto* array = dynamic_cast<Schema::Array*>(holder.get());
        auto* drive = dynamic_cast<Schema::PhysicalDrive*>(candidate.get());
        return array != nullptr && drive != nullptr && m_map(*array).HasDrive(drive->GetDeviceNumber());
    }

private:
    MapOf m_map;
};

class DataDrivePredicate : public ArrayMapPredicate {
public:
    DataDrivePredicate()
        : ArrayMapPredicate(RA::Array::ASSOCIATION_DATA_DRIVE, [](Schema::Array& a) -> DriveMap& {
              return a.GetDataDriveMap();
          }) {}
};

class SpareDrivePredicate : public ArrayMapPredicate {
public:
    SpareDrivePredicate()
        : ArrayMapPredicate(RA::Array::ASSOCIATION_SPARE_DRIVE, [](Schema::Array& a) -> DriveMap& {
              return a.GetSpareDriveMap();
          }) {}
};

class TransientDataDrivePredicate : public ArrayMapPredicate {
public:
    TransientDataDrivePredicate()
        : ArrayMapPredicate(RA::Array::ASSOCIATION_TRANSIENT_DATA_DRIVE, [](Schema::Array& a) -> DriveMap& {
              return a.GetTransientDataDriveMap();
          }) {}
};

// The parity group lists its drives; the drives do not list the group.
class DataDriveParityGroupPredicate : public Predicate {
public:
    DataDriveParityGroupPredicate() : Predicate(RA::ParityGroup::ASSOCIATION_DATA_DRIVE, VISITED_LISTS_CANDIDATE) {}
    bool Matches(Core::DevicePtr holder, Core::DevicePtr candidate) override {
        auto* group = dynamic_cast<Schema::ParityGroup*>(holder.get());
        auto* drive = dynamic_cast<Schema::PhysicalDrive*>(candidate.get());
        if (group == nullptr || drive == nullptr) return false;
        auto& numbers = group->GetDriveList();
        return std::find(numbers.begin(), numbers.end(), drive->GetDeviceNumber()) != numbers.end();
    }
};

} // namespace

AssociationArrayPhysicalDrive::AssociationArrayPhysicalDrive()
    : Core::DeviceAssociationOperation(RA::PhysicalDrive::ATTR_VALUE_TYPE_PHYSICAL_DRIVE) {}

Core::OperationReturn AssociationArrayPhysicalDrive::visit(Core::Device& array) {
    Core::DevicePtr self = array.SharedFromThis();
    DataDrivePredicate data;
    SpareDrivePredicate spares;
    TransientDataDrivePredicate transient;
    PredicateList predicates;
    predicates.push_back(&data);
    predicates.push_back(&spares);
    predicates.push_back(&transient);
    Core::DevicePtr root = FindOwningController(self);
    AssociateFromRoot(self, predicates, root);
    return Core::OperationReturn(Success::ATTR_VALUE_STATUS_SUCCESS);
}

AssociationParityGroupPhysicalDrive::AssociationParityGroupPhysicalDrive()
    : Core::DeviceAssociationOperation(RA::PhysicalDrive::ATTR_VALUE_TYPE_PHYSICAL_DRIVE) {}

Core::OperationReturn AssociationParityGroupPhysicalDrive::visit(Core::Device& parityGroup) {
    Core::DevicePtr self = parityGroup.SharedFromThis();
    DataDriveParityGroupPredicate data;
    PredicateList predicates;
    predicates.push_back(&data);
    Core::DevicePtr root = FindOwningController(self);
    AssociateFromRoot(self, predicates, root);
    return Core::OperationReturn(Success::ATTR_VALUE_STATUS_SUCCESS);
}

} // namespace Operations
