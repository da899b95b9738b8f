#pragma once
// A small pool of threads that run one task together: the calling thread
// as index 0, and each worker that starts before the calling thread has
// finished its part, once. Tasks share their work out among whoever runs
// them (bands taken from a counter), so the work is done either way.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace TarnEngine::Platform::D3D9 {

class RasterPool {
public:
    // `workers` counts the calling thread; 1 starts no thread.
    explicit RasterPool(unsigned workers);
    ~RasterPool();
    RasterPool(const RasterPool&) = delete;
    RasterPool& operator=(const RasterPool&) = delete;

    unsigned Workers() const { return static_cast<unsigned>(m_threads.size()) + 1; }
    // Runs task(0) and task(worker) for the workers that start before task(0) returns; returns when all of
    // them have finished.
    void Run(const std::function<void(unsigned)>& task);

private:
    void ThreadMain(unsigned worker);

    std::vector<std::thread> m_threads;
    std::mutex m_mutex;
    std::condition_variable m_wake, m_done;
    const std::function<void(unsigned)>* m_task = nullptr;
    uint64_t m_generation = 0;
    unsigned m_running = 0;
    bool m_open = false;  // workers may still join the task
    bool m_stopping = false;
};

}  // namespace TarnEngine::Platform::D3D9
