#pragma once
// A small device model for the core's tests: controllers with drives, a
// scripted discovery, reads that record their pass, an association and a
// write whose filter refuses chosen drives.

#include "core/Device.h"
#include "core/DeviceOperation.h"
#include "core/ModRoot.h"
#include "core/Registry.h"

#include <set>
#include <string>
#include <vector>

namespace fake {

constexpr const char* kControllerType = "ATTR_VALUE_TYPE_FAKE_CONTROLLER";
constexpr const char* kDriveType = "ATTR_VALUE_TYPE_FAKE_DRIVE";
constexpr const char* kDriveAssociation = "ASSOCIATION_FAKE_DRIVE";

class Controller;
class Drive;

class VisitorController {
public:
    virtual Core::OperationReturn visit(Controller& controller) = 0;

protected:
    ~VisitorController() = default;
};

class VisitorDrive {
public:
    virtual Core::OperationReturn visit(Drive& drive) = 0;

protected:
    ~VisitorDrive() = default;
};

class Controller : public Common::CloneableInherit<Core::DeviceComposite, Core::DevicePtr, Controller>,
                   public DeviceOperationRegistry<Controller> {
public:
    explicit Controller(const std::string& id) : m_id(id) {
        SetAttribute(Core::AttributePair(Interface::KeelMod::Device::ATTR_NAME_TYPE, Core::AttributeValue(kControllerType)));
    }
    bool IsSameDevice(const Core::Device* other) override {
        auto* same = dynamic_cast<const Controller*>(other);
        return same != nullptr && same->m_id == m_id;
    }
    std::string UniqueIdImpl() override { return m_id; }
    Core::OperationReturn DispatchVisit(Core::VisitorDevice* visitor) override {
        Core::OperationReturn result(Interface::KeelMod::OperationReturn::ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE);
        if (auto* typed = dynamic_cast<VisitorController*>(visitor))
            result = typed->visit(*this);
        return result;
    }

private:
    std::string m_id;
};

class Drive : public Common::CloneableInherit<Core::DeviceComposite, Core::DevicePtr, Drive>,
              public DeviceOperationRegistry<Drive> {
public:
    explicit Drive(const std::string& id) : m_id(id) {
        SetAttribute(Core::AttributePair(Interface::KeelMod::Device::ATTR_NAME_TYPE, Core::AttributeValue(kDriveType)));
    }
    bool IsSameDevice(const Core::Device* other) override {
        auto* same = dynamic_cast<const Drive*>(other);
        return same != nullptr && same->m_id == m_id;
    }
    std::string UniqueIdImpl() override { return m_id; }
    Core::OperationReturn DispatchVisit(Core::VisitorDevice* visitor) override {
        Core::OperationReturn result(Interface::KeelMod::OperationReturn::ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE);
        if (auto* typed = dynamic_cast<VisitorDrive*>(visitor))
            result = typed->visit(*this);
        return result;
    }

    int updates = 0;
    void UpdateFrom(const Core::DevicePtr&) override { ++updates; }

private:
    std::string m_id;
};

// What the test scripts and what the operations record.
struct Script {
    std::vector<std::string> drives;          // what discovery reports, in order
    std::set<std::string> refused;            // drives whose write filter refuses
    std::vector<std::string> reads;           // "unique id kind source" per read run
    int writeFilterRuns = 0;
    // "present marked" drives that discovery's finders saw, before and after adding.
    std::vector<std::string> drivesSeen;
    bool refreshOnWrite = false;          // the write re-enumerates its drive
    bool refreshOnRead = false;           // the controller read re-enumerates its controller
    int nestedRefreshes = 0;
    std::vector<std::string> writeArguments;  // arguments the write saw
};

Script& script();

// Registers the fake types and their operations once per process.
void RegisterFakeOperations();

// A model root with one controller below it.
struct Tree {
    Core::DevicePtr root;
    Core::DevicePtr controller;
};
Tree MakeTree(const std::string& controllerId);

std::vector<std::string> ChildIds(const Core::DevicePtr& device);
std::vector<std::string> OperationNames(const Core::DevicePtr& device);
// "operation name@unique id" of each result.
std::vector<std::string> Describe(const Core::OperationReturnList& results);

} // namespace fake
