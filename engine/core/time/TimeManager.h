#pragma once
// Time channels in whole milliseconds. The system channel advances in every
// update step; the game channel advances only in full steps and can be
// paused, so the game's own time stops while the user interface keeps moving.

#include <cstdint>

#include "engine/core/base/Singleton.h"

namespace TarnEngine {

// Channel numbers, as scripts name them.
enum TimeChannel : int32_t { SYSTEM_TIME = 0, GAME_TIME = 1, TIME_CHANNEL_COUNT = 2 };

struct TimeRecord {
    uint32_t previous = 0;  // time at the previous update, ms
    uint32_t current = 0;   // time now, ms
    uint32_t delta = 0;     // last advance, ms
    float deltaSeconds = 0.0f;
    float scale = 1.0f;
    bool paused = false;  // a paused record does not advance
};

class TimeManager : public Singleton<TimeManager> {
public:
    static constexpr uint32_t DefaultMaxStep = 16;

    // Channels start at 0; the real-time records start at the counter's milliseconds.
    TimeManager();
    virtual ~TimeManager() = default;

    // Performance counter in whole milliseconds, low 32 bits.
    uint32_t GetMilliseconds() const;
    void UpdateRealTime();
    // Real time whose delta never exceeds the maximum step.
    void UpdateClampedTime();
    // Advances a channel by the clamped real delta unless it is paused.
    void UpdateChannel(int32_t index);

    // The channel's record; null when the number names no channel.
    const TimeRecord* GetChannel(int32_t index) const;
    // The channel's last step in seconds; 0 for a number that names no channel.
    float GetChannelDeltaSeconds(int32_t index) const;
    void SetChannelPaused(int32_t index, bool paused);

    const TimeRecord& GetRealTime() const { return m_realTime; }
    const TimeRecord& GetClampedTime() const { return m_clampedTime; }
    uint32_t GetMaxStep() const { return m_maxStep; }
    // The largest clamped real-time step in milliseconds.
    void SetMaxStep(uint32_t ms) { m_maxStep = ms; }

private:
    static bool IsChannel(int32_t index) { return index >= 0 && index < TIME_CHANNEL_COUNT; }

    TimeRecord m_channels[TIME_CHANNEL_COUNT];
    TimeRecord m_realTime;
    // Its scale is the global scale of both channels.
    TimeRecord m_clampedTime;
    uint32_t m_maxStep = DefaultMaxStep;
    int64_t m_ticksPerMs = 1;
};

}  // namespace TarnEngine
