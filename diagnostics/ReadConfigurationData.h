#pragma once
// The configuration metadata an array controller keeps in the reserved
// information sectors of its drives: every present drive's image read, the
// drives grouped by identical images, returned as a diagnostic tree with the
// creator's identifier of each drive.

#include "core/AttributeComposite.h"
#include "core/DeviceOperation.h"
#include "schema/Visitors.h"

#include <cstdint>
#include <string>

namespace Operations {

class ReadConfigurationData : public Schema::VisitorArrayController,
                              public Core::DeviceOperation,
                              public Core::AttributeCompositePublisher {
public:
    // The largest sector read: a drive that declares more is left out.
    static constexpr std::uint64_t kMaxSectorBlocks = 16384;
    // The creator's identifier lies at 4192-4207: a shorter image holds none.
    static constexpr std::uint64_t kCreatorAt = 4192;
    static constexpr std::uint64_t kMinImageLength = kCreatorAt + 16;

    ReadConfigurationData() : Core::DeviceOperation(0) {}
    ~ReadConfigurationData() override = default;

    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    using Core::DeviceOperation::visit;
    std::string NameImpl() const override;
    std::int32_t CategoryImpl() const override { return CATEGORY_READ; }
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

} // namespace Operations
