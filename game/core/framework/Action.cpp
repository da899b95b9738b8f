#include "game/core/framework/Action.h"

#include <cstddef>

THolder<CActionBase> CActionBase::AddFollowUp(const THolder<CActionBase>& action) {
    m_followUps.push_back(action);
    return action;
}

THolder<CActionBase> CActionWorker::AddAction(const THolder<CActionBase>& action) {
    action->Start();
    m_running.push_back(action);
    return action;
}

THolder<CActionBase> CActionWorker::Queue(const THolder<CActionBase>& action) {
    if (m_lastQueued && !m_lastQueued->IsFinished()) {
        m_lastQueued->AddFollowUp(action);
    } else {
        AddAction(action);
    }
    m_lastQueued = action;
    return action;
}

THolder<CActionBase> CActionWorker::GetLastQueued() {
    if (m_lastQueued && m_lastQueued->IsFinished()) m_lastQueued = {};
    return m_lastQueued;
}

// The list is walked by index, so actions appended during the pass (follow-ups
// and actions that others start) are reached in it. A finished action leaves
// the list before its stop, so a StopAll from its stop or from a follow-up's
// start never stops it twice; any StopAll ends the pass.
void CActionWorker::Update(float dt) {
    const unsigned stops = m_stops;
    std::size_t index = 0;
    while (index < m_running.size()) {
        const THolder<CActionBase> action = m_running[index];
        if (!action->IsFinished()) {
            action->Update(dt);
            if (m_stops != stops) return;
            ++index;
            continue;
        }
        m_running.erase(m_running.begin() + static_cast<std::ptrdiff_t>(index));
        action->Stop();
        if (m_stops != stops) return;
        const std::vector<THolder<CActionBase>> followUps = action->m_followUps;
        for (const THolder<CActionBase>& followUp : followUps) {
            AddAction(followUp);
            if (m_stops != stops) return;
        }
    }
}

void CActionWorker::StopAll() {
    ++m_stops;
    // A stopping action may start others (a power-up collects its cells at
    // its stop); they are stopped in turn until no stop starts anything, so
    // every action that was started is stopped once and none outlives the
    // call holding this worker.
    while (!m_running.empty()) {
        std::vector<THolder<CActionBase>> running;
        running.swap(m_running);
        m_lastQueued = {};
        for (const THolder<CActionBase>& action : running) action->Stop();
    }
    m_lastQueued = {};
}
