#pragma once
// Array discovery: a controller reports logical drives, not arrays. Logical
// drives whose data drives overlap form one array; arrays that exist in the
// model but hold no logical drive yet are kept as long as their drives are
// not taken by another array. Arrays are numbered in the order of their
// lowest-numbered logical drive, the kept ones after them; an array keeps its
// identity across runs by its drives (Schema::Array::IsSameDevice), not by
// its number.

#include "core/DeviceOperation.h"
#include "schema/LogicalDevices.h"
#include "schema/Visitors.h"

#include <cstdint>
#include <list>
#include <string>

namespace Operations {

class DiscoverArray : public Schema::VisitorArrayController, public Core::DeviceOperation {
public:
    DiscoverArray() : Core::DeviceOperation(7) {}
    ~DiscoverArray() override = default;

    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    using Core::DeviceOperation::visit;
    std::string NameImpl() const override { return "OPERATION_DISCOVER_ARRAYS"; }
    std::int32_t CategoryImpl() const override { return CATEGORY_DISCOVER; }
    // Unavailable on a controller that is not OK, is in HBA mode or has
    // drives on mismatched port modes.
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;

    // One array being assembled.
    struct ArrayInfo {
        LogicalDriveMap logicalDrives;
        PhysicalDriveMap dataDrives;
        PhysicalDriveMap transientDataDrives;
        PhysicalDriveMap spareDrives;
        PhysicalDriveMap activeSpareDrives;
        PhysicalDriveMap failedDrives;
        Schema::Array::LogicalDriveEntries entries;
        std::int32_t spareRebuildMode = 0;   // 0 dedicated, 1 roaming
        bool accelerated = false;
    };
    using ArrayList = std::list<ArrayInfo>;

    // Adds the record to the first array sharing a data drive with it, or
    // appends it; with keepSeparate a record that shares drives is dropped.
    static ArrayList::iterator MergeArrayInfo(ArrayList& arrays, const ArrayInfo& record, bool keepSeparate);
};

} // namespace Operations
