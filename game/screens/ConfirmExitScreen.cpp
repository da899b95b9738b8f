/*
 * Freezes what runs below while the player decides whether to quit. The constructor remembers the
 * last open screen and a running fade through weak references; the no button thaws both, while yes
 * leaves them frozen, saves the profiles and ends the game.
 */
#include "game/screens/ConfirmExitScreen.h"

#include "engine/core/app/EngineManager.h"
#include "engine/scene/widgets/ScreenManager.h"
#include "game/core/data/GameData.h"
#include "game/screens/FadeChanger.h"

using TarnEngine::DynamicCast;

TARN_IMPLEMENT_INSTANCE_CLASS(ConfirmExitScreen, ConfirmDialogScreen, u"ConfirmExitScreen",
                              &ConfirmExitScreen::RegisterLua)
TARN_IMPLEMENT_LUA_CLASS(ConfirmExitScreen)

void ConfirmExitScreen::RegisterLua() {
    TarnEngine::RegisterPlainLuaClass<ConfirmExitScreen>("ConfirmExitScreen", ConfirmDialogScreen::LuaClassName());
}

ConfirmExitScreen::ConfirmExitScreen() {
    if (TarnEngine::ScreenManager* manager = TarnEngine::ScreenManager::GetInstance()) {
        const std::vector<TarnEngine::Screen*> open = manager->GetOpenScreens();
        if (!open.empty()) m_pausedScreen = TarnEngine::WeakRef<PausebleScreen>(DynamicCast<PausebleScreen>(open.back()));
    }
    if (PausebleScreen* below = m_pausedScreen.Get()) {
        // The state is saved before it is changed, since RestoreBelow can only bring back what was
        // saved here. A top screen of another class is not paused at all.
        below->SavePauseState();
        below->SetPause(kPauseSuspended);
    }
    if (FadeChanger* fade = GetRunningFadeChanger()) {
        fade->SetPaused(true);
        m_frozenFade = TarnEngine::WeakRef<TarnEngine::Instance_Movie>(fade);
    }
}

void ConfirmExitScreen::OnButtonClick(TarnEngine::Button* button) {
    SetButtonsEnabled(false);
    // Null is tested by itself because a missing yes button would also be null and compare equal,
    // which would quit the game.
    if (!button || button != GetYesButton()) {
        if (button && button == GetNoButton()) RestoreBelow();
        ConfirmDialogScreen::OnButtonClick(button);
        return;
    }
    SetResult(QX::Yes);
    if (CGameData* data = CGameData::GetInstance()) data->SaveProfiles();
    // A fade already running (frozen by this question) cannot take the quit: end at once.
    if (!StartDarkFade(GetName(), u"", this, false, u"")) {
        if (TarnEngine::EngineManager* engine = TarnEngine::EngineManager::GetInstance()) engine->Quit();
    }
}

void ConfirmExitScreen::RestoreBelow() {
    if (PausebleScreen* below = m_pausedScreen.Get()) below->RestorePauseState();
    if (auto* fade = DynamicCast<FadeChanger>(m_frozenFade.Get())) fade->SetPaused(false);
    // With the references emptied, a second call restores nothing twice.
    m_pausedScreen = TarnEngine::WeakRef<PausebleScreen>();
    m_frozenFade = TarnEngine::WeakRef<TarnEngine::Instance_Movie>();
}
