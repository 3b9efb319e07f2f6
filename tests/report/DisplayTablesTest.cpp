#include "report/Presenter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using DRXKDL_PRIVATE::CTDXPresenter;

std::string Shown(const std::string& name, const std::string& value) {
    std::string text = "<none>";
    CTDXPresenter::FindDisplayValue(name, value, text);
    return text;
}

TEST(ReportVocabulary, ReportKeysOfNamesAndNodes) {
    // The first call fills both tables, whatever it asks.
    EXPECT_EQ(CTDXPresenter::DisplayValue("ATTR_NAME_OFFSET"), "ATTR_NAME_OFFSET");
    EXPECT_EQ(CTDXPresenter::sm_displayNames.size(), 19u);
    EXPECT_EQ(CTDXPresenter::sm_displayValues.size(), 194u);

    const struct {
        const char* name;
        const char* key;
    } cases[] = {
        {"ATTR_NAME_ACCESS_ID", "accessID"},
        {"ATTR_NAME_DIAGNOSTIC_DATA", "Device"},
        {"ATTR_NAME_MEMBER_STRUCTURE_INSTANCE", "MetaStructure"},
        {"ATTR_NAME_ERROR", "MetaProperty"},
        {"ATTR_NAME_STATUS", "statusLevel"},
        {"ATTR_NAME_WWN_PORT", "wwnPort"},
        {"", ""},
        {"attr_name_status", "attr_name_status"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CTDXPresenter::DisplayValue(c.name), c.key) << c.name;
}

TEST(ReportVocabulary, DisplayTextsOfValues) {
    const struct {
        const char* name;
        const char* value;
        const char* text;
    } cases[] = {
        {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_WARNING", "Warning"},
        {"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN", "PhysicalDrive4Kn"},
        {"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_EVENT_LOG_ENTRY", "LogEntry"},
        {"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SAS_SSD", "SAS SSD"},
        {"ATTR_NAME_META_VALUE", "ATTR_VALUE_INTERFACE_SAS_SSD", "SAS Solid State"},
        {"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_PARALLEL", "<none>"},
        {"ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_GENERIC_HBA",
         "Generic or chipset Host Bus Adapter"},
        {"ATTR_NAME_VARIATION", "ATTR_VALUE_VARIATION_SERIAL_SCSI_DRIVE_LOG_CACHED", "Cached Values"},
        {"ATTR_NAME_STAMPED", "ATTR_VALUE_STAMPED_NO", "Not Stamped For Monitoring"},
        {"ATTR_NAME_NVRAM_LOAD_STATUS", "ATTR_VALUE_NVRAM_LOAD_STATUS_NVRAM_FAILURE", "NVRAM Failure"},
        {"ATTR_NAME_LAST_FAILURE_REASON", "ATTR_VALUE_LAST_FAILURE_REASON_INVALID_TARGET_TSH",
         "Invalid Target TSH"},
        {"ATTR_NAME_EXPAND_DISABLE_CODE", "ATTR_VALUE_EXPAND_DISABLE_CODE_VODE_FATAL_CACHE_BITS",
         "VODE fatal cache bits"},
        {"ATTR_NAME_CACHE_DISABLE_CODE", "ATTR_VALUE_CACHE_DISABLE_CODE_TEMPORARY_DISABLE_LOW_RESOURCES",
         "Cache is temporarily disabled due to low resources"},
        {"ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_MORE_THAN_7_SUPPORTED",
         "Firmware supports 15 drives per SCSI bus"},
        {"ATTR_NAME_DEVICE_FLAG", "ATTR_VALUE_DEVICE_FLAG_WIDE_SCSI_DOWN_SHIFTED_TO_NARROW_SCSI",
         "Wide SCSI Down Shifted to Narrow SCSI"},
        {"ATTR_NAME_SWAPPED_CABLE_FLAG", "ATTR_VALUE_SWAPPED_CABLE_FLAG_CABLES_INTERCHANGED",
         "Cables appear to be interchanged"},
        {"Pending Power Mode", "ATTR_VALUE_POWER_MODE_LOW_AUTOMATED", "Balanced"},
        {"Current Power Mode", "ATTR_VALUE_POWER_MODE_PERFORMANT", "Max Performance"},
        {"ATTR_NAME_NAME", "SENSOR_INFO", "Sensor Information"},
        {"ATTR_NAME_NAME", "TARNWICK_LOCAL_NVRAM", "Controller NVRAM"},
        {"ATTR_NAME_NAME", "bBuffer", "RIS Hex Dump"},
        {"ATTR_NAME_NAME", "bbuffer", "<none>"},
        {"ATTR_NAME_NAME", "dwPowerModeConfigured", "Current Power Mode"},
        {"ATTR_NAME_NAME", "bQualifier", "ASCQ"},
        {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK", "<none>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Shown(c.name, c.value), c.text) << c.name << " " << c.value;
    // Misses add nothing.
    EXPECT_EQ(CTDXPresenter::sm_displayNames.size(), 19u);
    EXPECT_EQ(CTDXPresenter::sm_displayValues.size(), 194u);
}

} // namespace
