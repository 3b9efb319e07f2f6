// Re-enumeration: how the tree is built and kept current, in five passes over
// a subtree (clear associations; top-down read and discover operations with
// removal of children not found again; association operations; bottom-up
// reads; filtering of write operations).

#include "core/Device.h"
#include "core/DeviceOperation.h"
#include "core/Filter.h"
#include "core/ReenumerationLock.h"
#include "core/Registry.h"
#include "core/VisitorDebugXML.h"

#include "common/DebugLog.h"
#include "common/OutputStream.h"
#include "common/Timing.h"

#include <cstdint>
#include <cstdio>
#include <iterator>
#include <map>
#include <memory>

namespace Core {

using TreeLockGuard = Common::Synchronization::ScopedMutexLock<Device::TreeMutex>;
using ReturnNames = Interface::KeelMod::OperationReturn;

namespace {

// A device without a registry has no registered operations.
OperationRegistry* registryOf(Device* device) { return dynamic_cast<OperationRegistry*>(device); }
OperationRegistry* registryOf(const DevicePtr& device) { return registryOf(device.get()); }

bool runsTopDown(const OperationPtr& operation) {
    return (operation->GetPhaseFlags() & (DeviceOperation::PHASE_TOP_DOWN | DeviceOperation::PHASE_TOP_DOWN_ALT)) != 0;
}

class RefreshPredicate : public Device::ReenumeratePredicate {
public:
    bool ShouldRunDiscoverOperation(DevicePtr, std::string) const override { return false; }
    bool ShouldDescendInto(DevicePtr, bool) const override { return false; }
    bool ShouldMarkChildrenForRediscovery(DevicePtr) const override { return false; }
};

class ResetPredicate : public Device::ReenumeratePredicate {
public:
    bool ShouldRunAssociationOperation(DevicePtr, std::string) const override { return false; }
    bool ShouldRunDiscoverOperation(DevicePtr, std::string) const override { return false; }
    bool ShouldRunReadOperation(DevicePtr, std::string) const override { return false; }
    bool ShouldApplyFilter(DevicePtr, std::string) const override { return false; }
};

// Top-down visits made by this thread. An operation during which it moves has
// re-enumerated (the nested re-enumeration runs inside the outer one), and may
// have rebuilt the lists the outer pass is filling.
thread_local std::uint64_t tTopDownVisits = 0;

bool isListed(const OperationList& operations, const OperationPtr& operation) {
    for (auto it = operations.begin(); it != operations.end(); ++it)
        if (it->get() == operation.get())
            return true;
    return false;
}

bool hasVerdict(const UnavailableOperationList& verdicts, const std::string& name) {
    for (auto it = verdicts.begin(); it != verdicts.end(); ++it)
        if ((*it)->GetValueAsString(ReturnNames::ATTR_NAME_OPERATION_NAME) == name)
            return true;
    return false;
}

std::string elapsedText(const DRXCOMMON::Stopwatch& stopwatch) {
    char text[64];
    std::snprintf(text, sizeof(text), "%f", static_cast<double>(stopwatch.ElapsedSeconds()));
    return text;
}

thread_local std::uint64_t tAssociationPassDepth = 0;
thread_local std::map<const void*, std::unique_ptr<AssociationPassScratch>> tAssociationPassScratch;

// Marks the outermost association pass of this thread and drops what its
// operations kept when it ends, however it ends.
class AssociationPassScope {
public:
    AssociationPassScope() { ++tAssociationPassDepth; }
    ~AssociationPassScope() {
        if (--tAssociationPassDepth == 0) tAssociationPassScratch.clear();
    }
    AssociationPassScope(const AssociationPassScope&) = delete;
    AssociationPassScope& operator=(const AssociationPassScope&) = delete;
};

} // namespace

bool InAssociationPass() { return tAssociationPassDepth != 0; }

std::unique_ptr<AssociationPassScratch>& AssociationPassScratchSlot(const void* keeper) {
    return tAssociationPassScratch[keeper];
}

bool Device::ReenumeratePredicate::ShouldRunAssociationOperation(DevicePtr, std::string) const { return true; }
bool Device::ReenumeratePredicate::ShouldRunDiscoverOperation(DevicePtr, std::string) const { return true; }
bool Device::ReenumeratePredicate::ShouldRunReadOperation(DevicePtr, std::string) const { return true; }
bool Device::ReenumeratePredicate::ShouldDescendInto(DevicePtr, bool) const { return true; }
bool Device::ReenumeratePredicate::ShouldRegisterWriteOperations() const { return false; }
bool Device::ReenumeratePredicate::ShouldApplyFilter(DevicePtr, std::string) const { return true; }
bool Device::ReenumeratePredicate::ShouldMarkChildrenForRediscovery(DevicePtr) const { return true; }

OperationReturnList Device::Refresh() {
    TreeLockGuard lock(TreeLock());
    RefreshPredicate predicate;
    return Reenumerate(predicate);
}

OperationReturnList Device::Reset() {
    TreeLockGuard lock(TreeLock());
    ResetPredicate predicate;
    return Reenumerate(predicate);
}

OperationReturnList Device::Reenumerate(const ReenumeratePredicate& predicate) {
    // The tree lock first, then the re-enumeration mutex: the order in which
    // Refresh, Reset and re-enumerating write operations (inside
    // PerformOperation) reach them as well.
    TreeLockGuard lock(TreeLock());
    ReenumerationLock reenumeration;
    PublishBeforeReenumerate();
    return ReenumerateImpl(predicate);
}

OperationReturnList Device::ReenumerateImpl(const ReenumeratePredicate& predicate) {
    TreeLockGuard lock(TreeLock());
    DebugTraceLevel(4, "%s", "Reenumerate Start");
    DRXCOMMON::Stopwatch stopwatch;
    OperationReturnList results;

    OperationContextPtr context(new OperationContext(1));
    context->SetValue(OperationContext::ATTR_NAME_REENUMERATE_SOURCE_DEVICE_ID,
                      GetValueAsString(Interface::KeelMod::Device::ATTR_NAME_UNIQUE_ID));

    // The passes hand the device around by its owning pointer; a device that
    // has none (detached, and not a root) has nothing to walk.
    DevicePtr self = SharedFromThis();
    if (self) {
        ClearAssociationsRecursive(self, predicate);
        DebugTraceLevel(4, "%s", "Top-Down Reenumerate");
        ReenumerateTopDown(self, predicate, context, results);
        DebugTraceLevel(4, "%s", "CreateAssociations");
        CreateAssociations(self, predicate, results);
        DebugTraceLevel(4, "%s", "Bottom-Up Reenumerate");
        context->SetKind(2);
        ReenumerateBottomUp(self, predicate, context, results);
        DebugTraceLevel(4, "%s", "RegisterWriteOperations");
        RegisterWriteOperationsPass(self, predicate, results);
    }

    if (Interface::KeelMod::m_enableDebugXMLFile) {
        // The dump reads the live tree, which may be another tree than this
        // one: its lock is taken without holding the re-enumeration mutex.
        ReenumerationUnlock unlock;
        Common::shared_ptr<Common::OutputStream> stream(
            new Common::OutputStreamToFile(Common::getApplicationName() + ".xml", false));
        VisitorDebugXML visitor(stream);
        DevicePtr root = DeviceFactory().GetRoot();
        visitor.visit(*root);
    }

    OperationReturn summary(ReturnNames::ATTR_VALUE_STATUS_SUCCESS);
    summary.SetAttributeIfNotEmpty(AttributePair(ReturnNames::ATTR_NAME_UNIQUE_ID, AttributeValue(GetUniqueId())));
    summary.SetAttribute(AttributePair(ReturnNames::ATTR_NAME_OPERATION_NAME,
                                       AttributeValue(Interface::KeelMod::Device::OPERATION_DEVICE_INTERFACE)));
    if (Interface::KeelMod::m_enableProfiling)
        summary.SetAttributeIfNotEmpty(AttributePair(ReturnNames::ATTR_NAME_PERFORM_TIME, AttributeValue(elapsedText(stopwatch))));
    results.push_back(summary);

    DebugTraceLevel(4, "%s", "Reenumerate Complete");
    return results;
}

void Device::ClearAssociationsRecursive(const DevicePtr& device, const ReenumeratePredicate& predicate) {
    TreeLockGuard lock(device->TreeLock());
    device->ClearAssociations(false);
    if (!predicate.ShouldDescendInto(device, false))
        return;
    for (auto it = device->ChildrenBegin(); it != device->ChildrenEnd(); ++it)
        ClearAssociationsRecursive(*it, predicate);
}

void Device::ReenumerateTopDown(const DevicePtr& device, const ReenumeratePredicate& predicate,
                                const OperationContextPtr& context, OperationReturnList& results) {
    TreeLockGuard lock(device->TreeLock());
    ++tTopDownVisits;
    bool nested = false;
    DebugTraceLevel(4, "Processing device: %s", device->GetUniqueId().c_str());
    device->m_operations.clear();
    device->ClearUnavailableOperations();

    if (predicate.ShouldMarkChildrenForRediscovery(device))
        for (auto it = device->ChildrenBegin(); it != device->ChildrenEnd(); ++it)
            if ((*it)->IsRediscoverable()) {
                (*it)->m_deleted = true;
                NoteTreeShapeChange();
            }

    if (OperationRegistry* registry = registryOf(device)) {
        for (auto it = registry->Begin(); it != registry->End(); ++it) {
            const OperationPtr operation = *it;
            const std::int32_t category = operation->Category();
            if (category != DeviceOperation::CATEGORY_READ && category != DeviceOperation::CATEGORY_DISCOVER)
                continue;
            const std::string name = operation->Name();
            FilterReturn verdict = operation->pFilter()->Apply(device);
            if (!verdict.IsAvailable()) {
                if (!nested || !hasVerdict(device->m_unavailableOperations, name))
                    device->recordVerdict(verdict, name);
                continue;
            }
            if (runsTopDown(operation)) {
                const bool run = category == DeviceOperation::CATEGORY_READ ? predicate.ShouldRunReadOperation(device, name)
                                                                           : predicate.ShouldRunDiscoverOperation(device, name);
                if (run) {
                    const std::uint64_t visits = tTopDownVisits;
                    operation->SetOperationContext(context);
                    results.push_back(device->PerformOperation(operation));
                    nested = nested || tTopDownVisits != visits;
                }
            }
            operation->SetOperationContext(DefaultOperationContext());
            // After a nested re-enumeration the lists may already hold what
            // is left to add: list nothing twice.
            if (!nested || !isListed(device->m_operations, operation))
                device->m_operations.push_back(operation);
        }
    }

    // Children that no discover operation reported again go, with their
    // subtrees; whoever still holds one keeps a detached, deleted device.
    for (auto it = device->ChildrenBegin(); it != device->ChildrenEnd();) {
        if ((*it)->m_deleted)
            it = device->OnDeviceDeleted(DevicePtr(*it));
        else
            ++it;
    }

    if (!predicate.ShouldDescendInto(device, true))
        return;
    for (auto it = device->ChildrenBegin(); it != device->ChildrenEnd(); ++it)
        ReenumerateTopDown(*it, predicate, context, results);
}

void Device::CreateAssociations(const DevicePtr& device, const ReenumeratePredicate& predicate, OperationReturnList& results) {
    TreeLockGuard lock(device->TreeLock());
    AssociationPassScope pass;
    RunAssociationOperations(device, predicate, results);
    if (!predicate.ShouldDescendInto(device, true))
        return;
    for (auto it = device->ChildrenBegin(); it != device->ChildrenEnd(); ++it)
        CreateAssociations(*it, predicate, results);
}

void Device::RunAssociationOperations(const DevicePtr& device, const ReenumeratePredicate& predicate,
                                      OperationReturnList& results) {
    TreeLockGuard lock(device->TreeLock());
    OperationRegistry* registry = registryOf(device);
    if (registry == nullptr)
        return;
    for (auto it = registry->Begin(); it != registry->End(); ++it) {
        const OperationPtr operation = *it;
        if (operation->Category() != DeviceOperation::CATEGORY_ASSOCIATION ||
            (operation->GetPhaseFlags() & DeviceOperation::PHASE_ASSOCIATION) == 0)
            continue;
        const std::string name = operation->Name();
        if (!predicate.ShouldRunAssociationOperation(device, name))
            continue;
        FilterReturn verdict = operation->pFilter()->Apply(device);
        if (!verdict.IsAvailable()) {
            device->recordVerdict(verdict, name);
            continue;
        }
        results.push_back(device->PerformOperation(operation));
    }
}

void Device::ReenumerateBottomUp(const DevicePtr& device, const ReenumeratePredicate& predicate,
                                 const OperationContextPtr& context, OperationReturnList& results) {
    TreeLockGuard lock(device->TreeLock());
    if (predicate.ShouldDescendInto(device, true))
        for (auto it = device->ChildrenBegin(); it != device->ChildrenEnd(); ++it)
            ReenumerateBottomUp(*it, predicate, context, results);

    OperationRegistry* registry = registryOf(device);
    if (registry == nullptr)
        return;
    for (auto it = registry->Begin(); it != registry->End(); ++it) {
        const OperationPtr operation = *it;
        if (operation->Category() != DeviceOperation::CATEGORY_READ)
            continue;
        if (!operation->pFilter()->Apply(device).IsAvailable())
            continue;
        const std::string name = operation->Name();
        if ((operation->GetPhaseFlags() & DeviceOperation::PHASE_BOTTOM_UP) != 0 && predicate.ShouldRunReadOperation(device, name)) {
            operation->SetOperationContext(context);
            results.push_back(device->PerformOperation(operation));
        }
        operation->SetOperationContext(DefaultOperationContext());
    }
}

void Device::RegisterWriteOperationsPass(const DevicePtr& device, const ReenumeratePredicate& predicate,
                                         OperationReturnList& results) {
    TreeLockGuard lock(device->TreeLock());
    // While the flag is set the lists hold no write operation. Something may
    // have filtered them since the top-down pass (a read of the lists while
    // the filters of an earlier deferred re-enumeration were pending, or a
    // nested re-enumeration): drop what it listed, or it would be listed twice.
    if (OperationRegistry* registry = registryOf(device)) {
        for (auto it = registry->Begin(); it != registry->End(); ++it) {
            if ((*it)->Category() != DeviceOperation::CATEGORY_WRITE)
                continue;
            const std::string name = (*it)->Name();
            for (auto own = device->m_operations.begin(); own != device->m_operations.end();)
                own = own->get() == it->get() ? device->m_operations.erase(own) : std::next(own);
            for (auto verdict = device->m_unavailableOperations.begin(); verdict != device->m_unavailableOperations.end();)
                verdict = (*verdict)->GetValueAsString(ReturnNames::ATTR_NAME_OPERATION_NAME) == name
                              ? device->m_unavailableOperations.erase(verdict)
                              : std::next(verdict);
        }
    }
    device->m_writeOperationsRegistered = true;
    if (!predicate.ShouldRegisterWriteOperations())
        device->ApplyFilters(predicate, results);
    if (!predicate.ShouldDescendInto(device, true))
        return;
    for (auto it = device->ChildrenBegin(); it != device->ChildrenEnd(); ++it)
        RegisterWriteOperationsPass(*it, predicate, results);
}

void Device::ApplyFilters(const ReenumeratePredicate& predicate, OperationReturnList&) {
    TreeLockGuard lock(TreeLock());
    if (!m_writeOperationsRegistered)
        return;
    DevicePtr self = SharedFromThis();
    // A device that left the tree has no owning pointer to hand to a filter,
    // and performs nothing any more: its write operations stay unlisted.
    if (OperationRegistry* registry = self ? registryOf(self) : nullptr) {
        for (auto it = registry->Begin(); it != registry->End(); ++it) {
            const OperationPtr operation = *it;
            if (operation->Category() != DeviceOperation::CATEGORY_WRITE)
                continue;
            const std::string name = operation->Name();
            if (!predicate.ShouldApplyFilter(self, name))
                continue;
            DebugTraceLevel(4100, "Apply filter for operation: %s", name.c_str());
            FilterReturn verdict = operation->pFilter()->Apply(self);
            if (!verdict.IsAvailable()) {
                recordVerdict(verdict, name);
                continue;
            }
            operation->ClearArguments();
            operation->SetOperationContext(DefaultOperationContext());
            m_operations.push_back(operation);
        }
    }
    m_writeOperationsRegistered = false;
}

void Device::RefreshOperationAvailability() {
    TreeLockGuard lock(TreeLock());
    ReenumeratePredicate predicate;
    OperationReturnList scratch;
    ApplyFilters(predicate, scratch);
}

void Device::RegisterWriteOperations() {
    TreeLockGuard lock(TreeLock());
    if (!m_writeOperationsRegistered) {
        // Keep only what the read and discover operations left: listed ones
        // stay listed, refused ones keep their verdicts.
        OperationList operations;
        UnavailableOperationList unavailable;
        if (OperationRegistry* registry = registryOf(this)) {
            for (auto it = registry->Begin(); it != registry->End(); ++it) {
                const OperationPtr operation = *it;
                const std::int32_t category = operation->Category();
                if (category != DeviceOperation::CATEGORY_READ && category != DeviceOperation::CATEGORY_DISCOVER)
                    continue;
                bool listed = false;
                for (auto own = m_operations.begin(); own != m_operations.end(); ++own)
                    if (own->get() == operation.get())
                        listed = true;
                if (listed) {
                    operations.push_back(operation);
                    continue;
                }
                const std::string name = operation->Name();
                for (auto verdict = m_unavailableOperations.begin(); verdict != m_unavailableOperations.end(); ++verdict)
                    if ((*verdict)->GetValueAsString(ReturnNames::ATTR_NAME_OPERATION_NAME) == name) {
                        unavailable.push_back(*verdict);
                        break;
                    }
            }
        }
        m_operations = operations;
        m_unavailableOperations = unavailable;
        m_writeOperationsRegistered = true;
    }
    RefreshOperationAvailability();
}

} // namespace Core
