#pragma once
// The pieces a connection's worker is made of: the Runnable it runs (with
// the stop flag the worker watches), the holder of its thread, and the
// auto-reset event that wakes it.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace lumo {

class Runnable {
public:
    virtual ~Runnable() = default;
    // The thread's work; its result is the thread's exit code.
    virtual int32_t Run() = 0;

    void RequestStop() { m_stop = true; }
    bool IsStopRequested() const { return m_stop; }

private:
    std::atomic<bool> m_stop{false};
};

// Holds at most one thread.
class WorkerThread {
public:
    WorkerThread() = default;
    // Waits for a thread still running, so it never outlives what it runs.
    ~WorkerThread() { Wait(); }
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Starts a thread running `runnable`; false when one is already held.
    bool Start(Runnable& runnable);
    // Waits until the thread has ended; returns at once when there is none.
    void Wait();

private:
    std::thread m_thread;
};

// Wakes one waiter per signal; a signal with nobody waiting stays until the next wait.
class AutoResetEvent {
public:
    void Signal();
    // Waits for a signal and consumes it.
    void Wait();
    // Waits at most `timeout`; true when a signal came (and was consumed).
    bool WaitFor(std::chrono::milliseconds timeout);

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_signalled = false;
};

}  // namespace lumo
