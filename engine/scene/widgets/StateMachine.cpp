/*
 * Applies a requested state at once, or after OnUpdateState returns when requested inside it; the
 * last request in an update wins.
 */
#include "engine/scene/widgets/StateMachine.h"

namespace TarnEngine {

void StateMachine::SetState(int32_t state) {
    m_requested = state;
    if (m_inUpdate) return;
    OnExitState(m_current);
    m_previous = m_current;
    m_current = state;
    OnEnterState(state);
}

void StateMachine::Update() {
    m_inUpdate = true;
    OnUpdateState(m_current);
    m_inUpdate = false;
    if (m_requested != m_current) SetState(m_requested);
}

}  // namespace TarnEngine
