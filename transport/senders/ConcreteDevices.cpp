#include "transport/senders/ConcreteDevices.h"

#include "commands/ATACommand.h"
#include "commands/BmicCommand.h"
#include "commands/LogicalIOCommand.h"
#include "commands/NVMECommand.h"
#include "commands/SMPCommand.h"
#include "commands/ScsiCommand.h"
#include "common/DebugLog.h"
#include "common/Timing.h"
#include "transport/cache/CommandCache.h"
#include "transport/senders/ScsiPassthrough.h"

#include <cstdio>
#include <optional>

namespace {

// Formats the elapsed processor time the way every profiling line shows it.
std::string elapsed(const DRXCOMMON::Stopwatch& watch) {
    char text[153] = {};
    std::snprintf(text, sizeof text, "%f", static_cast<double>(watch.ElapsedSeconds()));
    return text;
}

// One profiling line at level 1 for a command without an operation code.
void profile(const DRXCOMMON::Stopwatch& watch, const char* kind) {
    if (isCommandProfilingEnabled()) DebugTrace("%s Command took %s seconds", kind, elapsed(watch).c_str());
}

} // namespace

bool ConcreteSCSIDevice::Submit(ScsiCommand& command) {
    // Reading the processor clock costs a system call: only when timed.
    std::optional<DRXCOMMON::Stopwatch> watch;
    if (isCommandProfilingEnabled()) watch.emplace();
    auto* request = command.GetRequest();
    bool result = cachedSubmitScsi(m_descriptor, *request, command.GetSkipCacheLookup(), command.GetSkipCacheStore()) &&
                  request->scsiStatus == 0;
    if (isCommandProfilingEnabled()) {
        if (!watch) watch.emplace();
        DebugTrace("SCSI Command 0x%02X took %s seconds", request->cdb ? request->cdb[0] : 0u, elapsed(*watch).c_str());
    }
    return result;
}

bool ConcreteSCSIDevice::Rescan() { return forwardRescan(m_descriptor); }

bool ConcreteSCSIDevice::IsExpander() { return IsExpanderDescriptor(m_descriptor); }

bool ConcreteSCSIDevice::SubmitSMP(SMPCommand& command) {
    DRXCOMMON::Stopwatch watch;
    auto* request = command.GetRequest();
    bool result = forwardSmpCommand(m_descriptor, *request);
    if (isCommandProfilingEnabled())
        DebugTrace("SMP Command 0x%02X took %s seconds", request->function, elapsed(watch).c_str());
    return result;
}

bool ConcreteSCSIDevice::ResetAdapter(std::uint32_t resetType) {
    return ResetAdapterByDescriptor(m_descriptor, &resetType);
}

bool ConcreteBMICDevice::Submit(BmicCommand& command) {
    std::optional<DRXCOMMON::Stopwatch> watch;
    if (isCommandProfilingEnabled()) watch.emplace();
    auto* request = command.GetRequest();
    bool result = cachedSubmitBmic(m_descriptor, *request, command.GetSkipCacheLookup(), command.GetSkipCacheStore()) &&
                  request->scsiStatus == 0;
    if (isCommandProfilingEnabled()) {
        if (!watch) watch.emplace();
        DebugTraceLevel(16, "BMIC Opcode 0x%02X took %s seconds", request->opcode, elapsed(*watch).c_str());
    }
    return result;
}

bool ConcreteATADevice::Submit(ATACommand& command) {
    DRXCOMMON::Stopwatch watch;
    bool result = forwardAtaCommand(m_descriptor, *command.GetRequest());
    profile(watch, "ATA");
    return result;
}

bool ConcreteCSMIDevice::Submit(Interface::SysMod::Command::CSMIRequest* request) {
    DRXCOMMON::Stopwatch watch;
    bool result = request && forwardCsmiCommand(m_descriptor, *request);
    profile(watch, "CSMI");
    return result;
}

bool ConcreteNVMEDevice::Submit(NVMECommand& command) {
    DRXCOMMON::Stopwatch watch;
    bool result = forwardNvmeCommand(m_descriptor, *command.GetRequest());
    profile(watch, "NVME");
    return result;
}

bool ConcreteLogicalIODevice::Submit(LogicalIOCommand& command) {
    DRXCOMMON::Stopwatch watch;
    auto* request = command.GetRequest();
    bool result = forwardLogicalIo(m_descriptor, *request) && request->error == 0;
    profile(watch, "Logical IO");
    return result;
}
