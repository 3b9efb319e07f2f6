#pragma once
// One alert of a device, flattened for the report library's callers.

#include <string>

namespace DRXKDL {

struct ErrorReportDevice {
    std::string deviceId; // the device's unique id
    int severity = 0;     // 0 Critical, 1 Warning, 2 Info
    std::string message;
};

} // namespace DRXKDL
