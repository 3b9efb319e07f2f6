// The surface-status publisher of the logical drive reader: what background
// surface analysis found on a parity volume and how far its parity
// initialisation is.

#include "readers/ReadLogicalDriveInfo.h"

#include "readers/LogicalDriveNames.h"
#include "readers/ReplyBytes.h"

#include "common/Convertible.h"
#include "readers/ControllerPublishing.h"
#include "schema/LogicalDevices.h"

#include <optional>

namespace Operations {

namespace {

namespace LD = Interface::RizededAra::LogicalDrive;

using Operations::ControllerPublishing::PublishIfNotEmpty;

// An entry of a per-logical-drive array at the offset a reply field holds;
// absent when the field is 0 or the entry lies outside the reply.
std::optional<std::uint64_t> entryAt(const ReplyBytes& reply, std::uint64_t offsetField, std::uint64_t number,
                                     unsigned width) {
    const std::uint64_t offset = reply.field(offsetField, 4);
    if (offset == 0 || !reply.holds(offset + number * width, width)) return std::nullopt;
    return reply.field(offset + number * width, width);
}

} // namespace

void ReadLogicalDriveInfo::PublishSurfaceAnalysisAttributes(ReadLogicalDriveInfo&, Schema::LogicalDrive& drive,
                                                            const Surface& surface, std::uint32_t) {
    for (const char* name : {LD::ATTR_NAME_PARITY_INITIALIZATION_STATUS, LD::ATTR_NAME_SURFACE_ANALYSIS_PASS_TIME,
                             LD::ATTR_NAME_SURFACE_ANALYSIS_PASS_COUNT, LD::ATTR_NAME_SURFACE_ANALYSIS_BLOCKS_REASSIGNED,
                             LD::ATTR_NAME_SURFACE_ANALYSIS_UNCORRECTED_ERROR})
        drive.RemoveAttribute(name);
    const std::string raid = drive.GetValueAsString(LD::ATTR_NAME_RAID);
    for (const char* mirrored : {LD::ATTR_VALUE_RAID_0, LD::ATTR_VALUE_RAID_1, LD::ATTR_VALUE_RAID_10,
                                 LD::ATTR_VALUE_RAID_1E, LD::ATTR_VALUE_RAID_1YDM, LD::ATTR_VALUE_RAID_10YDM})
        if (raid == mirrored) return;
    if (drive.HasAttribute(LD::ATTR_NAME_STATUS) && drive.GetValueAsString(LD::ATTR_NAME_STATUS) == LD::ATTR_VALUE_STATUS_FAILED)
        return;

    const ReplyBytes reply(surface);
    const std::uint16_t number = Schema::LogicalDrive::GetDriveNumber(drive);
    BMICDevice& transport = drive;
    const std::uint16_t supported = transport.GetMaxLogicalDevices();
    // A drive number beyond what the controller supports has no entries.
    if (number >= supported) return;
    const auto entry = entryAt(reply, 1394, number, 2);
    if (!entry) return;
    const std::uint8_t bits = Common::Convertible::toUInt8(std::to_string(*entry));

    if ((bits & 0x30) == 0x30)
        PublishIfNotEmpty(drive, LD::ATTR_NAME_SURFACE_ANALYSIS_UNCORRECTED_ERROR,
                          LD::ATTR_VALUE_SURFACE_ANALYSIS_UNCORRECTED_ERROR_BOTH_PASSES);
    else if (bits & 0x20)
        PublishIfNotEmpty(drive, LD::ATTR_NAME_SURFACE_ANALYSIS_UNCORRECTED_ERROR,
                          LD::ATTR_VALUE_SURFACE_ANALYSIS_UNCORRECTED_ERROR_CURRENT_PASS);
    else if (bits & 0x10)
        PublishIfNotEmpty(drive, LD::ATTR_NAME_SURFACE_ANALYSIS_UNCORRECTED_ERROR,
                          LD::ATTR_VALUE_SURFACE_ANALYSIS_UNCORRECTED_ERROR_PREVIOUS_PASS);

    const bool b0 = bits & 0x01, b1 = bits & 0x02, b2 = bits & 0x04, b7 = bits & 0x80;
    const char* state = LD::ATTR_VALUE_PARITY_INITIALIZATION_STATUS_IN_PROGRESS;
    if (b1) state = LD::ATTR_VALUE_PARITY_INITIALIZATION_STATUS_FAILED;
    else if (b2) state = b0 ? LD::ATTR_VALUE_PARITY_INITIALIZATION_STATUS_COMPLETED
                            : b7 ? LD::ATTR_VALUE_PARITY_INITIALIZATION_STATUS_IN_PROGRESS
                                 : LD::ATTR_VALUE_PARITY_INITIALIZATION_STATUS_NOT_STARTED;
    else if (b0) state = b7 ? LD::ATTR_VALUE_PARITY_INITIALIZATION_STATUS_IN_PROGRESS
                            : LD::ATTR_VALUE_PARITY_INITIALIZATION_STATUS_COMPLETED;
    else if (!b7) {
        if (reply.field(1430, 4) > 1442) {
            if (const auto percent = entryAt(reply, 1442, number, 1))
                PublishIfNotEmpty(drive, LD::ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE,
                                  static_cast<std::uint8_t>(*percent));
        } else if (number == reply.field(1390, 2)) {
            PublishIfNotEmpty(drive, LD::ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE, reply.byte(1392));
        }
    }
    PublishIfNotEmpty(drive, LD::ATTR_NAME_PARITY_INITIALIZATION_STATUS, state);

    struct Counter {
        const char* name;
        std::uint64_t legacy, offsetField;
    };
    const Counter counters[] = {{LD::ATTR_NAME_SURFACE_ANALYSIS_PASS_TIME, 270, 1398},
                                {LD::ATTR_NAME_SURFACE_ANALYSIS_PASS_COUNT, 398, 1402},
                                {LD::ATTR_NAME_SURFACE_ANALYSIS_BLOCKS_REASSIGNED, 590, 1410}};
    for (const Counter& c : counters) {
        std::optional<std::uint64_t> value;
        if (supported > 32) value = entryAt(reply, c.offsetField, number, 4);
        else if (reply.holds(c.legacy + 4ull * number, 4)) value = reply.field(c.legacy + 4ull * number, 4);
        if (value) PublishIfNotEmpty(drive, c.name, static_cast<std::uint32_t>(*value));
    }
}

} // namespace Operations
