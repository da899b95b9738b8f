#pragma once
// Id-keyed timers on a time channel. An owner (Timer2) starts timers by id;
// the scheduler fires the due ones in the update step and the owner's
// OnTimer(id) runs.

#include <cstdint>
#include <map>
#include <memory>

#include "engine/core/base/List.h"
#include "engine/core/base/Singleton.h"
#include "engine/core/time/TimeManager.h"

namespace TarnEngine {

// A scheduled timer; destroying it takes it out of whatever list holds it.
class TimerBase : public Node<TimerBase> {
public:
    virtual ~TimerBase() = default;
    // Milliseconds on its channel at which the timer is due.
    virtual uint32_t GetDueTime() const = 0;
    virtual void Fire() = 0;
};

class TimerScheduler : public Singleton<TimerScheduler> {
public:
    TimerScheduler() = default;
    // Timers still scheduled are detached; their owners may outlive the scheduler.
    ~TimerScheduler() = default;

    // Appends the timer to the channel's list; nothing for a number that names no channel.
    void Insert(TimerBase* timer, int32_t channel);
    // Fires the channel's due timers, each at most once; nothing while the channel is paused.
    void Update(int32_t channel);

private:
    List<TimerBase> m_lists[TIME_CHANNEL_COUNT];
};

class Timer2 {
public:
    class Timer2Impl;

    Timer2();
    Timer2(const Timer2&) = delete;
    Timer2& operator=(const Timer2&) = delete;
    // Deletes every timer of this owner.
    virtual ~Timer2();
    virtual void OnTimer(int32_t id) = 0;

    // Starts a timer with that id, first removing one that has it. The first
    // tick comes one interval after the channel's current time. Without a
    // scheduler or time manager, or for a number that names no channel, no
    // timer is started.
    void SetTimer(int32_t id, float seconds, bool repeat, int32_t channel);
    // Deletes the timer with that id; nothing when there is none.
    void RemoveTimer(int32_t id);
    // A one-shot timer is removed before OnTimer(id) runs.
    void DispatchTimer(int32_t id, bool repeat);

private:
    std::map<int32_t, std::unique_ptr<Timer2Impl>> m_timers;
};

class Timer2::Timer2Impl : public TimerBase {
public:
    Timer2Impl(int32_t id, uint32_t dueTime, int32_t interval, bool repeat, int32_t channel,
               Timer2* owner);

    uint32_t GetDueTime() const override { return m_dueTime; }
    // A repeating timer moves on by one interval and goes back to the end of
    // its channel's list before its owner is told.
    void Fire() override;

private:
    int32_t m_id;
    uint32_t m_dueTime;
    int32_t m_interval;  // ms, never negative
    bool m_repeat;
    int32_t m_channel;
    Timer2* m_owner;
};

}  // namespace TarnEngine
