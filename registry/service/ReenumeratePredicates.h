#pragma once
// Predicates of the service layer's re-enumerations. The top-level ones,
// built from the model root, stop discovery at the controllers and host bus
// adapters, run no associations and register write operations; the callback
// ones report every device their walk reaches (often more than once).

#include "core/Device.h"

#include <string>

namespace Interface::RizededAra {

class DefaultReenumeratePredicate : public Core::Device::ReenumeratePredicate {
public:
    explicit DefaultReenumeratePredicate(const Core::DevicePtr& device);
    ~DefaultReenumeratePredicate() override = default;

    // False for an empty device; from the model root also for array
    // controllers and host bus adapters.
    bool ShouldRunDiscoverOperation(Core::DevicePtr device, std::string name) const override;

private:
    bool m_IsModRoot;
};

} // namespace Interface::RizededAra

namespace DRXCOMMON {

using DeviceCallback = void (*)(Common::shared_ptr<Core::Device>);

class TopLevelReenumeratePredicate : public Interface::RizededAra::DefaultReenumeratePredicate {
public:
    explicit TopLevelReenumeratePredicate(const Core::DevicePtr& device) : DefaultReenumeratePredicate(device) {}
    ~TopLevelReenumeratePredicate() override = default;

    bool ShouldRunAssociationOperation(Core::DevicePtr, std::string) const override { return false; }
    bool ShouldRegisterWriteOperations() const override { return true; }
};

class TopLevelReenumeratePredicateWithCallback : public TopLevelReenumeratePredicate {
public:
    TopLevelReenumeratePredicateWithCallback(const Core::DevicePtr& device, DeviceCallback callback)
        : TopLevelReenumeratePredicate(device), m_Callback(callback) {}
    ~TopLevelReenumeratePredicateWithCallback() override = default;

    bool ShouldDescendInto(Core::DevicePtr device, bool processing) const override;

private:
    DeviceCallback m_Callback;
};

class ReenumeratePredicateWithCallback : public Core::Device::ReenumeratePredicate {
public:
    explicit ReenumeratePredicateWithCallback(DeviceCallback callback) : m_Callback(callback) {}
    ~ReenumeratePredicateWithCallback() override = default;

    bool ShouldDescendInto(Core::DevicePtr device, bool processing) const override;
    bool ShouldRegisterWriteOperations() const override { return true; }

private:
    DeviceCallback m_Callback;
};

} // namespace DRXCOMMON
