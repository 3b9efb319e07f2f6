#pragma once
// The command-cache settings. On the model root: the whole command cache on or
// off, and the device-cache default that new controller entries receive. On an
// array controller: that controller's device cache on or off, optionally
// emptied. Nothing is sent to any device; the settings live in the command
// cache (transport/cache/CommandCache.h).

#include "core/DeviceOperation.h"

#include <cstdint>
#include <string>

namespace Operations {

// The operation's name and its argument names and values, as callers set them.
namespace CacheSettingsNames {
inline constexpr const char* kOperation = "OPERATION_WRITE_CACHE_SETTINGS";
inline constexpr const char* kCommandCache = "ATTR_NAME_COMMAND_CACHE";
inline constexpr const char* kCommandCacheEnabled = "ATTR_VALUE_COMMAND_CACHE_ENABLED";
inline constexpr const char* kCommandCacheDisabled = "ATTR_VALUE_COMMAND_CACHE_DISABLED";
inline constexpr const char* kDeviceCacheDefault = "ATTR_NAME_DEVICE_CACHE_DEFAULT";
inline constexpr const char* kDeviceCacheDefaultEnabled = "ATTR_VALUE_DEVICE_CACHE_DEFAULT_ENABLED";
inline constexpr const char* kDeviceCacheDefaultDisabled = "ATTR_VALUE_DEVICE_CACHE_DEFAULT_DISABLED";
inline constexpr const char* kDeviceCache = "ATTR_NAME_DEVICE_CACHE";
inline constexpr const char* kDeviceCacheEnabled = "ATTR_VALUE_DEVICE_CACHE_ENABLED";
inline constexpr const char* kDeviceCacheDisabled = "ATTR_VALUE_DEVICE_CACHE_DISABLED";
inline constexpr const char* kClearDeviceCache = "ATTR_NAME_CLEAR_DEVICE_CACHE";
inline constexpr const char* kClearDeviceCacheTrue = "ATTR_VALUE_CLEAR_DEVICE_CACHE_TRUE";
inline constexpr const char* kClearDeviceCacheFalse = "ATTR_VALUE_CLEAR_DEVICE_CACHE_FALSE";
} // namespace CacheSettingsNames

class WriteCacheSettings : public Core::DeviceOperation, public Core::CapabilityPublisher {
public:
    WriteCacheSettings() : Core::DeviceOperation(7) {}
    ~WriteCacheSettings() override = default;

    // ATTR_VALUE_STATUS_ARGUMENT_MISSING (with the argument's name) when a
    // required argument is absent; then nothing changes.
    Core::OperationReturn visit(Core::Device& device) override;
    Core::CapabilityPtr BuildCapability(Core::DevicePtr device) override;
    std::string NameImpl() const override { return CacheSettingsNames::kOperation; }
    std::int32_t CategoryImpl() const override { return CATEGORY_WRITE; }
    // Only the model root and array controllers; a controller only while the
    // command cache is on and has an entry for it.
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

} // namespace Operations
