#pragma once
// The question asked before the game quits. Made over a screen, it pauses
// that screen (0x1EF) and any running dark fade; yes saves the profiles and
// ends the game through a dark fade to no screen (at once when a fade already
// runs); no gives the screen below its pause state back, thaws the fade and
// closes like every yes/no question.

#include "game/screens/ConfirmDialogScreen.h"
#include "game/screens/PausebleScreen.h"

class FadeChanger;

class ConfirmExitScreen : public ConfirmDialogScreen {
    TARN_DECLARE_CLASS(ConfirmExitScreen)
    TARN_DECLARE_LUA_CLASS(ConfirmExitScreen)

public:
    // Pauses the screen on top and the running fade.
    ConfirmExitScreen();

    void OnButtonClick(TarnEngine::Button* button) override;

    PausebleScreen* GetPausedScreen() const { return m_pausedScreen.Get(); }

    static void RegisterLua();

private:
    // Gives back what the constructor paused.
    void RestoreBelow();

    TarnEngine::WeakRef<PausebleScreen> m_pausedScreen;
    TarnEngine::WeakRef<TarnEngine::Instance_Movie> m_frozenFade;
};
