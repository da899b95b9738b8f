/*
 * Runs the countdown as a timed action: starting it creates the movie and pauses the rules, and
 * each update adds to the elapsed time until the pause is lifted and the action finishes. The
 * timer alone decides the end, so the countdown also completes when no movie could be created.
 */
#include "game/core/modes/FrenzyCountDownAction.h"

#include "game/core/data/GameData.h"
#include "game/core/framework/GeneralActions.h"

void CFrenzyCountDownAction::Start() {
    const Instance_Movie* effectLayer = m_board->GetEffectMovie().Get();
    Instance_Movie* parent = effectLayer ? effectLayer->GetParent().Get() : nullptr;
    if (parent) {
        m_countdownMovie = WeakRef<Instance_Movie>::FromBase(parent->CreateInstance(u"123_go_to_start", u"count down"));
    }
    if (Instance_Movie* movie = m_countdownMovie.Get()) {
        movie->SetPosition(512.0f, 384.0f);
        m_board->AddAction(MakeAnimationWaitAction(m_countdownMovie, WString(), true, false));
        movie->SetEventHandler(this);
        m_attached = true;
    }
    m_board->SetPauseFlags(kPauseRules);
}

void CFrenzyCountDownAction::Update(float dt) {
    m_elapsed += dt;
    if (m_elapsed / kDuration >= 1.0f) {
        m_board->SetPauseFlags(kPauseNone);
        Finish();
    } else {
        // Set again on each update, so a pause value written elsewhere meanwhile does not let the
        // rules run early.
        m_board->SetPauseFlags(kPauseRules);
    }
}

void CFrenzyCountDownAction::OnLabelHit(WeakRef<Instance_Base>, const WString& label) {
    CGameData* game = CGameData::GetInstance();
    if (game && !label.empty() && !game->IsSoundPlaying(label)) game->PlaySound(label);
}

void CFrenzyCountDownAction::Detach() {
    if (!m_attached) return;
    m_attached = false;
    Instance_Movie* movie = m_countdownMovie.Get();
    // Another handler may have taken over the movie; only this action's own registration is
    // removed.
    if (movie && movie->GetEventHandler() == this) movie->SetEventHandler(nullptr);
}
