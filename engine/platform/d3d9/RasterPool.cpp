#include "engine/platform/d3d9/RasterPool_impl.h"

namespace TarnEngine::Platform::D3D9 {

RasterPool::RasterPool(unsigned workers) {
    for (unsigned worker = 1; worker < workers; ++worker) m_threads.emplace_back([this, worker] { ThreadMain(worker); });
}

RasterPool::~RasterPool() {
    m_stopping.store(true);
    m_generation.fetch_add(1);
    m_generation.notify_all();
    for (std::thread& thread : m_threads) thread.join();
}

void RasterPool::Run(const std::function<void(unsigned)>& task) {
    m_task = &task;
    m_state.store(kOpen);
    m_generation.fetch_add(1);
    m_generation.notify_all();
    task(0);
    // Workers the system has not run yet stay out: waiting for them to be scheduled only to find the work
    // done cost whole time slices on a busy machine.
    uint32_t state = m_state.fetch_and(~kOpen) & ~kOpen;
    while (state != 0) {
        m_state.wait(state);
        state = m_state.load();
    }
    m_task = nullptr;
}

bool RasterPool::Join() {
    uint32_t state = m_state.load();
    while (state & kOpen) {
        if (m_state.compare_exchange_weak(state, state + 1)) return true;
    }
    return false;
}

void RasterPool::ThreadMain(unsigned worker) {
    uint64_t seen = 0;
    for (;;) {
        m_generation.wait(seen);
        seen = m_generation.load();
        if (m_stopping.load()) return;
        if (!Join()) continue;
        (*m_task)(worker);
        // The last one out of a closed task wakes the caller.
        if (m_state.fetch_sub(1) == 1) m_state.notify_one();
    }
}

}  // namespace TarnEngine::Platform::D3D9
