#pragma once
// A small state machine: a state requested while an update runs takes effect
// when that update ends, so at most one change happens per update.

#include <cstdint>

namespace TarnEngine {

class StateMachine {
public:
    virtual ~StateMachine() = default;

    // Requests the state; outside an update the change (exit, enter) happens at once, even to the same state.
    void SetState(int32_t state);
    // Runs the current state's update, then applies a state requested during it.
    void Update();

    int32_t GetState() const { return m_current; }
    int32_t GetPreviousState() const { return m_previous; }
    int32_t GetRequestedState() const { return m_requested; }

protected:
    virtual void OnEnterState(int32_t state) {}
    virtual void OnExitState(int32_t state) {}
    virtual void OnUpdateState(int32_t state) {}

private:
    int32_t m_current = 0;
    int32_t m_previous = 0;
    int32_t m_requested = 0;
    bool m_inUpdate = false;
};

}  // namespace TarnEngine
