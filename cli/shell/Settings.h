#pragma once
// Process-wide settings of qzdrxcli's main, fixed before the first command
// line.

#include <string>

namespace QZDRXCLI {

extern bool logToConsole;          // -debuglog
extern bool bDoCmdLineHistory;     // the console uses the line editor
extern bool isExitOnError;         // -exitonerror, -eoe
extern bool bDoBeep;               // -nobeep clears it
extern bool doPage;                // -page
extern std::string sRemoteServerAddress;   // host:port of the remote server; empty: local mode
extern bool isOfflineMode;         // PZMCLI=TRUE; files go to removable media

} // namespace QZDRXCLI
