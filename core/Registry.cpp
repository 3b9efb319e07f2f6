#include "core/Registry.h"

#include "core/Events.h"
#include "core/ModRoot.h"
#include "core/TreeDelta.h"

#include <cstdio>
#include <cstdlib>
#include <typeinfo>
#include <vector>

namespace Core {

namespace {

struct DeviceTypeEntry {
    std::string name;
    OperationList* registry;
};

struct OperationRecord {
    std::string typeName;
    std::string operationName;
};

// Filled once at set-up, on the one thread that performs it; entries are
// only appended.
std::vector<DeviceTypeEntry>& deviceTypes() {
    static std::vector<DeviceTypeEntry> table;
    return table;
}

std::vector<OperationRecord>& operationRecords() {
    static std::vector<OperationRecord> table;
    return table;
}

Common::list<Common::shared_ptr<DeviceOperationCreatorBase>>& creators() {
    static Common::list<Common::shared_ptr<DeviceOperationCreatorBase>> list;
    return list;
}

bool hasRecord(const std::string& typeName, const std::string& operationName) {
    for (const auto& record : operationRecords())
        if (record.typeName == typeName && record.operationName == operationName)
            return true;
    return false;
}

} // namespace

int FindDeviceType(const std::string& typeName) {
    const auto& table = deviceTypes();
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i].name == typeName)
            return static_cast<int>(i);
    return -1;
}

void RegisterDeviceType(const std::string& typeName, OperationList* operations) {
    if (FindDeviceType(typeName) >= 0)
        return;
    deviceTypes().push_back(DeviceTypeEntry{typeName, operations});
}

void RegisterOperationCreator(const std::string& typeName, const Common::shared_ptr<DeviceOperationCreatorBase>& creator,
                              bool enable) {
    OperationPtr probe = creator->create();
    const std::string name = probe->Name();
    if (hasRecord(typeName, name))
        return;
    operationRecords().push_back(OperationRecord{typeName, name});

    bool known = false;
    for (auto it = creators().begin(); it != creators().end(); ++it) {
        OperationPtr other = (*it)->create();
        if (other->Name() == name) {
            // One name is one operation: two classes answering to one name
            // would leave the second one silently unused.
            // A fault of the program itself, caught at set-up in every build.
            if (typeid(*other) != typeid(*probe)) {
                std::fprintf(stderr, "two operation classes share one name: %s\n", name.c_str());
                std::abort();
            }
            known = true;
            break;
        }
    }
    if (!known)
        creators().push_back(creator);

    const int type = FindDeviceType(typeName);
    if (enable && type >= 0 && deviceTypes()[type].registry != nullptr)
        deviceTypes()[type].registry->push_back(creator->create());
}

void EnableOperation(const std::string& typeName, const std::string& operationName) {
    if (!hasRecord(typeName, operationName))
        return;
    const int type = FindDeviceType(typeName);
    if (type < 0 || deviceTypes()[type].registry == nullptr)
        return;
    OperationList& registry = *deviceTypes()[type].registry;
    for (auto it = registry.begin(); it != registry.end(); ++it)
        if ((*it)->Name() == operationName)
            return;
    for (auto it = creators().begin(); it != creators().end(); ++it) {
        OperationPtr operation = (*it)->create();
        if (operation->Name() == operationName) {
            registry.push_back(operation);
            return;
        }
    }
}

DevicePtr DeviceFactory::GetRoot() {
    static DevicePtr root;
    while (root.isNull()) {
        Schema::ModRoot* created = new Schema::ModRoot();
        root = created->SharedFromThis();
        root->Refresh();
    }
    return root;
}

void InitializeModelLibrary(const bool& enableDebugXMLFile, const bool& enableProfiling) {
    static bool done = false;
    if (done)
        return;
    done = true;
    Interface::KeelMod::m_enableDebugXMLFile = enableDebugXMLFile;
    Interface::KeelMod::m_enableProfiling = enableProfiling;
    Common::shared_ptr<EventSourceCreatorBase> creator(new EventSourceCreator<EventSourceKeelModTreeDelta>());
    RegisterEventSourceCreator(Interface::KeelMod::EventSourceTreeDelta::EVENT_SOURCE_KEELMOD_TREE_DELTA, creator);
}

std::uint8_t ModelLibraryVersionMajor() { return 8; }
std::uint8_t ModelLibraryVersionMinor() { return 50; }
std::uint8_t ModelLibraryVersionRevision() { return 1; }
std::uint8_t ModelLibraryVersionPatch() { return 0; }
std::uint8_t ModelApiVersionRevision() { return 1; }

} // namespace Core
