#pragma once
// Everything in the game that takes time is an action: a reference-counted
// object with a start, a per-frame update, a stop and follow-up actions that
// begin when it finishes. A worker runs a list of started actions every
// frame; the match board and the pausable screens are workers.

#include <new>
#include <utility>
#include <vector>

#include "game/core/framework/RefCount.h"

class CActionBase : public KV::CRefCount {
public:
    virtual void Start() {}
    virtual void Stop() {}
    virtual void Update(float dt) {}

    // Appends an action to start once this one has finished; that action.
    THolder<CActionBase> AddFollowUp(const THolder<CActionBase>& action);

    bool IsFinished() const { return m_finished; }
    // Ends the action: its worker stops it, and starts its follow-ups, at its next pass.
    void Finish() { m_finished = true; }

protected:
    friend class CActionWorker;

    bool m_finished = false;
    std::vector<THolder<CActionBase>> m_followUps;
};

class CActionWorker {
public:
    CActionWorker() = default;
    CActionWorker(const CActionWorker&) = delete;
    CActionWorker& operator=(const CActionWorker&) = delete;
    ~CActionWorker() { StopAll(); }

    // Starts the action and runs it from the next pass on (an action finished
    // by its start is removed at the next pass); that action.
    THolder<CActionBase> AddAction(const THolder<CActionBase>& action);
    // Runs the action after the last queued one, or at once when that has
    // finished; that action.
    THolder<CActionBase> Queue(const THolder<CActionBase>& action);
    // The last queued action while it has not finished; empty otherwise.
    THolder<CActionBase> GetLastQueued();
    // The started actions, in start order.
    const std::vector<THolder<CActionBase>>& GetActions() const { return m_running; }

    // One pass: finished actions are stopped, their follow-ups started and
    // reached later in the same pass; the others are updated.
    void Update(float dt);
    // Stops every running action, and those their stops start (no follow-up
    // starts), and forgets the queue.
    void StopAll();

private:
    THolder<CActionBase> m_lastQueued;
    std::vector<THolder<CActionBase>> m_running;
    // Counts StopAll calls, so a pass that an action's call stopped ends there.
    unsigned m_stops = 0;
};

// A new action of the class in a holder; empty when it cannot be allocated.
template <class T, class... Args>
THolder<CActionBase> MakeAction(Args&&... args) {
    return THolder<CActionBase>(new (std::nothrow) T(std::forward<Args>(args)...));
}
