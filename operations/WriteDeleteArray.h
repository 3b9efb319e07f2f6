#pragma once
// Deleting an array with all its logical drives. The controller's settings
// are re-applied first when it is the controller's only array (or its only
// one besides an SSD cache array, which is then deleted before it).

#include "core/DeviceOperation.h"
#include "schema/Visitors.h"

#include <list>
#include <string>

namespace Operations {

class WriteDeleteArray : public Schema::VisitorArray, public Core::DeviceOperation {
public:
    WriteDeleteArray() : Core::DeviceOperation(7) {}
    ~WriteDeleteArray() override = default;

    Core::OperationReturn visit(Schema::Array& array) override;
    using Core::DeviceOperation::visit;
    std::string NameImpl() const override { return "OPERATION_WRITE_DELETE_ARRAY"; }
    std::int32_t CategoryImpl() const override { return CATEGORY_WRITE; }
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

} // namespace Operations

// The first element from position on equal to text, or end; position is left there.
template <class Iterator>
Iterator FindStringInList(Iterator& position, Iterator end, const std::string& text) {
    while (position != end && *position != text) ++position;
    return position;
}
