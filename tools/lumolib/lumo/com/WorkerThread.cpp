/*
 * Keeps one thread that must be joined before another can start, and a mutex-guarded flag that
 * wakes waiters.
 */
#include "lumo/com/WorkerThread.h"

namespace lumo {

bool WorkerThread::Start(Runnable& runnable) {
    // A finished thread stays joinable until Wait joins it, so a restart needs Wait first.
    if (m_thread.joinable()) return false;
    m_thread = std::thread([&runnable] { runnable.Run(); });
    return true;
}

void WorkerThread::Wait() {
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id()) m_thread.join();
}

void AutoResetEvent::Signal() {
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        m_signalled = true;
    }
    m_wake.notify_one();
}

void AutoResetEvent::Wait() {
    std::unique_lock<std::mutex> hold(m_mutex);
    // Testing the flag catches a signal sent before the wait and ignores spurious wake-ups; two
    // signals before one wait count once.
    m_wake.wait(hold, [this] { return m_signalled; });
    m_signalled = false;
}

bool AutoResetEvent::WaitFor(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> hold(m_mutex);
    if (!m_wake.wait_for(hold, timeout, [this] { return m_signalled; })) return false;
    m_signalled = false;
    return true;
}

}  // namespace lumo
