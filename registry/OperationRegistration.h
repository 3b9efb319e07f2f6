#pragma once
// Registration of operation classes under device types, as rows walked by one
// loop. A row names the device type, binds the type to the operation list of
// its device class, makes a creator of the operation class and says whether
// the operation is put into the type's list at once (standing) or only made
// known for later enabling. The order of rows is kept: for standing rows it
// is the order of the type's list.

#include "core/Registry.h"

namespace DRXREGISTRY {

using OperationListOf = Core::OperationList* (*)();
using CreatorFactory = Common::shared_ptr<DeviceOperationCreatorBase> (*)();

struct RegistrationRow {
    const char* typeName;      // null ends a table
    OperationListOf list;      // the list of the type's device class
    CreatorFactory creator;
    bool enable;
};

template <class X>
Core::OperationList* operationListOf() {
    return &DeviceOperationRegistry<X>::sm_operations;
}

template <class Y>
Common::shared_ptr<DeviceOperationCreatorBase> creatorOf() {
    return Common::shared_ptr<DeviceOperationCreatorBase>(new DeviceOperationCreator<Y>());
}

// Registers every row up to the terminating one, in order. Before each row the
// type is made known (the first binding of a type name holds).
void RegisterRows(const RegistrationRow* rows);

} // namespace DRXREGISTRY

// The registration groups; each runs once per process.
void registerConfigurationOperationCreators();
void registerDiscoveryOperationCreators();
void registerDiagnosticOperationCreators();
void RegisterFlashOperations();
