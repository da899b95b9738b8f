/*
 * Asks before the game quits and holds the screen below while the question is open. No releases
 * that screen and closes as usual; Yes saves the profiles and leaves through a dark fade without a
 * target, which ends in Quit.
 */
#include "game/screens/base/ConfirmExitScreen.h"

#include "engine/core/app/EngineManager.h"
#include "game/core/data/GameData.h"
#include "game/screens/base/FadeChanger.h"

TARN_IMPLEMENT_INSTANCE_CLASS(ConfirmExitScreen, ConfirmDialogScreen, u"ConfirmExitScreen",
                              &ConfirmExitScreen::RegisterLua)
TARN_IMPLEMENT_LUA_CLASS(ConfirmExitScreen)

void ConfirmExitScreen::RegisterLua() {
    TarnEngine::RegisterPlainLuaClass<ConfirmExitScreen>("ConfirmExitScreen", ConfirmDialogScreen::LuaClassName());
}

ConfirmExitScreen::ConfirmExitScreen() { m_below.Hold(); }

void ConfirmExitScreen::OnButtonClick(TarnEngine::Button* button) {
    SetButtonsEnabled(false);
    if (!button || button != GetYesButton()) {
        // Released before the base class closes the dialog, so result handlers already find the
        // screen below resumed.
        if (button && button == GetNoButton()) m_below.Release();
        ConfirmDialogScreen::OnButtonClick(button);
        return;
    }
    SetResult(QX::Yes);
    // Saved before the fade starts, as the fade ends the program.
    if (CGameData* data = CGameData::GetInstance()) data->SaveProfiles();
    // A fade already running (frozen by this question) cannot take the quit: end at once.
    if (!StartDarkFade(GetName(), u"", this, false, u"")) {
        if (TarnEngine::EngineManager* engine = TarnEngine::EngineManager::GetInstance()) engine->Quit();
    }
}
