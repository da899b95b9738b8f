#pragma once
// The level screen's question on the tutorial level: skip the tutorial? Yes
// leaves for the quest map through the dark fade (which closes this dialog
// and the level); no closes the dialog and the level goes on. Nothing is
// recorded in the profile.

#include "game/screens/base/ConfirmDialogScreen.h"

class SkipTutorialScreen : public ConfirmDialogScreen {
    TARN_DECLARE_CLASS(SkipTutorialScreen)
    TARN_DECLARE_LUA_CLASS(SkipTutorialScreen)

public:
    SkipTutorialScreen() = default;

    // Yes and no answer; other buttons do nothing.
    void OnButtonClick(TarnEngine::Button* button) override;

    static void RegisterLua();
};
