// A tape drive, named by box and bay (with its port when known) or, on a
// parallel SCSI bus, by bus and target id.

#include "cli/show/ShowOp.h"

#include "cli/strings/ControllerDescription.h"

namespace {
// One piece of a drive line: level, label, attribute, line end, width.
struct Piece {
    int level;
    const char* label;
    const char* attribute;
    const char* end;
    int width;
};

constexpr Piece kDetailBoxBayWithPort[] = {
    {1, "tapedrive ", "ATTR_NAME_PORT", ":", 0},
    {0, "", "ATTR_NAME_BOX", ":", 0},
};
constexpr Piece kDetailBoxBayOnly[] = {
    {1, "tapedrive ", "ATTR_NAME_BOX", ":", 0},
};
constexpr Piece kDetailBoxBayRest[] = {
    {0, "", "ATTR_NAME_BAY", "\n", 0},
    {2, "Port: ", "ATTR_NAME_PORT", "\n", 0},
    {2, "Box: ", "ATTR_NAME_BOX", "\n", 0},
    {2, "Bay: ", "ATTR_NAME_BAY", "\n", 0},
};
constexpr Piece kDetailBusId[] = {
    {1, "tapedrive ", "ATTR_NAME_SCSI_BUS", ":", 0},
    {0, "", "ATTR_NAME_SCSI_ID", "\n", 0},
    {2, "SCSI Bus: ", "ATTR_NAME_SCSI_BUS", "\n", 0},
    {2, "SCSI ID: ", "ATTR_NAME_SCSI_ID", "\n", 0},
};
constexpr Piece kDetailCommon[] = {
    {2, "Status: ", "ATTR_NAME_STATUS", "\n", 0},
    {2, "Serial Number: ", "ATTR_NAME_SERIAL_NUMBER", "\n", 0},
    {2, "Device Number: ", "ATTR_NAME_DEVICE_NUMBER", "\n", 0},
    {2, "Firmware Revision: ", "ATTR_NAME_REVISION_LEVEL", "\n", 0},
    {2, "Vendor ID: ", "ATTR_NAME_VENDOR_ID", "\n", 0},
    {2, "Product ID: ", "ATTR_NAME_TREVIAN_PRODUCT_ID", "\n", 0},
};

constexpr Piece kSummaryBoxBayWithPort[] = {
    {1, "tapedrive ", "ATTR_NAME_PORT", ":", 0},
    {0, "", "ATTR_NAME_BOX", ":", 0},
    {0, "", "ATTR_NAME_BAY", "", 0},
    {0, " (port ", "ATTR_NAME_PORT", "", 0},
    {0, ":box ", "ATTR_NAME_BOX", "", 6},
    {0, ":bay ", "ATTR_NAME_BAY", "", 6},
};
constexpr Piece kSummaryBoxBayOnly[] = {
    {1, "tapedrive ", "ATTR_NAME_BOX", ":", 0},
    {0, "", "ATTR_NAME_BAY", "", 0},
    {0, " (box ", "ATTR_NAME_BOX", "", 0},
    {0, ":bay ", "ATTR_NAME_BAY", "", 6},
};
constexpr Piece kSummaryBusId[] = {
    {1, "tapedrive ", "ATTR_NAME_SCSI_BUS", ":", 0},
    {0, "", "ATTR_NAME_SCSI_ID", "", 3},
    {0, " (port ", "ATTR_NAME_SCSI_BUS", "", 0},
    {0, ":id ", "ATTR_NAME_SCSI_ID", "", 5},
};
} // namespace

void CShowOp::ShowTapeDrive(DevicePtr tapeDrive) {
    if (tapeDrive.isNull()) return;
    auto print = [&](const auto& pieces) {
        for (const Piece& piece : pieces)
            PrintSizeLine(tapeDrive, piece.attribute, piece.label, piece.end, piece.level, piece.width);
    };

    m_printer.Print(HeaderIfChanged(GetControllerDescription(tapeDrive)), 0);
    DevicePtr located = tapeDrive;
    const bool boxBay = m_facade.HasBoxBayLocation(located, true);
    const bool withPort = boxBay && tapeDrive->HasAttribute("ATTR_NAME_PORT");

    if (m_detail) {
        if (boxBay) {
            if (withPort)
                print(kDetailBoxBayWithPort);
            else
                print(kDetailBoxBayOnly);
            print(kDetailBoxBayRest);
        } else {
            print(kDetailBusId);
        }
        print(kDetailCommon);
        ShowMultipathInformation(tapeDrive);
        return;
    }

    m_printer.Print(GetConfigTreeHeading(tapeDrive), 0);
    if (withPort)
        print(kSummaryBoxBayWithPort);
    else if (boxBay)
        print(kSummaryBoxBayOnly);
    else
        print(kSummaryBusId);
    PrintSizeLine(tapeDrive, "ATTR_NAME_STATUS", ", ", "", 0, 0);
    m_printer.PrintLine(")", 0);
}
