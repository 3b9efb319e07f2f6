// The last two sections of the detailed controller listing: the host driver,
// HBA mode, PCI address, PCIe data rate, right phys, controller mode and its
// reboot line and the latency scheduler; then power mode and its warnings,
// host serial number, sanitize support, sensors, boot controller and boot
// volumes.

#include "cli/show/ShowOp.h"

#include "cli/console/ImplicitTarget.h"
#include "cli/shell/CommandLayer.h"
#include "cli/strings/StringMapper.h"

#include "core/DeviceFinder.h"

#include "common/Convert.h"
#include "common/Convertible.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

using DevicePtr = Common::shared_ptr<Core::Device>;

const char* const kType = "ATTR_NAME_TYPE";
const char* const kControllerMode = "ATTR_NAME_CONTROLLER_MODE";

std::string labelOf(const char* key) { return GetDisplayText(key) + ": "; }

std::string value(const DevicePtr& device, const char* name) { return device->GetValueAsString(name); }

Core::DeviceList devicesBelow(const DevicePtr& controller, const char* type) {
    Core::DeviceList found;
    Core::DeviceFinder finder(controller);
    finder.AddCriterion(Core::AttributePair(kType, Core::AttributeValue(type)));
    finder.FindAll(found, Core::DeviceFinder::DOWN);
    return found;
}

// "82:00.a", or "0001:82:00.a" with a domain; empty without bus, device and
// function.
std::string pciAddress(const DevicePtr& controller, bool& withDomain) {
    withDomain = false;
    for (const char* name : {"ATTR_NAME_PCI_BUS", "ATTR_NAME_PCI_DEVICE", "ATTR_NAME_PCI_FUNCTION"})
        if (!controller->HasAttribute(name)) return std::string();
    const std::uint8_t bus = Common::Convertible::toUInt8(value(controller, "ATTR_NAME_PCI_BUS"));
    const std::uint8_t device = Common::Convertible::toUInt8(value(controller, "ATTR_NAME_PCI_DEVICE"));
    const std::uint8_t function = Common::Convertible::toUInt8(value(controller, "ATTR_NAME_PCI_FUNCTION"));
    const char functionDigit = "0123456789abcdef"[function & 0x0F];
    std::string address = Common::toHexByte(bus) + ":" + Common::toHexByte(device) + "." + functionDigit;
    if (controller->HasAttribute("ATTR_NAME_PCI_DOMAIN")) {
        const std::uint16_t domain = Common::Convertible::toUInt16(value(controller, "ATTR_NAME_PCI_DOMAIN"));
        address = Common::toLower(Common::toHexWord(domain)) + ":" + address;
        withDomain = true;
    }
    return address;
}

struct PcieGeneration {
    const char* value;
    const char* text;
    unsigned megabytesPerLane;
};
constexpr PcieGeneration kPcieGenerations[] = {
    {"ATTR_VALUE_PCIE_GEN_GEN1", "1.0", 250},
    {"ATTR_VALUE_PCIE_GEN_GEN2", "2.0", 500},
    {"ATTR_VALUE_PCIE_GEN_GEN3", "3.0", 985},
};

std::string pcieDataRate(const DevicePtr& controller) {
    std::string generation = "Unknown";
    std::string rate = "Unknown";
    const std::string width = value(controller, "ATTR_NAME_PCIE_WIDTH");
    for (const PcieGeneration& g : kPcieGenerations) {
        if (!controller->HasAttributeValue("ATTR_NAME_PCIE_GEN", g.value)) continue;
        generation = g.text;
        const std::int32_t lanes = Common::Convertible::toInt32Alt(width);
        if (lanes != 0) {
            char text[16];
            std::snprintf(text, sizeof text, "%u", g.megabytesPerLane * static_cast<unsigned>(lanes));
            rate = text;
        }
        break;
    }
    return defaultStringMapper->GetFormattedString("STR_PCIE_DATA_RATE_EXPANDED", generation, width, rate, "", "", "",
                                                   "", "", "", "");
}

// Rows of the power section that need one value to be shown.
struct PowerWarning {
    const char* attribute;
    const char* shownValue;
};
constexpr PowerWarning kPowerWarnings[] = {
    {"ATTR_NAME_POWER_MODE_WARNING_TEMPERATURE", "ATTR_VALUE_POWER_MODE_WARNING_TEMPERATURE_TRUE"},
    {"ATTR_NAME_POWER_MODE_WARNING_CHANGED_MODE", "ATTR_VALUE_POWER_MODE_WARNING_CHANGED_MODE_TRUE"},
    {"ATTR_NAME_POWER_MODE_WARNING_CHANGED_DRIVE", "ATTR_VALUE_POWER_MODE_WARNING_CHANGED_DRIVE_TRUE"},
};

constexpr const char* kSensorReadings[] = {
    "ATTR_NAME_SENSOR_LOCATION",
    "ATTR_NAME_SENSOR_CURRENT_VALUE",
    "ATTR_NAME_SENSOR_MAX_VALUE_SINCE_POWER_ON",
};

} // namespace

void CShowOp::ShowControllerDriverPciAndModes(const DevicePtr& controller, ControllerDetail& detail) {
    for (const char* key : {"ATTR_NAME_DRIVER_NAME", "ATTR_NAME_DRIVER_VERSION"})
        PrintSizeLine(controller, key, labelOf(key), "\n", 1, 0);

    // No SSD path line on the hypervisor installation.
    const bool restrictedInstallation = IsRestrictedInstallation();
    if (!detail.hbaMode && !m_facade.IsHBAModeActiveOrPending(controller) && !restrictedInstallation &&
        controller->IsAttributeTrue("ATTR_NAME_DRIVER_SUPPORTS_VOLTARA"))
        PrintSizeLine(controller, "ATTR_NAME_DRIVER_SUPPORTS_VOLTARA", labelOf("ATTR_NAME_DRIVER_SUPPORTS_VOLTARA"),
                      "\n", 1, 0);

    if (controller->HasAttributeValue("ATTR_NAME_HBA_MODE_ENABLED", "ATTR_VALUE_HBA_MODE_ENABLED_TRUE"))
        PrintSizeLine(controller, "ATTR_NAME_HBA_MODE_ENABLED", labelOf("ATTR_NAME_HBA_MODE_ENABLED"), "\n", 1, 0);

    bool withDomain = false;
    const std::string address = pciAddress(controller, withDomain);
    if (!address.empty())
        m_printer.PrintLine("   " + labelOf(withDomain ? "STR_PCI_ADDRESS_WITH_DOMAIN" : "STR_PCI_ADDRESS") + address, 0);

    if (controller->HasAttribute("ATTR_NAME_PCIE_GEN") && controller->HasAttribute("ATTR_NAME_PCIE_WIDTH"))
        m_printer.PrintLine("   " + pcieDataRate(controller), 0);

    if (controller->HasAttributeValue("ATTR_NAME_ENABLE_DISABLE_RIGHT_PHYS_SUPPORTED",
                                      "ATTR_VALUE_ENABLE_DISABLE_RIGHT_PHYS_SUPPORTED_TRUE"))
        PrintSizeLine(controller, "ATTR_NAME_RIGHT_PHYS_ENABLED", labelOf("ATTR_NAME_RIGHT_PHYS_ENABLED"), "\n", 1, 0);

    if (controller->HasAttribute(kControllerMode)) {
        if (controller->HasAttributeValue("ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_VELAR_HBA") &&
            controller->HasAttributeValue(kControllerMode, "ATTR_VALUE_CONTROLLER_MODE_VELARARRAY"))
            m_printer.PrintLine("   " + labelOf(kControllerMode) + "RAID Mode", 0);
        else
            PrintSizeLine(controller, kControllerMode, labelOf(kControllerMode), "\n", 1, 0);

        bool portChanged = false;
        for (const DevicePtr& port : devicesBelow(controller, "ATTR_VALUE_TYPE_PORT"))
            if (port->HasAttributeValue("ATTR_NAME_PORT_MODE_CHANGED", "ATTR_VALUE_PORT_MODE_CHANGED_TRUE")) {
                portChanged = true;
                break;
            }
        bool rebootRequired = m_facade.IsHBAModeActiveOrPending(controller) || portChanged;
        if (!rebootRequired && controller->HasAttribute("ATTR_NAME_PENDING_CONTROLLER_MODE"))
            rebootRequired = m_facade.ToCommandLineWord(value(controller, "ATTR_NAME_PENDING_CONTROLLER_MODE")) !=
                             m_facade.ToCommandLineWord(value(controller, kControllerMode));
        m_printer.PrintLine("   " + GetDisplayText(kControllerMode) +
                                (rebootRequired ? " Reboot: Required" : " Reboot: Not Required"),
                            0);
    }

    PrintSizeLine(controller, "ATTR_NAME_FLEXIBLE_LATENCY_SCHEDULER_SETTING",
                  labelOf("ATTR_NAME_FLEXIBLE_LATENCY_SCHEDULER_SETTING"), "\n", 1, 0);
}

void CShowOp::ShowControllerPowerSensorsAndBoot(const DevicePtr& controller, ControllerDetail&) {
    const auto line = [&](const DevicePtr& device, const char* key, int level) {
        PrintSizeLine(device, key, labelOf(key), "\n", level, 0);
    };
    const char* const configured = "ATTR_NAME_POWER_MODE_CONFIGURED";
    const char* const operational = "ATTR_NAME_POWER_MODE_OPERATIONAL";
    line(controller, configured, 1);
    if (controller->HasAttribute(configured) && controller->HasAttribute(operational) &&
        value(controller, configured) != value(controller, operational))
        line(controller, operational, 1);
    for (const PowerWarning& warning : kPowerWarnings)
        if (controller->HasAttributeValue(warning.attribute, warning.shownValue)) line(controller, warning.attribute, 1);
    if (controller->HasAttribute("ATTR_NAME_POWER_MODE_WARNING_REBOOT") &&
        value(controller, "ATTR_NAME_POWER_MODE_WARNING_REBOOT") != "ATTR_VALUE_POWER_MODE_WARNING_REBOOT_NOT_REQUIRED")
        line(controller, "ATTR_NAME_POWER_MODE_WARNING_REBOOT", 1);
    line(controller, "ATTR_NAME_HOST_SERIAL_NUMBER", 1);
    line(controller, "ATTR_NAME_CONTROLLER_SCRUBBER_SUPPORTED", 1);

    if (controller->IsAttributeTrue("ATTR_NAME_BMIC_SENSOR_SUPPORTED")) {
        for (const DevicePtr& sensor : devicesBelow(controller, "ATTR_VALUE_TYPE_SENSOR")) {
            line(sensor, "ATTR_NAME_SENSOR_ID", 1);
            for (const char* reading : kSensorReadings) line(sensor, reading, 2);
        }
    }

    if (DRXKCL_PRIVATE::_gIsOfflineCLI)
        PrintSizeLine(controller, "ATTR_NAME_IS_BOOT_CONTROLLER", "Boot Controller: ", "\n", 1, 0);

    ShowBootVolume(controller, "ATTR_NAME_BOOT_VOLUME_PRIMARY");
    ShowBootVolume(controller, "ATTR_NAME_BOOT_VOLUME_SECONDARY");
}
