#pragma once
// A worker thread that runs one step at a time in strict alternation with the
// thread that drives it. The driver hands the turn over with SignalRequest and
// takes it back in WaitForReply; the worker hands it back in WaitForTurn.
// Between those calls only one side runs, so both may use shared memory for
// a step's input and results without further locking.

#include "common/Thread.h"

#include <memory>

namespace DRXCOMMON {

struct SynchronousProcessState;

class SynchronousProcess : public Threadable {
public:
    SynchronousProcess();
    // Does not stop the worker: its owner calls Stop first.
    ~SynchronousProcess() override;
    SynchronousProcess(const SynchronousProcess&) = delete;
    SynchronousProcess& operator=(const SynchronousProcess&) = delete;

    // Starts the worker on Run; the pthread_create result.
    int Start();
    // Tells the worker to end, wakes it and joins it. Only after Start.
    void Stop();
    // Driver side.
    void SignalRequest();
    bool WaitForReply();
    // Worker side: hands the turn back and waits for the next request; false
    // once the driver has asked the worker to stop.
    virtual bool WaitForTurn();

private:
    std::unique_ptr<SynchronousProcessState> m_sync;
};

} // namespace DRXCOMMON
