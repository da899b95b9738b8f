/*
 * Reads time from the system's monotonic clock or, while one is installed, from the ManualClock
 * that a file-wide pointer names. Each ManualClock remembers the one installed before it and puts
 * it back on destruction, so nested clocks have to be destroyed in reverse order of creation.
 */
#include "engine/platform/Clock.h"

#include <cerrno>
#include <ctime>

namespace TarnEngine::Platform {

namespace {

constexpr int64_t NanosecondsPerSecond = 1'000'000'000;

ManualClock* s_manual = nullptr;

int64_t MonotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * NanosecondsPerSecond + now.tv_nsec;
}

}  // namespace

ManualClock::ManualClock(int64_t frequency) : m_previous(s_manual), m_frequency(frequency) {
    s_manual = this;
}

ManualClock::~ManualClock() { s_manual = m_previous; }

int64_t QueryPerformanceCounter() {
    return s_manual ? s_manual->GetCounter() : MonotonicNanoseconds();
}

int64_t QueryPerformanceFrequency() {
    return s_manual ? s_manual->GetFrequency() : NanosecondsPerSecond;
}

uint32_t GetTickCount() {
    const int64_t counter = QueryPerformanceCounter();
    const int64_t frequency = QueryPerformanceFrequency();
    // A ManualClock can be given a frequency of zero, which would break the divisions below.
    if (frequency <= 0) return 0;
    // Split so that large counters do not overflow when scaled to milliseconds.
    const int64_t ms = counter / frequency * 1000 + counter % frequency * 1000 / frequency;
    return static_cast<uint32_t>(ms);
}

void SleepMs(uint32_t ms) {
    if (s_manual) {
        s_manual->AdvanceMs(ms);
        s_manual->m_sleptMs += ms;
        return;
    }
    timespec remaining{time_t(ms / 1000), long(ms % 1000) * 1'000'000};
    // An interrupted nanosleep writes the unslept time back into remaining, so the loop sleeps
    // only the rest.
    while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
    }
}

}  // namespace TarnEngine::Platform
