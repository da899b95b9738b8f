#pragma once
// The Windows C run time's random generator, reproduced so that
// games and tests replay the same numbers: a linear congruential generator
// with 15-bit results. Each thread has its own state, seeded with 1.

#include <cstdint>

namespace TarnEngine::Platform {

// The next number, 0 to 32767.
int CrtRand();

// Restarts the calling thread's sequence from the seed.
void CrtSrand(uint32_t seed);

}  // namespace TarnEngine::Platform
