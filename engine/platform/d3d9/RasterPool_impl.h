#pragma once
// A small pool of threads that run one task together: the calling thread
// as index 0, and each worker that starts before the calling thread has
// finished its part, once. Tasks share their work out among whoever runs
// them (bands taken from a counter), so the work is done either way.
// Workers join and leave through one atomic word, so that the threads a task
// wakes do not queue for a lock one after another before they start.

#include <atomic>
#include <cstdint>
#include <functional>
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
    // Joins the open task: false once it has closed.
    bool Join();

    static constexpr uint32_t kOpen = 1u << 31;  // in m_state: workers may still join; below it, those running

    std::vector<std::thread> m_threads;
    const std::function<void(unsigned)>* m_task = nullptr;  // set while the task is open or running
    std::atomic<uint32_t> m_state{0};
    std::atomic<uint64_t> m_generation{0};  // counts tasks; workers sleep on it
    std::atomic<bool> m_stopping{false};
};

}  // namespace TarnEngine::Platform::D3D9
