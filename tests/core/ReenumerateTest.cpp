#include "FakeTree.h"

#include "core/DeferredReenumeratePredicate.h"
#include "core/DeviceFinder.h"

#include "common/DebugLog.h"
#include "common/OutputStream.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using Strings = std::vector<std::string>;
using Core::DevicePtr;
using ReturnNames = Interface::KeelMod::OperationReturn;

namespace {

DevicePtr child(const DevicePtr& device, const std::string& id) {
    for (auto it = device->ChildrenBegin(); it != device->ChildrenEnd(); ++it)
        if ((*it)->GetUniqueId() == id)
            return *it;
    return DevicePtr();
}

} // namespace

TEST(Reenumerate, RunsThePassesInOrderWithTheirContexts) {
    fake::Tree tree = fake::MakeTree("C1");
    fake::script().drives = {"D1", "D2"};
    Core::Device::ReenumeratePredicate predicate;
    Core::OperationReturnList results = tree.controller->Reenumerate(predicate);

    // Top-down in pre-order, then associations, then bottom-up in post-order
    // (only the controller's read carries the bottom-up flag), then the summary.
    EXPECT_EQ(fake::Describe(results), (Strings{
                                           "OPERATION_DISCOVER_FAKE_DRIVES@C1",
                                           "OPERATION_READ_FAKE_CONTROLLER@C1",
                                           "OPERATION_READ_FAKE_DRIVE@D1",
                                           "OPERATION_READ_FAKE_DRIVE@D2",
                                           "OPERATION_ASSOCIATION_FAKE_DRIVES@C1",
                                           "OPERATION_READ_FAKE_CONTROLLER@C1",
                                           "OPERATION_DEVICE_INTERFACE@C1",
                                       }));
    EXPECT_EQ(fake::script().reads, (Strings{"C1 1 C1", "D1 1 C1", "D2 1 C1", "C1 2 C1"}));
    EXPECT_EQ(fake::ChildIds(tree.controller), (Strings{"D1", "D2"}));
    // Listed though no pass runs it; a client can.
    EXPECT_TRUE(tree.controller->PerformOperation(tree.controller->GetOperation("OPERATION_READ_FAKE_ON_REQUEST")).IsSuccess());
    EXPECT_EQ(fake::script().reads.back(), "C1 on request");
    EXPECT_EQ(fake::OperationNames(tree.controller),
              (Strings{"OPERATION_DISCOVER_FAKE_DRIVES", "OPERATION_READ_FAKE_CONTROLLER", "OPERATION_READ_FAKE_ON_REQUEST"}));
    EXPECT_EQ(fake::OperationNames(child(tree.controller, "D1")),
              (Strings{"OPERATION_READ_FAKE_DRIVE", "OPERATION_WRITE_FAKE_DRIVE"}));
    auto association = tree.controller->FindAssociation(fake::kDriveAssociation);
    ASSERT_FALSE(association.isNull());
    EXPECT_EQ(association->DeviceCount(), 2u);
    // Operations hold the default context again once the passes are over.
    auto read = tree.controller->GetOperation("OPERATION_READ_FAKE_CONTROLLER");
    EXPECT_TRUE(read->GetOperationContext() == Core::DefaultOperationContext());
    // One shared instance per (type, operation).
    EXPECT_TRUE(child(tree.controller, "D1")->GetOperation("OPERATION_READ_FAKE_DRIVE") ==
                child(tree.controller, "D2")->GetOperation("OPERATION_READ_FAKE_DRIVE"));

    // A device without children and without operations answers with the summary alone.
    Core::OperationReturnList alone = tree.root->Reenumerate(predicate);
    EXPECT_EQ(fake::Describe(alone).back(), "OPERATION_DEVICE_INTERFACE@" + tree.root->GetUniqueId());
}

TEST(Reenumerate, VanishedDeviceIsDetachedAndSurvivorsKeepTheirObjects) {
    fake::Tree tree = fake::MakeTree("C1");
    fake::script().drives = {"D1", "D2"};
    Core::Device::ReenumeratePredicate predicate;
    tree.controller->Reenumerate(predicate);
    DevicePtr d1 = child(tree.controller, "D1");
    DevicePtr d2 = child(tree.controller, "D2");
    auto write = d2->GetOperation("OPERATION_WRITE_FAKE_DRIVE");
    ASSERT_FALSE(write.isNull());

    fake::script().drives = {"D1"};
    tree.controller->Reenumerate(predicate);
    EXPECT_TRUE(child(tree.controller, "D1") == d1);
    EXPECT_EQ(static_cast<fake::Drive&>(*d1).updates, 1);
    EXPECT_TRUE(d1->IsPresent());
    EXPECT_FALSE(d2->IsPresent());
    EXPECT_FALSE(d2->HasParent());
    EXPECT_TRUE(d2->GetParent().isNull());
    EXPECT_EQ(fake::ChildIds(tree.controller), (Strings{"D1"}));
    // The association was rebuilt without it.
    EXPECT_EQ(tree.controller->FindAssociation(fake::kDriveAssociation)->DeviceCount(), 1u);

    write->SetArgument(Core::DeviceOperation::Argument(Core::DeviceOperation::ACTION_ABSOLUTE_SET,
                                                       Core::AttributePair("ATTR_NAME_X", Core::AttributeValue("1"))));
    Core::OperationReturn result = d2->PerformOperation(write);
    EXPECT_EQ(result.GetValueAsString(ReturnNames::ATTR_NAME_STATUS), "ATTR_VALUE_STATUS_DEVICE_DELETED");
    EXPECT_EQ(result.GetValueAsString(ReturnNames::ATTR_NAME_UNIQUE_ID), "D2");
    EXPECT_EQ(result.GetValueAsString(ReturnNames::ATTR_NAME_OPERATION_NAME), "OPERATION_WRITE_FAKE_DRIVE");
    EXPECT_TRUE(write->ArgumentsBegin() == write->ArgumentsEnd());
    EXPECT_TRUE(fake::script().writeArguments.empty());

    // On a present drive the write runs and its arguments are cleared after.
    write->SetArgument(Core::DeviceOperation::Argument(Core::DeviceOperation::ACTION_ABSOLUTE_SET,
                                                       Core::AttributePair("ATTR_NAME_X", Core::AttributeValue("1"))));
    EXPECT_TRUE(d1->PerformOperation(write).IsSuccess());
    EXPECT_EQ(fake::script().writeArguments, (Strings{"ATTR_NAME_X=1"}));
    EXPECT_TRUE(write->ArgumentsBegin() == write->ArgumentsEnd());

    // An operation the device's class does not visit is not reachable.
    auto readController = tree.controller->GetOperation("OPERATION_READ_FAKE_CONTROLLER");
    EXPECT_EQ(d1->PerformOperation(readController).GetValueAsString(ReturnNames::ATTR_NAME_STATUS),
              "ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE");
}

TEST(Reenumerate, RefreshAndReset) {
    fake::Tree tree = fake::MakeTree("C1");
    fake::script().drives = {"D1"};
    Core::Device::ReenumeratePredicate predicate;
    tree.controller->Reenumerate(predicate);
    DevicePtr d1 = child(tree.controller, "D1");

    fake::script().reads.clear();
    fake::script().drives = {};
    Core::OperationReturnList refreshed = tree.controller->Refresh();
    EXPECT_EQ(fake::Describe(refreshed), (Strings{"OPERATION_READ_FAKE_CONTROLLER@C1", "OPERATION_ASSOCIATION_FAKE_DRIVES@C1",
                                                  "OPERATION_READ_FAKE_CONTROLLER@C1", "OPERATION_DEVICE_INTERFACE@C1"}));
    EXPECT_EQ(fake::script().reads, (Strings{"C1 1 C1", "C1 2 C1"}));
    EXPECT_TRUE(child(tree.controller, "D1") == d1);
    EXPECT_EQ(fake::OperationNames(d1), (Strings{"OPERATION_READ_FAKE_DRIVE", "OPERATION_WRITE_FAKE_DRIVE"}));

    // Reset of a drive whose write is refused: neither listed nor recorded.
    fake::script().refused = {"D1"};
    d1->RegisterWriteOperations();
    ASSERT_TRUE(d1->HasUnavailableOperation("OPERATION_WRITE_FAKE_DRIVE"));
    d1->Reset();
    EXPECT_EQ(fake::OperationNames(d1), (Strings{"OPERATION_READ_FAKE_DRIVE"}));
    EXPECT_TRUE(d1->UnavailableOperationsBegin() == d1->UnavailableOperationsEnd());

    Core::OperationReturnList reset = tree.controller->Reset();
    EXPECT_EQ(fake::Describe(reset), (Strings{"OPERATION_DEVICE_INTERFACE@C1"}));
    EXPECT_TRUE(fake::ChildIds(tree.controller).empty());
    EXPECT_FALSE(d1->IsPresent());
    EXPECT_EQ(fake::OperationNames(tree.controller),
              (Strings{"OPERATION_DISCOVER_FAKE_DRIVES", "OPERATION_READ_FAKE_CONTROLLER", "OPERATION_READ_FAKE_ON_REQUEST"}));
    EXPECT_TRUE(tree.controller->UnavailableOperationsBegin() == tree.controller->UnavailableOperationsEnd());
    EXPECT_FALSE(tree.controller->HasAssociation(fake::kDriveAssociation));
}

TEST(Reenumerate, DeferredWriteFiltersRunOnceOnFirstRead) {
    fake::Tree tree = fake::MakeTree("C1");
    fake::script().drives = {"D1", "D2"};
    fake::script().refused = {"D2"};
    DRXCOMMON::DeferredReenumeratePredicate deferred;
    tree.controller->Reenumerate(deferred);
    EXPECT_EQ(fake::script().writeFilterRuns, 0);

    DevicePtr d1 = child(tree.controller, "D1");
    DevicePtr d2 = child(tree.controller, "D2");
    EXPECT_TRUE(d1->WriteOperationsPending());
    EXPECT_TRUE(d1->HasOperation("OPERATION_WRITE_FAKE_DRIVE"));
    EXPECT_EQ(fake::script().writeFilterRuns, 1);
    EXPECT_TRUE(d1->HasOperation("OPERATION_WRITE_FAKE_DRIVE"));
    EXPECT_EQ(fake::script().writeFilterRuns, 1);

    EXPECT_FALSE(d2->HasOperation("OPERATION_WRITE_FAKE_DRIVE"));
    auto verdict = d2->GetUnavailableOperation("OPERATION_WRITE_FAKE_DRIVE");
    ASSERT_FALSE(verdict.isNull());
    EXPECT_EQ(verdict->GetValueAsString("ATTR_NAME_UNAVAILABLE_REASON"), "ATTR_VALUE_UNAVAILABLE_REASON_UNKNOWN");
    EXPECT_EQ(verdict->GetValueAsString("ATTR_NAME_UNAVAILABLE_REASON_COMMENT"), "The drive is busy");
    EXPECT_EQ(fake::script().writeFilterRuns, 2);

    // RegisterWriteOperations evaluates again against the present state.
    fake::script().refused.clear();
    d2->RegisterWriteOperations();
    EXPECT_EQ(fake::script().writeFilterRuns, 3);
    EXPECT_TRUE(d2->HasOperation("OPERATION_WRITE_FAKE_DRIVE"));
    EXPECT_FALSE(d2->HasUnavailableOperation("OPERATION_WRITE_FAKE_DRIVE"));
    EXPECT_EQ(fake::OperationNames(d2), (Strings{"OPERATION_READ_FAKE_DRIVE", "OPERATION_WRITE_FAKE_DRIVE"}));
}

TEST(DeviceTree, CloneTreeCopiesShapeAndAttributesNotLists) {
    fake::Tree tree = fake::MakeTree("C1");
    fake::script().drives = {"D1", "D2"};
    Core::Device::ReenumeratePredicate predicate;
    tree.controller->Reenumerate(predicate);

    DevicePtr copy = Core::Device::CloneTree(tree.root);
    EXPECT_FALSE(copy == tree.root);
    EXPECT_TRUE(copy->IsSameDevice(tree.root.get()));
    EXPECT_FALSE(copy->TreeLock() == tree.root->TreeLock());
    DevicePtr controller = *copy->ChildrenBegin();
    EXPECT_FALSE(controller == tree.controller);
    EXPECT_TRUE(controller->GetParent() == copy);
    EXPECT_TRUE(controller->TreeLock() == copy->TreeLock());
    EXPECT_EQ(fake::ChildIds(controller), (Strings{"D1", "D2"}));
    EXPECT_EQ(child(controller, "D2")->GetValueAsString("ATTR_NAME_SEEN"), "yes");
    EXPECT_FALSE(controller->HasAssociation(fake::kDriveAssociation));
    EXPECT_TRUE(tree.controller->HasAssociation(fake::kDriveAssociation));
    // Shares the lock of the live tree, not the copy's.
    EXPECT_TRUE(child(tree.controller, "D1")->TreeLock() == tree.root->TreeLock());
}

TEST(DeviceTree, AcceptVisitsChildrenBeforeParents) {
    fake::Tree tree = fake::MakeTree("C1");
    fake::script().drives = {"D1", "D2"};
    Core::Device::ReenumeratePredicate predicate;
    tree.controller->Reenumerate(predicate);

    struct Collector : Core::VisitorDevice {
        Strings ids;
        Core::OperationReturn visit(Core::Device& device) override {
            ids.push_back(device.GetUniqueId());
            return Core::OperationReturn();
        }
    } collector;
    tree.root->Accept(collector);
    EXPECT_EQ(collector.ids, (Strings{"D1", "D2", "C1", tree.root->GetUniqueId()}));
}

TEST(DeviceTree, AssociationsReplaceByNameAndDropEmptyOnes) {
    fake::Tree tree = fake::MakeTree("C1");
    Core::AssociationPtr first(new Core::DeviceAssociation("ASSOCIATION_A"));
    first->OnDeviceAdded(tree.root);
    first->OnDeviceAdded(tree.root);
    EXPECT_EQ(first->DeviceCount(), 2u);
    first->OnDeviceDeleted(tree.root);
    EXPECT_EQ(first->DeviceCount(), 1u);
    EXPECT_TRUE(tree.controller->OnAssociationAdded(first));
    Core::AssociationPtr other(new Core::DeviceAssociation("ASSOCIATION_B"));
    other->OnDeviceAdded(tree.root);
    EXPECT_TRUE(tree.controller->OnAssociationAdded(other));
    Core::AssociationPtr second(new Core::DeviceAssociation("ASSOCIATION_A"));
    second->OnDeviceAdded(tree.root);
    EXPECT_TRUE(tree.controller->OnAssociationAdded(second));
    EXPECT_TRUE(*std::next(tree.controller->AssociationsBegin()) == second);
    EXPECT_FALSE(tree.controller->OnAssociationAdded(Core::AssociationPtr(new Core::DeviceAssociation("ASSOCIATION_A"))));
    EXPECT_FALSE(tree.controller->HasAssociation("ASSOCIATION_A"));
    tree.root->ClearAssociations(true);
    EXPECT_TRUE(tree.controller->AssociationsBegin() == tree.controller->AssociationsEnd());
}

TEST(DeviceFinder, SearchesByCriteriaOperationsAndDirection) {
    fake::Tree tree = fake::MakeTree("C1");
    fake::script().drives = {"D1", "D2"};
    Core::Device::ReenumeratePredicate predicate;
    tree.controller->Reenumerate(predicate);
    DevicePtr d2 = child(tree.controller, "D2");

    Core::DeviceFinder up(d2);
    up.AddCriterion(Core::AttributePair("ATTR_NAME_TYPE", Core::AttributeValue(fake::kControllerType)));
    EXPECT_TRUE(up.Find(Core::DeviceFinder::UP) == tree.controller);
    EXPECT_TRUE(up.Find(Core::DeviceFinder::SELF).isNull());

    Core::DeviceFinder drives(tree.root);
    drives.AddCriterion(Core::AttributePair("ATTR_NAME_TYPE", Core::AttributeValue("wrong")));
    drives.AddCriterion(Core::AttributePair("ATTR_NAME_TYPE", Core::AttributeValue(fake::kDriveType)));
    drives.AddRequiredOperation("OPERATION_WRITE_FAKE_DRIVE");
    Core::DeviceList found;
    found.push_back(tree.root);
    drives.FindAll(found, Core::DeviceFinder::DOWN);
    EXPECT_EQ(found.size(), 3u);
    EXPECT_TRUE(drives.Find(Core::DeviceFinder::DOWN) == child(tree.controller, "D1"));

    Core::DeviceFinder exact(tree.root);
    exact.AddCriterion(Core::AttributePair("ATTR_NAME_SEEN", Core::AttributeValue("yes ")));
    EXPECT_TRUE(exact.Find(Core::DeviceFinder::DOWN).isNull());
    Core::DeviceFinder missing(tree.root);
    missing.AddCriterion(Core::AttributePair("ATTR_NAME_ABSENT", Core::AttributeValue("")));
    EXPECT_TRUE(missing.Find(Core::DeviceFinder::DOWN).isNull());
    Core::DeviceFinder associated(tree.root);
    associated.AddRequiredAssociation(fake::kDriveAssociation);
    EXPECT_TRUE(associated.Find(Core::DeviceFinder::DOWN) == tree.controller);

    // In a copied subtree the top cannot give its own pointer: an upward
    // search ends there instead of stepping onto nothing.
    DevicePtr copy = Core::Device::CloneTree(tree.controller);
    Core::DeviceFinder fromCopy(*copy->ChildrenBegin());
    fromCopy.AddCriterion(Core::AttributePair("ATTR_NAME_TYPE", Core::AttributeValue(fake::kControllerType)));
    EXPECT_TRUE(fromCopy.Find(Core::DeviceFinder::UP).isNull());
    Core::DeviceList upward;
    fromCopy.FindAll(upward, Core::DeviceFinder::UP);
    EXPECT_TRUE(upward.empty());
}

TEST(DeviceFinder, DeletedDeviceFinderReachesMarkedChildren) {
    fake::Tree tree = fake::MakeTree("C1");
    fake::script().drives = {"D1", "D2"};
    Core::Device::ReenumeratePredicate predicate;
    tree.controller->Reenumerate(predicate);
    EXPECT_EQ(fake::script().drivesSeen, (Strings{"0 0", "2 2"}));

    // During the top-down pass the drives are marked before discovery runs:
    // only the deleted-device finder's FindAll reaches them.
    fake::script().drivesSeen.clear();
    tree.controller->Reenumerate(predicate);
    EXPECT_EQ(fake::script().drivesSeen, (Strings{"0 2", "2 2"}));

    // A deleted start device finds nothing.
    DevicePtr d1 = child(tree.controller, "D1");
    fake::script().drives = {"D2"};
    tree.controller->Reenumerate(predicate);
    Core::DeviceFinder plain(d1);
    EXPECT_TRUE(plain.Find(Core::DeviceFinder::SELF).isNull());
    Core::DeviceFinder fromRoot(tree.root);
    EXPECT_TRUE(fromRoot.Find(Core::DeviceFinder::UP) == tree.root);
}

TEST(Reenumerate, AnOperationOfAPassMayReenumerateAgain) {
    fake::Tree tree = fake::MakeTree("C1");
    fake::script().drives = {"D1"};
    fake::script().refreshOnRead = true;
    Core::Device::ReenumeratePredicate predicate;
    Core::OperationReturnList results = tree.controller->Reenumerate(predicate);
    EXPECT_EQ(fake::script().nestedRefreshes, 1);
    EXPECT_EQ(fake::script().reads, (Strings{"C1 1 C1", "C1 1 C1", "C1 2 C1", "D1 1 C1", "C1 2 C1"}));
    EXPECT_EQ(fake::Describe(results).back(), "OPERATION_DEVICE_INTERFACE@C1");
    // The nested refresh rebuilt the controller's list in the middle of the
    // outer pass: each operation is still listed once.
    EXPECT_EQ(fake::OperationNames(tree.controller),
              (Strings{"OPERATION_DISCOVER_FAKE_DRIVES", "OPERATION_READ_FAKE_CONTROLLER", "OPERATION_READ_FAKE_ON_REQUEST"}));
}

TEST(Reenumerate, WriteOperationsFilteredBeforeTheWritePassAreListedOnce) {
    // Looks at the drives' lists from the association pass, while their write
    // filters are still pending from the deferred re-enumeration before.
    struct Peeking : Core::Device::ReenumeratePredicate {
        bool ShouldRunAssociationOperation(DevicePtr device, std::string) const override {
            for (auto it = device->ChildrenBegin(); it != device->ChildrenEnd(); ++it)
                (*it)->HasOperation("OPERATION_WRITE_FAKE_DRIVE");
            return true;
        }
    };
    fake::Tree tree = fake::MakeTree("C1");
    fake::script().drives = {"D1", "D2"};
    fake::script().refused = {"D2"};
    DRXCOMMON::DeferredReenumeratePredicate deferred;
    tree.controller->Reenumerate(deferred);
    Peeking peeking;
    tree.controller->Reenumerate(peeking);

    DevicePtr d1 = child(tree.controller, "D1");
    DevicePtr d2 = child(tree.controller, "D2");
    EXPECT_EQ(fake::OperationNames(d1), (Strings{"OPERATION_READ_FAKE_DRIVE", "OPERATION_WRITE_FAKE_DRIVE"}));
    EXPECT_EQ(fake::OperationNames(d2), (Strings{"OPERATION_READ_FAKE_DRIVE"}));
    int verdicts = 0;
    for (auto it = d2->UnavailableOperationsBegin(); it != d2->UnavailableOperationsEnd(); ++it)
        ++verdicts;
    EXPECT_EQ(verdicts, 1);
}

TEST(Reenumerate, ReenumerationAndReenumeratingWritesDoNotDeadlock) {
    fake::Tree tree = fake::MakeTree("C1");
    fake::script().drives = {"D1", "D2"};
    Core::Device::ReenumeratePredicate predicate;
    tree.controller->Reenumerate(predicate);
    DevicePtr d1 = child(tree.controller, "D1");
    auto write = d1->GetOperation("OPERATION_WRITE_FAKE_DRIVE");
    fake::script().refreshOnWrite = true;

    // One thread re-enumerates (re-enumeration mutex, then tree lock in the
    // order of the locks' own users), the other performs a write that
    // refreshes its drive (tree lock, then re-enumeration mutex).
    Core::Device* controller = tree.controller.get();
    std::thread other([controller] {
        Core::Device::ReenumeratePredicate inner;
        for (int i = 0; i < 50; ++i)
            controller->Reenumerate(inner);
    });
    int done = 0;
    for (int i = 0; i < 50; ++i)
        if (d1->PerformOperation(write).IsSuccess())
            ++done;
    other.join();
    EXPECT_EQ(done, 50);
    EXPECT_TRUE(d1->IsPresent());
}

TEST(PerformOperation, LogsFailuresAndProfilesOnRequest) {
    fake::Tree tree = fake::MakeTree("C1");
    fake::script().drives = {"D1"};
    Core::Device::ReenumeratePredicate predicate;
    tree.controller->Reenumerate(predicate);
    DevicePtr d1 = child(tree.controller, "D1");
    auto write = d1->GetOperation("OPERATION_WRITE_FAKE_DRIVE");
    auto readController = tree.controller->GetOperation("OPERATION_READ_FAKE_CONTROLLER");

    auto* buffer = new Common::OutputStreamToBuffer();
    Common::shared_ptr<Common::OutputStream> keep(buffer);
    DebugLogAddStream(1, keep);
    auto logged = [buffer] {
        // Drop the time stamps: "[YYYY-MM-DD HH:MM:SS] " before each line.
        std::string text = buffer->getString(), plain;
        std::size_t at = 0;
        while (at < text.size()) {
            std::size_t end = text.find('\n', at);
            std::string line = text.substr(at, end - at);
            plain += (line.size() >= 22 ? line.substr(22) : line) + "|";
            at = end == std::string::npos ? text.size() : end + 1;
        }
        buffer->clear();
        return plain;
    };

    d1->PerformOperation(write);
    EXPECT_EQ(logged(), "Performing Operation:  OPERATION_WRITE_FAKE_DRIVE|");
    d1->PerformOperation(readController);
    EXPECT_EQ(logged(), "Performing Operation:  OPERATION_READ_FAKE_CONTROLLER|"
                        "ATTR_NAME_OPERATION_NAME = OPERATION_READ_FAKE_CONTROLLER|"
                        "ATTR_NAME_STATUS = ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE|"
                        "ATTR_NAME_UNIQUE_ID = D1||");

    Interface::KeelMod::m_enableProfiling = true;
    Core::OperationReturn profiled = d1->PerformOperation(write);
    Interface::KeelMod::m_enableProfiling = false;
    DebugLogClear();
    const std::string time = profiled.GetValueAsString(ReturnNames::ATTR_NAME_PERFORM_TIME);
    EXPECT_EQ(time.size() - time.find('.'), 7u) << time;
    EXPECT_NE(logged().find("ATTR_NAME_PERFORM_TIME = " + time + "|"), std::string::npos);
}

TEST(DeviceTree, ChildrenShareTheParentLockUnlessTheyKeepTheirOwn) {
    struct Loner : fake::Drive {
        Loner() : fake::Drive("L") { m_adoptParentLock = false; }
    };
    fake::Tree tree = fake::MakeTree("C1");
    EXPECT_TRUE(tree.controller->TreeLock() == tree.root->TreeLock());
    DevicePtr loner(new Loner());
    Core::Device::TreeMutex* own = loner->TreeLock();
    EXPECT_TRUE(tree.controller->OnDeviceAdded(loner));
    EXPECT_TRUE(loner->TreeLock() == own);
    EXPECT_TRUE(loner->SharedFromThis() == loner);
    EXPECT_EQ(loner->GetValueAsString("ATTR_NAME_UNIQUE_ID"), "L");

    // The same device reported again: one child, updated, not relinked.
    DevicePtr again(new fake::Drive("L"));
    again->SetAttribute(Core::AttributePair("ATTR_NAME_NEW", Core::AttributeValue("n")));
    EXPECT_FALSE(tree.controller->OnDeviceAdded(again));
    EXPECT_EQ(fake::ChildIds(tree.controller), (Strings{"L"}));
    EXPECT_EQ(loner->GetValueAsString("ATTR_NAME_NEW"), "n");
    EXPECT_TRUE(again->SharedFromThis().isNull());

    tree.controller->OnDeviceDeleted(loner);
    EXPECT_TRUE(loner->SharedFromThis().isNull());
    EXPECT_TRUE(loner->GetParent().isNull());
}

TEST(Reenumerate, PendingFiltersOfARemovedDeviceAreNotEvaluated) {
    fake::Tree tree = fake::MakeTree("C1");
    fake::script().drives = {"D1", "D2"};
    DRXCOMMON::DeferredReenumeratePredicate deferred;
    tree.controller->Reenumerate(deferred);
    DevicePtr d2 = child(tree.controller, "D2");
    fake::script().drives = {"D1"};
    tree.controller->Reenumerate(deferred);
    ASSERT_FALSE(d2->IsPresent());

    // A removed device has no owner to hand to a filter: its write
    // operations stay unlisted instead of being judged on a null device.
    const int runs = fake::script().writeFilterRuns;
    EXPECT_FALSE(d2->HasOperation("OPERATION_WRITE_FAKE_DRIVE"));
    EXPECT_FALSE(d2->HasUnavailableOperation("OPERATION_WRITE_FAKE_DRIVE"));
    EXPECT_FALSE(d2->WriteOperationsPending());
    EXPECT_EQ(fake::script().writeFilterRuns, runs);
    // Asked again, it keeps what its read operations left, still without writes.
    d2->RegisterWriteOperations();
    EXPECT_EQ(fake::OperationNames(d2), (Strings{"OPERATION_READ_FAKE_DRIVE"}));
    EXPECT_EQ(fake::script().writeFilterRuns, runs);
}

TEST(Reenumerate, WithoutDescentOnlyTheStartDeviceIsWorked) {
    struct NoDescent : Core::Device::ReenumeratePredicate {
        bool ShouldDescendInto(DevicePtr, bool) const override { return false; }
    };
    fake::Tree tree = fake::MakeTree("C1");
    fake::script().drives = {"D1", "D2"};
    Core::Device::ReenumeratePredicate predicate;
    tree.controller->Reenumerate(predicate);
    DevicePtr d1 = child(tree.controller, "D1");
    DevicePtr d2 = child(tree.controller, "D2");

    // Discovery still adds and removes children; their own lists stay as they
    // were, even where their filters would now refuse.
    fake::script().drives = {"D1", "D3"};
    fake::script().refused = {"D1"};
    fake::script().reads.clear();
    NoDescent noDescent;
    EXPECT_EQ(fake::Describe(tree.controller->Reenumerate(noDescent)),
              (Strings{"OPERATION_DISCOVER_FAKE_DRIVES@C1", "OPERATION_READ_FAKE_CONTROLLER@C1",
                       "OPERATION_ASSOCIATION_FAKE_DRIVES@C1", "OPERATION_READ_FAKE_CONTROLLER@C1",
                       "OPERATION_DEVICE_INTERFACE@C1"}));
    EXPECT_EQ(fake::ChildIds(tree.controller), (Strings{"D1", "D3"}));
    EXPECT_FALSE(d2->IsPresent());
    EXPECT_EQ(fake::OperationNames(d1), (Strings{"OPERATION_READ_FAKE_DRIVE", "OPERATION_WRITE_FAKE_DRIVE"}));
    EXPECT_TRUE(fake::OperationNames(child(tree.controller, "D3")).empty());

    // Dropping a child takes its whole subtree along, bottom-up.
    DevicePtr grandchild(new fake::Drive("G"));
    EXPECT_TRUE(d1->OnDeviceAdded(grandchild));
    auto next = tree.controller->OnDeviceDeleted(d1);
    ASSERT_TRUE(next != tree.controller->ChildrenEnd());
    EXPECT_EQ((*next)->GetUniqueId(), "D3");
    EXPECT_FALSE(grandchild->IsPresent());
    EXPECT_FALSE(grandchild->HasParent());
    EXPECT_TRUE(d1->ChildrenBegin() == d1->ChildrenEnd());
    EXPECT_TRUE(d1->GetParent().isNull());
}

TEST(DeviceFinder, AFinderWithNothingAddedMatchesEveryPresentDevice) {
    fake::Tree tree = fake::MakeTree("C1");
    fake::script().drives = {"D1"};
    Core::Device::ReenumeratePredicate predicate;
    tree.controller->Reenumerate(predicate);
    DevicePtr d1 = child(tree.controller, "D1");
    const std::string root = tree.root->GetUniqueId();

    // Any direction but 1 and 2 looks at the start device only.
    const struct {
        int direction;
        Strings all;
    } cases[] = {
        {0, {"C1"}}, {1, {"C1", root}}, {2, {"C1", "D1"}}, {3, {"C1"}}, {-1, {"C1"}},
    };
    auto ids = [](const Core::DeviceList& devices) {
        Strings out;
        for (auto it = devices.begin(); it != devices.end(); ++it)
            out.push_back((*it)->GetUniqueId());
        return out;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.direction);
        Core::DeviceFinder finder(tree.controller);
        EXPECT_TRUE(finder.Find(c.direction) == tree.controller);
        Core::DeviceList all;
        finder.FindAll(all, c.direction);
        EXPECT_EQ(ids(all), c.all);
    }

    // A start device marked deleted: nothing, in any direction, except for
    // the deleted-device finder's FindAll.
    fake::script().drives = {};
    tree.controller->Reenumerate(predicate);
    ASSERT_FALSE(d1->IsPresent());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.direction);
        Core::DeviceFinder finder(d1);
        EXPECT_TRUE(finder.Find(c.direction).isNull());
        Core::DeviceList all;
        finder.FindAll(all, c.direction);
        EXPECT_TRUE(all.empty());
        Core::DeletedDeviceFinder deleted(d1);
        EXPECT_TRUE(deleted.Find(c.direction).isNull());
        deleted.FindAll(all, c.direction);
        EXPECT_EQ(ids(all), Strings{"D1"});
    }
}

TEST(Reenumerate, APredicateIsAskedInThePassesOrder) {
    // Every question the passes ask, in order ("descend" with its flag).
    struct Recording : Core::Device::ReenumeratePredicate {
        mutable Strings asked;
        bool note(const std::string& line) const {
            asked.push_back(line);
            return true;
        }
        bool ShouldRunAssociationOperation(DevicePtr d, std::string n) const override { return note("assoc " + d->GetUniqueId() + " " + n); }
        bool ShouldRunDiscoverOperation(DevicePtr d, std::string n) const override { return note("discover " + d->GetUniqueId() + " " + n); }
        bool ShouldRunReadOperation(DevicePtr d, std::string n) const override { return note("read " + d->GetUniqueId() + " " + n); }
        bool ShouldDescendInto(DevicePtr d, bool flag) const override {
            return note("descend " + d->GetUniqueId() + (flag ? " true" : " false"));
        }
        bool ShouldRegisterWriteOperations() const override { return !note("register"); }
        bool ShouldApplyFilter(DevicePtr d, std::string n) const override { return note("filter " + d->GetUniqueId() + " " + n); }
        bool ShouldMarkChildrenForRediscovery(DevicePtr d) const override { return note("mark " + d->GetUniqueId()); }
    };
    fake::Tree tree = fake::MakeTree("C1");
    fake::script().drives = {"D1"};
    Core::Device::ReenumeratePredicate predicate;
    tree.controller->Reenumerate(predicate);

    Recording recording;
    tree.controller->Reenumerate(recording);
    EXPECT_EQ(recording.asked, (Strings{
                                   // association clearing
                                   "descend C1 false",
                                   "descend D1 false",
                                   // top-down: marking, operations, then descent
                                   "mark C1",
                                   "discover C1 OPERATION_DISCOVER_FAKE_DRIVES",
                                   "read C1 OPERATION_READ_FAKE_CONTROLLER",
                                   "descend C1 true",
                                   "mark D1",
                                   "read D1 OPERATION_READ_FAKE_DRIVE",
                                   "descend D1 true",
                                   // associations
                                   "assoc C1 OPERATION_ASSOCIATION_FAKE_DRIVES",
                                   "descend C1 true",
                                   "descend D1 true",
                                   // bottom-up: descent first, then the flag-8 reads
                                   "descend C1 true",
                                   "descend D1 true",
                                   "read C1 OPERATION_READ_FAKE_CONTROLLER",
                                   // write operations
                                   "register",
                                   "descend C1 true",
                                   "register",
                                   "filter D1 OPERATION_WRITE_FAKE_DRIVE",
                                   "descend D1 true",
                               }));
}
