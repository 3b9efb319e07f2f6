#include "cli/console/ImplicitTarget.h"

#include "cli/console/KeywordTables.h"
#include "cli/interpreter/StorageCLI.h"
#include "cli/utils/StorageUTILS.h"
#include "transport/platform/Platform.h"

namespace {

const char kMarkerFile[] = "/opt/qz/qzdrxcli/bin/qzdrxcli_esx";
const char kSetSyntaxError[] = "Syntax error. Use \"help set\" to see supported settings.";
const char kSetTargetPrefix[] = "set target ";

bool contains(const std::string& line, const char* text) { return line.find(text) != std::string::npos; }

}  // namespace

bool IsRestrictedInstallation() {
    return platform::current().files().readFile(kMarkerFile, 1).has_value();
}

CImplicitTarget::CImplicitTarget(const CLIPrinter& printer, const std::string& text)
    : m_resolver(printer), m_printer(printer), m_targetText(text) {}

CImplicitTarget::~CImplicitTarget() { ReleaseTarget(); }

std::string CImplicitTarget::PrependTarget(const std::string& line, bool viewPhysical, bool exitOnError) {
    if (contains(line, "target") && IsRestrictedInstallation()) {
        m_printer.PrintLine("\n   Command cannot be used under this operating system");
        return std::string();
    }
    // All five run, whatever the earlier ones answered.
    const bool set = SetTarget(line);
    const bool cleared = ClearTarget(line);
    const bool shown = ShowTarget(line);
    const bool view = ShowView(line, viewPhysical);
    const bool exitOnErrorShown = ShowExitOnError(line, exitOnError);
    if (view || exitOnErrorShown) return std::string();
    if (set || cleared || shown) return std::string();
    if (IsNonControllerTarget(line)) return m_targetText + " " + line;
    return line;
}

bool CImplicitTarget::IsNonControllerTarget(const std::string& line) const {
    for (const std::string& word : SplitCommandLine(line, false, ' ')) {
        if (IsCommandWord(word)) return true;
        return word != "controller";
    }
    return true;
}

bool CImplicitTarget::SetTarget(const std::string& line) {
    if (!contains(line, kSetTargetPrefix)) return false;
    ReleaseTarget();
    const std::size_t prefixLength = sizeof(kSetTargetPrefix) - 1;
    const std::string target = line.size() > prefixLength ? line.substr(prefixLength) : std::string();

    const ResolvedList none;
    m_resolver.Resolve(target, none.begin(), none.end(), true, true, "");
    ResolvedList devices;
    m_resolver.GetResolvedDevices(devices);

    const std::vector<std::string> words = SplitCommandLine(target, false, ' ');
    const bool valid = m_resolver.ParseTarget(words.begin(), words.end());

    if (!devices.empty() && valid) {
        m_printer.PrintLine("\n   \"" + target + "\"");
        m_targetText = target;
    } else if (!m_targetText.empty()) {
        m_printer.PrintLine("   The target was not changed. Current target: \"" + m_targetText + "\"");
    } else {
        m_printer.PrintLine(
            "   The target was not set. The controller may be locked for configuration by another application.");
    }
    return true;
}

bool CImplicitTarget::ClearTarget(const std::string& line) {
    if (!contains(line, "clear target")) return false;
    ReleaseTarget();
    m_targetText.clear();
    m_printer.PrintLine("\n   Target Cleared.");
    return true;
}

bool CImplicitTarget::ShowTarget(const std::string& line) {
    if (!contains(line, "show target") && line != "target") return false;
    const std::size_t lastBlank = line.rfind(' ');
    const std::string lastPiece = lastBlank == std::string::npos ? line : line.substr(lastBlank + 1);
    if (lastPiece != "target") return false;
    if (m_targetText.empty()) {
        m_printer.PrintLine("\n   Target not set.");
    } else {
        m_printer.PrintLine("\n   " + m_targetText);
    }
    return true;
}

bool CImplicitTarget::ShowView(const std::string& line, bool viewPhysical) {
    if (!contains(line, "show view")) return false;
    m_printer.PrintLine("");
    m_printer.PrintLine(std::string("   view=") + (viewPhysical ? "physical" : "logical"));
    m_printer.PrintLine("");
    return true;
}

bool CImplicitTarget::ShowExitOnError(const std::string& line, bool exitOnError) {
    if (!contains(line, "show exitonerror") && !contains(line, "show eoe")) return false;
    m_printer.PrintLine("");
    m_printer.PrintLine(std::string("   exitonerror=") + (exitOnError ? "enabled" : "disabled"));
    m_printer.PrintLine("");
    return true;
}

void CImplicitTarget::ReleaseTarget() {
    if (m_targetText.empty()) return;
    m_resolver.CheckConfigurationLock();
    m_resolver.ReleaseConfigurationLocks();
}

void StorageCLI::SetCommand() {
    CLIPrinter printer = Printer();
    StorageUTILS::ParameterList& parameters = Utilities().m_parameters;
    if (parameters.empty()) {
        printer.PrintError(kSetSyntaxError, "", 1);
        return;
    }
    if (IsRestrictedInstallation()) {
        printer.PrintLine("\n   Command cannot be used under this operating system ");
        return;
    }
    const std::string setting = parameters.begin()->first;
    if (setting == "view") {
        const std::string value = TakeParameterValue(parameters, "view", "");
        printer.PrintLine("");
        if (value == "physical" || value == "p") {
            SetViewPhysical(true);
            printer.PrintLine("   view=physical");
        } else if (value == "logical" || value == "l") {
            SetViewPhysical(false);
            printer.PrintLine("   view=logical");
        } else {
            printer.PrintError(kSetSyntaxError, "", 1);
        }
        printer.PrintLine("");
    } else if (setting == "exitonerror") {
        const std::string value = TakeParameterValue(parameters, "exitonerror", "");
        printer.PrintLine("");
        if (value == "enable") {
            SetExitOnError(true);
            printer.PrintLine("   exitonerror=enabled");
        } else if (value == "disable") {
            SetExitOnError(false);
            printer.PrintLine("   exitonerror=disabled");
        } else {
            printer.PrintError(kSetSyntaxError, "", 1);
        }
        CError::m_shouldExitOnError = GetExitOnError();
        printer.PrintLine("");
    } else {
        printer.PrintError(kSetSyntaxError, "", 1);
    }
}
