/*
 * Derives real, clamped and channel times from the performance counter in whole milliseconds.
 * UpdateChannel uses the clamped delta as it stands, so UpdateClampedTime has to run before it in
 * each step, or the channel advances by an old delta.
 */
#include "engine/core/time/TimeManager.h"

#include <algorithm>

#include "engine/core/base/Numeric.h"
#include "engine/platform/Clock.h"

namespace TarnEngine {

TimeManager::TimeManager() {
    // A counter slower than 1 kHz would otherwise divide by zero.
    m_ticksPerMs = std::max<int64_t>(1, Platform::QueryPerformanceFrequency() / 1000);
    // GetMilliseconds divides by m_ticksPerMs, so that has to be set before these reads.
    m_realTime.previous = GetMilliseconds();
    m_realTime.current = GetMilliseconds();
    m_clampedTime.previous = GetMilliseconds();
    m_clampedTime.current = GetMilliseconds();
}

uint32_t TimeManager::GetMilliseconds() const {
    const auto counter = static_cast<uint64_t>(Platform::QueryPerformanceCounter());
    return static_cast<uint32_t>(counter / static_cast<uint64_t>(m_ticksPerMs));
}

void TimeManager::UpdateRealTime() {
    m_realTime.previous = m_realTime.current;
    m_realTime.current = GetMilliseconds();
    // Unsigned subtraction stays right when the 32-bit value wraps: from 0xFFFFFFF0 to 0x10 is 32
    // ms.
    m_realTime.delta = m_realTime.current - m_realTime.previous;
    m_realTime.deltaSeconds = float(m_realTime.delta / 1000.0);
}

void TimeManager::UpdateClampedTime() {
    m_clampedTime.previous = m_clampedTime.current;
    m_clampedTime.current = GetMilliseconds();
    // Only the delta is limited, while current follows the counter: after a 50 ms gap with a
    // maximum of 16, the other 34 ms never reach the channels.
    m_clampedTime.delta = std::min(m_clampedTime.current - m_clampedTime.previous, m_maxStep);
}

void TimeManager::UpdateChannel(int32_t index) {
    if (!IsChannel(index)) return;
    TimeRecord& channel = m_channels[index];
    if (channel.paused) {
        // Clearing the deltas keeps readers from seeing the last step again on each paused update.
        channel.delta = 0;
        channel.deltaSeconds = 0.0f;
        return;
    }
    channel.previous = channel.current;
    // The result is whole milliseconds and the lost fraction is not carried over: 15 ms at scale
    // 0.5 advances by 7.
    channel.delta = TruncateClamped<uint32_t>(float(m_clampedTime.delta) * m_clampedTime.scale * channel.scale);
    channel.current += channel.delta;
    channel.deltaSeconds = float(channel.delta / 1000.0);
}

const TimeRecord* TimeManager::GetChannel(int32_t index) const {
    return IsChannel(index) ? &m_channels[index] : nullptr;
}

float TimeManager::GetChannelDeltaSeconds(int32_t index) const {
    return IsChannel(index) ? m_channels[index].deltaSeconds : 0.0f;
}

void TimeManager::SetChannelPaused(int32_t index, bool paused) {
    if (IsChannel(index)) m_channels[index].paused = paused;
}

}  // namespace TarnEngine
