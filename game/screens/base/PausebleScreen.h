#pragma once
// base: what every room builds on: the pausable screen, dialogs and their questions,
// the dark fade and the suspender, the class list and the shared child lookups. It may
// use the engine's widgets, the game's core and the controls; it names no room.
//
// The base of every game screen: the engine screen with a pause mask and an
// action queue of its own that advances once per frame unless bit 0x01 of the
// mask holds it. The game object saves and restores the mask around a suspend.

#include <cstdint>

#include "engine/scene/widgets/Screen.h"
#include "game/core/framework/Action.h"
#include "game/screens/base/IPausable.h"

// The centre of the 1024 x 768 layout, where dialogs and the dark fade are placed.
inline constexpr float kLayoutCentreX = 512.0f;
inline constexpr float kLayoutCentreY = 384.0f;

class PausebleScreen : public TarnEngine::Screen, public IPausable, public CActionWorker {
    TARN_DECLARE_CLASS(PausebleScreen)
    TARN_DECLARE_LUA_CLASS(PausebleScreen)

public:
    PausebleScreen() = default;

    // The movie's timeline step, not the action queue's.
    using TarnEngine::Instance_Movie::Update;
    // The screen transition hands the new screen its load argument ("OnLoad").
    using TarnEngine::Screen::OnMessage;

    void SetPause(BoardPauseType mask) override { m_pause = mask; }
    BoardPauseType GetPause() const override { return m_pause; }
    // Keeps the mask and the movie's time channel for RestorePauseState.
    virtual void SavePauseState();
    // Puts the kept mask back through SetPause and the kept time channel on
    // the movie; without a save the mask becomes 0 and the channel -1.
    virtual void RestorePauseState();
    bool IsPaused() const { return m_pause != kPauseNone; }

    static void RegisterLua();

protected:
    // Drops the data of every cached resource that can load it again, so what
    // the next screen draws is loaded afresh; the board screens do this when
    // they are built and (the level and Frenzy screens) when they close.
    static void EvictCachedResources();
    // The mask the last SavePauseState kept.
    BoardPauseType GetSavedPause() const { return m_savedPause; }
    // Advances the action queue unless the mask holds it; subclasses call this first.
    void OnUpdate(float seconds) override;

private:
    BoardPauseType m_pause = kPauseNone;
    BoardPauseType m_savedPause = kPauseNone;
    int32_t m_savedTimeChannel = -1;
};
