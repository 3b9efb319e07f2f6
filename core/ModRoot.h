#pragma once
// The device at the top of the model. It stands for no hardware: it is the
// parent of the controllers and host bus adapters that discovery finds, and
// carries the operations that act on the model as a whole. Having no parent,
// it keeps its own shared ownership so it can be handed out and
// re-enumerated like any other device.

#include "core/Device.h"
#include "core/Registry.h"

#include "common/Pointers.h"

#include <string>

namespace Schema {

class ModRoot;

// Operations that work on the model root derive from this.
class VisitorModRoot {
public:
    virtual Core::OperationReturn visit(ModRoot& root) = 0;

protected:
    ~VisitorModRoot() = default;
};

class ModRoot : public Common::CloneableInherit<Core::DeviceComposite, Core::DevicePtr, ModRoot>,
                public DeviceOperationRegistry<ModRoot> {
public:
    // "MR:" and the number of roots made before in this process.
    ModRoot();
    ModRoot(const ModRoot& other);
    ~ModRoot() override;

    bool IsSameDevice(const Core::Device* other) override;
    // Shares the root's own count; no parent needed.
    Core::DevicePtr SharedFromThis() override;
    std::string UniqueIdImpl() override { return m_uniqueId; }
    Core::DevicePtr Clone() const override;
    Core::OperationReturn DispatchVisit(Core::VisitorDevice* visitor) override;

private:
    std::string m_uniqueId;
    // The count shared by every pointer SharedFromThis gives out; it owns the
    // root from the first of them on.
    struct SelfOwnership {
        Core::Device* object;
        std::uint64_t* count;
        bool shared = false;
    };
    SelfOwnership m_self;
};

} // namespace Schema
