#include "discovery/DiscoverPorts.h"

#include "commands/BmicTraits.h"
#include "commands/ControllerCommand.h"
#include "common/Convert.h"
#include "core/Filter.h"
#include "readers/ControllerAttributeNames.h"
#include "readers/ControllerPublishing.h"
#include "readers/ReplyBytes.h"
#include "schema/Schema.h"
#include "schema/SendCommand.h"

#include <cstring>
#include <iterator>

namespace Operations {

namespace {

namespace AC = Interface::RizededAra::ArrayController;
using Success = Interface::KeelMod::OperationReturn;

namespace PortNames {
DRX_RIZEDED_NAME(ATTR_NAME_PORT_ID);
DRX_RIZEDED_NAME(ATTR_NAME_PORT_NAME);
DRX_RIZEDED_NAME(ATTR_NAME_PORT_LOCATION);
DRX_RIZEDED_NAME(ATTR_VALUE_PORT_LOCATION_INTERNAL);
DRX_RIZEDED_NAME(ATTR_VALUE_PORT_LOCATION_EXTERNAL);
DRX_RIZEDED_NAME(ATTR_NAME_SAS_ADDRESS);
DRX_RIZEDED_NAME(ATTR_NAME_PORT_CONNECTION_NUMBER);
DRX_RIZEDED_NAME(ATTR_NAME_PORT_MODE);
DRX_RIZEDED_NAME(ATTR_NAME_PENDING_PORT_MODE);
DRX_RIZEDED_NAME(ATTR_NAME_PORT_MODE_SUPPORT_BITMAP);
DRX_RIZEDED_NAME(ATTR_NAME_PORT_MODE_CHANGED);
DRX_RIZEDED_NAME(ATTR_VALUE_PORT_MODE_CHANGED_TRUE);
DRX_RIZEDED_NAME(ATTR_VALUE_PORT_MODE_CHANGED_FALSE);
DRX_RIZEDED_NAME(ATTR_NAME_MANAGED_CABLE_CONNECTED);
DRX_RIZEDED_NAME(ATTR_VALUE_MANAGED_CABLE_CONNECTED_TRUE);
DRX_RIZEDED_NAME(ATTR_VALUE_MANAGED_CABLE_CONNECTED_FALSE);
DRX_RIZEDED_NAME(ATTR_NAME_MANAGED_CABLE_NON_QZ_CABLE_CONNECTED);
DRX_RIZEDED_NAME(ATTR_VALUE_MANAGED_CABLE_NON_QZ_CABLE_CONNECTED_TRUE);
DRX_RIZEDED_NAME(ATTR_NAME_MANAGED_CABLE_HAS_LINK_FAULTS);
DRX_RIZEDED_NAME(ATTR_VALUE_MANAGED_CABLE_HAS_LINK_FAULTS_TRUE);
DRX_RIZEDED_NAME(ATTR_NAME_MANAGED_CABLE_FW_COMMUNICATION_ERROR);
DRX_RIZEDED_NAME(ATTR_VALUE_MANAGED_CABLE_FW_COMMUNICATION_ERROR_TRUE);
DRX_RIZEDED_NAME(ATTR_NAME_MANAGED_CABLE_FW_DISABLED);
DRX_RIZEDED_NAME(ATTR_VALUE_MANAGED_CABLE_FW_DISABLED_TRUE);
DRX_RIZEDED_NAME(ATTR_NAME_MANAGED_CABLE_LENGTH);
DRX_RIZEDED_NAME(ATTR_NAME_MANAGED_CABLE_SERIALNO);
DRX_RIZEDED_NAME(ATTR_NAME_MANAGED_CABLE_REVISION);
DRX_RIZEDED_NAME(ATTR_NAME_MANAGED_CABLE_PARTNO);
} // namespace PortNames
namespace P = PortNames;

// Current and pending texts of the mode codes; codes above 2 read as 3.
struct ModeTexts {
    const char* current;
    const char* pending;
};
constexpr ModeTexts kModeTexts[] = {
    {"ATTR_VALUE_PORT_MODE_VELARARRAY", "ATTR_VALUE_PENDING_PORT_MODE_VELARARRAY"},
    {"ATTR_VALUE_PORT_MODE_HBA", "ATTR_VALUE_PENDING_PORT_MODE_HBA"},
    {"ATTR_VALUE_PORT_MODE_MIXED", "ATTR_VALUE_PENDING_PORT_MODE_MIXED"},
    {"ATTR_VALUE_PORT_MODE_UNKNOWN", "ATTR_VALUE_PENDING_PORT_MODE_UNKNOWN"},
};
constexpr std::uint8_t kUnknownMode = 3;

std::uint8_t clampedMode(std::uint8_t code) {
    return code < kUnknownMode ? code : kUnknownMode;
}

// The reply holds this many records of each port group; a count beyond it
// would read past them.
constexpr unsigned kPortRecords = std::size(SUBSYSTEM_PARAMETERS{}.internalPortInfo);
static_assert(std::size(SUBSYSTEM_PARAMETERS{}.externalPortInfo) == kPortRecords);
static_assert(std::size(SUBSYSTEM_PARAMETERS{}.managedCableInfo) == kPortRecords);
static_assert(std::size(SUBSYSTEM_PARAMETERS{}.longConnectorNameExternal) == kPortRecords);
constexpr unsigned kConnectorModes = std::size(CONTROLLER_PARAMETERS{}.bConnectorMode);

using Operations::ControllerPublishing::PublishIfNotEmpty;

class DiscoverPortsFilter : public Core::Filter {
public:
    Core::FilterReturn Apply(Common::shared_ptr<Core::Device>) override { return Core::FilterReturn(); }
};

} // namespace

Common::shared_ptr<Core::Filter> DiscoverPorts::pFilterImpl() const {
    return Common::shared_ptr<Core::Filter>(new DiscoverPortsFilter());
}

std::string DiscoverPorts::PortDisplayName(bool longNames, const LONG_CONNECTOR_NAME& longName,
                                           const PHYSICAL_PORT_INFO& info, unsigned ordinal, bool internal) {
    std::string name;
    if (longNames) name = Common::trim(FixedText(longName.bConnectorName, sizeof longName.bConnectorName));
    if (name.empty()) name = Common::trim(FixedText(info.sPhysicalPort, sizeof info.sPhysicalPort));
    if (name.empty()) name = std::to_string(ordinal + 1) + (internal ? "I" : "E");
    return name;
}

void DiscoverPorts::PublishConnectionInfo(Schema::Port& port, const PHYSICAL_PORT_INFO&,
                                          const ADDITIONAL_PHYSICAL_PORT_INFO& connection, bool mixedMode,
                                          const CONTROLLER_PARAMETERS& parameters, std::uint8_t portNumber) {
    PublishIfNotEmpty(port, P::ATTR_NAME_SAS_ADDRESS,
                      ToHexString(connection.bSASAddress, sizeof connection.bSASAddress, ""));
    if (!mixedMode) {
        PublishIfNotEmpty(port, P::ATTR_NAME_PORT_CONNECTION_NUMBER, portNumber);
        return;
    }
    const std::uint8_t number = connection.bConnectionNumber;
    const std::uint8_t current = clampedMode(connection.bConnectionMode);
    // The controller keeps pending modes for its first connectors only; a
    // connection number beyond them has no known pending mode.
    const std::uint8_t pending =
        number < kConnectorModes ? clampedMode(parameters.bConnectorMode[number]) : kUnknownMode;
    PublishIfNotEmpty(port, P::ATTR_NAME_PORT_CONNECTION_NUMBER, number);
    PublishIfNotEmpty(port, P::ATTR_NAME_PORT_MODE, kModeTexts[current].current);
    PublishIfNotEmpty(port, P::ATTR_NAME_PENDING_PORT_MODE, kModeTexts[pending].pending);
    PublishIfNotEmpty(port, P::ATTR_NAME_PORT_MODE_SUPPORT_BITMAP, connection.bConnModeSupport);
    PublishIfNotEmpty(port, P::ATTR_NAME_PORT_MODE_CHANGED,
                      current != pending ? P::ATTR_VALUE_PORT_MODE_CHANGED_TRUE
                                         : P::ATTR_VALUE_PORT_MODE_CHANGED_FALSE);
}

void DiscoverPorts::PublishManagedCableInfo(Schema::ArrayController& controller, Schema::Port& port,
                                            const SUBSYSTEM_PARAMETERS& subsystem, unsigned index) {
    const std::string family = controller.GetValueAsString(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY);
    if (family != AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_VORNAX &&
        family != AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_GLENMOOR)
        return;
    if (index >= kPortRecords) return;
    const MANAGED_CABLE_INFO& cable = subsystem.managedCableInfo[index];
    const std::uint32_t state = cable.dwCableState;
    if ((state & 0x1u) == 0) {
        PublishIfNotEmpty(port, P::ATTR_NAME_MANAGED_CABLE_CONNECTED,
                          P::ATTR_VALUE_MANAGED_CABLE_CONNECTED_FALSE);
        return;
    }
    PublishIfNotEmpty(port, P::ATTR_NAME_MANAGED_CABLE_CONNECTED, P::ATTR_VALUE_MANAGED_CABLE_CONNECTED_TRUE);
    struct Flag {
        std::uint32_t bit;
        const char* name;
        const char* value;
    };
    const Flag flags[] = {
        {1u << 2, P::ATTR_NAME_MANAGED_CABLE_NON_QZ_CABLE_CONNECTED,
         P::ATTR_VALUE_MANAGED_CABLE_NON_QZ_CABLE_CONNECTED_TRUE},
        {1u << 3, P::ATTR_NAME_MANAGED_CABLE_HAS_LINK_FAULTS,
         P::ATTR_VALUE_MANAGED_CABLE_HAS_LINK_FAULTS_TRUE},
        {1u << 16, P::ATTR_NAME_MANAGED_CABLE_FW_COMMUNICATION_ERROR,
         P::ATTR_VALUE_MANAGED_CABLE_FW_COMMUNICATION_ERROR_TRUE},
        {1u << 17, P::ATTR_NAME_MANAGED_CABLE_FW_DISABLED, P::ATTR_VALUE_MANAGED_CABLE_FW_DISABLED_TRUE},
    };
    for (const Flag& flag : flags)
        if (state & flag.bit) PublishIfNotEmpty(port, flag.name, flag.value);
    PublishIfNotEmpty(port, P::ATTR_NAME_MANAGED_CABLE_LENGTH, std::uint16_t(cable.wCableLength));
    PublishIfNotEmpty(port, P::ATTR_NAME_MANAGED_CABLE_SERIALNO,
                      Common::trim(FixedText(cable.bVendorSerialNumber, sizeof cable.bVendorSerialNumber)));
    PublishIfNotEmpty(port, P::ATTR_NAME_MANAGED_CABLE_REVISION,
                      Common::trim(FixedText(cable.bVendorRevision, sizeof cable.bVendorRevision)));
    PublishIfNotEmpty(port, P::ATTR_NAME_MANAGED_CABLE_PARTNO,
                      Common::trim(FixedText(cable.bVendorPartNumber, sizeof cable.bVendorPartNumber)));
}

Core::OperationReturn DiscoverPorts::visit(Schema::ArrayController& controller) {
    Core::OperationReturn result(Success::ATTR_VALUE_STATUS_SUCCESS);
    SenseControllerCommand<IdentifyControllerTrait> identify;
    if (!SendCommand(identify, controller, result) || !result.IsSuccess()) return result;

    const bool mixedMode = controller.IsAttributeTrue(AC::ATTR_NAME_HBA_MIXED_MODE_SUPPORTED);
    const bool longNames = controller.IsAttributeTrue(AC::ATTR_NAME_LONG_CONNECTOR_NAMES_SUPPORTED);

    // Without both senses there is nothing to build ports from, and saying
    // so keeps a controller whose ports could not be read from passing for
    // one that has none.
    SenseControllerCommand<SenseSubsystemInformationTrait> subsystemCommand;
    SenseControllerCommand<SenseControllerParametersTrait> parametersCommand;
    if (!SendCommand(subsystemCommand, controller, result) || !result.IsSuccess()) return result;
    if (!SendCommand(parametersCommand, controller, result) || !result.IsSuccess()) return result;

    // Copies of the fixed structures: a reply shorter than its structure
    // leaves the rest zero.
    SUBSYSTEM_PARAMETERS subsystem;
    CONTROLLER_PARAMETERS parameters;
    std::memset(static_cast<void*>(&subsystem), 0, sizeof subsystem);
    std::memset(static_cast<void*>(&parameters), 0, sizeof parameters);
    std::memcpy(static_cast<void*>(&subsystem), subsystemCommand.GetBuffer(),
                std::min<std::size_t>(sizeof subsystem, subsystemCommand.GetBufferSize()));
    std::memcpy(static_cast<void*>(&parameters), parametersCommand.GetBuffer(),
                std::min<std::size_t>(sizeof parameters, parametersCommand.GetBufferSize()));

    const std::string descriptor = static_cast<ConcreteSCSIDevice&>(controller).GetDescriptor();
    const unsigned internalCount = std::min<unsigned>(subsystem.bInternalPortCount, kPortRecords);
    const unsigned externalCount = std::min<unsigned>(subsystem.bExternalPortCount, kPortRecords);

    auto addPort = [&](unsigned record, std::uint8_t number, bool internal) {
        auto* port = new Schema::Port(descriptor, number);
        Core::DevicePtr held(port);
        PublishIfNotEmpty(*port, P::ATTR_NAME_PORT_ID, number);
        const auto& info = internal ? subsystem.internalPortInfo[record] : subsystem.externalPortInfo[record];
        const auto& longName = internal ? subsystem.longConnectorNameInternal[record]
                                        : subsystem.longConnectorNameExternal[record];
        const auto& connection = internal ? subsystem.additionalInternalPortInfo[record]
                                          : subsystem.additionalExternalPortInfo[record];
        PublishIfNotEmpty(*port, P::ATTR_NAME_PORT_NAME,
                          PortDisplayName(longNames, longName, info, record, internal));
        PublishIfNotEmpty(*port, P::ATTR_NAME_PORT_LOCATION,
                          internal ? P::ATTR_VALUE_PORT_LOCATION_INTERNAL
                                   : P::ATTR_VALUE_PORT_LOCATION_EXTERNAL);
        PublishConnectionInfo(*port, info, connection, mixedMode, parameters, number);
        PublishManagedCableInfo(controller, *port, subsystem, record);
        controller.OnDeviceAdded(held);
    };
    for (unsigned i = 0; i < internalCount; ++i)
        addPort(i, std::uint8_t(i), true);
    for (unsigned j = 0; j < externalCount; ++j)
        addPort(j, std::uint8_t(internalCount + j), false);
    return result;
}

} // namespace Operations
