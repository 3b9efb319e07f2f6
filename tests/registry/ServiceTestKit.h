#pragma once
// A small device model for the service layer's tests: devices of chosen types
// with operation lists of their own, operations that record what they are
// asked, an empty simulated machine, a fake clock and a captured log.

#include "common/Clock.h"
#include "common/Logger.h"
#include "common/OutputStream.h"
#include "core/Device.h"
#include "core/DeviceOperation.h"
#include "core/KeelMod.h"
#include "core/ModRoot.h"
#include "core/Registry.h"
#include "registry/service/KALGlobals.h"
#include "registry/service/PathFunctions.h"
#include "registry/service/ReenumeratePredicates.h"
#include "sim/Machine.h"
#include "sim/Topology.h"
#include "support/FakeClock.h"
#include "transport/platform/Platform.h"
#include "transport/scan/DeviceDescriptor.h"
#include "transport/senders/ConcreteDevices.h"

#include <map>
#include <string>
#include <vector>

namespace servicetest {

// One class per tag, so each has its own operation list.
template <int Tag>
class Node : public Common::CloneableInherit<Core::DeviceComposite, Core::DevicePtr, Node<Tag>>,
             public DeviceOperationRegistry<Node<Tag>>,
             public ConcreteBMICDevice {
public:
    Node(const std::string& id, const std::string& type, bool rediscoverable = false)
        : ConcreteBMICDevice(descriptorFor(id), 32, 128), rediscoverable(rediscoverable), m_id(id) {
        this->SetAttribute(Core::AttributePair(Interface::KeelMod::Device::ATTR_NAME_TYPE, Core::AttributeValue(type)));
        this->SetAttribute(Core::AttributePair(Interface::KeelMod::Device::ATTR_NAME_UNIQUE_ID, Core::AttributeValue(id)));
    }
    bool IsSameDevice(const Core::Device* other) override {
        auto* same = dynamic_cast<const Node*>(other);
        return same != nullptr && same->m_id == m_id;
    }
    bool IsRediscoverable() override { return rediscoverable; }
    std::string UniqueIdImpl() override { return m_id; }
    Core::OperationReturn DispatchVisit(Core::VisitorDevice*) override {
        return Core::OperationReturn(Interface::KeelMod::OperationReturn::ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE);
    }

    // A descriptor whose controller key is the id.
    static std::string descriptorFor(const std::string& id) {
        DescriptorFields fields;
        fields[Descriptor::kControllerKey] = id;
        return BuildDeviceDescriptor(fields);
    }

    // Whether a re-enumeration that does not report the node again removes it.
    bool rediscoverable;

private:
    std::string m_id;
};

// What the recording operations saw: "operation@device arg=value,arg=value".
inline std::vector<std::string>& journal() {
    static std::vector<std::string> lines;
    return lines;
}

// Per "operation@unique id", or per operation name: the status runs report.
inline std::map<std::string, std::string>& statusFor() {
    static std::map<std::string, std::string> statuses;
    return statuses;
}

template <int Kind>
class Recorder : public Core::DeviceOperation {
public:
    explicit Recorder(const std::string& name) : Core::DeviceOperation(7), m_name(name) {}
    std::string NameImpl() const override { return m_name; }
    std::int32_t CategoryImpl() const override { return Kind; }
    Core::OperationReturn visit(Core::Device& device) override {
        std::string line = m_name + "@" + device.GetUniqueId();
        const char* separator = " ";
        for (auto it = ArgumentsBegin(); it != ArgumentsEnd(); ++it) {
            line += separator + it->second.first + "=" + it->second.second.text();
            separator = ",";
        }
        journal().push_back(line);
        auto status = statusFor().find(m_name + "@" + device.GetUniqueId());
        if (status == statusFor().end()) status = statusFor().find(m_name);
        return Core::OperationReturn(status == statusFor().end() ? Interface::KeelMod::OperationReturn::ATTR_VALUE_STATUS_SUCCESS
                                                                   : status->second);
    }

private:
    std::string m_name;
};

// A write or read operation of a fixed name, for a creator.
template <int Kind, const char* Name>
class Named : public Recorder<Kind> {
public:
    Named() : Recorder<Kind>(Name) {}
};

// Puts an operation instance straight into a device class's list.
template <class Device>
void give(Core::DeviceOperation* operation) {
    DeviceOperationRegistry<Device>::sm_operations.push_back(Core::OperationPtr(operation));
}

// Lets the device's write operations pass their filters so it offers them.
inline void offerWrites(const Core::DevicePtr& device) {
    DRXCOMMON::ReenumeratePredicateWithCallback predicate(nullptr);
    device->Reenumerate(predicate);
}

// Adds the child as discovery would: linked to its parent and its tree lock.
inline Core::DevicePtr addChild(const Core::DevicePtr& parent, Core::Device* child) {
    Core::DevicePtr pointer(child);
    parent->OnDeviceAdded(pointer);
    return pointer;
}

inline std::vector<std::string> namesOf(const Core::OperationList& list) {
    std::vector<std::string> names;
    for (auto it = const_cast<Core::OperationList&>(list).begin(); it != const_cast<Core::OperationList&>(list).end(); ++it)
        names.push_back((*it)->Name());
    return names;
}

class CapturedLog : public Common::OutputStream {
public:
    void write(const char* data, const std::size_t& length) override { text.append(data, length); }
    std::string text;
};

// The environment of a service-layer test: no controllers in the machine, a
// clock that stands still, a state of the service layer of its own and a log.
class Environment {
public:
    Environment()
        : m_machine(*sim::parseTopology("machine name=empty\n")), m_platform(m_machine.platform()), m_clock(m_fake),
          m_globals(m_state), m_log(new CapturedLog()) {
        DRXKAL_PRIVATE::gLastRescanTime = 0;
        DRXKAL_PRIVATE::gMasterDeviceRefreshTimeTable.clear();
        DRXCOMMON::Logger::AddOutputStream(m_log);
        journal().clear();
        statusFor().clear();
    }
    ~Environment() { DRXCOMMON::Logger::RemoveAllOutputStreams(); }

    DRXKAL_PRIVATE::KALGlobals& state() { return m_state; }
    testsupport::FakeClock& clock() { return m_fake; }
    std::string log() const { return static_cast<CapturedLog*>(m_log.get())->text; }
    void clearLog() { static_cast<CapturedLog*>(m_log.get())->text.clear(); }
    void advance(int seconds) { m_fake.advance(std::chrono::seconds(seconds)); }

private:
    sim::Machine m_machine;
    platform::ScopedPlatform m_platform;
    testsupport::FakeClock m_fake;
    Common::ScopedClock m_clock;
    DRXKAL_PRIVATE::KALGlobals m_state;
    DRXKAL_PRIVATE::ScopedKALGlobals m_globals;
    Common::shared_ptr<Common::OutputStream> m_log;
};

} // namespace servicetest
