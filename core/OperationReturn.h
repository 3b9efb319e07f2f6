#pragma once
// The result of an operation, of a re-enumeration step and of a dispatch: an
// attribute set whose ATTR_NAME_STATUS says whether the work succeeded.

#include "core/Attributes.h"
#include "core/KeelMod.h"

#include <string>

namespace Core {

class Device;

class OperationReturn : public AttributePublisher, public AttributeSource, public Common::Convertible {
public:
    // Status ATTR_VALUE_STATUS_SUCCESS.
    OperationReturn();
    explicit OperationReturn(const std::string& status);
    OperationReturn(const OperationReturn& other) = default;
    OperationReturn& operator=(const OperationReturn& other) = default;
    ~OperationReturn() override = default;

    bool IsSuccess() const;
};

using OperationReturnList = Common::list<OperationReturn>;

// The one-operation interface through which a device is visited.
class VisitorDevice {
public:
    virtual ~VisitorDevice() = default;
    virtual OperationReturn visit(Device& device);
};

} // namespace Core

// Held in an attribute value, two lists of results are equal when they are
// equally long and every result of one finds one of the same success state in
// the other.
template <>
struct Common::AnyTraits<Core::OperationReturn> {
    static std::string toString(const Core::OperationReturn&) { return std::string(); }
    static bool equals(const Core::OperationReturn& a, const Core::OperationReturn& b) {
        return a.IsSuccess() == b.IsSuccess();
    }
};
