/*
 * Checks that CrtRand repeats known sequences from a given seed and keeps a separate state for
 * each thread.
 */
#include "engine/platform/CRandom.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace TarnEngine::Platform;

namespace {

std::vector<int> Draw(int count) {
    std::vector<int> values;
    for (int i = 0; i < count; ++i) values.push_back(CrtRand());
    return values;
}

const std::vector<int> kSeedOne = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};

}  // namespace

TEST(CRandomTest, UnseededThreadStartsFromSeedOne) {
    std::vector<int> values;
    // Runs on a new thread because another test may already have seeded this one.
    std::thread([&] { values = Draw(10); }).join();
    EXPECT_EQ(values, kSeedOne);
}

TEST(CRandomTest, ReseedingReplaysTheSequence) {
    CrtSrand(1);
    EXPECT_EQ(Draw(10), kSeedOne);
    CrtSrand(12345);
    std::vector<int> first = Draw(50);
    CrtSrand(12345);
    EXPECT_EQ(Draw(50), first);
}

TEST(CRandomTest, ResultIsTheHighHalfOfTheStateCutTo15Bits) {
    // state 0 → 2531011 = 0x269EC3: the result is 0x26.
    CrtSrand(0);
    EXPECT_EQ(CrtRand(), 0x26);
    // state 0x8000FFFF → 0x8000FFFF * 214013 + 2531011 = 0xC4205AC6 (mod 2^32): bit 15 of the
    // high half is dropped.
    CrtSrand(0x8000FFFFu);
    EXPECT_EQ(CrtRand(), 0x4420);
}

TEST(CRandomTest, ThreadsKeepTheirOwnSequence) {
    CrtSrand(1);
    EXPECT_EQ(CrtRand(), 41);
    // Seeding and drawing on the second thread must leave this thread's position alone: 41 came
    // before it, and 18467, the second value of seed 1, comes after.
    std::thread([] {
        CrtSrand(99);
        Draw(5);
    }).join();
    EXPECT_EQ(CrtRand(), 18467);
}
