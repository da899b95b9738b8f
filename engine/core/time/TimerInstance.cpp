#include "engine/core/time/TimerInstance.h"

#include <algorithm>

#include "engine/core/base/Numeric.h"
#include "engine/core/time/FrameClock.h"

namespace TarnEngine {

Ref<TimerInstance> TimerInstanceList::AddTimer(float seconds, ITimerListener* listener) {
    const FrameClock* clock = FrameClock::GetInstance();
    if (!(seconds >= ShortestInterval) || !clock) return {};
    const int64_t interval = TruncateClamped<int64_t>(double(clock->GetFrequency()) * seconds);
    Ref<TimerInstance> timer(new TimerInstance(listener, clock->GetSteppedTicks(), interval));
    m_timers.emplace_back(timer);
    return timer;
}

void TimerInstanceList::RemoveTimer(const TimerInstance* timer) {
    std::erase_if(m_timers, [timer](const WeakRef<TimerInstance>& entry) { return entry == timer; });
}

bool TimerInstanceList::IsTicking(const Ref<TimerInstance>& timer) const {
    // Held only by the update itself: its creator let go of it, and perhaps
    // its listener is gone with the creator.
    if (timer->GetRefCount() <= 1) return false;
    return std::ranges::any_of(m_timers, [&timer](const WeakRef<TimerInstance>& entry) { return entry == timer.Get(); });
}

void TimerInstanceList::Update() {
    const FrameClock* clock = FrameClock::GetInstance();
    if (!clock) return;
    std::erase_if(m_timers, [](const WeakRef<TimerInstance>& entry) { return entry.IsNull(); });

    // Listeners may add, remove or release timers: walk a copy, and skip the
    // timers that are gone or no longer listed by the time their turn comes.
    const int64_t now = clock->GetSteppedTicks();
    const std::vector<WeakRef<TimerInstance>> timers = m_timers;
    for (const WeakRef<TimerInstance>& entry : timers) {
        const Ref<TimerInstance> timer(entry.Get());
        if (timer && IsTicking(timer)) UpdateTimer(timer, now);
    }
}

void TimerInstanceList::UpdateTimer(const Ref<TimerInstance>& timer, int64_t now) {
    if (timer->m_paused) {
        timer->m_start = now;
        return;
    }
    const int64_t interval = timer->m_interval;
    int64_t elapsed = now - timer->m_start;
    if (elapsed < interval) return;
    for (; elapsed >= interval && timer->m_listener; elapsed -= interval) {
        timer->m_listener->OnTimer(timer);
        // An empty interval would never use up the elapsed time: one call per update.
        if (interval <= 0 || !IsTicking(timer)) break;
    }
    // The remainder is dropped: the next interval starts at the current step.
    timer->m_start = now;
}

}  // namespace TarnEngine
