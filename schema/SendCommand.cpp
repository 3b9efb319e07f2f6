#include "schema/SendCommand.h"

#include "core/KeelMod.h"

#include <string>

namespace {

using Names = Interface::KeelMod::OperationReturn;

void setText(Core::OperationReturn& result, const char* name, const std::string& text) {
    if (!text.empty()) result.SetAttribute(Core::AttributePair(name, Core::AttributeValue(text)));
}

bool allZero(const SCSIStatus& status) {
    return status.GetLowLevelStatus() == 0 && status.GetCommandStatus() == 0 && status.GetScsiStatus() == 0 &&
           status.GetSenseKey() == 0 && status.GetASC() == 0 && status.GetASCQ() == 0;
}

} // namespace

bool TranslateCommandFailure(const SCSIStatus& status, Core::OperationReturn& result) {
    if (status.GetLowLevelStatus() != 0) {
        setText(result, Names::ATTR_NAME_LOW_LEVEL_STATUS, std::to_string(status.GetLowLevelStatus()));
    } else {
        setText(result, Names::ATTR_NAME_SCSI_COMMAND_STATUS, std::to_string(unsigned(status.GetCommandStatus())));
        setText(result, Names::ATTR_NAME_SCSI_STATUS, std::to_string(unsigned(status.GetScsiStatus())));
        setText(result, Names::ATTR_NAME_SCSI_SENSE_KEY, std::to_string(unsigned(status.GetSenseKey())));
        setText(result, Names::ATTR_NAME_SCSI_ASC, std::to_string(unsigned(status.GetASC())));
        setText(result, Names::ATTR_NAME_SCSI_ASCQ, std::to_string(unsigned(status.GetASCQ())));
    }
    std::string text = Names::ATTR_VALUE_STATUS_FAILURE;
    // A send that failed without any status from the device (a transport that
    // reached nothing) matches the all-zero row of the status table, which
    // means success; it is a failure all the same.
    if (status.HasStatusMessage() && !allZero(status)) text = status.GetStatusMessage();
    setText(result, Names::ATTR_NAME_STATUS, text);
    return text == Names::ATTR_VALUE_STATUS_SUCCESS;
}
