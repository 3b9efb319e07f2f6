#pragma once
// The base of everything done to a device: reading its state, discovering its
// children, linking it to other devices, changing its configuration. One
// instance exists per (device type, operation name) and every device of the
// type lists that same instance, so arguments and context belong to the
// instance: a client sets the arguments just before PerformOperation, which
// clears them after every run.

#include "core/Attributes.h"
#include "core/Capability.h"
#include "core/Device.h"
#include "core/Filter.h"
#include "core/OperationReturn.h"

#include <cstdint>
#include <string>

namespace Core {

class DeviceOperation : public VisitorDevice, public AttributePublisher, public DevicePublisher {
public:
    enum EnAction : std::int32_t {
        ACTION_RELATIVE_ADD = 1,
        ACTION_ABSOLUTE_REMOVE = 2,
        ACTION_RELATIVE_REMOVE = 4,
        ACTION_ABSOLUTE_SET = 8,
    };

    enum Category : std::int32_t {
        CATEGORY_READ = 0,
        CATEGORY_WRITE = 1,
        CATEGORY_DISCOVER = 2,
        CATEGORY_ASSOCIATION = 3,
    };

    // Passes in which re-enumeration may run the operation.
    enum PhaseFlag : std::int32_t {
        PHASE_TOP_DOWN = 1,
        PHASE_TOP_DOWN_ALT = 2,
        PHASE_ASSOCIATION = 4,
        PHASE_BOTTOM_UP = 8,
    };

    using Argument = Common::pair<EnAction, AttributePair>;
    using ArgumentList = Common::list<Argument>;

    explicit DeviceOperation(std::int32_t phaseFlags) : m_phaseFlags(phaseFlags) {}
    ~DeviceOperation() override = 0;

    // The arguments this operation accepts on that device; empty by default.
    virtual CapabilityPtr BuildCapability(DevicePtr device);
    // The text of the operation's OPERATION_* constant.
    virtual std::string NameImpl() const = 0;
    virtual std::int32_t CategoryImpl() const = 0;
    // A new filter object on every call.
    virtual Common::shared_ptr<Filter> pFilterImpl() const;

    std::string Name() const { return NameImpl(); }
    std::int32_t Category() const { return CategoryImpl(); }
    std::int32_t GetPhaseFlags() const { return m_phaseFlags; }
    Common::shared_ptr<Filter> pFilter() const { return pFilterImpl(); }

    // Drops an equal entry (same action, name, held type and value) first.
    void SetArgument(const Argument& argument);
    void RemoveArgument(const Argument& argument);
    bool HasArgument(const std::string& name) const;
    std::string GetArgumentAsString(const std::string& name) const;
    bool HasArgumentValue(const std::string& name, const std::string& text) const;
    AttributeValue GetArgumentValue(const std::string& name) const;
    void ClearArguments();
    ArgumentList::iterator ArgumentsBegin() { return m_arguments.begin(); }
    ArgumentList::iterator ArgumentsEnd() { return m_arguments.end(); }
    ArgumentList::const_iterator ArgumentsBegin() const { return m_arguments.begin(); }
    ArgumentList::const_iterator ArgumentsEnd() const { return m_arguments.end(); }

    // Fills in left-out arguments from the capability built for the device and
    // rates the given ones: 0 all fine, 1 a required argument has no default,
    // 2 a given value is not one of its class's instances.
    std::int32_t ValidateArguments(const DevicePtr& device);

    void SetOperationContext(const OperationContextPtr& context);
    OperationContextPtr GetOperationContext() const { return m_context; }

    bool operator==(const DeviceOperation& other) const;

private:
    void validateNode(const CapabilityPtr& node, std::int32_t& verdict);

    std::int32_t m_phaseFlags;
    ArgumentList m_arguments;
    OperationContextPtr m_context;
};

// The context the running pass attached to the operation.
inline OperationContextPtr GetOperationContext(const DeviceOperation& operation) {
    return operation.GetOperationContext();
}

} // namespace Core
