#pragma once
// The question asked before the game quits. Made over a screen, it pauses
// that screen (0x1EF) and any running dark fade; yes saves the profiles and
// ends the game through a dark fade to no screen (at once when a fade already
// runs); no gives the screen below its pause state back, thaws the fade and
// closes like every yes/no question.

#include "game/screens/base/ConfirmDialogScreen.h"
#include "game/screens/base/ScreenSuspender.h"

class ConfirmExitScreen : public ConfirmDialogScreen {
    TARN_DECLARE_CLASS(ConfirmExitScreen)
    TARN_DECLARE_LUA_CLASS(ConfirmExitScreen)

public:
    // Pauses the screen on top and the running fade.
    ConfirmExitScreen();

    void OnButtonClick(TarnEngine::Button* button) override;

    PausebleScreen* GetPausedScreen() const { return m_below.GetHeldScreen(); }

    static void RegisterLua();

private:
    ScreenSuspender m_below;
};
