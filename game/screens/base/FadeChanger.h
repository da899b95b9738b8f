#pragma once
// The dark fade between two full screens. "DarkFade" is laid over every
// screen, fades in over 0.5 s, the screens are exchanged while the picture is
// dark, and it fades out over 0.5 s and removes itself. At most one runs; a
// transition to an empty screen name ends the game.

#include "engine/scene/movie/Instance_Movie.h"
#include "game/core/framework/Action.h"
#include "game/core/framework/Delegate.h"
#include "game/screens/base/IPausable.h"

class FadeChanger : public TarnEngine::Instance_Movie, public TarnEngine::IInstanceEventHandler, public CActionWorker {
    TARN_DECLARE_CLASS(FadeChanger)
    TARN_DECLARE_LUA_CLASS(FadeChanger)

public:
    using Event = KV::DelegateList<>;

    FadeChanger() = default;

    // The movie's timeline step, not the action queue's.
    using TarnEngine::Instance_Movie::Update;

    // Names the fade and makes it the handler of its own events.
    void SetName(const TarnEngine::WString& name) override;
    // While paused the transition stands still where it is.
    void SetPaused(bool paused) { m_fadePaused = paused; }
    bool IsFadePaused() const { return m_fadePaused; }

    // Called once the fade-out has ended.
    Event& GetFinishedDelegates() { return m_finished; }
    // Called when the screens are exchanged.
    Event& GetSwitchedDelegates() { return m_switched; }
    TarnEngine::WString GetTargetName() const { return m_show; }
    const TarnEngine::WString& GetLeaveName() const { return m_leave; }
    const TarnEngine::WString& GetLoadArgument() const { return m_argument; }
    bool GetKeepPrevious() const { return m_keepPrevious; }

    virtual void FireFinished() { m_finished.Invoke0(); }
    virtual void FireSwitched() { m_switched.Invoke0(); }

    // Its own load starts the fade-in; other events are ignored.
    void OnLoad(TarnEngine::WeakRef<TarnEngine::Instance_Base> sender) override;

    static void RegisterLua();

protected:
    // Advances the action queue unless paused.
    void OnUpdate(float seconds) override;

private:
    friend FadeChanger* StartDarkFade(const TarnEngine::WString&, const TarnEngine::WString&, IPausable*, bool,
                                      const TarnEngine::WString&);

    // At full darkness: leave or close the old screens, open the new one, fade out.
    void SwitchScreens();
    void LeaveScreens();
    void ShowTarget();

    Event m_finished;
    Event m_switched;
    TarnEngine::WString m_leave;
    TarnEngine::WString m_show;
    TarnEngine::WString m_argument;
    bool m_keepPrevious = false;
    bool m_fadePaused = false;
};

// Starts a transition from the screen to leave (empty: leave nothing) to the
// screen to show (empty: end the game), pausing the screen to pause with 0xEF.
// Null, with nothing touched, while another transition runs or when
// "DarkFade" cannot be made.
FadeChanger* StartDarkFade(const TarnEngine::WString& leave, const TarnEngine::WString& show, IPausable* toPause,
                           bool keepPrevious, const TarnEngine::WString& argument);
// The transition in progress, or null.
FadeChanger* GetRunningFadeChanger();
// Forgets the running transition (program start and exit).
void ResetRunningFade();
