// "show ssdinfo" for one controller or host bus adapter: the tree below it is
// read afresh (wear-out state included), its solid state drives are counted
// by interface and wear-out, then listed; the summary form only adds the
// counts to the totals the command prints at its end. The host bus adapter's
// own display lives here too, as it is mostly this.

#include "cli/show/ShowOp.h"

#include "cli/utils/StorageUTILS.h"

#include "core/DeviceFinder.h"

#include <cstdio>

namespace {
const char* const kInterface = "ATTR_NAME_INTERFACE";
const char* const kSasSsd = "ATTR_VALUE_INTERFACE_SAS_SSD";
const char* const kSataSsd = "ATTR_VALUE_INTERFACE_SATA_SSD";
const char* const kNonVelarDrive = "ATTR_VALUE_TYPE_NON_VELARARRAY_PHYSICAL_DRIVE";

Core::DeviceList below(const Common::shared_ptr<Core::Device>& device, const std::string& type) {
    Core::DeviceList found;
    Core::DeviceFinder finder(device);
    finder.AddCriterion(Core::AttributePair("ATTR_NAME_TYPE", Core::AttributeValue(type.c_str())));
    finder.FindAll(found, Core::DeviceFinder::DOWN);
    return found;
}

struct SsdCounts {
    std::int32_t velarArray = 0;
    std::int32_t wearout = 0;
    std::int32_t sas = 0;
    std::int32_t sata = 0;
    std::int32_t nvme = 0;
    std::int32_t nonVelarArray = 0;
};
} // namespace

void CShowOp::ShowSolidStateDrives(const DevicePtr& device, const std::string& driveType) {
    if (device.isNull()) return;
    StorageUTILS sorter(m_printer, false);
    Core::Device::ReenumeratePredicate everything;
    device->Reenumerate(everything);

    SsdCounts counts;
    StorageUTILS::DeviceVector ssds;
    if (m_facade.IsType(device, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER")) {
        for (const DevicePtr& drive : below(device, driveType)) {
            if (drive.isNull()) continue;
            const bool sas = drive->HasAttributeValue(kInterface, kSasSsd);
            if (!sas && !drive->HasAttributeValue(kInterface, kSataSsd)) continue;
            ++counts.velarArray;
            if (drive->HasAttributeValue("ATTR_NAME_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT",
                                         "ATTR_VALUE_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT_TRUE"))
                ++counts.wearout;
            ssds.push_back(drive);
            ++(sas ? counts.sas : counts.sata);
        }
    } else if (m_facade.IsType(device, "ATTR_VALUE_TYPE_HBA")) {
        for (const DevicePtr& drive : below(device, kNonVelarDrive)) {
            if (drive.isNull()) continue;
            if (drive->HasAttributeValue(kInterface, kSasSsd))
                ++counts.sas;
            else if (drive->HasAttributeValue(kInterface, kSataSsd))
                ++counts.sata;
            else if (drive->HasAttributeValue(kInterface, "ATTR_VALUE_INTERFACE_NVME"))
                ++counts.nvme;
            else
                continue;
            ++counts.nonVelarArray;
            ssds.push_back(drive);
        }
    }

    if (m_ssdSummary) {
        m_numSSDs_summary += counts.velarArray;
        m_numSSDWearout_summary += counts.wearout;
        m_totalSSDSAS_summary += counts.sas;
        m_totalSSDSATA_summary += counts.sata;
        m_totalSSDNVMe_summary += counts.nvme;
        m_totalNonVASSDs_summary += counts.nonVelarArray;
        return;
    }

    auto total = [this](const char* label, std::int32_t count) {
        char number[16];
        std::snprintf(number, sizeof number, "%d", count);
        m_printer.PrintLine(std::string("   ") + label + number, 0);
    };
    if (driveType != "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN" || counts.velarArray != 0)
        total("Total Solid State Drives with Wearout Status: ", counts.wearout);
    if (counts.velarArray != 0) total("Total Velar Array Solid State Drives: ", counts.velarArray);
    if (counts.nonVelarArray != 0) total("Total Non Velar Array Solid State Drives: ", counts.nonVelarArray);
    if (counts.sata != 0) total("Total Solid State SATA Drives: ", counts.sata);
    if (counts.sas != 0) total("Total Solid State SAS Drives: ", counts.sas);
    if (counts.nvme != 0) total("Total Solid State NVMe Drives: ", counts.nvme);
    const std::int32_t all = counts.sata + counts.sas + counts.nvme;
    if (all != 0) total("Total Solid State Drives: ", all);
    m_printer.PrintLine("", 0);

    sorter.SortDevices(ssds, false);
    for (const DevicePtr& drive : ssds) {
        if (m_facade.IsType(drive, kNonVelarDrive))
            ShowNonVelarArrayPhysicalDrive(drive);
        else
            ShowPhysicalDrive(drive, true);
    }
    m_printer.PrintLine("", 0);
}

void CShowOp::ShowHostBusAdapter(DevicePtr adapter) {
    if (adapter.isNull()) return;
    if (!m_ssdSummary)
        PrintAttributeLine(adapter, "ATTR_NAME_MARKETING_NAME", "Non Velar Array Controller: ", "\n", 0, 0);
    if (m_ssdInfo) ShowSolidStateDrives(adapter, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE");
}
