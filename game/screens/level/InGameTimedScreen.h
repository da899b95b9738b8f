#pragma once
// The in-game menu's question: switch timed play off and restart the level?
// While it is open the screen below keeps its pause state under 0x1EF and any
// running dark fade stands still. Yes turns the profile's untimed flag over
// and closes with Replay; no closes with No and gives the screen below and
// the fade back as they were.

#include "game/screens/base/ConfirmDialogScreen.h"
#include "game/screens/base/ScreenSuspender.h"

class InGameTimedScreen : public ConfirmDialogScreen {
    TARN_DECLARE_CLASS(InGameTimedScreen)
    TARN_DECLARE_LUA_CLASS(InGameTimedScreen)

public:
    // Holds the screen on top and the running fade.
    InGameTimedScreen();

    // Yes and no close the dialog; other buttons do nothing.
    void OnButtonClick(TarnEngine::Button* button) override;
    // After the result handlers: a No answer releases what the constructor held.
    void Close(bool accepted) override;

    PausebleScreen* GetSuspendedScreen() const { return m_below.GetHeldScreen(); }

    static void RegisterLua();

private:
    ScreenSuspender m_below;
};
