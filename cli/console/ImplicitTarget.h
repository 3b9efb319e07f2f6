#pragma once
// The console's implicit target: a target put in front of every later command
// line that names no controller, and the lines that set, clear and show it
// and show the view and exit-on-error settings. These lines are answered
// before the command line is parsed.

#include "cli/interpreter/TargetResolver.h"
#include "cli/shell/CLIPrinter.h"

#include <string>

class CImplicitTarget {
public:
    explicit CImplicitTarget(const CLIPrinter& printer, const std::string& text = std::string());
    CImplicitTarget(const CImplicitTarget&) = delete;
    CImplicitTarget& operator=(const CImplicitTarget&) = delete;
    virtual ~CImplicitTarget();

    const std::string& GetTargetText() const { return m_targetText; }
    void SetTargetText(const std::string& text) { m_targetText = text; }

    // The line to parse, or an empty text when the line has been answered here.
    std::string PrependTarget(const std::string& line, bool viewPhysical, bool exitOnError);

    // Each answers true when the line was its own.
    bool SetTarget(const std::string& line);
    bool ClearTarget(const std::string& line);
    bool ShowTarget(const std::string& line);
    bool ShowView(const std::string& line, bool viewPhysical);
    bool ShowExitOnError(const std::string& line, bool exitOnError);

    bool IsNonControllerTarget(const std::string& line) const;
    // Gives up the configuration locks of the target's controllers.
    void ReleaseTarget();

private:
    CTargetResolver m_resolver;
    CLIPrinter m_printer;
    std::string m_targetText;
};

// True on the installation that refuses target lines and the set command.
bool IsRestrictedInstallation();
