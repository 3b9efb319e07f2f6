// The wear indicators of a solid state drive: usage left, power-on hours,
// estimated life, the wear-out trip and the warnings the drive raises.

#include "cli/show/ShowOp.h"

#include "cli/strings/StringMapper.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const std::string kIndent(9, ' ');

// A warning line printed when the drive holds exactly the value.
struct Warning {
    const char* attribute;
    const char* value;
    const char* text;
};

constexpr Warning kNvmeWarnings[] = {
    {"ATTR_NAME_WARNING_AVAILABLE_SPARE_SPACE_BELOW_THRESHOLD",
     "ATTR_VALUE_WARNING_AVAILABLE_SPARE_SPACE_BELOW_THRESHOLD_TRUE",
     "NVMe SSD - available spare space below threshold."},
    {"ATTR_NAME_WARNING_TEMPERATURE_EXCEEDED_CRITICAL_THRESHOLD",
     "ATTR_VALUE_WARNING_TEMPERATURE_EXCEEDED_CRITICAL_THRESHOLD_TRUE",
     "NVMe SSD - temperature exceeded critical threshold."},
    {"ATTR_NAME_WARNING_DEVICE_RELIABILITY_DEGRADED", "ATTR_VALUE_WARNING_DEVICE_RELIABILITY_DEGRADED_TRUE",
     "NVMe SSD - device reliability has been degraded due to significant media related errors or any internal "
     "error that degrades the device's reliabiity."},
    {"ATTR_NAME_WARNING_MEDIA_IN_READ_ONLY_MODE", "ATTR_VALUE_WARNING_MEDIA_IN_READ_ONLY_MODE_TRUE",
     "NVMe SSD - media in read only mode."},
    {"ATTR_NAME_WARNING_VOLATILE_MEMORY_BACKUP_DEVICE_FAILED",
     "ATTR_VALUE_WARNING_VOLATILE_MEMORY_BACKUP_DEVICE_FAILED_TRUE",
     "NVMe SSD - volatile memory backup device failed."},
};

// 100 less the used share, worked in single precision as the drive reports
// it; a share above 100 gives a negative figure.
std::string usageRemainingText(const std::string& utilization) {
    const float used = static_cast<float>(std::strtod(utilization.c_str(), nullptr));
    const float remaining = 100.0f - used;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%01.2f", static_cast<double>(remaining));
    return buffer;
}

} // namespace

void CShowOp::ShowSSDWearout(DevicePtr drive) {
    if (!drive) return;
    const bool nvme = drive->HasAttributeValue("ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_NVME");
    const bool solidState = drive->HasAttributeValue("ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SAS_SSD") ||
                            drive->HasAttributeValue("ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SATA_SSD") || nvme;
    if (!solidState) return;

    if (!drive->HasAttributeValue("ATTR_NAME_EXINFO_SUPPORTED", "ATTR_VALUE_EXINFO_SUPPORTED_TRUE")) {
        m_printer.PrintLine(kIndent + "SSD Smart Trip Wearout: " + GetDisplayText("ATTR_VALUE_STATUS_NOT_SUPPORTED"));
        return;
    }

    if (drive->HasAttribute("ATTR_NAME_EXINFO_SSD_UTILIZATION"))
        m_printer.PrintLine(kIndent + "Usage remaining: " +
                            usageRemainingText(drive->GetValueAsString("ATTR_NAME_EXINFO_SSD_UTILIZATION")) + "%");
    PrintSizeLine(drive, "ATTR_NAME_EXINFO_POWER_ON_HOURS", "Power On Hours: ", "\n", 3, 0);
    PrintSizeLine(drive, "ATTR_NAME_EXINFO_SSD_REMAINING_DAYS_UNTIL_WEAROUT",
                  "Estimated Life Remaining based on workload to date: ", " days\n", 3, 0);
    PrintSizeLine(drive, "ATTR_NAME_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT", "SSD Smart Trip Wearout: ", "\n", 3, 0);

    if (drive->HasAttributeValue("ATTR_NAME_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT",
                                 "ATTR_VALUE_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT_TRUE"))
        m_printer.PrintLine(kIndent + "SSD Status Message: " +
                            "SSD is approaching the maximum usage limit for writes (wear out) and should be replaced "
                            "immediately.");
    if (drive->HasAttributeValue("ATTR_NAME_EXINFO_HAS_56DAY_WARNING", "ATTR_VALUE_EXINFO_HAS_56DAY_WARNING_TRUE"))
        m_printer.PrintLine(kIndent +
                            "SSD has less than an estimated 56 days of life remaining before wearout and should be "
                            "replaced as soon as possible.");
    if (drive->HasAttributeValue("ATTR_NAME_EXINFO_HAS_UTILIZATION_WARNING",
                                 "ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_2PERCENT"))
        m_printer.PrintLine(kIndent + "SSD has less than 2% life remaining before wearout.");
    else if (drive->HasAttributeValue("ATTR_NAME_EXINFO_HAS_UTILIZATION_WARNING",
                                      "ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_5PERCENT"))
        m_printer.PrintLine(kIndent + "SSD has less than 5% life remaining before wearout.");
    if (drive->HasAttributeValue("ATTR_NAME_EXINFO_LOG_FULL", "ATTR_VALUE_EXINFO_LOG_FULL_TRUE"))
        m_printer.PrintLine(kIndent + "The VelarSSD Wear Gauge log is full. Wear gauge parameters are not available.");

    if (!nvme) return;
    for (const auto& warning : kNvmeWarnings)
        if (drive->HasAttributeValue(warning.attribute, warning.value)) m_printer.PrintLine(kIndent + warning.text);
}
