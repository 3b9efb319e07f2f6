#pragma once
// The re-enumeration of the command-line program: everything runs as by
// default, but the write operations' filters wait until a device's operation
// lists are first read, so refreshing a large controller only pays for the
// devices a command then looks at.

#include "core/Device.h"

namespace DRXCOMMON {

class DeferredReenumeratePredicate : public Core::Device::ReenumeratePredicate {
public:
    ~DeferredReenumeratePredicate() override = default;
    bool ShouldRegisterWriteOperations() const override { return true; }
};

} // namespace DRXCOMMON
