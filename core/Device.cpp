#include "core/Device.h"

#include "core/DeviceOperation.h"
#include "core/Events.h"
#include "core/Filter.h"
#include "core/ReenumerationLock.h"

#include "common/DebugLog.h"
#include "common/Timing.h"

#include <cstdio>

namespace Core {

using Common::Synchronization::ScopedMutexLock;
using ReturnNames = Interface::KeelMod::OperationReturn;
using TreeLockGuard = ScopedMutexLock<Device::TreeMutex>;

// Process-wide objects, made before main in this order and released in the
// reverse order: the default context, the device event publisher, the
// re-enumeration mutex.
namespace {
const OperationContextPtr gDefaultContext(new OperationContext(1));
} // namespace

const std::string OperationContext::ATTR_NAME_REENUMERATE_SOURCE_DEVICE_ID = "ATTR_NAME_REENUMERATE_SOURCE_DEVICE_ID";

Common::shared_ptr<DeviceEventPublisher> DeviceEventPublisher::sm_instance(new DeviceEventPublisher());

Common::shared_ptr<Common::Synchronization::ProcessMutex> Device::reenumMutex(new Common::Synchronization::ProcessMutex());

const OperationContextPtr& DefaultOperationContext() { return gDefaultContext; }

std::string OperationContext::GetValue(const std::string& key) const {
    auto it = m_values.find(key);
    return it == m_values.end() ? std::string() : it->second;
}

// Associations ---------------------------------------------------------------

bool DeviceAssociation::OnDeviceAdded(const DevicePtr& device) {
    m_devices.push_back(device);
    return true;
}

DeviceList::iterator DeviceAssociation::OnDeviceDeleted(const DevicePtr& device) {
    auto it = FindDeviceEntry(m_devices.begin(), m_devices.end(), device.get());
    if (it == m_devices.end())
        return it;
    return m_devices.erase(it);
}

DeviceList::iterator FindDeviceEntry(DeviceList::iterator first, DeviceList::iterator last, const Device* device) {
    for (; first != last; ++first)
        if (first->get() == device)
            return first;
    return last;
}

// Construction and destruction --------------------------------------------------

Device::Device() : m_treeLock(new TreeMutex()) {}

Device::Device(const Device& other)
    : AttributePublisher(other),
      AttributeSource(other),
      DeviceSubscriber(other),
      DeviceAssociationSubscriber(other),
      OperationSource(other),
      m_adoptParentLock(other.m_adoptParentLock),
      m_treeLock(new TreeMutex()) {}

Device::~Device() {
    ClearAssociations(false);
    ClearUnavailableOperations();
}

DeviceComposite::~DeviceComposite() {
    // Associations below may hold devices of this subtree: drop them before
    // the children go.
    ClearAssociations(true);
    for (auto it = m_children.begin(); it != m_children.end(); ++it)
        if ((*it)->m_entryOwner == this)
            (*it)->m_entryOwner = nullptr;
    m_children.clear();
}

void Device::adoptLockOf(Device& parent) {
    if (m_adoptParentLock && m_treeLock.get() != parent.m_treeLock.get())
        m_treeLock = parent.m_treeLock;
}

void Device::adoptLockOfSubtree(Device& parent) {
    adoptLockOf(parent);
    for (auto it = ChildrenBegin(); it != ChildrenEnd(); ++it)
        (*it)->adoptLockOfSubtree(*this);
}

// Tree ---------------------------------------------------------------------------

bool Device::IsPresent() {
    TreeLockGuard lock(TreeLock());
    return !m_deleted;
}

bool Device::HasParent() {
    TreeLockGuard lock(TreeLock());
    return m_parent != nullptr;
}

DevicePtr Device::GetParent() {
    TreeLockGuard lock(TreeLock());
    if (m_parent == nullptr)
        return DevicePtr();
    return m_parent->SharedFromThis();
}

DeviceList::iterator Device::ChildrenBegin() {
    TreeLockGuard lock(TreeLock());
    return DeviceList::iterator();
}

DeviceList::iterator Device::ChildrenEnd() {
    TreeLockGuard lock(TreeLock());
    return DeviceList::iterator();
}

void Device::Accept(VisitorDevice& visitor) {
    TreeLockGuard lock(TreeLock());
    for (auto it = ChildrenBegin(); it != ChildrenEnd(); ++it)
        (*it)->Accept(visitor);
    visitor.visit(*this);
}

DeviceList::iterator Device::FindChild(DeviceList::iterator first, DeviceList::iterator last, const Device* probe) {
    for (; first != last; ++first)
        if (const_cast<Device*>(probe)->IsSameDevice(first->get()))
            return first;
    return last;
}

bool Device::HasChild(const DevicePtr& device) {
    TreeLockGuard lock(TreeLock());
    return FindChild(ChildrenBegin(), ChildrenEnd(), device.get()) != ChildrenEnd();
}

std::string Device::GetUniqueId() {
    TreeLockGuard lock(TreeLock());
    return UniqueIdImpl();
}

bool Device::IsSameDevice(const Device*) {
    TreeLockGuard lock(TreeLock());
    return true;
}

DevicePtr Device::SharedFromThis() {
    TreeLockGuard lock(TreeLock());
    if (m_parent == nullptr)
        return DevicePtr();
    if (m_entryOwner == m_parent && m_entry->get() == this)
        return *m_entry;
    // The list does not change during the walk: its end is asked once.
    const auto end = m_parent->ChildrenEnd();
    for (auto it = m_parent->ChildrenBegin(); it != end; ++it)
        if (it->get() == this)
            return *it;
    return DevicePtr();
}

void Device::UpdateFrom(const DevicePtr&) {}

bool Device::IsRediscoverable() { return true; }

bool Device::AddChild(const DevicePtr&) { return false; }

DeviceList::iterator Device::RemoveChild(const DevicePtr&) { return DeviceList::iterator(); }

bool Device::OnDeviceAdded(const DevicePtr& child) {
    TreeLockGuard lock(TreeLock());
    auto existing = FindChild(ChildrenBegin(), ChildrenEnd(), child.get());
    NoteTreeShapeChange();
    if (existing == ChildrenEnd()) {
        child->adoptLockOf(*this);
        child->m_deleted = false;
        const bool added = AddChild(child);
        child->m_parent = this;
        child->SetAttribute(AttributePair(Interface::KeelMod::Device::ATTR_NAME_UNIQUE_ID, AttributeValue(child->GetUniqueId())));
        return added;
    }
    // The same device found again: the object already in the tree stays, so
    // every pointer to it stays valid; the new one only brings its state.
    DevicePtr kept = *existing;
    TreeLockGuard childLock(kept->TreeLock());
    kept->m_deleted = false;
    kept->UpdateFrom(child);
    kept->SetAttributes(*child);
    kept->SetAttribute(AttributePair(Interface::KeelMod::Device::ATTR_NAME_UNIQUE_ID, AttributeValue(kept->GetUniqueId())));
    return false;
}

DeviceList::iterator Device::OnDeviceDeleted(const DevicePtr& child) {
    TreeLockGuard lock(TreeLock());
    TreeLockGuard childLock(child->TreeLock());
    DeleteChildren(child);
    child->m_parent = nullptr;
    NoteTreeShapeChange();
    return RemoveChild(child);
}

void Device::DeleteChildren(const DevicePtr& device) {
    TreeLockGuard lock(device->TreeLock());
    for (auto it = device->ChildrenBegin(); it != device->ChildrenEnd();) {
        DevicePtr child = *it;
        child->m_deleted = true;
        NoteTreeShapeChange();
        it = device->OnDeviceDeleted(child);
    }
}

DevicePtr Device::CloneTree(const DevicePtr& source) {
    TreeLockGuard lock(source->TreeLock());
    DevicePtr copy = source->Clone();
    if (!copy)
        return copy;
    copy->m_parent = nullptr;
    copy->m_associations.clear();
    for (auto it = copy->ChildrenBegin(); it != copy->ChildrenEnd();)
        it = copy->RemoveChild(*it);
    for (auto it = source->ChildrenBegin(); it != source->ChildrenEnd(); ++it) {
        DevicePtr child = CloneTree(*it);
        if (!child)
            continue;
        child->m_parent = copy.get();
        // The copied subtree was bound to the child's own new lock while it
        // was built; rebinding only the child would leave its descendants
        // guarded by another mutex than the rest of the copy.
        child->adoptLockOfSubtree(*copy);
        copy->AddChild(child);
    }
    return copy;
}

DeviceList::iterator DeviceComposite::ChildrenBegin() { return m_children.begin(); }

DeviceList::iterator DeviceComposite::ChildrenEnd() { return m_children.end(); }

bool DeviceComposite::AddChild(const DevicePtr& child) {
    NoteTreeShapeChange();
    m_children.push_back(child);
    child->m_entryOwner = this;
    child->m_entry = --m_children.end();
    return true;
}

DeviceList::iterator DeviceComposite::RemoveChild(const DevicePtr& child) {
    auto it = FindDeviceEntry(m_children.begin(), m_children.end(), child.get());
    if (it == m_children.end())
        return it;
    NoteTreeShapeChange();
    if (child->m_entryOwner == this && child->m_entry == it)
        child->m_entryOwner = nullptr;
    return m_children.erase(it);
}

// Operation lists -------------------------------------------------------------

OperationList::iterator Device::OperationsBegin() {
    TreeLockGuard lock(TreeLock());
    RefreshOperationAvailability();
    return m_operations.begin();
}

OperationList::iterator Device::OperationsEnd() {
    TreeLockGuard lock(TreeLock());
    return m_operations.end();
}

bool Device::HasOperation(const std::string& name) { return !GetOperation(name).isNull(); }

OperationPtr Device::GetOperation(const std::string& name) {
    TreeLockGuard lock(TreeLock());
    RefreshOperationAvailability();
    for (auto it = m_operations.begin(); it != m_operations.end(); ++it)
        if ((*it)->Name() == name)
            return *it;
    return OperationPtr();
}

UnavailableOperationList::iterator Device::UnavailableOperationsBegin() {
    TreeLockGuard lock(TreeLock());
    RefreshOperationAvailability();
    return m_unavailableOperations.begin();
}

UnavailableOperationList::iterator Device::UnavailableOperationsEnd() {
    TreeLockGuard lock(TreeLock());
    return m_unavailableOperations.end();
}

bool Device::HasUnavailableOperation(const std::string& name) { return !GetUnavailableOperation(name).isNull(); }

Common::shared_ptr<AttributeSource> Device::GetUnavailableOperation(const std::string& name) {
    TreeLockGuard lock(TreeLock());
    RefreshOperationAvailability();
    for (auto it = m_unavailableOperations.begin(); it != m_unavailableOperations.end(); ++it)
        if ((*it)->GetValueAsString(ReturnNames::ATTR_NAME_OPERATION_NAME) == name)
            return *it;
    return Common::shared_ptr<AttributeSource>();
}

void Device::ClearUnavailableOperations() { m_unavailableOperations.clear(); }

void Device::recordVerdict(FilterReturn& verdict, const std::string& name) {
    if (!name.empty())
        verdict.SetAttribute(AttributePair(ReturnNames::ATTR_NAME_OPERATION_NAME, AttributeValue(name)));
    m_unavailableOperations.push_back(Common::shared_ptr<AttributeSource>(new AttributeSource(verdict)));
}

// Associations of a device ------------------------------------------------------

AssociationList::iterator Device::AssociationsBegin() {
    TreeLockGuard lock(TreeLock());
    return m_associations.begin();
}

AssociationList::iterator Device::AssociationsEnd() {
    TreeLockGuard lock(TreeLock());
    return m_associations.end();
}

bool Device::HasAssociation(const std::string& name) { return !FindAssociation(name).isNull(); }

AssociationPtr Device::FindAssociation(const std::string& name) {
    TreeLockGuard lock(TreeLock());
    for (auto it = m_associations.begin(); it != m_associations.end(); ++it)
        if ((*it)->GetName() == name)
            return *it;
    return AssociationPtr();
}

void Device::RemoveAssociation(const std::string& name) {
    TreeLockGuard lock(TreeLock());
    AssociationPtr association = FindAssociation(name);
    if (association)
        OnAssociationDeleted(association);
}

bool Device::OnAssociationAdded(const AssociationPtr& association) {
    TreeLockGuard lock(TreeLock());
    RemoveAssociation(association->GetName());
    if (association->DevicesBegin() == association->DevicesEnd())
        return false;
    m_associations.push_back(association);
    return true;
}

AssociationList::iterator Device::OnAssociationDeleted(const AssociationPtr& association) {
    TreeLockGuard lock(TreeLock());
    for (auto it = m_associations.begin(); it != m_associations.end(); ++it)
        if (it->get() == association.get())
            return m_associations.erase(it);
    return m_associations.end();
}

void Device::ClearAssociations(bool recursive) {
    TreeLockGuard lock(TreeLock());
    for (auto it = m_associations.begin(); it != m_associations.end();)
        it = OnAssociationDeleted(*it);
    if (recursive)
        for (auto it = ChildrenBegin(); it != ChildrenEnd(); ++it)
            (*it)->ClearAssociations(true);
}

// Performing ------------------------------------------------------------------

OperationReturn Device::PerformOperation(const OperationPtr& operation) {
    TreeLockGuard lock(TreeLock());
    if (operation.isNull()) {
        // Nothing to run: answer as for an operation that cannot reach the
        // device rather than fail on the pointer.
        OperationReturn unreachable(ReturnNames::ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE);
        unreachable.SetAttributeIfNotEmpty(AttributePair(ReturnNames::ATTR_NAME_UNIQUE_ID, AttributeValue(GetUniqueId())));
        return unreachable;
    }
    DRXCOMMON::Stopwatch stopwatch;
    OperationReturn result(ReturnNames::ATTR_VALUE_STATUS_DEVICE_DELETED);
    const std::string name = operation->Name();
    if (!m_deleted) {
        DebugTrace("%s %s", "Performing Operation: ", name.c_str());
        result = operation->visit(*this);
    }
    operation->ClearArguments();

    result.SetAttributeIfNotEmpty(AttributePair(ReturnNames::ATTR_NAME_UNIQUE_ID, AttributeValue(GetUniqueId())));
    result.SetAttributeIfNotEmpty(AttributePair(ReturnNames::ATTR_NAME_OPERATION_NAME, AttributeValue(name)));
    if (Interface::KeelMod::m_enableProfiling) {
        char elapsed[64];
        std::snprintf(elapsed, sizeof(elapsed), "%f", static_cast<double>(stopwatch.ElapsedSeconds()));
        result.SetAttributeIfNotEmpty(AttributePair(ReturnNames::ATTR_NAME_PERFORM_TIME, AttributeValue(elapsed)));
    }
    if (!result.IsSuccess() || Interface::KeelMod::m_enableProfiling) {
        for (auto it = result.AttributesBegin(); it != result.AttributesEnd(); ++it)
            DebugTraceLevel(1, "%s = %s", it->first.c_str(), it->second.text().c_str());
        DebugTraceLevel(1, "%s", "");
    }
    return result;
}

// Device events -------------------------------------------------------------------

bool Device::SubscribeDeviceEvent(const std::string& type, const Common::shared_ptr<DeviceEventSubscriber>& subscriber) {
    if (type != Interface::KeelMod::Event::ATTR_VALUE_DEVICE_EVENT_TYPE_BEFORE_REENUMERATE)
        return false;
    // The list is read by re-enumerations under the re-enumeration mutex.
    ReenumerationLock lock;
    DeviceEventPublisher::Instance()->AddSubscriber(subscriber);
    return true;
}

void Device::PublishBeforeReenumerate() { DeviceEventPublisher::Instance()->Publish(SharedFromThis()); }

} // namespace Core
