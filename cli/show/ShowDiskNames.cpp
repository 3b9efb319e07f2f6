// The disks by which the operating system knows a drive: for every storage
// volume linked to the drive, its device name with its SCSI address, and the
// mount points, sizes and numbers of its partitions.

#include "cli/show/ShowOp.h"

#include "cli/strings/Sizes.h"
#include "cli/strings/StringMapper.h"

#include "common/CompoundValue.h"
#include "common/Convertible.h"

#include <cstdio>
#include <string>

namespace {

// The partition's mount points, size and one-based number, appended to the
// volume's text.
void appendExtent(std::string& text, const CShowOp::DevicePtr& extent) {
    if (extent->HasAttribute("ATTR_NAME_DISK_EXTENT_MOUNT_POINT")) {
        const CompoundAttributeValue mountPoints(extent->GetValueAsString("ATTR_NAME_DISK_EXTENT_MOUNT_POINT"), false);
        for (auto part = mountPoints.Begin(); part != mountPoints.End(); ++part) {
            if (!text.empty()) text += ", ";
            text += *part;
        }
    } else {
        if (!text.empty()) text += ", ";
        text += "Unknown";
    }
    if (extent->HasAttribute("ATTR_NAME_DISK_EXTENT_SIZE"))
        text += " " + BlockTextToSizeText(extent->GetValueAsString("ATTR_NAME_DISK_EXTENT_SIZE"), SIZE_MODE_BINARY);
    if (extent->HasAttribute("ATTR_NAME_DISK_EXTENT_NUMBER")) {
        char number[16];
        const std::int32_t stored =
            Common::Convertible::toInt32(extent->GetValueAsString("ATTR_NAME_DISK_EXTENT_NUMBER"));
        std::snprintf(number, sizeof number, "%d", static_cast<int>(static_cast<std::int64_t>(stored) + 1));
        text += " " + defaultStringMapper->GetString("ATTR_NAME_DISK_EXTENT_NUMBER") + " " + number;
    }
}

} // namespace

void CShowOp::ShowOSDiskNames(DevicePtr device, int level, const std::string& indent) {
    if (!device || !device->HasAssociation("ASSOCIATION_STORAGE_VOLUME_DEVICE")) return;
    auto volumes = device->FindAssociation("ASSOCIATION_STORAGE_VOLUME_DEVICE");
    if (!volumes) return;

    for (auto it = volumes->DevicesBegin(); it != volumes->DevicesEnd(); ++it) {
        const DevicePtr volume = *it;
        if (!volume) continue;

        if (volume->HasAttribute("ATTR_NAME_DRIVE_ACCESS_NAME")) {
            PrintSizeLine(volume, "ATTR_NAME_DRIVE_ACCESS_NAME", "Disk Name: ", " ", level, 0);
            if (volume->HasAttribute("ATTR_NAME_VOLUME_DISK_ID"))
                PrintSizeLine(volume, "ATTR_NAME_VOLUME_DISK_ID", "(Disk ", ") ", 0, 0);
            PrintSizeLine(volume, "ATTR_NAME_VOLUME_BUS_ID", "(Bus: ", ",", 0, 0);
            PrintSizeLine(volume, "ATTR_NAME_VOLUME_TARGET_ID", "Target: ", ",", 0, 0);
            PrintSizeLine(volume, "ATTR_NAME_VOLUME_LUN_ID", "Lun: ", ")", 0, 0);
            m_printer.PrintLine("");
        }

        std::string mountPoints;
        for (auto child = volume->ChildrenBegin(); child != volume->ChildrenEnd(); ++child)
            if (*child && (*child)->HasAttributeValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_DISK_EXTENT"))
                appendExtent(mountPoints, *child);
        if (mountPoints.empty()) mountPoints = "None";
        m_printer.PrintLine(indent + "Mount Points: " + mountPoints);
    }
}
