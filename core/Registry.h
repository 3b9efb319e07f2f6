#pragma once
// The standing operations of each device type, and the process-wide tables
// that declare which operation classes exist for which type and enable them.
// Enabling creates one instance per (device type, operation) and puts it in
// the type's registry, from where re-enumeration offers it on every device of
// the type.

#include "core/Device.h"
#include "core/DeviceOperation.h"

#include "common/Containers.h"
#include "common/Pointers.h"

#include <cstdint>
#include <string>

namespace Core {

class OperationRegistry {
public:
    virtual OperationList::iterator Begin() = 0;
    virtual OperationList::iterator End() = 0;
    virtual void AddOperation(const OperationPtr& operation) = 0;
    virtual ~OperationRegistry() = default;
};

// Device-type table: the index of the type, or -1.
int FindDeviceType(const std::string& typeName);
// The first registration of a type name keeps its list.
void RegisterDeviceType(const std::string& typeName, OperationList* operations);

} // namespace Core

class DeviceOperationCreatorBase {
public:
    virtual ~DeviceOperationCreatorBase() = default;
    virtual Core::OperationPtr create() = 0;
};

template <class Y>
class DeviceOperationCreator : public DeviceOperationCreatorBase {
public:
    Core::OperationPtr create() override { return Core::OperationPtr(new Y()); }
};

// The operations enabled for device class X, shared by every X.
template <class X>
class DeviceOperationRegistry : public Core::OperationRegistry {
public:
    static Core::OperationList sm_operations;

    DeviceOperationRegistry() = default;
    // Binds the device type name to this class's list; a name bound before keeps its list.
    explicit DeviceOperationRegistry(const std::string& typeName) { Core::RegisterDeviceType(typeName, &sm_operations); }

    Core::OperationList::iterator Begin() override { return sm_operations.begin(); }
    Core::OperationList::iterator End() override { return sm_operations.end(); }
    void AddOperation(const Core::OperationPtr& operation) override { sm_operations.push_back(operation); }
};

template <class X>
Core::OperationList DeviceOperationRegistry<X>::sm_operations;

namespace Core {

// Records (type, operation) once, keeps one creator per operation name and,
// when asked and the type is known, enables the operation at once.
void RegisterOperationCreator(const std::string& typeName, const Common::shared_ptr<DeviceOperationCreatorBase>& creator,
                              bool enable);
// Creates the registered operation's instance in the type's registry, once.
void EnableOperation(const std::string& typeName, const std::string& operationName);

class DeviceFactory {
public:
    // The process's model root, made and refreshed on the first call.
    virtual DevicePtr GetRoot();
    virtual ~DeviceFactory() = default;
};

// The core's run-once start-up: the two library switches and the tree-delta
// event source.
void InitializeModelLibrary(const bool& enableDebugXMLFile, const bool& enableProfiling);

std::uint8_t ModelLibraryVersionMajor();
std::uint8_t ModelLibraryVersionMinor();
std::uint8_t ModelLibraryVersionRevision();
std::uint8_t ModelLibraryVersionPatch();
std::uint8_t ModelApiVersionRevision();

} // namespace Core
