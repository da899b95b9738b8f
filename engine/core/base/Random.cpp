/*
 * Seeds both generators and produces the Mersenne Twister's numbers. The shared generator is
 * filled from the C run time's generator, a thread's twister from the tick count. Next hands out
 * the twister's state words in order, tempered, and regenerates them all once m_left is zero.
 */
#include "engine/core/base/Random.h"

#include "engine/core/base/Numeric.h"
#include "engine/platform/CRandom.h"
#include "engine/platform/Clock.h"

namespace TarnEngine {

namespace {

[[maybe_unused]] const bool globalSeeded = (RandomGenerator::Global(), true);

}  // namespace

RandomGenerator RandomGenerator::Seeded() {
    RandomGenerator seeded;
    seeded.Seed();
    return seeded;
}

void RandomGenerator::Seed() {
    for (uint32_t& word : m_words) {
        word ^= static_cast<uint32_t>(Platform::CrtRand());
        word ^= static_cast<uint32_t>(Platform::CrtRand()) << 11;
        word ^= static_cast<uint32_t>(Platform::CrtRand()) << 22;
    }
    m_index = 0;
}

int32_t RandomGenerator::RangeInt(int32_t a, int32_t b) {
    // INT32_MAX becomes 2^31 as a float, which int32_t cannot hold, hence the clamp. RangeInt(0,
    // 10) with a draw of 2^31 gives 5.
    return TruncateClamped<int32_t>(Range(static_cast<float>(a), static_cast<float>(b)));
}

void MersenneTwister::Seed(uint32_t s) {
    // An odd start times an odd factor keeps every word odd, so the state is never all zero; seeds
    // 4 and 5 give the same sequence.
    uint32_t x = s | 1u;
    for (uint32_t& word : m_words) {
        word = x;
        x *= 69069u;
    }
    m_left = 0;
    m_seeded = true;
}

void MersenneTwister::Regenerate() {
    constexpr int shift = 397;
    // The order matters, as the work is done in place: from i = 227 on, (i + 397) % 624 picks
    // words already renewed in this pass.
    for (int i = 0; i < WordCount; ++i) {
        const uint32_t y = (m_words[i] & 0x80000000u) | (m_words[(i + 1) % WordCount] & 0x7FFFFFFFu);
        m_words[i] = m_words[(i + shift) % WordCount] ^ (y >> 1) ^ ((y & 1u) ? 0x9908B0DFu : 0u);
    }
}

uint32_t MersenneTwister::Next() {
    uint32_t y;
    if (m_left == 0) {
        if (!m_seeded) Seed(4357);
        Regenerate();
        y = m_words[0];
        m_next = 1;
        m_left = WordCount - 1;
    } else {
        y = m_words[m_next++];
        --m_left;
    }
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    return y ^ (y >> 18);
}

float MersenneTwister::NextFloat() { return static_cast<float>(Next() * 2.3283064365386963e-10); }

MersenneTwister& GetThreadRandom() {
    thread_local MersenneTwister generator = [] {
        MersenneTwister seeded;
        seeded.Seed(Platform::GetTickCount() | 1u);
        return seeded;
    }();
    return generator;
}

}  // namespace TarnEngine
