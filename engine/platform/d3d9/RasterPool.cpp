#include "engine/platform/d3d9/RasterPool_impl.h"

namespace TarnEngine::Platform::D3D9 {

RasterPool::RasterPool(unsigned workers) {
    for (unsigned worker = 1; worker < workers; ++worker) m_threads.emplace_back([this, worker] { ThreadMain(worker); });
}

RasterPool::~RasterPool() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    for (std::thread& thread : m_threads) thread.join();
}

void RasterPool::Run(const std::function<void(unsigned)>& task) {
    {
        std::lock_guard lock(m_mutex);
        m_task = &task;
        m_open = true;
        ++m_generation;
    }
    m_wake.notify_all();
    task(0);
    // Workers the system has not run yet stay out: waiting for them to be scheduled only to find the work
    // done cost whole time slices on a busy machine.
    std::unique_lock lock(m_mutex);
    m_open = false;
    m_done.wait(lock, [this] { return m_running == 0; });
    m_task = nullptr;
}

void RasterPool::ThreadMain(unsigned worker) {
    uint64_t seen = 0;
    for (;;) {
        const std::function<void(unsigned)>* task;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [&] { return m_stopping || m_generation != seen; });
            if (m_stopping) return;
            seen = m_generation;
            if (!m_open) continue;
            task = m_task;
            ++m_running;
        }
        (*task)(worker);
        {
            std::lock_guard lock(m_mutex);
            --m_running;
        }
        m_done.notify_one();
    }
}

}  // namespace TarnEngine::Platform::D3D9
