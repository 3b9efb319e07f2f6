// An enclosure processor (SEP) or an expander: one line with its WWID and
// location, or every property it carries. The detail form asks the device
// afresh for its configuration mode, zoning and information, as far as it
// offers those reads; a zoning read that succeeded is followed by a refresh
// of the controller's tree.

#include "cli/show/ShowOp.h"

#include "cli/strings/ControllerDescription.h"
#include "cli/strings/StringMapper.h"

namespace {
// Attribute lines whose labels are the display texts of their names.
constexpr const char* kIdentityRows[] = {"ATTR_NAME_VENDOR_ID", "ATTR_NAME_PRODUCT_ID"};
constexpr const char* kConfigurationModeRows[] = {"ATTR_NAME_CURRENT_CONFIGURATION_MODE",
                                                  "ATTR_NAME_NVRAM_CONFIGURATION_MODE"};
constexpr const char* kComponentVersionRows[] = {
    "ATTR_NAME_SEP_VERSION",
    "ATTR_NAME_BPM_VERSION",
    "ATTR_NAME_FCM_VERSION",
    "ATTR_NAME_HMM_VERSION",
    "ATTR_NAME_7_SEGMENT_LED_DISPLAY_VERSION",
    "ATTR_NAME_ISMIC_VERSION",
    "ATTR_NAME_POWER_SUPPLY_VERSION",
    "ATTR_NAME_DRIVE_BAY_VERSION",
    "ATTR_NAME_DRIVE_BAY_CONNECTOR_VERSION",
    "ATTR_NAME_ENCLOSURE_VERSION",
    "ATTR_NAME_FAN_MODULE_1_VERSION",
    "ATTR_NAME_FAN_MODULE_2_VERSION",
    "ATTR_NAME_PORT_A_ENCLOSURE_LINK_MODULE_VERSION",
    "ATTR_NAME_PORT_A1_SAS_EXTERNAL_CONNECTOR_VERSION",
    "ATTR_NAME_PORT_A2_SAS_EXTERNAL_CONNECTOR_VERSION",
    "ATTR_NAME_PORT_A_SAS_EXPANDER_VERSION",
    "ATTR_NAME_PORT_A_ALPHANUMERIC_DISPLAY_VERSION",
    "ATTR_NAME_PORT_A_TEMPERATURE_SENSOR_VERSION",
    "ATTR_NAME_PORT_B_ENCLOSURE_LINK_MODULE_VERSION",
    "ATTR_NAME_PORT_B1_SAS_EXTERNAL_CONNECTOR_VERSION",
    "ATTR_NAME_PORT_B2_SAS_EXTERNAL_CONNECTOR_VERSION",
    "ATTR_NAME_PORT_B_SAS_EXPANDER_VERSION",
    "ATTR_NAME_PORT_B_ALPHANUMERIC_DISPLAY_VERSION",
    "ATTR_NAME_PORT_B_TEMPERATURE_SENSOR_VERSION",
    "ATTR_NAME_MIDPLANE_LOGIC_VERSION",
    "ATTR_NAME_LED_CONTROL_PSOC_VERSION",
    "ATTR_NAME_MIDPLANE_TEMPERATURE_SENSOR_VERSION",
    "ATTR_NAME_POWER_CONVERTER_BOX_VERSION",
};
constexpr const char* kZoningRows[] = {"ATTR_NAME_ENABLE_SEP_ZONING"};
constexpr const char* kSepInformationRows[] = {
    "ATTR_NAME_IO_MODULE_BOARD_SERIAL_NUMBER", "ATTR_NAME_IO_MODULE_SERIAL_NUMBER",
    "ATTR_NAME_IO_MODULE_PART_NUMBER",         "ATTR_NAME_IO_MODULE_SPARE_PART_NUMBER",
    "ATTR_NAME_IO_MODULE_SYSTEM_SKU",          "ATTR_NAME_BACKPLANE_1_BOARD_SERIAL_NUMBER",
    "ATTR_NAME_BACKPLANE_1_SERIAL_NUMBER",     "ATTR_NAME_BACKPLANE_1_PART_NUMBER",
    "ATTR_NAME_BACKPLANE_1_SPARE_PART_NUMBER", "ATTR_NAME_BACKPLANE_1_SYSTEM_SKU",
};

std::string labelOf(const char* attribute) {
    return GetDisplayText(attribute) + ": ";
}

// The active path's port or box when the device has both it and the plain
// one; the plain one otherwise.
const char* locationAttribute(const Common::shared_ptr<Core::Device>& device, const char* plain,
                              const char* activePath) {
    return device->HasAttribute(activePath) ? activePath : plain;
}

// Performs a read the device offers; true when it succeeded.
bool readSucceeded(const Common::shared_ptr<Core::Device>& device, const char* operationName) {
    if (!device->HasOperation(operationName)) return false;
    const Common::shared_ptr<Core::DeviceOperation> operation = device->GetOperation(operationName);
    if (operation.isNull()) return false;
    return device->PerformOperation(operation).IsSuccess();
}
} // namespace

void CShowOp::ShowSEP(DevicePtr device) {
    if (device.isNull()) return;
    m_printer.Print(HeaderIfChanged(GetControllerDescription(device)), 0);
    m_printer.PrintLine("", 0);
    m_printer.Print("   " + m_facade.GetDeviceName(device, 0) + " ", 0);

    const bool hasPort = device->HasAttribute("ATTR_NAME_PORT");
    const bool hasBox = device->HasAttribute("ATTR_NAME_BOX");
    const char* port = locationAttribute(device, "ATTR_NAME_PORT", "ATTR_NAME_ACTIVE_PATH_PORT");
    const char* box = locationAttribute(device, "ATTR_NAME_BOX", "ATTR_NAME_ACTIVE_PATH_BOX");

    if (!m_detail) {
        m_printer.Print(" (WWID: ", 0);
        PrintSizeLine(device, "ATTR_NAME_WWID", "", "", 0, 0);
        if (hasPort) PrintSizeLine(device, port, ", Port: ", "", 0, 0);
        if (hasBox) PrintSizeLine(device, box, ", Box: ", "", 0, 0);
        if (device->HasOperation("OPERATION_WRITE_SET_SEP_CONFIGURATION_MODE") ||
            device->HasOperation("OPERATION_WRITE_SET_SEP_ZONING"))
            m_printer.Print(", Configurable", 0);
        m_printer.PrintLine(")", 0);
        return;
    }

    auto line = [&](const DevicePtr& from, const char* attribute, const std::string& label) {
        PrintSizeLine(from, attribute, label, "\n", 2, 0);
    };
    auto mappedLines = [&](const auto& attributes) {
        for (const char* attribute : attributes)
            line(device, attribute, labelOf(attribute));
    };

    m_printer.PrintLine("", 0);
    line(device, "ATTR_NAME_DEVICE_NUMBER", "Device Number: ");
    line(device, "ATTR_NAME_STATUS", "Status: ");
    line(device, "ATTR_NAME_FIRMWARE_REVISION", "Firmware Version: ");
    if (!m_facade.IsType(device, "ATTR_VALUE_TYPE_EXPANDER"))
        line(device, "ATTR_NAME_ASIC_REVISION", "Hardware Revision: ");
    line(device, "ATTR_NAME_WWID", "WWID: ");
    if (hasPort) line(device, port, "Port: ");
    if (hasBox) line(device, box, "Box: ");
    mappedLines(kIdentityRows);
    if (readSucceeded(device, "OPERATION_READ_SEP_CONFIGURATION_MODE")) mappedLines(kConfigurationModeRows);
    mappedLines(kComponentVersionRows);

    if (device->HasParent()) {
        const DevicePtr parent = device->GetParent();
        if (!parent.isNull() && parent->HasAttributeValue("ATTR_NAME_BACKPLANE_PIC_PRESENT",
                                                          "ATTR_VALUE_BACKPLANE_PIC_PRESENT_TRUE"))
            line(parent, "ATTR_NAME_BACKPLANE_PIC_APPLICATION_FW_VERSION",
                 labelOf("ATTR_NAME_BACKPLANE_PIC_APPLICATION_FW_VERSION"));
    }
    if (readSucceeded(device, "OPERATION_READ_SEP_ZONING")) {
        const DevicePtr controller = CMFacade::GetController(device);
        if (!controller.isNull()) {
            Core::Device::ReenumeratePredicate everything;
            controller->Reenumerate(everything);
        }
        mappedLines(kZoningRows);
    }
    if (readSucceeded(device, "OPERATION_READ_SEP_INFO")) mappedLines(kSepInformationRows);
}
