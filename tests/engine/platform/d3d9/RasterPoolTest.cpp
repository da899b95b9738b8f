// The raster pool runs each task on the calling thread and on the workers
// that join it in time: every share of the work is done once, and no worker
// is still inside a task when Run returns, task after task.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "engine/platform/d3d9/RasterPool_impl.h"

using TarnEngine::Platform::D3D9::RasterPool;

namespace {

constexpr int kShares = 64;

// Tasks whose shares are taken from a counter, as the bands of a frame are.
struct SharedTask {
    std::atomic<int> next{0};
    std::atomic<int> done[kShares] = {};
    std::atomic<int> inside{0};
    std::atomic<unsigned> workersSeen{0};

    // The calling thread gives the workers a moment to join, so that they do take part now and then.
    void Run(unsigned worker, bool awaitHelp) {
        inside.fetch_add(1);
        workersSeen.fetch_or(1u << worker);
        const auto patience = std::chrono::steady_clock::now() + std::chrono::milliseconds(2);
        while (awaitHelp && worker == 0 && inside.load() < 2 && std::chrono::steady_clock::now() < patience) {
            std::this_thread::yield();
        }
        for (int share = next++; share < kShares; share = next++) {
            done[share].fetch_add(1);
            if (share % 8 == 0) std::this_thread::yield();
        }
        inside.fetch_sub(1);
    }
};

TEST(RasterPoolTest, EveryShareIsDoneOnceAndNoWorkerOutlastsItsTask) {
    for (unsigned workers : {1u, 2u, 8u}) {
        SCOPED_TRACE(workers);
        RasterPool pool(workers);
        EXPECT_EQ(pool.Workers(), workers);
        unsigned helped = 0;
        for (int round = 0; round < 300; ++round) {
            SharedTask task;
            pool.Run([&task, workers](unsigned worker) { task.Run(worker, workers > 1); });
            ASSERT_EQ(task.inside.load(), 0) << "round " << round;
            for (int share = 0; share < kShares; ++share) ASSERT_EQ(task.done[share].load(), 1) << "round " << round;
            EXPECT_TRUE(task.workersSeen.load() & 1u) << "the calling thread takes part";
            EXPECT_LT(task.workersSeen.load(), 1u << workers);
            helped |= task.workersSeen.load() & ~1u;
        }
        // Workers do join now and then; a machine too busy to run them at all would leave the work to the caller.
        if (workers > 1) {
            EXPECT_NE(helped, 0u);
        }
    }
}

// A pool ends cleanly with its workers asleep, and also straight after a task.
TEST(RasterPoolTest, APoolEndsWhetherItsWorkersSleepOrHaveJustWorked) {
    { RasterPool idle(4); }
    for (int round = 0; round < 50; ++round) {
        RasterPool pool(4);
        std::atomic<int> runs{0};
        pool.Run([&runs](unsigned) { runs.fetch_add(1); });
        EXPECT_GE(runs.load(), 1);
    }
}

}  // namespace
