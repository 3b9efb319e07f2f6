#pragma once
// Names of the diagnostics module: its operations, their arguments and result
// attributes, and the keys and values of the diagnostic result tree. Each
// constant's text is its own name.

namespace Interface::DiagnosticMod {

namespace ArrayController {
inline constexpr const char* OPERATION_READ_DEVICE_DIAGNOSTIC_INFO = "OPERATION_READ_DEVICE_DIAGNOSTIC_INFO";
inline constexpr const char* OPERATION_READ_CONFIGURATION_DATA = "OPERATION_READ_CONFIGURATION_DATA";
inline constexpr const char* OPERATION_READ_DEBUG_LOG = "OPERATION_READ_DEBUG_LOG";
inline constexpr const char* OPERATION_READ_LINK_ERRORS = "OPERATION_READ_LINK_ERRORS";
inline constexpr const char* OPERATION_READ_PMS_DATA = "OPERATION_READ_PMS_DATA";
inline constexpr const char* OPERATION_WRITE_SET_PMS_STATE = "OPERATION_WRITE_SET_PMS_STATE";

inline constexpr const char* ATTR_NAME_LOG_TYPE = "ATTR_NAME_LOG_TYPE";
inline constexpr const char* ATTR_VALUE_LOG_TYPE_CURRENT_STATE = "ATTR_VALUE_LOG_TYPE_CURRENT_STATE";
inline constexpr const char* ATTR_VALUE_LOG_TYPE_LAST_CRASH_DUMP = "ATTR_VALUE_LOG_TYPE_LAST_CRASH_DUMP";
inline constexpr const char* ATTR_VALUE_LOG_TYPE_PAL_SHIM_LOG = "ATTR_VALUE_LOG_TYPE_PAL_SHIM_LOG";
inline constexpr const char* ATTR_NAME_CLEAR_CRASH_DUMP_LOG = "ATTR_NAME_CLEAR_CRASH_DUMP_LOG";
inline constexpr const char* ATTR_VALUE_CLEAR_CRASH_DUMP_LOG_TRUE = "ATTR_VALUE_CLEAR_CRASH_DUMP_LOG_TRUE";
inline constexpr const char* ATTR_VALUE_CLEAR_CRASH_DUMP_LOG_FALSE = "ATTR_VALUE_CLEAR_CRASH_DUMP_LOG_FALSE";
inline constexpr const char* ATTR_NAME_DEBUG_LOG_SIZE = "ATTR_NAME_DEBUG_LOG_SIZE";
inline constexpr const char* ATTR_NAME_DEBUG_LOG_TEXT = "ATTR_NAME_DEBUG_LOG_TEXT";

inline constexpr const char* ATTR_NAME_PMS_STATE = "ATTR_NAME_PMS_STATE";
inline constexpr const char* ATTR_VALUE_PMS_STATE_ENABLED = "ATTR_VALUE_PMS_STATE_ENABLED";
inline constexpr const char* ATTR_VALUE_PMS_STATE_DISABLED = "ATTR_VALUE_PMS_STATE_DISABLED";
inline constexpr const char* ATTR_VALUE_OPERATION_FAILURE_REASON_PMS_ALREADY_ENABLED =
    "ATTR_VALUE_OPERATION_FAILURE_REASON_PMS_ALREADY_ENABLED";
inline constexpr const char* ATTR_NAME_RESET_PMS_COUNTERS = "ATTR_NAME_RESET_PMS_COUNTERS";
inline constexpr const char* ATTR_VALUE_RESET_PMS_COUNTERS_TRUE = "ATTR_VALUE_RESET_PMS_COUNTERS_TRUE";
inline constexpr const char* ATTR_VALUE_RESET_PMS_COUNTERS_FALSE = "ATTR_VALUE_RESET_PMS_COUNTERS_FALSE";
inline constexpr const char* ATTR_NAME_PMS_DATA_TYPE = "ATTR_NAME_PMS_DATA_TYPE";
inline constexpr const char* ATTR_VALUE_PMS_DATA_TYPE_AVERAGES = "ATTR_VALUE_PMS_DATA_TYPE_AVERAGES";
inline constexpr const char* ATTR_VALUE_PMS_DATA_TYPE_RAW = "ATTR_VALUE_PMS_DATA_TYPE_RAW";
inline constexpr const char* ATTR_NAME_PMS_DATA = "ATTR_NAME_PMS_DATA";
inline constexpr const char* ATTR_NAME_PMS_VOLUME_DATA = "ATTR_NAME_PMS_VOLUME_DATA";
inline constexpr const char* ATTR_NAME_PMS_PHYSICAL_DATA = "ATTR_NAME_PMS_PHYSICAL_DATA";
} // namespace ArrayController

namespace PhysicalDrive {
inline constexpr const char* OPERATION_READ_PHYSICAL_DRIVE_EXTRA_INFO = "OPERATION_READ_PHYSICAL_DRIVE_EXTRA_INFO";
inline constexpr const char* ATTR_NAME_WLL_POWER_ON_HOURS = "ATTR_NAME_WLL_POWER_ON_HOURS";
inline constexpr const char* ATTR_NAME_WLL_SSD_UTILIZATION = "ATTR_NAME_WLL_SSD_UTILIZATION";
inline constexpr const char* ATTR_NAME_WLL_MAX_RATED_TB_PER_YEAR = "ATTR_NAME_WLL_MAX_RATED_TB_PER_YEAR";
inline constexpr const char* ATTR_NAME_WLL_TOTAL_LBA_READ = "ATTR_NAME_WLL_TOTAL_LBA_READ";
inline constexpr const char* ATTR_NAME_WLL_TOTAL_LBA_WRITTEN = "ATTR_NAME_WLL_TOTAL_LBA_WRITTEN";
} // namespace PhysicalDrive

namespace SEP {
inline constexpr const char* OPERATION_READ_SEP_INFO = "OPERATION_READ_SEP_INFO";
inline constexpr const char* ATTR_NAME_ASIC_REVISION = "ATTR_NAME_ASIC_REVISION";
inline constexpr const char* ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_DESCRIPTOR_ID =
    "ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_DESCRIPTOR_ID";
} // namespace SEP

namespace AttributeComposite {
inline constexpr const char* ATTR_NAME_ASSOCIATION = "ATTR_NAME_ASSOCIATION";
inline constexpr const char* ATTR_NAME_VARIATION = "ATTR_NAME_VARIATION";
inline constexpr const char* ATTR_VALUE_STATUS_WARNING = "ATTR_VALUE_STATUS_WARNING";
inline constexpr const char* ATTR_VALUE_STATUS_CRITICAL = "ATTR_VALUE_STATUS_CRITICAL";
inline constexpr const char* ATTR_VALUE_STATUS_INFORMATIONAL = "ATTR_VALUE_STATUS_INFORMATIONAL";
inline constexpr const char* ATTR_VALUE_VARIATION_MNP_SINCE_FACTORY = "ATTR_VALUE_VARIATION_MNP_SINCE_FACTORY";
inline constexpr const char* ATTR_VALUE_VARIATION_MNP_SINCE_RESET = "ATTR_VALUE_VARIATION_MNP_SINCE_RESET";
inline constexpr const char* ATTR_VALUE_VARIATION_MNP_SINCE_FACTORY_CACHED =
    "ATTR_VALUE_VARIATION_MNP_SINCE_FACTORY_CACHED";
inline constexpr const char* ATTR_VALUE_VARIATION_MNP_SINCE_RESET_CACHED = "ATTR_VALUE_VARIATION_MNP_SINCE_RESET_CACHED";
inline constexpr const char* ATTR_VALUE_VARIATION_SERIAL_SCSI_DRIVE_LOG_CACHED =
    "ATTR_VALUE_VARIATION_SERIAL_SCSI_DRIVE_LOG_CACHED";
} // namespace AttributeComposite

namespace UnavailableOperationReason {
inline constexpr const char* ATTR_VALUE_UNAVAILABLE_REASON_PHYSICAL_DRIVE_COUNT_ZERO =
    "ATTR_VALUE_UNAVAILABLE_REASON_PHYSICAL_DRIVE_COUNT_ZERO";
} // namespace UnavailableOperationReason

} // namespace Interface::DiagnosticMod

// The node kinds and property keys of the diagnostic result tree.
namespace DiagTree {
inline constexpr const char* kDiagnosticData = "ATTR_NAME_DIAGNOSTIC_DATA";
inline constexpr const char* kStructure = "ATTR_NAME_STRUCTURE";
inline constexpr const char* kMember = "ATTR_NAME_MEMBER";
inline constexpr const char* kMemberStructure = "ATTR_NAME_MEMBER_STRUCTURE";
inline constexpr const char* kInstance = "ATTR_NAME_MEMBER_STRUCTURE_INSTANCE";
inline constexpr const char* kBitPosition = "ATTR_NAME_BIT_POSITION";
inline constexpr const char* kIndex = "ATTR_NAME_INDEX";
inline constexpr const char* kError = "ATTR_NAME_ERROR";
inline constexpr const char* kType = "ATTR_NAME_TYPE";
inline constexpr const char* kName = "ATTR_NAME_NAME";
inline constexpr const char* kSize = "ATTR_NAME_SIZE";
inline constexpr const char* kOffset = "ATTR_NAME_OFFSET";
inline constexpr const char* kValue = "ATTR_NAME_VALUE";
inline constexpr const char* kMetaValue = "ATTR_NAME_META_VALUE";
inline constexpr const char* kStatus = "ATTR_NAME_STATUS";
} // namespace DiagTree
