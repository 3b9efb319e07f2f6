#pragma once
// What every device information reader shares. A reader is an operation class
// with one visitor base per device class it reads, then (for the readers that
// describe arguments) Core::CapabilityPublisher, then Core::DeviceOperation;
// it has no members, so one object serves every device of its type. The
// helpers below only shorten the parts that are the same in every reader; the
// class keeps its own bases, name, category and phase flags.

#include "core/DeviceOperation.h"
#include "core/Filter.h"
#include "core/KeelMod.h"

#include <cstdint>

namespace Operations::ReaderFrame {

// Phase flags of the readers.
inline constexpr std::int32_t kEveryPass = 15;     // top-down and again bottom-up
inline constexpr std::int32_t kTopDownOnly = 7;
inline constexpr std::int32_t kPerformedOnly = 0;  // never run by re-enumeration

// A new filter object on every call, owned by the caller.
template <class LocalFilter>
Common::shared_ptr<Core::Filter> NewFilter() {
    return Common::shared_ptr<Core::Filter>(new LocalFilter());
}

// A refusal with the given reason.
inline Core::FilterReturn Unavailable(const char* reason) {
    Core::FilterReturn verdict;
    verdict.SetUnavailableReason(reason);
    return verdict;
}

} // namespace Operations::ReaderFrame

// The name and category overrides of a reader, in the base's slot order.
#define DRX_READER_NAME_AND_CATEGORY(operationName, category)             \
    std::string NameImpl() const override { return operationName; }      \
    std::int32_t CategoryImpl() const override { return category; }
