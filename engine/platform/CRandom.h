#pragma once
// The Windows C run time's random generator, reproduced so that
// games and tests replay the same numbers: a linear congruential generator
// with 15-bit results. Each thread has its own state, seeded with 1.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace TarnEngine::Platform {

// The next number, 0 to 32767.
int CrtRand();

// Restarts the calling thread's sequence from the seed.
void CrtSrand(uint32_t seed);

// A uniform shuffle drawn from the calling thread's generator.
template <class T>
void ShuffleWithCrtRand(std::vector<T>& items) {
    for (size_t i = items.size(); i > 1; --i) {
        const size_t j = static_cast<size_t>(CrtRand()) % i;
        std::swap(items[i - 1], items[j]);
    }
}

}  // namespace TarnEngine::Platform
