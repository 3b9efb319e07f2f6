#pragma once
// Turns the target words of a command line ("controller slot=1 logicaldrive 2")
// into the devices the command works on, in tree order, and keeps the
// per-controller configuration locks of a configuration command.

#include "cli/shell/CLIPrinter.h"

#include "core/Device.h"
#include "core/DeviceFinder.h"

#include "common/Containers.h"
#include "common/Pointers.h"

#include <string>
#include <vector>

// A resolved device and whether it was already re-read for this command line.
using ResolvedEntry = Common::pair<Common::shared_ptr<Core::Device>, bool>;
using ResolvedList = Common::vector<ResolvedEntry>;
using TargetWordIterator = std::vector<std::string>::const_iterator;

// The text with every character passed through toupper.
std::string ToUpperCopy(const std::string& text);
// The first and second piece of the text cut at every separator; a missing
// piece is empty ("a=b=c" gives a and b). The separator is never empty.
Common::pair<std::string, std::string> SplitAtSeparator(const std::string& text, const std::string& separator);

class CTargetResolver {
public:
    explicit CTargetResolver(const CLIPrinter& printer);
    CTargetResolver(const CTargetResolver&) = delete;
    CTargetResolver& operator=(const CTargetResolver&) = delete;
    ~CTargetResolver();

    // Entry point. [first, last) pre-fills the resolved list; a quiet
    // resolution prints nothing but still sets the error code.
    void Resolve(const std::string& text, ResolvedList::const_iterator first, ResolvedList::const_iterator last,
                 bool quiet, bool configurationCommand, const std::string& commandWord);
    // Appends the resolved entries, with their flags, to out.
    void GetResolvedDevices(ResolvedList& out) const;
    void SplitTargetWords();
    // Flags of devices already listed are kept; nothing is added once an error is set.
    void ReplaceResolvedDevices(const Core::DeviceList& devices);
    bool NoControllerHeldBack() const;
    void RescanTopLevelDevices();
    bool ReportIf(bool condition, const std::string& message);
    std::string FindWordValue(TargetWordIterator first, TargetWordIterator last, const std::string& name) const;
    void KeepSolidStateDrives(Core::DeviceList& devices) const;

    // Target grammar and wildcard placement; each prints its own error.
    bool CheckWildcards(TargetWordIterator first, TargetWordIterator last);
    bool ParseTarget(TargetWordIterator first, TargetWordIterator last);
    // Where the device words of a target begin: the third word, or after the
    // location words that follow an IPF selector ("iobay=2 iochassis=3").
    static TargetWordIterator FirstDeviceWord(TargetWordIterator first, TargetWordIterator last);

    // Sub-target walk and device steps below the controller.
    void ResolveSubTargets(const std::string& commandWord);
    void FilterDrivesByArrayLabel(std::string label);
    bool ResolveLogicalDrives(const std::string& word);
    bool ResolvePhysicalDrives(const std::string& word, const std::string& arrayLabel, bool solidState);
    bool ResolveByProperty(const std::string& word, const std::string& deviceType);
    bool ResolvePorts(const std::string& word);
    bool ResolveTapeDrives(const std::string& word);
    bool ResolveSEPs(const std::string& word);
    bool ResolveEnclosures(const std::string& word);

    // The controller selector; true when no error code is set at its end.
    bool FindControllers(const std::string& selector, const std::string& commandWord);

    // Controller admission and its state checks (true = usable).
    void AddControllers(Core::DeviceFinder& finder, bool refresh);
    // Reads the controller and the devices below it from the hardware again.
    static void RefreshController(const Common::shared_ptr<Core::Device>& controller);
    bool CheckFirmwareDataLoss(const Common::shared_ptr<Core::Device>& controller);
    bool CheckApplicationVersion(const Common::shared_ptr<Core::Device>& controller);
    bool WarnControllerState(const Common::shared_ptr<Core::Device>& controller);
    bool WarnSurfaceAnalysisFirmware(const Common::shared_ptr<Core::Device>& controller);
    bool WarnRaid5WithoutCache(const Common::shared_ptr<Core::Device>& controller);

    // Per-controller configuration locks.
    bool IsLockedByOtherInstance(const Common::shared_ptr<Core::Device>& device) const;
    void CheckConfigurationLock();
    void ReleaseConfigurationLocks();

    const std::string& GetArrayLabelFilter() const { return m_arrayLabelFilter; }
    const std::string& GetControllerText() const { return m_controllerText; }
    const std::vector<std::string>& GetWords() const { return m_words; }
    const ResolvedList& GetResolved() const { return m_resolved; }
    const Core::DeviceList& GetSelectedControllers() const { return m_selectedControllers; }
    const Core::DeviceList& GetLockedControllers() const { return m_lockedControllers; }

private:
    // The controller's short summary, printed before a held-back warning.
    void ShowDisplayLine(const Common::shared_ptr<Core::Device>& controller);

    std::string m_arrayLabelFilter;
    std::string m_controllerText;
    std::vector<std::string> m_words;
    ResolvedList m_resolved;
    Core::DeviceList m_selectedControllers;
    Core::DeviceList m_lockedControllers;
    std::string m_targetText;
    CLIPrinter m_printer;
    bool m_configurationCommand = false;
    bool m_firmwareHeldBack = false;
    bool m_applicationHeldBack = false;
    bool m_cacheHeldBack = false;
};
