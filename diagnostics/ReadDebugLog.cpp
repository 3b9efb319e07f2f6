#include "diagnostics/ReadDebugLog.h"

#include "diagnostics/DiagnosticNames.h"
#include "diagnostics/OperationHelpers.h"

#include "commands/DebugLogCommand.h"
#include "core/KeelMod.h"
#include "schema/Controllers.h"
#include "schema/OwningDevice.h"
#include "schema/SendCommand.h"

#include <cstring>
#include <vector>

namespace Operations {

namespace {

namespace AC = Interface::DiagnosticMod::ArrayController;
using Status = Interface::KeelMod::OperationReturn;

// Codes of the log types and the clear choice. The requests as the
// controller takes them carry neither: every log type is read alike.
struct LogChoice {
    std::uint32_t logType = 0;
    bool clear = false;
};

} // namespace

std::string ReadDebugLog::NameImpl() const { return AC::OPERATION_READ_DEBUG_LOG; }

Common::shared_ptr<Core::Filter> ReadDebugLog::pFilterImpl() const {
    class ReadDebugLogFilter : public Core::Filter {
    public:
        Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
            Core::FilterReturn verdict;
            if (!device || !diag::familyIn(*device, {"ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_STARFLARE",
                                                     "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_VORNAX",
                                                     "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_GLENMOOR"}))
                verdict.SetUnavailableReason(
                    Interface::KeelMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
            return verdict;
        }
    };
    return Common::shared_ptr<Core::Filter>(new ReadDebugLogFilter());
}

Core::CapabilityPtr ReadDebugLog::BuildCapability(Core::DevicePtr) {
    Core::CapabilityPtr root(new Core::Capability());
    Core::CapabilityPtr logType = diag::closedClass(AC::ATTR_NAME_LOG_TYPE);
    logType->OnCapabilityAdded(diag::valueInstance(AC::ATTR_VALUE_LOG_TYPE_CURRENT_STATE, false));
    Core::CapabilityPtr crashDump = diag::valueInstance(AC::ATTR_VALUE_LOG_TYPE_LAST_CRASH_DUMP, true);
    Core::CapabilityPtr clear = diag::closedClass(AC::ATTR_NAME_CLEAR_CRASH_DUMP_LOG);
    clear->OnCapabilityAdded(diag::valueInstance(AC::ATTR_VALUE_CLEAR_CRASH_DUMP_LOG_TRUE, false));
    clear->OnCapabilityAdded(diag::valueInstance(AC::ATTR_VALUE_CLEAR_CRASH_DUMP_LOG_FALSE, true));
    crashDump->OnCapabilityAdded(clear);
    logType->OnCapabilityAdded(crashDump);
    logType->OnCapabilityAdded(diag::valueInstance(AC::ATTR_VALUE_LOG_TYPE_PAL_SHIM_LOG, false));
    root->OnCapabilityAdded(logType);
    return root;
}

Core::OperationReturn ReadDebugLog::visit(Schema::ArrayController& controller) {
    Core::OperationReturn result(Status::ATTR_VALUE_STATUS_SUCCESS);
    if (!HasArgument(AC::ATTR_NAME_LOG_TYPE))
        PublishArgumentStatus(Status::ATTR_VALUE_STATUS_ARGUMENT_MISSING, AC::ATTR_NAME_LOG_TYPE, result);
    LogChoice choice;
    if (result.IsSuccess()) {
        const std::string logType = GetArgumentAsString(AC::ATTR_NAME_LOG_TYPE);
        if (logType == AC::ATTR_VALUE_LOG_TYPE_CURRENT_STATE) {
            choice.logType = 0;
        } else if (logType == AC::ATTR_VALUE_LOG_TYPE_PAL_SHIM_LOG) {
            choice.logType = 2;
        } else if (logType == AC::ATTR_VALUE_LOG_TYPE_LAST_CRASH_DUMP) {
            choice.logType = 1;
            if (!HasArgument(AC::ATTR_NAME_CLEAR_CRASH_DUMP_LOG))
                PublishArgumentStatus(Status::ATTR_VALUE_STATUS_ARGUMENT_MISSING, AC::ATTR_NAME_CLEAR_CRASH_DUMP_LOG,
                                      result);
            else
                choice.clear = GetArgumentAsString(AC::ATTR_NAME_CLEAR_CRASH_DUMP_LOG) ==
                               AC::ATTR_VALUE_CLEAR_CRASH_DUMP_LOG_TRUE;
        } else {
            PublishArgumentStatus(Status::ATTR_VALUE_STATUS_ARGUMENT_INVALID, AC::ATTR_NAME_LOG_TYPE, result);
        }
    }
    (void)choice;
    if (!result.IsSuccess()) return result;

    std::uint8_t lengthWord[4] = {};
    SenseDebugLogInfo query(1, 0, 0, lengthWord, sizeof lengthWord);
    if (!SendCommand(query, controller, result)) return result;
    const std::uint32_t length = static_cast<std::uint32_t>(lengthWord[0]) |
                                 static_cast<std::uint32_t>(lengthWord[1]) << 8 |
                                 static_cast<std::uint32_t>(lengthWord[2]) << 16 |
                                 static_cast<std::uint32_t>(lengthWord[3]) << 24;
    if (length == 0) {
        result.SetAttribute(Core::AttributePair(AC::ATTR_NAME_DEBUG_LOG_SIZE, Core::AttributeValue(std::string("0"))));
        return result;
    }
    // The length comes from the controller: a log beyond what any controller
    // keeps is refused rather than allocated.
    if (length > kMaxLogLength) {
        result.SetAttribute(Core::AttributePair(Status::ATTR_NAME_STATUS,
                                                Core::AttributeValue(Status::ATTR_VALUE_STATUS_FAILURE)));
        return result;
    }
    std::vector<std::uint8_t> log(length, 0);
    for (std::uint32_t offset = 0; offset < length;) {
        const std::uint32_t piece = std::min(length - offset, SenseDebugLogInfo::kPieceLength);
        SenseDebugLogInfo read(1, 1, offset, log.data() + offset, piece);
        if (!SendCommand(read, controller, result) || !result.IsSuccess()) return result;
        offset += piece;
    }
    result.SetAttribute(
        Core::AttributePair(AC::ATTR_NAME_DEBUG_LOG_SIZE, Core::AttributeValue(std::to_string(length))));
    result.SetAttribute(Core::AttributePair(
        AC::ATTR_NAME_DEBUG_LOG_TEXT,
        Core::AttributeValue(std::string(reinterpret_cast<const char*>(log.data()), log.size()))));
    return result;
}

} // namespace Operations
