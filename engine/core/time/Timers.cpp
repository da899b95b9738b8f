#include "engine/core/time/Timers.h"

#include <algorithm>

#include "engine/core/base/Numeric.h"

namespace TarnEngine {

void TimerScheduler::Insert(TimerBase* timer, int32_t channel) {
    if (channel < 0 || channel >= TIME_CHANNEL_COUNT) return;
    m_lists[channel].PushBack(timer);
}

void TimerScheduler::Update(int32_t channel) {
    const TimeManager* timeManager = TimeManager::GetInstance();
    const TimeRecord* record = timeManager ? timeManager->GetChannel(channel) : nullptr;
    if (!record || record->paused) return;
    const uint32_t now = record->current;

    // Due timers move to a local list first: a repeating timer that goes back
    // to the scheduler cannot fire twice, and a timer deleted by an earlier
    // callback unlinks itself from the local list and never fires.
    List<TimerBase> due;
    List<TimerBase>& scheduled = m_lists[channel];
    for (TimerBase* timer = scheduled.Front(); timer;) {
        TimerBase* next = scheduled.Next(timer);
        if (timer->GetDueTime() <= now) due.PushBack(timer);
        timer = next;
    }
    while (TimerBase* timer = due.Front()) {
        timer->Unlink();
        timer->Fire();
    }
}

Timer2::Timer2() = default;

Timer2::~Timer2() = default;

void Timer2::SetTimer(int32_t id, float seconds, bool repeat, int32_t channel) {
    RemoveTimer(id);
    TimerScheduler* scheduler = TimerScheduler::GetInstance();
    const TimeManager* timeManager = TimeManager::GetInstance();
    const TimeRecord* record = timeManager ? timeManager->GetChannel(channel) : nullptr;
    if (!scheduler || !record) return;

    // A negative or NaN interval means "at once"; a huge one stays in range.
    const int32_t interval = std::max(0, TruncateClamped<int32_t>(seconds * 1000.0f));
    const uint32_t dueTime = record->current + static_cast<uint32_t>(interval);
    auto timer = std::make_unique<Timer2Impl>(id, dueTime, interval, repeat, channel, this);
    scheduler->Insert(timer.get(), channel);
    m_timers[id] = std::move(timer);
}

void Timer2::RemoveTimer(int32_t id) { m_timers.erase(id); }

void Timer2::DispatchTimer(int32_t id, bool repeat) {
    if (!repeat) RemoveTimer(id);
    OnTimer(id);
}

Timer2::Timer2Impl::Timer2Impl(int32_t id, uint32_t dueTime, int32_t interval, bool repeat,
                               int32_t channel, Timer2* owner)
    : m_id(id),
      m_dueTime(dueTime),
      m_interval(interval),
      m_repeat(repeat),
      m_channel(channel),
      m_owner(owner) {}

void Timer2::Timer2Impl::Fire() {
    // A one-shot timer is deleted inside DispatchTimer: read everything first.
    Timer2* owner = m_owner;
    const int32_t id = m_id;
    const bool repeat = m_repeat;
    if (repeat) {
        m_dueTime += static_cast<uint32_t>(m_interval);
        if (TimerScheduler* scheduler = TimerScheduler::GetInstance()) scheduler->Insert(this, m_channel);
    }
    owner->DispatchTimer(id, repeat);
}

}  // namespace TarnEngine
