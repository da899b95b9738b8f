#pragma once
// The social-network dialog, known to the menu as "FacebooksScreen": a status
// line "lbl_status", a user-id label "lbl_userid", the radio buttons of
// "RadioButtons", a connect and a post button and OK and cancel buttons that
// close it. Nothing in the game opens it and no connection reports to it, so
// its connect and post buttons do nothing and the post button stays off.

#include "engine/scene/text/Instance_Text.h"
#include "game/screens/base/DialogScreen.h"

class FBScreen : public DialogScreen {
    TARN_DECLARE_CLASS(FBScreen)
    TARN_DECLARE_LUA_CLASS(FBScreen)

public:
    FBScreen() = default;

    // Opens at the layout's centre without the load sound, turns the post
    // button off, keeps the labels and selects "radio_1".
    void OnLoad(TarnEngine::WeakRef<TarnEngine::Instance_Base> sender) override;
    // "okButton" closes with true, "cancelButton" with false; the rest do nothing.
    void OnButtonClick(TarnEngine::Button* button) override;

    TarnEngine::Instance_Text* GetStatusLabel() const { return m_status.Get(); }
    TarnEngine::Instance_Text* GetUserIdLabel() const { return m_userId.Get(); }

    static void RegisterLua();

private:
    TarnEngine::WeakRef<TarnEngine::Instance_Text> m_status;
    TarnEngine::WeakRef<TarnEngine::Instance_Text> m_userId;
};
