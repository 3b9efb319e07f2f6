#include "readers/ReadExtendedInfo.h"

#include "commands/ATACommand.h"
#include "commands/ModeLogCommands.h"
#include "commands/NVMECommand.h"
#include "core/KeelMod.h"
#include "readers/ControllerPublishing.h"
#include "schema/Drives.h"

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

#define DRX_NAME(name) constexpr const char* name = #name
namespace PD {
DRX_NAME(ATTR_NAME_INTERFACE);
DRX_NAME(ATTR_VALUE_INTERFACE_SAS);
DRX_NAME(ATTR_VALUE_INTERFACE_SAS_SSD);
DRX_NAME(ATTR_VALUE_INTERFACE_SATA);
DRX_NAME(ATTR_VALUE_INTERFACE_SATA_SSD);
DRX_NAME(ATTR_VALUE_INTERFACE_NVME);
DRX_NAME(ATTR_NAME_EXINFO_SUPPORTED_LOG_PAGE_LIST);
DRX_NAME(ATTR_NAME_EXINFO_SUPPORTED);
DRX_NAME(ATTR_VALUE_EXINFO_SUPPORTED_TRUE);
DRX_NAME(ATTR_VALUE_EXINFO_SUPPORTED_FALSE);
DRX_NAME(ATTR_NAME_EXINFO_POWER_ON_HOURS);
DRX_NAME(ATTR_NAME_EXINFO_SSD_UTILIZATION);
DRX_NAME(ATTR_NAME_EXINFO_LOG_FULL);
DRX_NAME(ATTR_VALUE_EXINFO_LOG_FULL_TRUE);
DRX_NAME(ATTR_VALUE_EXINFO_LOG_FULL_FALSE);
DRX_NAME(ATTR_NAME_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT);
DRX_NAME(ATTR_VALUE_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT_TRUE);
DRX_NAME(ATTR_VALUE_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT_FALSE);
DRX_NAME(ATTR_NAME_EXINFO_SSD_REMAINING_DAYS_UNTIL_WEAROUT);
DRX_NAME(ATTR_NAME_EXINFO_HAS_56DAY_WARNING);
DRX_NAME(ATTR_VALUE_EXINFO_HAS_56DAY_WARNING_TRUE);
DRX_NAME(ATTR_VALUE_EXINFO_HAS_56DAY_WARNING_FALSE);
DRX_NAME(ATTR_NAME_EXINFO_HAS_UTILIZATION_WARNING);
DRX_NAME(ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_NONE);
DRX_NAME(ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_5PERCENT);
DRX_NAME(ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_2PERCENT);
DRX_NAME(ATTR_NAME_CURRENT_TEMPERATURE);
DRX_NAME(ATTR_NAME_STATUS);
DRX_NAME(ATTR_VALUE_STATUS_OK);
DRX_NAME(ATTR_VALUE_STATUS_PREDICTIVE_FAILURE);
} // namespace PD
#undef DRX_NAME
// Not one of the exported names.
constexpr const char kPowerCycles[] = "ATTR_NAME_EXINFO_POWER_CYCLES";

// NVMe critical-warning bits, in publication order.
struct WarningBit {
    const char* name;
    const char* yes;
    const char* no;
};
constexpr WarningBit kWarningBits[] = {
    {"ATTR_NAME_WARNING_AVAILABLE_SPARE_SPACE_BELOW_THRESHOLD",
     "ATTR_VALUE_WARNING_AVAILABLE_SPARE_SPACE_BELOW_THRESHOLD_TRUE",
     "ATTR_VALUE_WARNING_AVAILABLE_SPARE_SPACE_BELOW_THRESHOLD_FALSE"},
    {"ATTR_NAME_WARNING_TEMPERATURE_EXCEEDED_CRITICAL_THRESHOLD",
     "ATTR_VALUE_WARNING_TEMPERATURE_EXCEEDED_CRITICAL_THRESHOLD_TRUE",
     "ATTR_VALUE_WARNING_TEMPERATURE_EXCEEDED_CRITICAL_THRESHOLD_FALSE"},
    {"ATTR_NAME_WARNING_DEVICE_RELIABILITY_DEGRADED", "ATTR_VALUE_WARNING_DEVICE_RELIABILITY_DEGRADED_TRUE",
     "ATTR_VALUE_WARNING_DEVICE_RELIABILITY_DEGRADED_FALSE"},
    {"ATTR_NAME_WARNING_MEDIA_IN_READ_ONLY_MODE", "ATTR_VALUE_WARNING_MEDIA_IN_READ_ONLY_MODE_TRUE",
     "ATTR_VALUE_WARNING_MEDIA_IN_READ_ONLY_MODE_FALSE"},
    {"ATTR_NAME_WARNING_VOLATILE_MEMORY_BACKUP_DEVICE_FAILED",
     "ATTR_VALUE_WARNING_VOLATILE_MEMORY_BACKUP_DEVICE_FAILED_TRUE",
     "ATTR_VALUE_WARNING_VOLATILE_MEMORY_BACKUP_DEVICE_FAILED_FALSE"},
};

constexpr std::uint32_t kTimeout = 15;
constexpr std::size_t kLogPageSize = 512;

using Operations::ControllerPublishing::PublishIfNotEmpty;

std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* pattern, ...) {
    char text[64];
    va_list arguments;
    va_start(arguments, pattern);
    std::vsnprintf(text, sizeof text, pattern, arguments);
    va_end(arguments);
    return text;
}

template <class Command> bool sendScsi(Command& command, SCSIDevice& device) {
    command.SetSkipCacheLookup(true);
    command.SetTimeout(kTimeout);
    return command.Send(device);
}

unsigned big16(const std::uint8_t* at) {
    return unsigned(at[0]) << 8 | at[1];
}

bool isSet(const std::uint8_t* bitmap, unsigned code) {
    return bitmap[code / 8] & (1u << (code % 8));
}

// "%02x " of every page code whose bit is set.
std::string pageList(const std::uint8_t* bitmap, unsigned codes) {
    std::string list;
    for (unsigned code = 0; code < codes; ++code)
        if (isSet(bitmap, code)) list += format("%02x ", code);
    return list;
}

// Days until the endurance is used up at the average daily rate so far.
// Both figures are positive here. A count of days beyond the 32-bit range
// (a drive that has barely worn) is shown as the largest one rather than
// converted out of range.
double daysUntilWearout(double utilization, double hours, double& shown) {
    const double remaining = utilization > 100 ? 0 : 100 - utilization;
    if (utilization > 100) utilization = 100;
    const double days = remaining / (utilization / hours * 24);
    shown = days > double(UINT_MAX) ? double(UINT_MAX) : days;
    return days;
}

class ReadExtendedInfoFilter : public Core::Filter {
public:
    Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
        for (const char* interface : {PD::ATTR_VALUE_INTERFACE_SAS_SSD, PD::ATTR_VALUE_INTERFACE_SATA_SSD,
                                      PD::ATTR_VALUE_INTERFACE_NVME})
            if (!device.isNull() && device->HasAttributeValue(PD::ATTR_NAME_INTERFACE, interface))
                return Core::FilterReturn();
        return Operations::ReaderFrame::Unavailable(
            Interface::KeelMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
    }
};

Core::OperationReturn success() {
    return Core::OperationReturn(Interface::KeelMod::OperationReturn::ATTR_VALUE_STATUS_SUCCESS);
}

} // namespace

namespace Operations {

Common::shared_ptr<Core::Filter> ReadExtendedInfo::pFilterImpl() const {
    return ReaderFrame::NewFilter<ReadExtendedInfoFilter>();
}

void ReadExtendedInfo::PublishWearEstimate(Core::Device& drive, double utilization, double hours) {
    const char* dayWarning = PD::ATTR_VALUE_EXINFO_HAS_56DAY_WARNING_FALSE;
    const char* utilizationWarning = PD::ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_NONE;
    if (hours > 0 && utilization > 0) {
        double shown = 0;
        const double days = daysUntilWearout(utilization, hours, shown);
        if (utilization > 100) utilization = 100;
        PublishIfNotEmpty(drive, PD::ATTR_NAME_EXINFO_SSD_REMAINING_DAYS_UNTIL_WEAROUT,
                          format("%u", static_cast<unsigned>(shown)));
        if (days <= 56) dayWarning = PD::ATTR_VALUE_EXINFO_HAS_56DAY_WARNING_TRUE;
        if (utilization >= 98)
            utilizationWarning = PD::ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_2PERCENT;
        else if (utilization >= 95)
            utilizationWarning = PD::ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_5PERCENT;
    }
    PublishIfNotEmpty(drive, PD::ATTR_NAME_EXINFO_HAS_56DAY_WARNING, dayWarning);
    PublishIfNotEmpty(drive, PD::ATTR_NAME_EXINFO_HAS_UTILIZATION_WARNING, utilizationWarning);
}

void ReadExtendedInfo::ReadSasLogs(Core::Device& drive, SCSIDevice& scsi) {
    std::uint8_t supported[32] = {};
    ReadSupportedLogPages pages(supported);
    if (!sendScsi(pages, scsi)) return;
    drive.SetAttribute(
        Core::AttributePair(PD::ATTR_NAME_EXINFO_SUPPORTED_LOG_PAGE_LIST, pageList(supported, 256)));

    bool wearRead = false;
    double utilization = 0, hours = 0;
    if (isSet(supported, 0x36)) {
        std::uint8_t record[ReadWLLPage::kLength] = {};
        ReadWLLPage wear(record);
        if (sendScsi(wear, scsi)) {
            wearRead = true;
            hours = big16(record + 18);
            utilization = big16(record + 26) / 100.0;
            PublishIfNotEmpty(drive, PD::ATTR_NAME_EXINFO_POWER_ON_HOURS, format("%u", big16(record + 18)));
            PublishIfNotEmpty(drive, PD::ATTR_NAME_EXINFO_SSD_UTILIZATION, format("%f", utilization));
            PublishIfNotEmpty(drive, PD::ATTR_NAME_EXINFO_LOG_FULL,
                              record[28] == 0xFF && record[29] == 0xFF
                                  ? PD::ATTR_VALUE_EXINFO_LOG_FULL_TRUE
                                  : PD::ATTR_VALUE_EXINFO_LOG_FULL_FALSE);
        }
    }
    PublishIfNotEmpty(drive, PD::ATTR_NAME_EXINFO_SUPPORTED,
                      wearRead ? PD::ATTR_VALUE_EXINFO_SUPPORTED_TRUE
                               : PD::ATTR_VALUE_EXINFO_SUPPORTED_FALSE);

    bool tripped = false;
    if (isSet(supported, 0x2F)) {
        std::uint8_t parameter0[ReadWLLSmartPageParam0::kLength] = {};
        ReadWLLSmartPageParam0 exception(parameter0);
        if (sendScsi(exception, scsi)) {
            tripped = parameter0[8] == 0x5D && parameter0[9] == 0x73;
            PublishIfNotEmpty(drive, PD::ATTR_NAME_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT,
                              tripped ? PD::ATTR_VALUE_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT_TRUE
                                      : PD::ATTR_VALUE_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT_FALSE);
        }
        std::uint8_t parameter4[ReadWLLSmartPageParam4::kLength] = {};
        ReadWLLSmartPageParam4 cycles(parameter4);
        if (sendScsi(cycles, scsi)) {
            const std::uint32_t count = std::uint32_t(parameter4[8]) << 24 |
                                        std::uint32_t(parameter4[9]) << 16 |
                                        std::uint32_t(parameter4[10]) << 8 | parameter4[11];
            PublishIfNotEmpty(drive, kPowerCycles, format("%ld", static_cast<long>(count)));
        }
    }
    if (wearRead && !tripped) PublishWearEstimate(drive, utilization, hours);
}

void ReadExtendedInfo::ReadSataLogs(Core::Device& drive, ATADevice& ata) {
    std::uint8_t directory[kLogPageSize] = {};
    ATAReadLogExt readDirectory(0x00, 0, 1, directory, kLogPageSize);
    if (!readDirectory.Send(ata)) return;
    auto pages = [&](unsigned address) {
        return unsigned(directory[2 * address]) | unsigned(directory[2 * address + 1]) << 8;
    };
    std::string list;
    for (unsigned address = 0; address < 256; ++address)
        if (pages(address) != 0) list += format("%02x ", address);
    drive.SetAttribute(Core::AttributePair(PD::ATTR_NAME_EXINFO_SUPPORTED_LOG_PAGE_LIST, list));

    bool wearRead = false;
    if (pages(0xB6) != 0) {
        std::uint8_t log[kLogPageSize] = {};
        ATAReadLogExt readWear(0xB6, 0, 1, log, kLogPageSize);
        if (readWear.Send(ata)) {
            wearRead = true;
            const unsigned hours = big16(log + 18);
            double utilization = big16(log + 26) / 100.0;
            PublishIfNotEmpty(drive, PD::ATTR_NAME_EXINFO_POWER_ON_HOURS, format("%u", hours));
            PublishIfNotEmpty(drive, PD::ATTR_NAME_EXINFO_SSD_UTILIZATION, format("%f", utilization));
            if (utilization > 0 && hours != 0) {
                double shown = 0;
                const double days = daysUntilWearout(utilization, hours, shown);
                if (utilization > 100) utilization = 100;
                PublishIfNotEmpty(drive, PD::ATTR_NAME_EXINFO_SSD_REMAINING_DAYS_UNTIL_WEAROUT,
                                  format("%u", static_cast<unsigned>(shown)));
                PublishIfNotEmpty(drive, PD::ATTR_NAME_EXINFO_HAS_56DAY_WARNING,
                                  days <= 56 ? PD::ATTR_VALUE_EXINFO_HAS_56DAY_WARNING_TRUE
                                             : PD::ATTR_VALUE_EXINFO_HAS_56DAY_WARNING_FALSE);
                PublishIfNotEmpty(drive, PD::ATTR_NAME_EXINFO_HAS_UTILIZATION_WARNING,
                                  utilization >= 98   ? PD::ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_2PERCENT
                                  : utilization >= 95 ? PD::ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_5PERCENT
                                                      : PD::ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_NONE);
            }
            PublishIfNotEmpty(drive, PD::ATTR_NAME_EXINFO_LOG_FULL,
                              log[28] == 0xFF && log[29] == 0xFF ? PD::ATTR_VALUE_EXINFO_LOG_FULL_TRUE
                                                                 : PD::ATTR_VALUE_EXINFO_LOG_FULL_FALSE);
        }
    }
    PublishIfNotEmpty(drive, PD::ATTR_NAME_EXINFO_SUPPORTED,
                      wearRead ? PD::ATTR_VALUE_EXINFO_SUPPORTED_TRUE
                               : PD::ATTR_VALUE_EXINFO_SUPPORTED_FALSE);
}

void ReadExtendedInfo::ReadNvmeHealth(Core::Device& drive, NVMEDevice& nvme, SCSIDevice& scsi) {
    NVMEGetLogPage health;
    const bool read = health.Send(nvme);
    PublishIfNotEmpty(drive, PD::ATTR_NAME_EXINFO_SUPPORTED,
                      read ? PD::ATTR_VALUE_EXINFO_SUPPORTED_TRUE : PD::ATTR_VALUE_EXINFO_SUPPORTED_FALSE);
    if (read) {
        const std::vector<std::uint8_t> log(health.GetBuffer(), health.GetBuffer() + NVMEGetLogPage::kSize);
        const std::uint8_t warning = log[0];
        PublishIfNotEmpty(drive, PD::ATTR_NAME_INTERFACE, PD::ATTR_VALUE_INTERFACE_NVME);
        PublishIfNotEmpty(drive, PD::ATTR_NAME_STATUS,
                          (warning & 0x0F) ? PD::ATTR_VALUE_STATUS_PREDICTIVE_FAILURE
                                           : PD::ATTR_VALUE_STATUS_OK);
        for (unsigned bit = 0; bit < 5; ++bit)
            PublishIfNotEmpty(drive, kWarningBits[bit].name,
                              (warning >> bit & 1) ? kWarningBits[bit].yes : kWarningBits[bit].no);
        const unsigned kelvin = unsigned(log[1]) | unsigned(log[2]) << 8;
        if (kelvin != 273)
            PublishIfNotEmpty(drive, PD::ATTR_NAME_CURRENT_TEMPERATURE,
                              static_cast<std::uint16_t>(kelvin - 273));
        const unsigned used = log[5];
        PublishIfNotEmpty(drive, PD::ATTR_NAME_EXINFO_SSD_UTILIZATION, format("%u", used));
        std::uint64_t hours = 0;
        for (int i = 7; i >= 0; --i)
            hours = hours << 8 | log[128 + i];
        PublishIfNotEmpty(drive, PD::ATTR_NAME_EXINFO_POWER_ON_HOURS,
                          format("%llu", static_cast<unsigned long long>(hours)));
        const bool tripped = (warning & 0x04) && used >= 100;
        if (!tripped) PublishWearEstimate(drive, used, static_cast<double>(hours));
        PublishIfNotEmpty(drive, PD::ATTR_NAME_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT,
                          tripped ? PD::ATTR_VALUE_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT_TRUE
                                  : PD::ATTR_VALUE_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT_FALSE);
        return;
    }
    std::uint8_t supported[64] = {};
    ReadNVMESupportedLogPages pages(supported);
    if (!sendScsi(pages, scsi)) return;
    drive.SetAttribute(
        Core::AttributePair(PD::ATTR_NAME_EXINFO_SUPPORTED_LOG_PAGE_LIST, pageList(supported, 512)));
    if (isSet(supported, 0x2F)) {
        std::uint8_t parameter0[ReadWLLSmartPageParam0::kLength] = {};
        ReadWLLSmartPageParam0 exception(parameter0);
        if (sendScsi(exception, scsi) && parameter0[10] != 0 && parameter0[10] != 0xFF)
            PublishIfNotEmpty(drive, PD::ATTR_NAME_CURRENT_TEMPERATURE,
                              static_cast<std::uint8_t>(parameter0[10]));
    }
}

Core::OperationReturn ReadExtendedInfo::visit(Schema::PhysicalDrive& drive) {
    if (drive.HasAttributeValue(PD::ATTR_NAME_INTERFACE, PD::ATTR_VALUE_INTERFACE_SAS_SSD))
        ReadSasLogs(drive, static_cast<SCSIDevice&>(drive));
    else if (drive.HasAttributeValue(PD::ATTR_NAME_INTERFACE, PD::ATTR_VALUE_INTERFACE_SATA_SSD))
        ReadSataLogs(drive, static_cast<ATADevice&>(drive));
    return success();
}

Core::OperationReturn ReadExtendedInfo::visit(Schema::NonVelarArrayPhysicalDrive& drive) {
    const bool sas = drive.HasAttributeValue(PD::ATTR_NAME_INTERFACE, PD::ATTR_VALUE_INTERFACE_SAS);
    const bool sasSsd = drive.HasAttributeValue(PD::ATTR_NAME_INTERFACE, PD::ATTR_VALUE_INTERFACE_SAS_SSD);
    const bool sata = drive.HasAttributeValue(PD::ATTR_NAME_INTERFACE, PD::ATTR_VALUE_INTERFACE_SATA);
    const bool sataSsd = drive.HasAttributeValue(PD::ATTR_NAME_INTERFACE, PD::ATTR_VALUE_INTERFACE_SATA_SSD);
    const bool nvme = drive.HasAttributeValue(PD::ATTR_NAME_INTERFACE, PD::ATTR_VALUE_INTERFACE_NVME);
    if (sas || sasSsd)
        ReadSasLogs(drive, static_cast<SCSIDevice&>(drive));
    else if (sata || sataSsd)
        ReadSataLogs(drive, static_cast<ATADevice&>(drive));
    else if (nvme)
        ReadNvmeHealth(drive, static_cast<NVMEDevice&>(drive), static_cast<SCSIDevice&>(drive));
    return success();
}

} // namespace Operations
