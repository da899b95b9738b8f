#pragma once
// Interval timers on the frame clock's stepped time. The list holds them only
// weakly: a timer lives as long as its creator's strong handle.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/base/Referenced.h"
#include "engine/core/base/Singleton.h"

namespace TarnEngine {

class TimerInstance;

class ITimerListener {
public:
    virtual ~ITimerListener() = default;
    // Called once per whole interval that has passed.
    virtual void OnTimer(const Ref<TimerInstance>& timer) = 0;
};

class TimerInstance : public Referenced {
public:
    // start and interval are in counter ticks of stepped time.
    TimerInstance(ITimerListener* listener, int64_t start, int64_t interval)
        : m_listener(listener), m_start(start), m_interval(interval) {}

    bool IsPaused() const { return m_paused; }
    // While paused the start follows the current time, so paused time never counts.
    void SetPaused(bool paused) { m_paused = paused; }
    ITimerListener* GetListener() const { return m_listener; }
    int64_t GetStart() const { return m_start; }
    int64_t GetInterval() const { return m_interval; }

private:
    friend class TimerInstanceList;

    bool m_paused = false;
    ITimerListener* m_listener;  // not owned; may be null
    int64_t m_start;
    int64_t m_interval;
};

class TimerInstanceList : public Singleton<TimerInstanceList> {
public:
    static constexpr float ShortestInterval = 0.0001f;

    // A timer starting at the frame clock's current stepped ticks; an empty
    // handle for an interval below the shortest one (or NaN), or without a frame clock.
    Ref<TimerInstance> AddTimer(float seconds, ITimerListener* listener);
    // Takes the timer off the list: it ticks no more, even within the current update.
    void RemoveTimer(const TimerInstance* timer);
    // Drops dead timers, then calls each live timer's listener once per whole
    // interval passed; after a call its next interval starts now.
    void Update();

    // Entries, including dead timers not yet dropped.
    size_t GetTimerCount() const { return m_timers.size(); }

private:
    bool IsTicking(const Ref<TimerInstance>& timer) const;
    void UpdateTimer(const Ref<TimerInstance>& timer, int64_t now);

    std::vector<WeakRef<TimerInstance>> m_timers;
};

}  // namespace TarnEngine
