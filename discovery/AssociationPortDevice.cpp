#include "discovery/AssociationPortDevice.h"

#include "commands/payload/PayloadLayouts.h"
#include "schema/OwningDevice.h"
#include "schema/Schema.h"

#include <cstdlib>

namespace Operations {

namespace {

namespace RA = Interface::RizededAra;
namespace AC = RA::ArrayController;
namespace PD = RA::PhysicalDrive;
using Success = Interface::KeelMod::OperationReturn;
using Predicate = Core::DeviceAssociationOperation::AssociationPredicate;

constexpr const char* kTypeName = Interface::KeelMod::Device::ATTR_NAME_TYPE;
constexpr const char* kPlainDrive = PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE;
constexpr const char* kNativeDrive = PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN;

// The drive's device number, when its text is one.
bool deviceNumberOf(const Core::Device& drive, std::uint16_t& number) {
    const std::string text = drive.GetValueAsString(PD::ATTR_NAME_DEVICE_NUMBER);
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const unsigned long value = std::strtoul(text.c_str(), nullptr, 10);
    if (value > 0xFFFF) return false;
    number = std::uint16_t(value);
    return true;
}

class PortDevicePredicate : public Predicate {
public:
    PortDevicePredicate(Core::DevicePtr controller, bool mixedMode)
        : Predicate(RA::Port::ASSOCIATION_PORT_DEVICE, BOTH), m_controller(controller),
          m_mixedMode(mixedMode) {}

    bool Matches(Core::DevicePtr port, Core::DevicePtr candidate) override {
        if (!port || !candidate) return false;
        const std::string type = candidate->GetValueAsString(kTypeName);
        const Core::AttributeValue held = port->GetValue(RA::Port::ATTR_NAME_PORT_CONNECTION_NUMBER);
        const std::uint8_t* heldNumber = held.value().valuePtr<std::uint8_t>();
        const std::uint8_t connection = heldNumber ? *heldNumber : 0;
        if (type != kPlainDrive && type != kNativeDrive) return false;
        if (m_mixedMode && type == kPlainDrive) return MatchesConnection(*candidate, connection);
        if (!candidate->HasAttribute(PD::ATTR_NAME_PORT)) return false;
        return port->HasAttribute(RA::Port::ATTR_NAME_PORT_NAME) &&
               port->GetValueAsString(RA::Port::ATTR_NAME_PORT_NAME) ==
                   candidate->GetValueAsString(PD::ATTR_NAME_PORT);
    }

private:
    // A drive the controller could not identify is on no port: the zeroed
    // reply would otherwise put it on connection 0.
    bool MatchesConnection(const Core::Device& drive, std::uint8_t connection) {
        auto* transport = dynamic_cast<BMICDevice*>(m_controller.get());
        std::uint16_t number = 0;
        if (transport == nullptr || !deviceNumberOf(drive, number)) return false;
        Common::copy_ptr<PHYSICAL_DRIVE_STATUS> identify;
        const Core::OperationReturn sent =
            Schema::PhysicalDrive::IdentifyPhysicalDrive(m_controller, *transport, number, identify);
        if (!sent.IsSuccess() || identify.byteLength() < sizeof(PHYSICAL_DRIVE_STATUS)) return false;
        for (std::uint8_t info : identify.get()->bConnectorInfo)
            if (info == connection) return true;
        return false;
    }

    Core::DevicePtr m_controller;
    bool m_mixedMode;
};

} // namespace

AssociationPortDevice::AssociationPortDevice() : Core::DeviceAssociationOperation("") {}

Core::OperationReturn AssociationPortDevice::visit(Core::Device& port) {
    Core::DevicePtr self = port.SharedFromThis();
    Core::DevicePtr controller = FindOwningArrayController(self);
    if (controller) {
        const bool mixedMode = controller->HasAttributeValue(AC::ATTR_NAME_HBA_MIXED_MODE_SUPPORTED,
                                                             AC::ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE);
        PortDevicePredicate predicate(controller, mixedMode);
        AssociateNamed(self, predicate, kPlainDrive, controller);
        AssociateNamed(self, predicate, kNativeDrive, controller);
    }
    return Core::OperationReturn(Success::ATTR_VALUE_STATUS_SUCCESS);
}

} // namespace Operations
