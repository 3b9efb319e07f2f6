#pragma once
// Deleting one logical drive: with its SSD caching partner, the later drives of
// its array moved down into the freed space, and the array's spares released
// in the model when no fault-tolerant drive remains. A successful deletion
// files a record with which it can be undone (no front end offers undo).

#include "core/DeviceOperation.h"
#include "operations/CommandManager.h"
#include "schema/Visitors.h"

#include <cstdint>
#include <string>

namespace Operations {

class WriteDeleteLogicalDrive : public Schema::VisitorLogicalDrive,
                                public Core::DeviceOperation,
                                public Core::CapabilityPublisher,
                                public ConfigMod::Command {
public:
    WriteDeleteLogicalDrive() : Core::DeviceOperation(7) {}
    ~WriteDeleteLogicalDrive() override = default;

    Core::OperationReturn visit(Schema::LogicalDrive& drive) override;
    using Core::DeviceOperation::visit;
    Core::CapabilityPtr BuildCapability(Core::DevicePtr device) override;
    bool Undo() override;
    bool Redo() override;
    std::string GetDescription() override { return "Undo Delete: " + m_controllerId; }
    std::string NameImpl() const override { return "OPERATION_WRITE_DELETE_LOGICAL_DRIVE"; }
    std::int32_t CategoryImpl() const override { return CATEGORY_WRITE; }
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;

private:
    Core::DevicePtr findController() const;

    std::string m_controllerId;
    std::uint16_t m_driveNumber = 0;
    std::string m_arrayId;
    std::string m_visibility;
    std::string m_raidLevel;
    std::string m_stripeSize;
    std::string m_sectors;
    std::string m_usableBlocks;
    std::string m_arrayAccelerator;
    bool m_hadBootSignature = false;
};

} // namespace Operations
