#pragma once
// The pause menu of a running level: the options dialog whose OK button is
// "ResumeButton" (Escape presses it), with leave buttons and, in a quest
// level, the untimed check box. Leaving asks "DialogConfirmScreenExit"
// first; a yes reports LeaveLevel (4) and fades to the island map
// ("BackToIslandButton") or the main menu ("BackToMenuButton"). Untimed play
// switched off through "InGameTimedScreen" reports Replay (5); resuming Ok.

#include "game/screens/rooms/OptionsScreen.h"

class IngameMenuScreen : public OptionsScreen {
    TARN_DECLARE_CLASS(IngameMenuScreen)
    TARN_DECLARE_LUA_CLASS(IngameMenuScreen)

public:
    IngameMenuScreen() = default;

    // The options' pause, then the leave buttons enabled exactly when the mask is 0.
    void SetPause(BoardPauseType mask) override;
    // Finds the menu's own buttons and hides those of the other kind of level,
    // then the options' set-up.
    void OnLoad(TarnEngine::WeakRef<TarnEngine::Instance_Base> sender) override;
    void OnButtonClick(TarnEngine::Button* button) override;
    // The answer of the exit question or of "InGameTimedScreen".
    void OnDialogResult(DialogScreen* dialog, QX::DialogResult result);
    // The load has already put "ResumeButton" in the OK button's place.
    void FindControls() override {}

    const TarnEngine::WString& GetTargetScreen() const { return m_target; }
    CButtonControl* GetBackToIslandButton() const { return m_backToIsland; }
    CButtonControl* GetBackToMenuButton() const { return m_backToMenu; }

    static void RegisterLua();

private:
    TarnEngine::WString m_target;
    CButtonControl* m_backToIsland = nullptr;
    CButtonControl* m_backToMenu = nullptr;
};
