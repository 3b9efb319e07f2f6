#include "cli/shell/CommandLayer.h"

#include "cli/console/CmdLineProcessor.h"
#include "cli/console/CommandLinePreprocessor.h"
#include "cli/interpreter/StorageCLI.h"
#include "cli/shell/CLIPrinter.h"
#include "cli/shell/Prompts.h"
#include "cli/utils/StorageUTILS.h"
#include "registry/service/KAL.h"
#include "transport/platform/Platform.h"

namespace DRXKCL_PRIVATE {

CommArea gCurrentCommArea;
KCLCommandExecutor gCommandExecutor;

std::string m_sCmdTarget;
bool _view = false;
bool _enableExitOnError = false;
bool _gIsOfflineCLI = false;
bool _gDoPage = false;
bool _gEnableCommandLineHistory = false;
Common::shared_ptr<StorageUTILS> storUtils;

namespace {

// Set once the worker has finished the library set-up; until then (or when
// the layer was never set up) a local step has nobody to answer it.
bool gLayerReady = false;

bool effectiveUserIsRoot() { return platform::current().processes().effectiveUserId() == 0; }

} // namespace

KCLCommandExecutor::~KCLCommandExecutor() = default;

void KCLCommandExecutor::InitLibrary(bool workerMode) {
    m_workerMode = workerMode;
    DRXKAL::Initialize(m_name, m_debugLog, _gIsOfflineCLI, false);
}

void KCLCommandExecutor::Run() {
    InitLibrary(true);
    while (WaitForTurn()) gCurrentCommArea.returnCode = RunCommand(*this);
}

bool KCLCommandExecutor::Request(int state, std::string& text, Common::OutputStream*& stream, int& reason) {
    CommArea& area = gCurrentCommArea;
    area.ParamOut = text;
    area.stream = stream;
    area.result = state;
    bool running = gCommandExecutor.WaitForTurn();
    text = area.input;
    reason = area.abortReason;
    stream = area.stream;
    return reason == 0 && running;
}

void InitCommandLayer(const std::string& name, bool debugLog, bool exitOnError, bool lineEditor, bool offline,
                      bool local, bool /*direct*/, bool beep, bool page) {
    if (!effectiveUserIsRoot()) return;
    bool started = false;
    if (local) {
        gCommandExecutor.m_name = name;
        _gIsOfflineCLI = offline;
        if (debugLog) gCommandExecutor.m_debugLog = true;
        started = gCommandExecutor.Start() == 0;
    }
    if (lineEditor) {
        CurrentCommandLine.SetBeep(beep);
        _gDoPage = page;
        BuildCompletionTree();
        _gEnableCommandLineHistory = true;
    }
    _enableExitOnError = exitOnError;
    CError::m_shouldExitOnError = exitOnError;
    if (started) {
        gCommandExecutor.WaitForReply();
        gLayerReady = true;
    }
}

bool IsCommandLayerReady() { return gLayerReady; }

void ExitCommandLayer() {
    if (effectiveUserIsRoot() && gCommandExecutor.m_workerMode && gLayerReady) {
        gCommandExecutor.Stop();
        gLayerReady = false;
    }
    DRXKAL::Shutdown();
}

namespace {

int handOver(int& state, std::string& paramOut) {
    CommArea& area = gCurrentCommArea;
    gCommandExecutor.SignalRequest();
    gCommandExecutor.WaitForReply();
    state = area.result;
    paramOut = area.ParamOut;
    area.ParamOut.clear();
    return area.returnCode;
}

} // namespace

int BeginCommandLocal(const std::string& line, Common::OutputStream* stream, int& state, std::string& paramOut) {
    if (!gLayerReady) return 0;
    CommArea& area = gCurrentCommArea;
    area.input = line;
    area.stream = stream;
    area.abortReason = 0;
    return handOver(state, paramOut);
}

int ContinueCommandLocal(const std::string& answer, Common::OutputStream* stream, int& state,
                         std::string& paramOut) {
    if (!gLayerReady) return 0;
    paramOut.clear();
    CommArea& area = gCurrentCommArea;
    area.input = answer;
    area.stream = stream;
    area.abortReason = 0;
    return handOver(state, paramOut);
}

int AbortCommandLocal(int reason) {
    if (!gLayerReady) return 0;
    CommArea& area = gCurrentCommArea;
    area.abortReason = reason;
    int state = area.result;
    std::string ignored;
    return handOver(state, ignored);
}

int RunCommand(KCLCommandExecutor&) {
    CommArea& area = gCurrentCommArea;
    area.result = Completed;
    CLIPrinter printer(area.stream);
    CLIPrinter::SetDoPage(_gDoPage);
    storUtils = Common::shared_ptr<StorageUTILS>(new StorageUTILS(printer, false));

    std::string line = PreprocessCommandLine(area.input);
    std::size_t first = line.find_first_not_of(' ');
    if (first != std::string::npos) line.erase(0, first);

    CError::m_nErrorCode = 0;
    const bool exitRequest = line == "exit" || line == "quit";
    int state = Completed;
    if (!line.empty() && !exitRequest) {
        StorageCLI cli(printer, storUtils.get());
        if (!m_sCmdTarget.empty()) cli.SetImplicitTarget(m_sCmdTarget);
        cli.SetViewPhysical(_view);
        cli.SetExitOnError(_enableExitOnError);
        bool diagnostic = false;
        cli.Execute(line, diagnostic);
        m_sCmdTarget = cli.GetImplicitTarget();
        _view = cli.IsViewPhysical();
        _enableExitOnError = cli.GetExitOnError();
        state = diagnostic ? DiagCompleted : Completed;
    }

    if (_gEnableCommandLineHistory) CurrentCommandLine.RestoreTerminal();
    if (_gIsOfflineCLI || _gDoPage) printer.Page();

    if (exitRequest) state = ExitRequested;
    else if (CError::m_nErrorCode != 0) state = CError::m_errorEncountered ? ErrorExit : Error;
    area.result = state;
    return CError::m_nErrorCode;
}

} // namespace DRXKCL_PRIVATE

void ConfirmUnlessForced(StorageUTILS&, bool& cancelled, bool forced, const std::string& question) {
    if (cancelled || forced) return;
    std::string unused;
    if (!PromptUser(question, true, unused)) cancelled = true;
}
