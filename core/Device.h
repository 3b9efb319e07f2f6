#pragma once
// A node of the device tree. It carries its attributes, the operations it
// offers now and those its filters refuse now, its associations with other
// devices, a plain pointer to its parent and, in a composite, its children.
// All nodes of one tree share one recursive lock that every node method holds
// for its whole run, so an operation on any node excludes every other
// operation on the same tree.

#include "core/Attributes.h"
#include "core/KeelMod.h"
#include "core/OperationReturn.h"

#include "common/Containers.h"
#include "common/Mutex.h"
#include "common/Pointers.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Core {

class Device;
class DeviceOperation;
class DeviceAssociation;
class DeviceEventSubscriber;
class FilterReturn;

using DevicePtr = Common::shared_ptr<Device>;
using DeviceList = Common::list<DevicePtr>;
using OperationPtr = Common::shared_ptr<DeviceOperation>;
using OperationList = Common::list<OperationPtr>;
using AssociationPtr = Common::shared_ptr<DeviceAssociation>;
using AssociationList = Common::list<AssociationPtr>;
using UnavailableOperationList = Common::list<Common::shared_ptr<AttributeSource>>;

class DeviceSubscriber {
public:
    virtual ~DeviceSubscriber() = default;
    virtual bool OnDeviceAdded(const DevicePtr& device) = 0;
    virtual DeviceList::iterator OnDeviceDeleted(const DevicePtr& device) = 0;
};

class DeviceAssociationSubscriber {
public:
    virtual ~DeviceAssociationSubscriber() = default;
    virtual bool OnAssociationAdded(const AssociationPtr& association) = 0;
    virtual AssociationList::iterator OnAssociationDeleted(const AssociationPtr& association) = 0;
};

// Marker bases through which operations announce devices and associations.
class DevicePublisher {
public:
    virtual ~DevicePublisher() = default;
};

class DeviceAssociationPublisher {
public:
    virtual ~DeviceAssociationPublisher() = default;
};

// How an operation reaches the code written for the device's class.
class OperationSource {
public:
    virtual OperationList::iterator OperationsBegin() = 0;
    virtual OperationList::iterator OperationsEnd() = 0;
    virtual bool HasOperation(const std::string& name) = 0;
    virtual OperationPtr GetOperation(const std::string& name) = 0;
    virtual ~OperationSource() = default;
    // Starts as ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE; a device class that
    // finds its own visitor interface in the visitor returns that visit.
    virtual OperationReturn DispatchVisit(VisitorDevice* visitor) = 0;
};

// What re-enumeration hands to the read and discover operations it runs.
class OperationContext {
public:
    static const std::string ATTR_NAME_REENUMERATE_SOURCE_DEVICE_ID;

    explicit OperationContext(std::int32_t kind) : m_kind(kind) {}

    std::int32_t GetKind() const { return m_kind; }
    void SetKind(std::int32_t kind) { m_kind = kind; }
    bool IsValidKind() const { return m_kind == 1 || m_kind == 2; }
    // The bottom-up pass.
    bool IsKind2() const { return m_kind == 2; }
    void SetValue(const std::string& key, const std::string& value) { m_values[key] = value; }
    bool HasValue(const std::string& key) const { return m_values.find(key) != m_values.end(); }
    std::string GetValue(const std::string& key) const;

private:
    std::int32_t m_kind;
    Common::map<std::string, std::string> m_values;
};

using OperationContextPtr = Common::shared_ptr<OperationContext>;

// The context every operation holds whenever no pass is running it.
const OperationContextPtr& DefaultOperationContext();

// What association operations may keep for one association pass of this
// thread (the outermost one, nested passes included), one slot per keeper
// (any address of its own); dropped when the pass ends. Outside a pass
// nothing may be kept.
class AssociationPassScratch {
public:
    virtual ~AssociationPassScratch() = default;
};
bool InAssociationPass();
std::unique_ptr<AssociationPassScratch>& AssociationPassScratchSlot(const void* keeper);

// A named list of the devices one device is linked with across the tree.
class DeviceAssociation : public DeviceSubscriber {
public:
    explicit DeviceAssociation(const std::string& name) : m_name(name) {}
    ~DeviceAssociation() override = default;

    std::string GetName() const { return m_name; }
    std::uint64_t DeviceCount() const { return m_devices.size(); }
    DeviceList::iterator DevicesBegin() { return m_devices.begin(); }
    DeviceList::iterator DevicesEnd() { return m_devices.end(); }

    // Appends without looking for the device first.
    bool OnDeviceAdded(const DevicePtr& device) override;
    // Removes the first entry that is the same object.
    DeviceList::iterator OnDeviceDeleted(const DevicePtr& device) override;

private:
    std::string m_name;
    DeviceList m_devices;
};

// The first entry of the range that is the same object as the device.
DeviceList::iterator FindDeviceEntry(DeviceList::iterator first, DeviceList::iterator last, const Device* device);

class Device : public AttributePublisher,
               public AttributeSource,
               public DeviceSubscriber,
               public DeviceAssociationSubscriber,
               public OperationSource {
public:
    using TreeMutex = Common::Synchronization::RecursiveProcessMutex;

    // The policy of one re-enumeration. The base answers are the defaults.
    class ReenumeratePredicate {
    public:
        virtual ~ReenumeratePredicate() = default;
        virtual bool ShouldRunAssociationOperation(DevicePtr device, std::string name) const;
        virtual bool ShouldRunDiscoverOperation(DevicePtr device, std::string name) const;
        virtual bool ShouldRunReadOperation(DevicePtr device, std::string name) const;
        virtual bool ShouldDescendInto(DevicePtr device, bool flag) const;
        virtual bool ShouldRegisterWriteOperations() const;
        virtual bool ShouldApplyFilter(DevicePtr device, std::string name) const;
        virtual bool ShouldMarkChildrenForRediscovery(DevicePtr device) const;
    };

    // Serialises re-enumerations across all trees.
    static Common::shared_ptr<Common::Synchronization::ProcessMutex> reenumMutex;

    Device();
    // Copies the attributes and m_adoptParentLock; a new lock, nothing else.
    Device(const Device& other);
    Device& operator=(const Device&) = delete;
    ~Device() override = 0;

    virtual bool IsPresent();
    virtual bool HasParent();
    virtual DevicePtr GetParent();
    virtual DeviceList::iterator ChildrenBegin();
    virtual DeviceList::iterator ChildrenEnd();
    // Children first, deepest first, then this device.
    virtual void Accept(VisitorDevice& visitor);
    // Whether the given device's IsSameDevice matches one of the children.
    virtual bool HasChild(const DevicePtr& device);
    virtual std::string GetUniqueId();
    virtual bool IsSameDevice(const Device* other);
    // The shared pointer that owns this device: its parent's child entry.
    virtual DevicePtr SharedFromThis();

    virtual UnavailableOperationList::iterator UnavailableOperationsBegin();
    virtual UnavailableOperationList::iterator UnavailableOperationsEnd();
    virtual bool HasUnavailableOperation(const std::string& name);
    virtual Common::shared_ptr<AttributeSource> GetUnavailableOperation(const std::string& name);
    OperationList::iterator OperationsBegin() override;
    OperationList::iterator OperationsEnd() override;
    bool HasOperation(const std::string& name) override;
    OperationPtr GetOperation(const std::string& name) override;
    virtual AssociationList::iterator AssociationsBegin();
    virtual AssociationList::iterator AssociationsEnd();
    virtual bool HasAssociation(const std::string& name);
    // Runs the operation under the tree lock and clears its arguments.
    virtual OperationReturn PerformOperation(const OperationPtr& operation);

    // Read and association operations of this device only.
    virtual OperationReturnList Refresh();
    virtual void RegisterWriteOperations();
    // Removes every descendant and lists the read and discover operations
    // without running them.
    virtual OperationReturnList Reset();
    virtual OperationReturnList Reenumerate(const ReenumeratePredicate& predicate);
    // Takes over the identity and cached state of a newly discovered twin.
    virtual void UpdateFrom(const DevicePtr& twin);
    virtual OperationReturnList ReenumerateImpl(const ReenumeratePredicate& predicate);

    bool OnDeviceAdded(const DevicePtr& child) override;
    DeviceList::iterator OnDeviceDeleted(const DevicePtr& child) override;
    bool OnAssociationAdded(const AssociationPtr& association) override;
    AssociationList::iterator OnAssociationDeleted(const AssociationPtr& association) override;

    virtual std::string UniqueIdImpl() = 0;
    virtual DevicePtr Clone() const = 0;
    virtual bool IsRediscoverable();
    virtual bool AddChild(const DevicePtr& child);
    virtual DeviceList::iterator RemoveChild(const DevicePtr& child);

    OperationReturn DispatchVisit(VisitorDevice* visitor) override = 0;

    AssociationPtr FindAssociation(const std::string& name);
    void RemoveAssociation(const std::string& name);
    void ClearAssociations(bool recursive);
    // Runs under its caller's lock.
    void ClearUnavailableOperations();

    static DevicePtr CloneTree(const DevicePtr& source);
    static void DeleteChildren(const DevicePtr& device);
    static DeviceList::iterator FindChild(DeviceList::iterator first, DeviceList::iterator last, const Device* probe);

    // Subscribes to the one device event there is; false for any other type.
    static bool SubscribeDeviceEvent(const std::string& type, const Common::shared_ptr<DeviceEventSubscriber>& subscriber);
    void PublishBeforeReenumerate();

    // The write filters still to be evaluated on the next list read.
    bool WriteOperationsPending() const { return m_writeOperationsRegistered; }
    // The mutex this node locks; nodes of one tree share it.
    TreeMutex* TreeLock() const { return m_treeLock.get(); }

protected:
    // When false the node keeps its own lock under a parent.
    bool m_adoptParentLock = true;

private:
    friend class DeviceComposite;

    void adoptLockOf(Device& parent);
    // This node and, below it, every node that follows its parent's lock.
    void adoptLockOfSubtree(Device& parent);
    void RefreshOperationAvailability();
    void ApplyFilters(const ReenumeratePredicate& predicate, OperationReturnList& results);
    void recordVerdict(FilterReturn& verdict, const std::string& name);

    static void ClearAssociationsRecursive(const DevicePtr& device, const ReenumeratePredicate& predicate);
    static void ReenumerateTopDown(const DevicePtr& device, const ReenumeratePredicate& predicate,
                                   const OperationContextPtr& context, OperationReturnList& results);
    static void CreateAssociations(const DevicePtr& device, const ReenumeratePredicate& predicate,
                                   OperationReturnList& results);
    static void RunAssociationOperations(const DevicePtr& device, const ReenumeratePredicate& predicate,
                                         OperationReturnList& results);
    static void ReenumerateBottomUp(const DevicePtr& device, const ReenumeratePredicate& predicate,
                                    const OperationContextPtr& context, OperationReturnList& results);
    static void RegisterWriteOperationsPass(const DevicePtr& device, const ReenumeratePredicate& predicate,
                                            OperationReturnList& results);

    Common::shared_ptr<TreeMutex> m_treeLock;
    Device* m_parent = nullptr;
    // The entry of a composite's child list that AddChild made for this node,
    // and that composite: SharedFromThis answers from it rather than walking
    // the siblings. Never copied; dropped when the entry goes.
    Device* m_entryOwner = nullptr;
    DeviceList::iterator m_entry;
    OperationList m_operations;
    bool m_writeOperationsRegistered = false;
    AssociationList m_associations;
    UnavailableOperationList m_unavailableOperations;
    bool m_deleted = false;
};

class DeviceComposite : public Device {
public:
    DeviceComposite() = default;
    // The copy starts without children.
    DeviceComposite(const DeviceComposite& other) : Device(other) {}
    ~DeviceComposite() override;

    DeviceList::iterator ChildrenBegin() override;
    DeviceList::iterator ChildrenEnd() override;
    bool AddChild(const DevicePtr& child) override;
    DeviceList::iterator RemoveChild(const DevicePtr& child) override;

private:
    DeviceList m_children;
};

} // namespace Core
