#pragma once
// The dialog a lost level opens once its letters have played: "MapButton"
// leaves the level for the island map through a dark fade, "ReplayButton"
// answers Replay (5), on which the level screen starts the level afresh.
// Closed any way but the replay, it closes the level screen with it.

#include "game/screens/base/DialogScreen.h"
#include "game/screens/controls/CButtonControl.h"

class LevelLostScreen : public DialogScreen {
    TARN_DECLARE_CLASS(LevelLostScreen)
    TARN_DECLARE_LUA_CLASS(LevelLostScreen)

public:
    LevelLostScreen() = default;

    // The result handlers, then, unless the dialog was accepted, "GameScreen" closes too.
    void Close(bool result) override;
    // Stores the mask; both buttons are enabled exactly when it is 0.
    void SetPause(BoardPauseType mask) override;
    // Opens at the layout's centre, finds the buttons, then plays "show" and the chime.
    void OnLoad(TarnEngine::WeakRef<TarnEngine::Instance_Base> sender) override;
    void OnButtonClick(TarnEngine::Button* button) override;

    CButtonControl* GetMapButton() const { return m_map.Get(); }
    CButtonControl* GetReplayButton() const { return m_replay.Get(); }

    static void RegisterLua();

protected:
    void OnLoaded() override;

private:
    TarnEngine::WeakRef<CButtonControl> m_map;
    TarnEngine::WeakRef<CButtonControl> m_replay;
};
