#pragma once
// A message with one button, "OkButton", that closes it; without that button
// the box closes by itself when its animation stops. Text and look come from
// the definition.

#include "game/screens/base/DialogScreen.h"
#include "game/screens/controls/CButtonControl.h"

class MessageBoxScreen : public DialogScreen {
    TARN_DECLARE_CLASS(MessageBoxScreen)
    TARN_DECLARE_LUA_CLASS(MessageBoxScreen)

public:
    MessageBoxScreen() = default;

    // Stores the mask; the OK button is enabled exactly when it is 0.
    void SetPause(BoardPauseType mask) override;
    // Opens the box (not modal, no load sound) at the layout's centre and plays "show".
    void OnLoad(TarnEngine::WeakRef<TarnEngine::Instance_Base> sender) override;
    // Any button closes the box; the OK button is disabled and forgotten first.
    void OnButtonClick(TarnEngine::Button* button) override;
    void OnTimelineStop(TarnEngine::WeakRef<TarnEngine::Instance_Base> sender) override;

    CButtonControl* GetOkButton() const { return m_ok.Get(); }

    static void RegisterLua();

private:
    TarnEngine::WeakRef<CButtonControl> m_ok;
};
