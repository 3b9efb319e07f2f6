#pragma once
// What an array controller reaches outside its own enclosure: the array
// controllers of external enclosures, the volumes they present (remote
// volumes), and the link between each remote volume and the external
// controllers of its enclosure box.

#include "core/DeviceOperation.h"
#include "core/Filter.h"
#include "schema/DeviceAssociationOperation.h"
#include "schema/Visitors.h"

#include <string>

namespace Operations {

class DiscoverExternalArrayController : public Schema::VisitorArrayController, public Core::DeviceOperation {
public:
    DiscoverExternalArrayController() : Core::DeviceOperation(7) {}
    ~DiscoverExternalArrayController() override = default;

    // Fails with the identify command's failure; the controllers found
    // before it stay.
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    using Core::DeviceOperation::visit;
    std::string NameImpl() const override { return "OPERATION_DISCOVER_EXTERNAL_ARRAY_CONTROLLERS"; }
    std::int32_t CategoryImpl() const override { return CATEGORY_DISCOVER; }
};

class DiscoverRemoteVolumes : public Schema::VisitorArrayController, public Core::DeviceOperation {
public:
    DiscoverRemoteVolumes() : Core::DeviceOperation(7) {}
    ~DiscoverRemoteVolumes() override = default;

    // Always a success.
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    using Core::DeviceOperation::visit;
    std::string NameImpl() const override { return "OPERATION_DISCOVER_REMOTE_VOLUMES"; }
    std::int32_t CategoryImpl() const override { return CATEGORY_DISCOVER; }
    // Available everywhere.
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

// A remote volume and the external controllers of the same box list each other.
class AssociationRemoteVolumeExternalController : public Core::DeviceAssociationOperation {
public:
    AssociationRemoteVolumeExternalController() : Core::DeviceAssociationOperation(std::string()) {}
    Core::OperationReturn visit(Core::Device& remoteVolume) override;
    std::string NameImpl() const override {
        return "OPERATION_ASSOCIATION_REMOTE_VOLUME_EXTERNAL_CONTROLLER";
    }
};

} // namespace Operations
