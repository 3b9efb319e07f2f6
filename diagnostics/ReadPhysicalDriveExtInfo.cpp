#include "diagnostics/ReadPhysicalDriveExtInfo.h"

#include "diagnostics/DiagnosticNames.h"

#include "commands/ATACommand.h"
#include "commands/ModeLogCommands.h"
#include "core/KeelMod.h"
#include "schema/Drives.h"

#include <cstdio>
#include <cstring>

namespace Operations {

namespace {

namespace WLL = Interface::DiagnosticMod::PhysicalDrive;
constexpr std::uint16_t kLogPageSize = 512;

bool makersFirmware(const Core::AttributeSource& drive) {
    return drive.HasAttribute("ATTR_NAME_FIRMWARE_REVISION") &&
           drive.GetValueAsString("ATTR_NAME_FIRMWARE_REVISION").compare(0, 2, "QZ") == 0;
}

std::uint32_t big16(const std::uint8_t* bytes) { return static_cast<std::uint32_t>(bytes[0]) << 8 | bytes[1]; }

std::uint64_t hostWord(const std::uint8_t* bytes, unsigned width) {
    std::uint64_t value = 0;
    std::memcpy(&value, bytes, width);
    return value;
}

std::uint64_t little(const std::uint8_t* bytes, unsigned width) {
    std::uint64_t value = 0;
    for (unsigned i = width; i-- > 0;) value = value << 8 | bytes[i];
    return value;
}

std::uint64_t big(const std::uint8_t* bytes, unsigned width) {
    std::uint64_t value = 0;
    for (unsigned i = 0; i < width; ++i) value = value << 8 | bytes[i];
    return value;
}

void store(Core::AttributeSource& drive, const char* name, const std::string& text) {
    drive.SetAttributeIfNotEmpty(Core::AttributePair(name, Core::AttributeValue(text)));
}

std::string utilizationText(std::uint32_t hundredths) {
    char text[64];
    std::snprintf(text, sizeof text, "%f", hundredths / 100.0);
    return text;
}

// Power-on hours, utilization, rated figure, LBAs read and written, in this order.
void publish(Core::AttributeSource& drive, std::uint32_t hours, std::uint32_t utilization, std::uint32_t rated,
             std::uint64_t read, std::uint64_t written) {
    store(drive, WLL::ATTR_NAME_WLL_POWER_ON_HOURS, std::to_string(hours));
    store(drive, WLL::ATTR_NAME_WLL_SSD_UTILIZATION, utilizationText(utilization));
    store(drive, WLL::ATTR_NAME_WLL_MAX_RATED_TB_PER_YEAR,
          std::to_string(rated != 0 ? rated : ReadPhysicalDriveExtInfo::RatedTBPerYearFromModel(drive)));
    store(drive, WLL::ATTR_NAME_WLL_TOTAL_LBA_READ, std::to_string(read));
    store(drive, WLL::ATTR_NAME_WLL_TOTAL_LBA_WRITTEN, std::to_string(written));
}

template <class Drive>
Core::OperationReturn readDrive(Drive& drive) {
    const std::string interface = drive.GetValueAsString("ATTR_NAME_INTERFACE");
    if (interface == "ATTR_VALUE_INTERFACE_SAS" || interface == "ATTR_VALUE_INTERFACE_SAS_SSD")
        ReadPhysicalDriveExtInfo::ReadWLLFromSCSI(drive, static_cast<SCSIDevice&>(drive));
    else if (interface == "ATTR_VALUE_INTERFACE_SATA" || interface == "ATTR_VALUE_INTERFACE_SATA_SSD")
        ReadPhysicalDriveExtInfo::ReadWLLFromATA(drive, static_cast<ATADevice&>(drive));
    return Core::OperationReturn(Interface::KeelMod::OperationReturn::ATTR_VALUE_STATUS_SUCCESS);
}

} // namespace

std::string ReadPhysicalDriveExtInfo::NameImpl() const { return WLL::OPERATION_READ_PHYSICAL_DRIVE_EXTRA_INFO; }

Common::shared_ptr<Core::Filter> ReadPhysicalDriveExtInfo::pFilterImpl() const {
    return Common::shared_ptr<Core::Filter>(new Core::NullFilter());
}

std::uint32_t ReadPhysicalDriveExtInfo::RatedTBPerYearFromModel(const Core::AttributeSource& drive) {
    if (!drive.HasAttribute("ATTR_NAME_DRIVE_MODEL")) return 0;
    const std::string model = drive.GetValueAsString("ATTR_NAME_DRIVE_MODEL");
    if (model.find("ST3000NC002") != std::string::npos) return 180;
    if (model.find("ST3000DM001") != std::string::npos) return 55;
    return 0;
}

Core::OperationReturn ReadPhysicalDriveExtInfo::visit(Schema::PhysicalDrive& drive) { return readDrive(drive); }

Core::OperationReturn ReadPhysicalDriveExtInfo::visit(Schema::NonVelarArrayPhysicalDrive& drive) {
    return readDrive(drive);
}

void ReadPhysicalDriveExtInfo::ReadWLLFromSCSI(Core::AttributeSource& drive, SCSIDevice& transport) {
    std::uint8_t supported[32] = {};
    ReadSupportedLogPages pages(supported);
    pages.SetSkipCacheLookup(true);
    pages.SetTimeout(15);
    if (!pages.Send(transport)) return;
    if (!(supported[6] & 0x40) && !makersFirmware(drive)) return;
    std::uint8_t record[ReadWLLPage::kLength] = {};
    ReadWLLPage page(record);
    page.SetSkipCacheLookup(true);
    page.SetTimeout(15);
    if (!page.Send(transport)) return;
    // The command brought the fields at 21, 36 and 44 into host order.
    publish(drive, big16(record + 18), big16(record + 26), static_cast<std::uint32_t>(hostWord(record + 21, 2)),
            hostWord(record + 36, 8), hostWord(record + 44, 8));
}

void ReadPhysicalDriveExtInfo::ReadWLLFromATA(Core::AttributeSource& drive, ATADevice& transport) {
    const bool makers = makersFirmware(drive);
    std::uint8_t directory[kLogPageSize] = {};
    ATAReadLogExt readDirectory(0x00, 0, 1, directory, kLogPageSize);
    if (!readDirectory.Send(transport)) {
        if (!makers) return;
        std::memset(directory, 0, sizeof directory);
    }
    if (little(directory + 2 * 0xB6, 2) != 0) {
        std::uint8_t log[kLogPageSize] = {};
        ATAReadLogExt readWear(0xB6, 0, 1, log, kLogPageSize);
        if (!readWear.Send(transport)) return;
        publish(drive, big16(log + 18), big16(log + 26), static_cast<std::uint32_t>(big(log + 21, 2)), big(log + 36, 8),
                big(log + 44, 8));
        return;
    }
    if (little(directory + 2 * 0x04, 2) == 0 && !makers) return;
    std::uint8_t statistics[kLogPageSize] = {};
    ATAReadLogExt readStatistics(0x04, 1, 1, statistics, kLogPageSize);
    if (!readStatistics.Send(transport)) return;
    constexpr std::uint64_t k48 = (std::uint64_t{1} << 48) - 1;
    store(drive, WLL::ATTR_NAME_WLL_POWER_ON_HOURS, std::to_string(little(statistics + 16, 8) & 0xFFFFFFFFu));
    store(drive, WLL::ATTR_NAME_WLL_TOTAL_LBA_WRITTEN, std::to_string(little(statistics + 24, 8) & k48));
    store(drive, WLL::ATTR_NAME_WLL_TOTAL_LBA_READ, std::to_string(little(statistics + 40, 8) & k48));
    store(drive, WLL::ATTR_NAME_WLL_MAX_RATED_TB_PER_YEAR, std::to_string(RatedTBPerYearFromModel(drive)));
}

} // namespace Operations
