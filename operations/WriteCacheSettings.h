#pragma once
// The command-cache settings. On the model root: the whole command cache on or
// off, and the device-cache default that new controller entries receive. On an
// array controller: that controller's device cache on or off, optionally
// emptied. Nothing is sent to any device; the settings live in the command
// cache (transport/CommandCache.h).

#include "core/DeviceOperation.h"

#include <cstdint>
#include <string>

namespace Operations {

class WriteCacheSettings : public Core::DeviceOperation, public Core::CapabilityPublisher {
public:
    WriteCacheSettings() : Core::DeviceOperation(7) {}
    ~WriteCacheSettings() override = default;

    // ATTR_VALUE_STATUS_ARGUMENT_MISSING (with the argument's name) when a
    // required argument is absent; then nothing changes.
    Core::OperationReturn visit(Core::Device& device) override;
    Core::CapabilityPtr BuildCapability(Core::DevicePtr device) override;
    std::string NameImpl() const override { return "OPERATION_WRITE_CACHE_SETTINGS"; }
    std::int32_t CategoryImpl() const override { return CATEGORY_WRITE; }
    // Only the model root and array controllers; a controller only while the
    // command cache is on and has an entry for it.
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

} // namespace Operations
