#include "transport/senders/BMICForwardDevice.h"

#include "core/Device.h"

#include <cstddef>
#include <typeinfo>
#include <vector>

namespace {

// Where a cross-cast lands, from the start of the whole object: that depends
// only on the object's dynamic type and on the base the pointer names.
struct CastOffset {
    const std::type_info* type;
    std::ptrdiff_t from;
    std::ptrdiff_t to;
    bool found;
};

// dynamic_cast between sibling bases, which searches the whole class
// hierarchy, done once per type and base and remembered: every command a
// drive or logical drive sends asks for its parent twice.
template <class To, class From>
To* crossCast(From* object) {
    if (object == nullptr) return nullptr;
    thread_local std::vector<CastOffset> known;
    const std::type_info& type = typeid(*object);
    char* start = static_cast<char*>(dynamic_cast<void*>(object));
    const std::ptrdiff_t from = reinterpret_cast<char*>(object) - start;
    for (const CastOffset& entry : known)
        if (entry.from == from && *entry.type == type)
            return entry.found ? reinterpret_cast<To*>(start + entry.to) : nullptr;
    To* result = dynamic_cast<To*>(object);
    known.push_back({&type, from, result ? reinterpret_cast<char*>(result) - start : 0, result != nullptr});
    return result;
}

} // namespace

BMICDevice* BMICForwardDevice::Parent() {
    auto* device = crossCast<Core::Device>(this);
    if (device == nullptr || !device->HasParent()) return nullptr;
    // The tree keeps the parent alive after the shared pointer is released.
    const Core::DevicePtr parent = device->GetParent();
    return crossCast<BMICDevice>(parent.get());
}

std::uint16_t BMICForwardDevice::GetMaxLogicalDevices() {
    BMICDevice* parent = Parent();
    return parent != nullptr ? parent->GetMaxLogicalDevices() : 0;
}

std::uint16_t BMICForwardDevice::GetMaxPhysicalDevices() {
    BMICDevice* parent = Parent();
    return parent != nullptr ? parent->GetMaxPhysicalDevices() : 0;
}

bool BMICForwardDevice::Submit(BmicCommand& command) {
    BMICDevice* parent = Parent();
    return parent != nullptr && parent->Submit(command);
}

std::uint32_t BMICForwardDevice::GetTransferLength(const std::uint8_t& opcode) {
    BMICDevice* parent = Parent();
    return parent != nullptr ? parent->GetTransferLength(opcode) : 0;
}

void BMICForwardDevice::SetTransferLength(const std::uint8_t& opcode, const std::uint32_t& length) {
    if (BMICDevice* parent = Parent()) parent->SetTransferLength(opcode, length);
}
