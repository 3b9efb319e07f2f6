#include "common/SynchronousProcess.h"

#include "common/ProcessEvent.h"

namespace DRXCOMMON {

struct SynchronousProcessState {
    ProcessEvent reply{false, false};     // set by the worker only
    ProcessEvent request{false, false};   // set by the driver only
    bool running = true;                  // ordered by the request event's mutex
    std::unique_ptr<ThreadHandle> thread;
};

SynchronousProcess::SynchronousProcess() : m_sync(std::make_unique<SynchronousProcessState>()) {}

SynchronousProcess::~SynchronousProcess() = default;

int SynchronousProcess::Start() {
    m_sync->thread = std::make_unique<ThreadHandle>();
    return StartThread(*m_sync->thread, *this);
}

void SynchronousProcess::Stop() {
    m_sync->running = false;
    m_sync->request.Set();
    if (m_sync->thread) JoinThread(*m_sync->thread);
}

void SynchronousProcess::SignalRequest() { m_sync->request.Set(); }

bool SynchronousProcess::WaitForReply() {
    const bool waited = m_sync->reply.Wait();
    m_sync->reply.Reset();
    return waited;
}

bool SynchronousProcess::WaitForTurn() {
    m_sync->reply.Set();
    m_sync->request.Wait();
    const bool running = m_sync->running;
    m_sync->request.Reset();
    return running;
}

} // namespace DRXCOMMON
