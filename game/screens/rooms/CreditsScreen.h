#pragma once
// The credits: the tall "credits_text" movie scrolls up across the screen
// behind the "text" layer, a pass every 60 seconds whatever its height, over
// and over, to the menu's music. Any mouse press goes back to the main menu.

#include "game/screens/base/PausebleScreen.h"

class CreditsScreen : public PausebleScreen {
    TARN_DECLARE_CLASS(CreditsScreen)
    TARN_DECLARE_LUA_CLASS(CreditsScreen)

public:
    CreditsScreen() = default;

    // Places the text just below the layout, starts the music and, after
    // half a second, the first pass.
    void OnLoad(TarnEngine::WeakRef<TarnEngine::Instance_Base> sender) override;
    // Any button, on any sender: back to the main menu.
    void OnMouseDown(TarnEngine::WeakRef<TarnEngine::Instance_Base> sender, int32_t button) override;

    // One pass from the bottom up, then the next one; nothing without the text.
    void StartScroll();
    TarnEngine::Instance_Base* GetCreditsText() const { return m_creditsText.Get(); }

    static void RegisterLua();

private:
    TarnEngine::WeakRef<TarnEngine::Instance_Base> m_creditsText;
};
