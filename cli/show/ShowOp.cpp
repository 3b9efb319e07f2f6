#include "cli/show/ShowOp.h"

#include "cli/strings/ControllerDescription.h"

int32_t CShowOp::m_numSSDs_summary = 0;
int32_t CShowOp::m_totalNonSASSDs_summary = 0;
int32_t CShowOp::m_totalSSDSAS_summary = 0;
int32_t CShowOp::m_totalSSDSATA_summary = 0;
int32_t CShowOp::m_totalSSDNVMe_summary = 0;
int32_t CShowOp::m_numSSDWearout_summary = 0;
int32_t& CShowOp::m_totalNonVASSDs_summary = CShowOp::m_totalNonSASSDs_summary;

CShowOp::CShowOp(bool detail, const CLIPrinter& printer, bool configListing, bool ldGroupStarted,
                 bool pdGroupStarted, bool arraySpaced, bool reservedFlag, bool physicalView, bool ssdInfo,
                 bool ssdSummary, bool configNotes)
    : CPerformOp(printer), m_facade(m_printer), m_detail(detail), m_configListing(configListing),
      m_ldGroupStarted(ldGroupStarted), m_pdGroupStarted(pdGroupStarted), m_arraySpaced(arraySpaced),
      m_reservedFlag(reservedFlag), m_physicalView(physicalView), m_ssdInfo(ssdInfo), m_ssdSummary(ssdSummary),
      m_configNotes(configNotes) {}

CShowOp::CShowOp(const CShowOp& other)
    : CPerformOp(other), m_targetText(other.m_targetText), m_facade(other.m_facade),
      m_lastHeader(other.m_lastHeader), m_lastGroupKey(other.m_lastGroupKey), m_lastEnclosure(other.m_lastEnclosure),
      m_detail(other.m_detail), m_configListing(other.m_configListing), m_ldGroupStarted(other.m_ldGroupStarted),
      m_pdGroupStarted(other.m_pdGroupStarted), m_arraySpaced(other.m_arraySpaced),
      m_reservedFlag(other.m_reservedFlag), m_physicalView(other.m_physicalView), m_ssdInfo(other.m_ssdInfo),
      m_ssdSummary(other.m_ssdSummary), m_configNotes(other.m_configNotes) {}

CShowOp::~CShowOp() = default;

bool CShowOp::Execute(const DevicePtr& device, Common::shared_ptr<Core::DeviceOperation>&) {
    // A device without a type, or none at all, is not shown.
    if (device.isNull())
        m_printer.PrintError("Cannot show this device. Not supported by show command.", "", 1);
    else if (m_facade.IsType(device, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE") ||
        m_facade.IsType(device, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN"))
        ShowPhysicalDrive(device, !m_physicalView);
    else if (m_facade.IsType(device, "ATTR_VALUE_TYPE_NON_VELARARRAY_PHYSICAL_DRIVE"))
        ShowNonArrayPhysicalDrive(device);
    else if (m_facade.IsType(device, "ATTR_VALUE_TYPE_TAPE_DRIVE"))
        ShowTapeDrive(device);
    else if (m_facade.IsType(device, "ATTR_VALUE_TYPE_LOGICAL_DRIVE"))
        ShowLogicalDrive(device);
    else if (m_facade.IsType(device, "ATTR_VALUE_TYPE_REMOTE_VOLUME"))
        ShowRemoteVolume(device);
    else if (m_facade.IsType(device, "ATTR_VALUE_TYPE_ARRAY"))
        ShowArray(device);
    else if (m_facade.IsType(device, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"))
        ShowController(device);
    else if (m_facade.IsType(device, "ATTR_VALUE_TYPE_PORT"))
        ShowPort(device);
    else if (m_facade.IsType(device, "ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER"))
        ShowFailedController(device);
    else if (m_facade.IsType(device, "ATTR_VALUE_TYPE_HBA"))
        ShowHostBusAdapter(device);
    else if (m_facade.IsType(device, "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE"))
        ShowEnclosure(device);
    else if (m_facade.IsType(device, "ATTR_VALUE_TYPE_SEP") || m_facade.IsType(device, "ATTR_VALUE_TYPE_EXPANDER"))
        ShowSEP(device);
    else
        m_printer.PrintError("Cannot show this device. Not supported by show command.", "", 1);
    return false;
}

std::string CShowOp::HeaderIfChanged(const std::string& header) {
    if (header.empty() || header == m_lastHeader || m_configListing) return "";
    m_lastHeader = header;
    return header + "\n";
}

std::string CShowOp::HeaderIfChanged(const std::string& header, const DevicePtr&) { return HeaderIfChanged(header); }

void CShowOp::PrintSizeLine(const DevicePtr& device, const std::string& attributeName, const std::string& label,
                            const std::string& terminator, int indent, int width) {
    std::string fullLabel;
    for (int level = 0; level < indent; ++level) fullLabel += "   ";
    fullLabel += label;
    const std::string value = device.isNull() ? std::string() : CMFacade::GetSizeText(device, attributeName);
    m_printer.PrintWrappedValue(value, fullLabel, terminator, width);
}
