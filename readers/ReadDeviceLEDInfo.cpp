#include "readers/ReadDeviceLEDInfo.h"

#include "commands/BmicTraits.h"
#include "commands/ControllerCommand.h"
#include "readers/ReplyBytes.h"
#include "schema/Controllers.h"
#include "schema/SendCommand.h"

#include <cstring>
#include <string>

namespace Operations {

namespace {

constexpr std::uint32_t kFlagsOffset = 8;
constexpr std::uint32_t kFlagsBytes = 256;
constexpr std::uint32_t kExtendedOffsetField = 264;

// The per-drive blink bytes of the reply: up to 256 at offset 8 for
// controllers of at most 128 drives, else one per drive behind the offset
// field. Bytes outside the reply are not counted.
unsigned blinkingDevices(const std::uint8_t* reply, std::uint32_t length, unsigned maxPhysical) {
    std::uint64_t start = kFlagsOffset;
    std::uint64_t count = maxPhysical < kFlagsBytes ? maxPhysical : kFlagsBytes;
    if (maxPhysical > 128) {
        if (length < kExtendedOffsetField + 2) return 0;
        start = ReplyBytes(reply, length).field(kExtendedOffsetField, 2);
        count = maxPhysical;
        if (start == 0) return 0;
    }
    if (start >= length) return 0;
    if (count > length - start) count = length - start;
    unsigned blinking = 0;
    for (std::uint64_t i = 0; i < count; ++i)
        if (reply[start + i] != 0) ++blinking;
    return blinking;
}

void setNumber(Core::OperationReturn& result, const char* name, std::uint32_t value) {
    result.SetAttributeIfNotEmpty(Core::AttributePair(name, Core::AttributeValue(std::to_string(value))));
}

} // namespace

Core::OperationReturn ReadDeviceLEDInfo::visit(Schema::ArrayController& controller) {
    Core::OperationReturn result;
    SenseControllerCommand<SenseMaintenanceTrait> command;
    // The period runs on in the controller: never answer from the cache.
    command.SetSkipCacheStore(true);
    command.SetSkipCacheLookup(true);
    if (!SendCommand(command, controller, result)) return result;

    const std::uint8_t* reply = command.GetBuffer();
    const std::uint32_t length = command.GetBufferSize();
    if (length < 8) return result;
    const ReplyBytes bytes(reply, length);
    const std::uint32_t duration = static_cast<std::uint32_t>(bytes.field(0, 4));
    const std::uint32_t elapsed = static_cast<std::uint32_t>(bytes.field(4, 4));
    setNumber(result, "ATTR_NAME_IDENTIFY_ORIGINAL_DURATION", duration);
    if (duration != 0) setNumber(result, "ATTR_NAME_IDENTIFY_ELAPSED_DURATION", elapsed);
    setNumber(result, "ATTR_NAME_NUM_DEVICES_IDENTIFYING", blinkingDevices(reply, length, controller.GetMaxPhysicalDevices()));
    return result;
}

} // namespace Operations
