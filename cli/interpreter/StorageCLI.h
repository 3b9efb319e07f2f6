#pragma once
// The interpreter of one command line: answers the built-in lines, splits the
// line into target and command words, checks and collects the parameters,
// resolves the target, takes the configuration locks of a configuration
// command and calls the handler of the command word.

#include "cli/interpreter/TargetResolver.h"
#include "cli/shell/CLIPrinter.h"

#include <memory>
#include <string>
#include <vector>

class CMFacade;
class CImplicitTarget;
class StorageUTILS;

class StorageCLI {
public:
    // Creates and owns a StorageUTILS when none is given.
    StorageCLI(const CLIPrinter& printer, StorageUTILS* utilities);
    StorageCLI(const StorageCLI&) = delete;
    StorageCLI& operator=(const StorageCLI&) = delete;
    virtual ~StorageCLI();
    virtual bool IsValid() const { return true; }

    bool IsViewPhysical() const { return m_viewPhysical; }
    void SetViewPhysical(bool viewPhysical) { m_viewPhysical = viewPhysical; }
    bool GetExitOnError() const { return m_exitOnError; }
    void SetExitOnError(bool exitOnError) { m_exitOnError = exitOnError; }
    std::string GetImplicitTarget() const;
    void SetImplicitTarget(const std::string& text);

    // Forgets the previous line: raw line, word lists, parameters, failed flag.
    void Reset();
    // Runs one line; diagnosticFlag tells that a diagnostic report ran.
    void Execute(const std::string& line, bool& diagnosticFlag);
    void ParseAndDispatch(const std::string& line, bool& diagnosticFlag);

    // Handlers of this interpreter.
    void Rescan();
    void SetCommand();
    void Help();
    void ShowHelpSyntax(CLIPrinter& printer);
    // The show command and its views.
    void Show();
    void Delete();
    void ShowConfig(bool detail);
    void ShowSSDInfo();
    void ShowErasePattern(bool detail);
    void ShowPhysicalDriveControllerInfo();
    // Switches one optional reading of the device-model library ("on"/"off").
    void SetCapabilityMask(const std::string& maskName, const std::string& keyword);

    StorageUTILS& Utilities() { return *m_utils; }
    CTargetResolver& Resolver() { return m_resolver; }
    CMFacade& Facade() { return *m_facade; }
    CImplicitTarget& ImplicitTarget() { return *m_implicitTarget; }
    const CLIPrinter& Printer() const { return m_printer; }
    const std::string& TargetLabel() const { return m_targetLabel; }
    const std::vector<std::string>& TargetWords() const { return m_targetWords; }
    const std::vector<std::string>& CommandWords() const { return m_commandWords; }
    bool LineEditorEnabled() const { return m_lineEditor; }

private:
    // The handler of a verb and whether it runs under the configuration locks.
    struct Dispatch;
    static const Dispatch* FindDispatch(const std::string& verb);
    void ResolveAndRun(const Dispatch& row, const std::string& verb, bool& diagnosticFlag);

    std::string m_targetLabel;
    std::vector<std::string> m_words;
    std::vector<std::string> m_targetWords;
    std::vector<std::string> m_commandWords;
    std::unique_ptr<CMFacade> m_facade;
    CLIPrinter m_printer;
    CTargetResolver m_resolver;
    std::unique_ptr<CImplicitTarget> m_implicitTarget;
    StorageUTILS* m_utils;
    bool m_lineEditor;
    bool m_viewPhysical = false;
    bool m_exitOnError = false;
    bool m_ownsUtils = false;
};
