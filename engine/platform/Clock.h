#pragma once
// The performance counter, the millisecond tick count and sleeping.

#include <cstdint>

namespace TarnEngine::Platform {

// Monotonic counter in ticks of QueryPerformanceFrequency.
int64_t QueryPerformanceCounter();
// Ticks per second of the counter (1e9 for the system clock).
int64_t QueryPerformanceFrequency();
// Milliseconds of the same monotonic clock, wrapping at 32 bits.
uint32_t GetTickCount();
// Blocks the thread for at least ms milliseconds.
void SleepMs(uint32_t ms);

// While one exists, the functions above read time from it instead of the
// system: the counter moves only when a test advances it, and sleeping
// advances it by the slept time and returns at once.
class ManualClock {
public:
    explicit ManualClock(int64_t frequency = 1'000'000'000);
    ~ManualClock();
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

    void Advance(int64_t ticks) { m_counter += ticks; }
    void AdvanceMs(int64_t ms) { m_counter += ms * m_frequency / 1000; }

    int64_t GetCounter() const { return m_counter; }
    int64_t GetFrequency() const { return m_frequency; }
    // Total milliseconds passed to SleepMs while this clock was installed.
    uint64_t GetSleptMs() const { return m_sleptMs; }

private:
    friend void SleepMs(uint32_t ms);

    ManualClock* m_previous;
    int64_t m_frequency;
    int64_t m_counter = 0;
    uint64_t m_sleptMs = 0;
};

}  // namespace TarnEngine::Platform
