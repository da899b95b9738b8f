#pragma once
// A small pool of threads that run one task together: every worker index
// once, the calling thread taking index 0.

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
    // Runs task(worker) for every worker and returns when all have finished.
    void Run(const std::function<void(unsigned)>& task);

private:
    void ThreadMain(unsigned worker);

    std::vector<std::thread> m_threads;
    std::mutex m_mutex;
    std::condition_variable m_wake, m_done;
    const std::function<void(unsigned)>* m_task = nullptr;
    uint64_t m_generation = 0;
    unsigned m_running = 0;
    bool m_stopping = false;
};

}  // namespace TarnEngine::Platform::D3D9
