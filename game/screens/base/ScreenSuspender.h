#pragma once
// Holds the screen on top and the running dark fade still while a question
// made over them is open: the screen keeps its pause state and is paused with
// 0x1EF, the fade stands still; Release gives both back as they were.

#include "engine/scene/movie/Instance_Movie.h"
#include "game/screens/base/PausebleScreen.h"

class ScreenSuspender {
public:
    ScreenSuspender() = default;
    ScreenSuspender(const ScreenSuspender&) = delete;
    ScreenSuspender& operator=(const ScreenSuspender&) = delete;
    // A question closed unanswered (by a transition or a script) gives the
    // fade back: nobody else would ever start it again, and while it stands
    // still no other transition can start. The screen below is its opener's to resume.
    ~ScreenSuspender();
    // The last open screen (when it is a game screen) and the running fade.
    void Hold();
    // Once: the screen's saved pause state back, the fade running again.
    void Release();

    PausebleScreen* GetHeldScreen() const { return m_screen.Get(); }

private:
    TarnEngine::WeakRef<PausebleScreen> m_screen;
    TarnEngine::WeakRef<TarnEngine::Instance_Movie> m_fade;
};
