/*
 * Freezes the last open screen and the running fade, and remembers both through weak references,
 * so either may disappear before it is given back.
 */
#include "game/screens/base/ScreenSuspender.h"

#include "engine/scene/widgets/ScreenManager.h"
#include "game/screens/base/FadeChanger.h"

using TarnEngine::DynamicCast;

void ScreenSuspender::Hold() {
    if (TarnEngine::ScreenManager* manager = TarnEngine::ScreenManager::GetInstance()) {
        const std::vector<TarnEngine::Screen*> open = manager->GetOpenScreens();
        if (!open.empty()) m_screen = TarnEngine::WeakRef<PausebleScreen>(DynamicCast<PausebleScreen>(open.back()));
    }
    // The save must come before the new mask, or Release would restore kPauseSuspended instead of
    // the screen's own state.
    if (PausebleScreen* below = m_screen.Get()) {
        below->SavePauseState();
        below->SetPause(kPauseSuspended);
    }
    if (FadeChanger* fade = GetRunningFadeChanger()) {
        fade->SetPaused(true);
        m_fade = TarnEngine::WeakRef<TarnEngine::Instance_Movie>(fade);
    }
}

ScreenSuspender::~ScreenSuspender() {
    if (auto* fade = DynamicCast<FadeChanger>(m_fade.Get())) fade->SetPaused(false);
}

void ScreenSuspender::Release() {
    if (PausebleScreen* below = m_screen.Get()) below->RestorePauseState();
    if (auto* fade = DynamicCast<FadeChanger>(m_fade.Get())) fade->SetPaused(false);
    // With both references emptied, a second Release or the destructor finds nothing left to
    // resume.
    m_screen = TarnEngine::WeakRef<PausebleScreen>();
    m_fade = TarnEngine::WeakRef<TarnEngine::Instance_Movie>();
}
