#pragma once
// The question the quest map asks before the first level a profile plays:
// play it against the clock? Either answer is recorded (the question is not
// asked again for the profile, and "no" turns untimed play on) and the level
// opens through the dark fade, which alone removes the dialog.

#include "game/screens/base/ConfirmDialogScreen.h"

class TimedScreen : public ConfirmDialogScreen {
    TARN_DECLARE_CLASS(TimedScreen)
    TARN_DECLARE_LUA_CLASS(TimedScreen)

public:
    // Answers without closing.
    TimedScreen();

    void OnButtonClick(TarnEngine::Button* button) override;

    static void RegisterLua();
};
