#include "core/ModRoot.h"
#include "core/Registry.h"
#include "discovery/WriteStorageReenumerate.h"
#include "registry/OperationSets.h"
#include "schema/Schema.h"
#include "sim/Machine.h"
#include "transport/identification/AllowedControllers.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using Names = Interface::KeelMod::OperationReturn;

Core::DevicePtr typed(const char* type) {
    Core::DevicePtr device(new Schema::RemoteVolume());
    if (type != nullptr) device->SetAttribute(Core::AttributePair("ATTR_NAME_TYPE", Core::AttributeValue(type)));
    else device->RemoveAttribute("ATTR_NAME_TYPE");
    return device;
}

TEST(LogicalReenumeration, PredicateAnswersByDeviceType) {
    struct Case {
        const char* type;
        bool discoverArrays, discoverOther, descend, filter, mark;
    };
    const Case cases[] = {
        {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", true, false, true, true, false},
        {"ATTR_VALUE_TYPE_ARRAY", true, true, true, true, true},
        {"ATTR_VALUE_TYPE_LOGICAL_DRIVE", true, true, true, true, true},
        {"ATTR_VALUE_TYPE_PHYSICAL_DRIVE", false, false, false, false, false},
        {"ATTR_VALUE_TYPE_STORAGE_ENCLOSURE", false, false, false, false, false},
        {nullptr, false, false, false, false, false},
    };
    LogicalReenumeratePredicate predicate;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type ? c.type : "(no type)");
        Core::DevicePtr device = typed(c.type);
        EXPECT_EQ(predicate.ShouldRunDiscoverOperation(device, "OPERATION_DISCOVER_ARRAYS"), c.discoverArrays);
        EXPECT_EQ(predicate.ShouldRunDiscoverOperation(device, "OPERATION_DISCOVER_PHYSICAL_DRIVES"), c.discoverOther);
        EXPECT_EQ(predicate.ShouldDescendInto(device, false), c.descend);
        EXPECT_EQ(predicate.ShouldApplyFilter(device, "OPERATION_WRITE_DELETE_ARRAY"), c.filter);
        EXPECT_EQ(predicate.ShouldMarkChildrenForRediscovery(device), c.mark);
        EXPECT_TRUE(predicate.ShouldRunReadOperation(device, "OPERATION_READ_ANYTHING"));
        EXPECT_TRUE(predicate.ShouldRunAssociationOperation(device, "OPERATION_ASSOCIATION_ANYTHING"));
        EXPECT_FALSE(predicate.ShouldRegisterWriteOperations());
    }
}

TEST(StorageReenumeration, ControllersAlsoOfferTheLogicalAndPhysicalTypes) {
    Operations::WriteStorageReenumerate operation;
    struct Case {
        const char* type;
        std::vector<std::string> values;
    };
    const Case cases[] = {
        {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER",
         {"ATTR_VALUE_REENUMERATE_TYPE_DEFAULT", "ATTR_VALUE_REENUMERATE_TYPE_LOGICAL", "ATTR_VALUE_REENUMERATE_TYPE_PHYSICAL"}},
        {"ATTR_VALUE_TYPE_ARRAY", {"ATTR_VALUE_REENUMERATE_TYPE_DEFAULT"}},
    };
    for (const Case& c : cases) {
        Core::CapabilityPtr root = operation.BuildCapability(typed(c.type));
        std::vector<std::string> values;
        std::vector<bool> defaults;
        for (auto node = root->InstancesBegin(); node != root->InstancesEnd(); ++node) {
            EXPECT_EQ((*node)->GetValueAsString("ATTR_NAME_ATTRIBUTE_NAME"), "ATTR_NAME_REENUMERATE_TYPE");
            for (auto i = (*node)->InstancesBegin(); i != (*node)->InstancesEnd(); ++i) {
                values.push_back((*i)->GetValueAsString("ATTR_NAME_REENUMERATE_TYPE"));
                defaults.push_back((*i)->HasAttributeValue("ATTR_NAME_DEFAULT_VALUE", "ATTR_VALUE_DEFAULT_VALUE_TRUE"));
            }
        }
        EXPECT_EQ(values, c.values) << c.type;
        ASSERT_FALSE(defaults.empty());
        EXPECT_TRUE(defaults[0]);
        for (std::size_t i = 1; i < defaults.size(); ++i) EXPECT_FALSE(defaults[i]);
    }
}

TEST(StorageReenumeration, UnavailableWhileTheControllerIsNotOk) {
    Core::DevicePtr root = (new Schema::ModRoot())->SharedFromThis();
    Core::DevicePtr controller(new Schema::ArrayController("ctl", false, 32, 128, "SN"));
    root->OnDeviceAdded(controller);
    Operations::WriteStorageReenumerate operation;
    struct Case {
        const char* status;   // null: no status attribute
        bool available;
    };
    const Case cases[] = {{"ATTR_VALUE_STATUS_OK", true}, {"ATTR_VALUE_STATUS_NOT_OK", false}, {nullptr, false}};
    for (const Case& c : cases) {
        if (c.status) controller->SetAttribute(Core::AttributePair("ATTR_NAME_STATUS", Core::AttributeValue(c.status)));
        else controller->RemoveAttribute("ATTR_NAME_STATUS");
        Core::FilterReturn verdict = operation.pFilter()->Apply(controller);
        EXPECT_EQ(verdict.IsAvailable(), c.available) << (c.status ? c.status : "(none)");
        if (!c.available) {
            EXPECT_EQ(verdict.GetValueAsString("ATTR_NAME_UNAVAILABLE_REASON"),
                      "ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_STATUS_NOT_OK");
        }
    }
}

// A read operation of arrays whose result the test chooses.
class ArrayCheck : public Core::DeviceOperation {
public:
    ArrayCheck() : Core::DeviceOperation(7) {}
    std::string NameImpl() const override { return "OPERATION_READ_TEST_ARRAY_CHECK"; }
    std::int32_t CategoryImpl() const override { return CATEGORY_READ; }
    Core::OperationReturn visit(Core::Device&) override {
        ++runs;
        return Core::OperationReturn(fail ? Names::ATTR_VALUE_STATUS_FAILURE : Names::ATTR_VALUE_STATUS_SUCCESS);
    }
    static inline bool fail = false;
    static inline int runs = 0;
};

TEST(StorageReenumeration, EveryTypeReportsTheOperationsItRan) {
    auto machine = sim::Machine::fromText(sim::defaultMachineText());
    platform::ScopedPlatform scope(machine->platform());
    SetAllowedControllerDiscovery(AllowedControllerMask::kDisabled, {});
    registerDiscoveryOperations();
    Core::DevicePtr root = Core::Device::CloneTree(Core::DeviceFactory().GetRoot());
    Core::Device::ReenumeratePredicate everything;
    root->Reenumerate(everything);
    Core::DevicePtr controller = *root->ChildrenBegin();
    // An array without logical drives on drive 0, which array A holds: the
    // array discovery does not report it again, so only a pass that leaves
    // the controller's children unmarked keeps it.
    LogicalDriveMap lds;
    PhysicalDriveMap data, none;
    data.SetRepresentation(0, 16, true, 0);
    data.SetDrive(0);
    Core::DevicePtr unreported(new Schema::Array(9, lds, data, none, none, none, none, {}, 0, false));
    controller->OnDeviceAdded(unreported);
    ASSERT_TRUE(controller->HasChild(unreported));
    const auto children = std::distance(controller->ChildrenBegin(), controller->ChildrenEnd());

    auto& arrayOperations = DeviceOperationRegistry<Schema::Array>::sm_operations;
    Core::OperationPtr check(new ArrayCheck());
    arrayOperations.push_back(check);
    struct Case {
        const char* type;   // null: no argument
        bool fail;
        const char* status;
        bool arrayRan;
    };
    const Case cases[] = {
        {"ATTR_VALUE_REENUMERATE_TYPE_LOGICAL", false, "ATTR_VALUE_STATUS_SUCCESS", true},
        {"ATTR_VALUE_REENUMERATE_TYPE_LOGICAL", true, "ATTR_VALUE_STATUS_FAILURE", true},
        // The controller's read operations and its enclosures only: the array is not visited.
        {"ATTR_VALUE_REENUMERATE_TYPE_PHYSICAL", true, "ATTR_VALUE_STATUS_SUCCESS", false},
    };
    Operations::WriteStorageReenumerate operation;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + (c.fail ? " failing" : ""));
        ArrayCheck::fail = c.fail;
        ArrayCheck::runs = 0;
        operation.SetArgument(Core::DeviceOperation::Argument(
            Core::DeviceOperation::ACTION_ABSOLUTE_SET,
            Core::AttributePair("ATTR_NAME_REENUMERATE_TYPE", Core::AttributeValue(c.type))));
        Core::OperationReturn result = operation.visit(*controller);
        operation.ClearArguments();
        EXPECT_EQ(result.GetValueAsString(Names::ATTR_NAME_STATUS), c.status);
        EXPECT_EQ(ArrayCheck::runs > 0, c.arrayRan);
        // Every child stays, the unreported array among them.
        ASSERT_EQ(std::distance(controller->ChildrenBegin(), controller->ChildrenEnd()), children);
        ASSERT_TRUE(controller->HasChild(unreported));
        EXPECT_TRUE(unreported->IsPresent());
    }
    for (auto it = arrayOperations.begin(); it != arrayOperations.end(); ++it)
        if (it->get() == check.get()) {
            arrayOperations.erase(it);
            break;
        }
    ArrayCheck::fail = false;
}

} // namespace
