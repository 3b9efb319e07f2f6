#include "FakeTree.h"

#include "core/DeviceFinder.h"
#include "core/Filter.h"

namespace fake {

using Core::AttributePair;
using Core::AttributeValue;
using Core::DeviceOperation;
using Core::OperationReturn;

Script& script() {
    static Script s;
    return s;
}

namespace {

void recordRead(Core::Device& device, const DeviceOperation& operation) {
    Core::OperationContextPtr context = operation.GetOperationContext();
    std::string line = device.GetUniqueId();
    line += " " + std::to_string(context ? context->GetKind() : 0);
    if (context)
        line += " " + context->GetValue(Core::OperationContext::ATTR_NAME_REENUMERATE_SOURCE_DEVICE_ID);
    script().reads.push_back(line);
}

class DiscoverDrives : public DeviceOperation, public VisitorController {
public:
    DiscoverDrives() : DeviceOperation(7) {}
    std::string NameImpl() const override { return "OPERATION_DISCOVER_FAKE_DRIVES"; }
    std::int32_t CategoryImpl() const override { return CATEGORY_DISCOVER; }
    OperationReturn visit(Controller& controller) override {
        look(controller);
        for (const std::string& id : script().drives) {
            Core::DevicePtr drive(new Drive(id));
            drive->SetAttribute(AttributePair("ATTR_NAME_SEEN", AttributeValue("yes")));
            controller.OnDeviceAdded(drive);
        }
        look(controller);
        return OperationReturn();
    }
    static void look(Controller& controller) {
        Core::DevicePtr self = controller.SharedFromThis();
        const Core::AttributePair isDrive("ATTR_NAME_TYPE", AttributeValue(kDriveType));
        Core::DeviceFinder present(self);
        present.AddCriterion(isDrive);
        Core::DeletedDeviceFinder marked(self);
        marked.AddCriterion(isDrive);
        Core::DeviceList a, b;
        present.FindAll(a, Core::DeviceFinder::DOWN);
        marked.FindAll(b, Core::DeviceFinder::DOWN);
        if (script().drivesSeen.size() < 2)
            script().drivesSeen.push_back(std::to_string(a.size()) +
                                          " " + std::to_string(b.size()));
    }
    using DeviceOperation::visit;
};

class ReadController : public DeviceOperation, public VisitorController {
public:
    ReadController() : DeviceOperation(15) {}
    std::string NameImpl() const override { return "OPERATION_READ_FAKE_CONTROLLER"; }
    std::int32_t CategoryImpl() const override { return CATEGORY_READ; }
    OperationReturn visit(Controller& controller) override {
        recordRead(controller, *this);
        if (script().refreshOnRead) {
            // An operation run by a pass that re-enumerates in turn.
            script().refreshOnRead = false;
            ++script().nestedRefreshes;
            controller.Refresh();
        }
        return OperationReturn();
    }
    using DeviceOperation::visit;
};

// Read only on request: listed by re-enumeration, never run by it.
class ReadOnRequest : public DeviceOperation, public VisitorController {
public:
    ReadOnRequest() : DeviceOperation(0) {}
    std::string NameImpl() const override { return "OPERATION_READ_FAKE_ON_REQUEST"; }
    std::int32_t CategoryImpl() const override { return CATEGORY_READ; }
    OperationReturn visit(Controller& controller) override {
        script().reads.push_back(controller.GetUniqueId() + " on request");
        return OperationReturn();
    }
    using DeviceOperation::visit;
};

class ReadDrive : public DeviceOperation, public VisitorDrive {
public:
    ReadDrive() : DeviceOperation(7) {}
    std::string NameImpl() const override { return "OPERATION_READ_FAKE_DRIVE"; }
    std::int32_t CategoryImpl() const override { return CATEGORY_READ; }
    OperationReturn visit(Drive& drive) override {
        recordRead(drive, *this);
        return OperationReturn();
    }
    using DeviceOperation::visit;
};

// Links a controller with each of its drives, and each drive back.
class AssociateDrives : public DeviceOperation {
public:
    AssociateDrives() : DeviceOperation(7) {}
    std::string NameImpl() const override { return "OPERATION_ASSOCIATION_FAKE_DRIVES"; }
    std::int32_t CategoryImpl() const override { return CATEGORY_ASSOCIATION; }
    OperationReturn visit(Core::Device& controller) override {
        Core::AssociationPtr association(new Core::DeviceAssociation(kDriveAssociation));
        for (auto it = controller.ChildrenBegin(); it != controller.ChildrenEnd(); ++it)
            association->OnDeviceAdded(*it);
        controller.OnAssociationAdded(association);
        return OperationReturn();
    }
};

class RefusedDriveFilter : public Core::Filter {
public:
    Core::FilterReturn Apply(Core::DevicePtr device) override {
        ++script().writeFilterRuns;
        Core::FilterReturn verdict;
        if (script().refused.count(device->GetUniqueId())) {
            verdict.SetUnavailableReason(Interface::KeelMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_UNKNOWN);
            verdict.SetUnavailableReasonComment("The drive is busy");
        }
        return verdict;
    }
};

class WriteDrive : public DeviceOperation, public VisitorDrive {
public:
    WriteDrive() : DeviceOperation(7) {}
    std::string NameImpl() const override { return "OPERATION_WRITE_FAKE_DRIVE"; }
    std::int32_t CategoryImpl() const override { return CATEGORY_WRITE; }
    Common::shared_ptr<Core::Filter> pFilterImpl() const override {
        return Common::shared_ptr<Core::Filter>(new RefusedDriveFilter());
    }
    Core::CapabilityPtr BuildCapability(Core::DevicePtr) override {
        using Names = Interface::KeelMod::Capability;
        Core::CapabilityPtr root(new Core::Capability());
        Core::CapabilityPtr mode(new Core::CapabilityClass(
            AttributeValue("ATTR_NAME_MODE"), AttributeValue(Names::ATTR_VALUE_INSTANCE_TYPE_STRING),
            AttributeValue(Names::ATTR_VALUE_CARDINALITY_SINGLE), AttributeValue(Names::ATTR_VALUE_ACTION_ABSOLUTE),
            AttributeValue(Names::ATTR_VALUE_INSTANCE_RANGE_CLOSED)));
        root->OnCapabilityAdded(mode);
        mode->OnCapabilityAdded(Core::CapabilityPtr(new Core::CapabilityInstance(AttributeValue("FAST"), true, false)));
        mode->OnCapabilityAdded(Core::CapabilityPtr(new Core::CapabilityInstance(AttributeValue("SLOW"), false, true)));
        return root;
    }
    OperationReturn visit(Drive& drive) override {
        for (auto it = ArgumentsBegin(); it != ArgumentsEnd(); ++it)
            script().writeArguments.push_back(it->second.first + "=" + it->second.second.text());
        if (script().refreshOnWrite)
            drive.Refresh();
        return OperationReturn();
    }
    using DeviceOperation::visit;
};

template <class Y>
Common::shared_ptr<DeviceOperationCreatorBase> creator() {
    return Common::shared_ptr<DeviceOperationCreatorBase>(new DeviceOperationCreator<Y>());
}

} // namespace

void RegisterFakeOperations() {
    static bool done = false;
    if (done)
        return;
    done = true;
    Core::RegisterDeviceType(kControllerType, &DeviceOperationRegistry<Controller>::sm_operations);
    Core::RegisterDeviceType(kDriveType, &DeviceOperationRegistry<Drive>::sm_operations);
    Core::RegisterOperationCreator(kControllerType, creator<DiscoverDrives>(), true);
    Core::RegisterOperationCreator(kControllerType, creator<ReadController>(), true);
    Core::RegisterOperationCreator(kControllerType, creator<AssociateDrives>(), true);
    Core::RegisterOperationCreator(kControllerType, creator<ReadOnRequest>(), true);
    Core::RegisterOperationCreator(kDriveType, creator<ReadDrive>(), true);
    Core::RegisterOperationCreator(kDriveType, creator<WriteDrive>(), false);
    Core::EnableOperation(kDriveType, "OPERATION_WRITE_FAKE_DRIVE");
}

Tree MakeTree(const std::string& controllerId) {
    RegisterFakeOperations();
    script() = Script();
    Tree tree;
    tree.root = (new Schema::ModRoot())->SharedFromThis();
    tree.root->OnDeviceAdded(Core::DevicePtr(new Controller(controllerId)));
    tree.controller = *tree.root->ChildrenBegin();
    return tree;
}

std::vector<std::string> ChildIds(const Core::DevicePtr& device) {
    std::vector<std::string> ids;
    for (auto it = device->ChildrenBegin(); it != device->ChildrenEnd(); ++it)
        ids.push_back((*it)->GetUniqueId());
    return ids;
}

std::vector<std::string> OperationNames(const Core::DevicePtr& device) {
    std::vector<std::string> names;
    for (auto it = device->OperationsBegin(); it != device->OperationsEnd(); ++it)
        names.push_back((*it)->Name());
    return names;
}

std::vector<std::string> Describe(const Core::OperationReturnList& results) {
    using Names = Interface::KeelMod::OperationReturn;
    std::vector<std::string> lines;
    for (auto it = results.begin(); it != results.end(); ++it)
        lines.push_back(it->GetValueAsString(Names::ATTR_NAME_OPERATION_NAME) + "@" +
                        it->GetValueAsString(Names::ATTR_NAME_UNIQUE_ID));
    return lines;
}

} // namespace fake
