/*
 * Advances a per-thread 32-bit state with unsigned wraparound and returns its bits 16 to 30.
 */
#include "engine/platform/CRandom.h"

namespace TarnEngine::Platform {
namespace {

thread_local uint32_t t_state = 1;

}  // namespace

int CrtRand() {
    t_state = t_state * 214013u + 2531011u;
    return int((t_state >> 16) & 0x7FFF);
}

void CrtSrand(uint32_t seed) {
    t_state = seed;
}

}  // namespace TarnEngine::Platform
