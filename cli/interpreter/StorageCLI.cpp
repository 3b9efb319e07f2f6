#include "cli/interpreter/StorageCLI.h"

#include "cli/console/ImplicitTarget.h"
#include "cli/console/KeywordTables.h"
#include "cli/facade/CMFacade.h"
#include "cli/help/HelpCommand.h"
#include "cli/shell/CommandLayer.h"
#include "cli/utils/StorageUTILS.h"

#include "registry/service/KAL.h"

#include "common/Convert.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string_view>

namespace {
const std::string kInvalidCommand = "Invalid command. Type \"help\" for a list of valid commands.";
// The reading commands neither probe nor take the configuration locks.
constexpr std::string_view kReadingVerbs[] = {"show", "gentdxrep", "genssdrep", "diag"};

std::string syntaxError(const std::string& word) { return "Syntax error at \"" + word + "\""; }

bool hasLetter(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
}
} // namespace

// How a verb is answered: before any target is resolved, or on the resolved
// target (with a handler, or none when resolving and locking is the whole job).
struct StorageCLI::Dispatch {
    enum Group { BeforeResolution, OnTarget };
    std::string_view verb;
    Group group;
    void (StorageCLI::*handler)();
};

const StorageCLI::Dispatch* StorageCLI::FindDispatch(const std::string& verb) {
    static const Dispatch kRows[] = {
        {"rescan", Dispatch::BeforeResolution, &StorageCLI::Rescan},
        {"set", Dispatch::BeforeResolution, &StorageCLI::SetCommand},
        {"help", Dispatch::BeforeResolution, &StorageCLI::Help},
        {"show", Dispatch::OnTarget, &StorageCLI::Show},
        {"delete", Dispatch::OnTarget, &StorageCLI::Delete},
        {"target", Dispatch::OnTarget, nullptr},
    };
    for (const Dispatch& row : kRows)
        if (row.verb == verb) return &row;
    return nullptr;
}

StorageCLI::StorageCLI(const CLIPrinter& printer, StorageUTILS* utilities)
    : m_printer(printer), m_resolver(m_printer), m_utils(utilities),
      m_lineEditor(DRXKCL_PRIVATE::_gEnableCommandLineHistory) {
    m_facade = std::make_unique<CMFacade>(m_printer);
    m_implicitTarget = std::make_unique<CImplicitTarget>(m_printer);
    if (m_utils == nullptr) {
        m_utils = new StorageUTILS(m_printer, false);
        m_ownsUtils = true;
    }
}

StorageCLI::~StorageCLI() {
    if (m_ownsUtils) delete m_utils;
}

std::string StorageCLI::GetImplicitTarget() const { return m_implicitTarget->GetTargetText(); }

void StorageCLI::SetImplicitTarget(const std::string& text) { m_implicitTarget->SetTargetText(text); }

void StorageCLI::Reset() {
    m_utils->m_commandLine.clear();
    m_words.clear();
    m_targetWords.clear();
    m_commandWords.clear();
    m_utils->m_parameters.clear();
    m_utils->m_syntaxError = false;
}

void StorageCLI::Execute(const std::string& line, bool& diagnosticFlag) {
    diagnosticFlag = false;
    Reset();
    m_utils->m_commandLine = line;
    // Help is answered before anything else looks at the line, whatever follows the help word.
    if (line.rfind("help", 0) == 0 || line.rfind("velarhelp", 0) == 0) {
        Help();
        return;
    }
    if (line == "version") {
        char version[32];
        std::snprintf(version, sizeof version, "%d.%d.%d.%d", 2, 50, 1, 0);
        m_printer.PrintLine("");
        m_printer.PrintLine(std::string("   QZDRXCLI Version: ") + version);
        for (const auto& entry : DRXKAL::GetSystemInformation())
            if (entry.first == "RoziZEDVersion") {
                m_printer.PrintLine("   RoziZED Version: " + entry.second);
                break;
            }
        m_printer.PrintLine("");
        return;
    }
    ParseAndDispatch(line, diagnosticFlag);
}

void StorageCLI::ParseAndDispatch(const std::string& line, bool& diagnosticFlag) {
    diagnosticFlag = false;
    std::string& raw = m_utils->m_commandLine;
    raw = m_implicitTarget->PrependTarget(line, m_viewPhysical, m_exitOnError);
    if (raw.empty()) return;

    m_words = SplitCommandLine(raw, false, ' ');
    const auto firstCommand = std::find_if(m_words.begin(), m_words.end(), IsCommandWord);
    m_targetWords.assign(m_words.begin(), firstCommand);
    m_commandWords.assign(firstCommand, m_words.end());

    bool printed = false;
    const std::string misplaced = FindMisplacedWord(m_commandWords);
    if (!misplaced.empty()) {
        m_printer.PrintError(syntaxError(misplaced), "", 1);
        m_utils->m_syntaxError = true;
        printed = true;
    }
    if (m_commandWords.empty() || m_utils->m_syntaxError) {
        if (!printed) m_printer.PrintError(kInvalidCommand, "", 1);
        return;
    }

    const std::string verb = m_commandWords.front();
    for (const std::string& word : m_commandWords) {
        if (m_utils->m_syntaxError) break;
        const std::size_t equals = word.find('=');
        const bool hasValue = equals != std::string::npos;
        const std::string name = word.substr(0, equals);
        const std::string value = hasValue ? word.substr(equals + 1) : std::string();
        const bool parameter = IsParameterName(name);
        const bool command = IsCommandWord(name);
        const bool flag = IsFlagWord(name);
        const bool known = parameter || command || flag;
        const bool valueMissing = !hasValue && parameter && !command && !flag;
        const bool valueEmpty = hasValue && value.empty();
        if (!known || valueMissing || valueEmpty) {
            m_printer.PrintError(syntaxError(name), "", 1);
            m_utils->m_syntaxError = true;
            break;
        }
        if (hasLetter(name)) m_utils->m_parameters.push_back(Common::pair<std::string, std::string>(name, value));
    }
    if (m_utils->m_syntaxError) return;

    // A verb whose command is not built into this program has no row.
    const Dispatch* row = FindDispatch(verb);
    if (row == nullptr) {
        m_printer.PrintError(kInvalidCommand, "", 1);
        return;
    }
    if (row->group == Dispatch::BeforeResolution) {
        // Help after a target reads the command words from "help" on as its own command text.
        if (verb == "help")
            m_utils->m_commandLine = HelpCommandTextFromParameters(m_utils->m_parameters);
        else if (verb != "rescan")
            m_utils->m_parameters.erase(m_utils->m_parameters.begin());
        (this->*row->handler)();
        return;
    }
    ResolveAndRun(*row, verb, diagnosticFlag);
}

void StorageCLI::ResolveAndRun(const Dispatch& row, const std::string& verb, bool&) {
    m_utils->m_targets.clear();
    const bool configuration =
        std::find(std::begin(kReadingVerbs), std::end(kReadingVerbs), verb) == std::end(kReadingVerbs);
    const ResolvedList none;
    m_resolver.Resolve(m_utils->m_commandLine, none.begin(), none.end(), false, configuration, verb);
    m_resolver.GetResolvedDevices(m_utils->m_targets);
    m_targetLabel = m_resolver.GetArrayLabelFilter();
    m_utils->m_parameters.erase(m_utils->m_parameters.begin());

    if (configuration) {
        m_resolver.CheckConfigurationLock();
        if (!m_utils->m_targets.empty() && CError::m_nErrorCode == 0 && row.handler != nullptr) (this->*row.handler)();
        m_resolver.ReleaseConfigurationLocks();
    } else if (CError::m_nErrorCode == 0 && !m_utils->m_targets.empty() && row.handler != nullptr) {
        (this->*row.handler)();
    }
}

void StorageCLI::Rescan() { m_resolver.RescanTopLevelDevices(); }
