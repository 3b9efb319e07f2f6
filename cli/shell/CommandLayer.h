#pragma once
// The command layer of qzdrxcli: one worker thread runs every library call,
// one command line at a time. The front end hands a line over through the
// command area and waits; a running command that needs the user hands its
// question back through the same area and waits for the answer. Only one of
// the two threads runs at any time, so the area needs no lock.

#include "common/OutputStream.h"
#include "common/Pointers.h"
#include "common/SynchronousProcess.h"

#include <cstdint>
#include <string>

class StorageUTILS;

namespace DRXKCL_PRIVATE {

// Result state of a command step; the same numbers travel in the remote
// protocol's "Result" field.
enum CommandResult : std::int32_t {
    Completed = 0,
    DiagCompleted = 1,
    ExitRequested = 2,
    Error = 3,
    ErrorExit = 4,
    SaveFile = 5,
    ConfirmYesNo = 6,
    InputText = 7,
    InputPassword = 8,
};

// Why the front end refuses a question.
enum AbortReason : std::int32_t {
    AROther = 0,
    ARUserDeclined = 1,
    ARUserPromptingNotAllowed = 2,
    ARFileOpenFailed = 3,
    ARFileNameNeeded = 4,
    AROperationNotAllowed = 5,
};

struct CommArea {
    std::string input;                        // the line (begin) or the answer (continue)
    std::string ParamOut;                     // prompt text or name of the file to save
    Common::OutputStream* stream = nullptr;   // where the command writes; owned by the front end
    std::int32_t result = Completed;
    std::int32_t abortReason = 0;             // 0: none
    std::int32_t returnCode = 0;
};

extern CommArea gCurrentCommArea;

class KCLCommandExecutor : public DRXCOMMON::SynchronousProcess {
public:
    KCLCommandExecutor() = default;
    ~KCLCommandExecutor() override;

    // Thread body: library set-up, then one command line per request.
    void Run() override;
    void InitLibrary(bool workerMode);

    // Worker side, inside a running command: publishes a question (state 5 to
    // 8) and waits for the front end. text receives the answer, stream the
    // stream the command goes on writing to, reason the abort reason. True
    // when the user answered.
    static bool Request(int state, std::string& text, Common::OutputStream*& stream, int& reason);

    bool m_debugLog = false;
    std::string m_name;
    bool m_workerMode = false;
};

extern KCLCommandExecutor gCommandExecutor;

// State kept between command lines.
extern std::string m_sCmdTarget;                 // implicit target, empty when none
extern bool _view;                               // true: physical view
extern bool _enableExitOnError;
extern bool _gIsOfflineCLI;
extern bool _gDoPage;
extern bool _gEnableCommandLineHistory;          // console uses the line editor
extern Common::shared_ptr<StorageUTILS> storUtils;   // the current line's look-up object

// Front end, once at start. local: start the worker; direct is never set by
// the program.
void InitCommandLayer(const std::string& name, bool debugLog, bool exitOnError, bool lineEditor, bool offline,
                      bool local, bool direct, bool beep, bool page);
// Front end, once at the end.
void ExitCommandLayer();
// True once the worker runs and has finished the library set-up.
bool IsCommandLayerReady();

// Local twins of the command driver's steps; each returns the return code.
int BeginCommandLocal(const std::string& line, Common::OutputStream* stream, int& state, std::string& paramOut);
int ContinueCommandLocal(const std::string& answer, Common::OutputStream* stream, int& state,
                         std::string& paramOut);
int AbortCommandLocal(int reason);

// Worker: runs the command area's line; returns the return code.
int RunCommand(KCLCommandExecutor& executor);

} // namespace DRXKCL_PRIVATE

// Asks question as a yes/no prompt unless cancelled or forced is already
// set; a "no" or a refused prompt sets cancelled.
void ConfirmUnlessForced(StorageUTILS& utils, bool& cancelled, bool forced, const std::string& question);
