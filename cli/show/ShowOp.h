#pragma once
// The operation of the show command family and of its status form. A show
// command builds one CShowOp with the flags that select the form of the output
// and runs it over its resolved devices; Execute picks the display by the
// device's type and prints it. Displays only read what discovery left in the
// tree and never hand an operation back, so a show command changes nothing.
//
// Besides its options the operation carries a little printing state from one
// device to the next within one run (the last controller header, the last
// group and enclosure headings, the grouping flags of the configuration
// listing). The per-target loop works on its own copy of the operation, so
// that state lives exactly as long as one run. The six SSD counters are the
// only state that outlives an operation: the summary of "show ssdinfo summary"
// prints them at the end of the command and clears them.

#include "cli/facade/CMFacade.h"
#include "cli/interpreter/PerformOp.h"
#include "cli/shell/CLIPrinter.h"

#include "core/Device.h"
#include "core/DeviceOperation.h"

#include "common/Containers.h"
#include "common/Pointers.h"

#include <cstdint>
#include <string>

class CShowOp : public CPerformOp {
public:
    using DevicePtr = Common::shared_ptr<Core::Device>;
    using DeviceList = Common::list<DevicePtr>;

    // Flags after the printer, in this order: configListing, ldGroupStarted,
    // pdGroupStarted, arraySpaced, reservedFlag, physicalView, ssdInfo,
    // ssdSummary, configNotes.
    CShowOp(bool detail, const CLIPrinter& printer, bool configListing, bool ldGroupStarted,
            bool pdGroupStarted, bool arraySpaced, bool reservedFlag, bool physicalView, bool ssdInfo,
            bool ssdSummary, bool configNotes);
    CShowOp(const CShowOp& other);
    CShowOp& operator=(const CShowOp&) = delete;
    ~CShowOp() override;

    // Prints the display of the device; always false, nothing is performed.
    bool Execute(const DevicePtr& device, Common::shared_ptr<Core::DeviceOperation>& operation) override;

    // --- Shared printing ----------------------------------------------------
    // header + "\n" when it is new and this is no configuration listing,
    // else the empty text.
    std::string HeaderIfChanged(const std::string& header);
    std::string HeaderIfChanged(const std::string& header, const DevicePtr& device);
    void SetLastHeader(const std::string& header) { m_lastHeader = header; }
    const std::string& GetLastHeader() const { return m_lastHeader; }
    // indent x three blanks + label + the attribute's display text +
    // terminator, one piece per compound part, padded to width; nothing when
    // the display text is empty.
    void PrintSizeLine(const DevicePtr& device, const std::string& attributeName, const std::string& label,
                       const std::string& terminator, int indent, int width);
    void PrintAttributeLine(const DevicePtr& device, const std::string& attributeName, const std::string& label,
                            const std::string& terminator, int indent, int width) {
        PrintSizeLine(device, attributeName, label, terminator, indent, width);
    }

    // --- Tree headings (summary forms of the drive displays) -----------------
    // Group or array heading of a drive, logical drive or tape drive, when it
    // differs from the last one given.
    std::string GetConfigTreeHeading(DevicePtr device);
    std::string DriveGroupHeader(DevicePtr device) { return GetConfigTreeHeading(device); }
    // "\n" + enclosure description + "\n\n" when the enclosure changed.
    std::string GetEnclosureHeading(DevicePtr drive);
    std::string EnclosureHeaderIfChanged(DevicePtr drive) { return GetEnclosureHeading(drive); }

    // --- Displays -----------------------------------------------------------
    void ShowController(DevicePtr controller);
    void ShowFailedController(DevicePtr controller);
    void ShowArray(DevicePtr array);
    void ShowRemoteVolume(DevicePtr volume);
    void ShowPhysicalDrive(DevicePtr drive, bool showGroupHeader);
    void ShowLogicalDrive(DevicePtr logicalDrive);
    void ShowNonArrayPhysicalDrive(DevicePtr drive);
    void ShowNonVelarArrayPhysicalDrive(DevicePtr drive) { ShowNonArrayPhysicalDrive(drive); }
    void ShowTapeDrive(DevicePtr tapeDrive);
    void ShowPort(DevicePtr port);
    void ShowSEP(DevicePtr device);
    void ShowHostBusAdapter(DevicePtr adapter);
    void ShowHBA(DevicePtr adapter) { ShowHostBusAdapter(adapter); }
    void ShowEnclosure(DevicePtr enclosure);
    // SSD information of the drives of driveType below a controller or host
    // bus adapter; in summary mode only adds to the class counters.
    void ShowSolidStateDrives(const DevicePtr& device, const std::string& driveType);
    void ShowSSDInfo(const DevicePtr& device, const std::string& driveType) { ShowSolidStateDrives(device, driveType); }

    // --- Pieces the displays embed --------------------------------------------
    // One "Primary/Secondary Boot Volume: " line of a controller.
    void ShowBootVolume(DevicePtr controller, const std::string& attributeName);
    // The active and redundant paths of a multi-domain device.
    void ShowMultipathInformation(DevicePtr device);
    void ShowMultiDomainPaths(DevicePtr device) { ShowMultipathInformation(device); }
    // Totals of "show ssdinfo summary"; clears the counters.
    void ShowSSDSummary();
    // Disk name and mount point lines of the volumes the host sees.
    void ShowOSDiskNames(DevicePtr device, int level, const std::string& indent);
    void ShowDiskNames(DevicePtr device, int level, const std::string& indent) {
        ShowOSDiskNames(device, level, indent);
    }
    // Wear-out lines of a solid state drive.
    void ShowSSDWearout(DevicePtr drive);
    void ShowSSDWearStatus(DevicePtr drive) { ShowSSDWearout(drive); }

    // SSD totals of one "show ssdinfo summary" command.
    static int32_t m_numSSDs_summary;
    static int32_t m_totalNonSASSDs_summary;
    static int32_t m_totalSSDSAS_summary;
    static int32_t m_totalSSDSATA_summary;
    static int32_t m_totalSSDNVMe_summary;
    static int32_t m_numSSDWearout_summary;
    static int32_t& m_totalNonVASSDs_summary;   // the same counter as m_totalNonSASSDs_summary

    // The target text the plain "show" keeps for the spare placement.
    void SetTargetText(const std::string& text) { m_targetText = text; }

private:
    // Values that the sections of the controller detail form share.
    struct ControllerDetail {
        bool hbaMode = false;               // ATTR_NAME_CONTROLLER_MODE is HBA
        std::string nvramStatus = "OK";     // printed by the pairing section when not "OK"
        bool hasLogicalDrives = false;
        DeviceList controllers;             // the controller, then array controllers below it
    };

    void ShowControllerSummary(const DevicePtr& controller);
    void ShowControllerSSDInfo(const DevicePtr& controller);
    void ShowControllerDetail(const DevicePtr& controller);

    // The sections of the controller detail form, in print order.
    void ShowControllerNotesAndIdentity(const DevicePtr& controller, ControllerDetail& detail);
    void ShowControllerFirmwareAndSettings(const DevicePtr& controller, ControllerDetail& detail);
    void ShowControllerCacheAndBackupPower(const DevicePtr& controller, ControllerDetail& detail);
    void ShowControllerPairingTemperaturesAndPorts(const DevicePtr& controller, ControllerDetail& detail);
    void ShowControllerEncryption(const DevicePtr& controller, ControllerDetail& detail);
    void ShowControllerDriverPciAndModes(const DevicePtr& controller, ControllerDetail& detail);
    void ShowControllerPowerSensorsAndBoot(const DevicePtr& controller, ControllerDetail& detail);
    // Neither in HBA mode nor on the way to it.
    bool IsRaidOnly(const DevicePtr& controller, const ControllerDetail& detail);

    // Used only by the spare placement of the tree heading.
    std::string m_targetText;
    // Every display prints through the base's m_printer.
    CMFacade m_facade;
    std::string m_lastHeader;
    std::string m_lastGroupKey;
    std::string m_lastEnclosure;

    bool m_detail;
    bool m_configListing;
    bool m_ldGroupStarted;
    bool m_pdGroupStarted;
    bool m_arraySpaced;
    bool m_reservedFlag;
    bool m_physicalView;
    bool m_ssdInfo;
    bool m_ssdSummary;
    bool m_configNotes;
};

// The operation of "show status": a short status per device, a spare drive
// once per command.
class CStatusOp : public CPerformOp {
public:
    using DevicePtr = Common::shared_ptr<Core::Device>;

    explicit CStatusOp(const CLIPrinter& printer);
    CStatusOp(const CStatusOp& other);
    CStatusOp& operator=(const CStatusOp& other);
    ~CStatusOp() override;

    bool Execute(const DevicePtr& device, Common::shared_ptr<Core::DeviceOperation>& operation) override;

    void PrintEnclosureStatus(DevicePtr device);
    void PrintControllerStatus(DevicePtr device);
    void PrintArrayStatus(DevicePtr device);
    void PrintLogicalDriveStatus(DevicePtr device);
    void PrintPhysicalDriveStatus(DevicePtr device);

    // Unique ids of the spares whose line has been printed in this command.
    static Common::vector<std::string> m_sPrintedSparesList;

private:
    CMFacade m_facade;
};
