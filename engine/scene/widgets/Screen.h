#pragma once
// The container every game screen and dialog derives from. A screen lives
// under the screen manager's dialogs movie and runs a small state machine:
// created (hidden), opening (fading in), open (input on), closing (fading
// out) and closed, after which the manager deletes it. A modal screen puts a
// dimmed "blackback" backdrop behind itself that blocks the mouse for
// everything underneath and fades together with the screen.

#include <cstdint>

#include "engine/scene/widgets/Container.h"
#include "engine/scene/widgets/StateMachine.h"

namespace TarnEngine {

enum ScreenState : int32_t {
    kScreenCreated = 0,
    kScreenOpening = 1,
    kScreenOpen = 2,
    kScreenClosing = 3,
    kScreenClosed = 4,
};

class Screen : public Container {
    TARN_DECLARE_CLASS(Screen)
    TARN_DECLARE_LUA_CLASS(Screen)

public:
    Screen();

    // Opens the screen: takes its size, puts up the backdrop when modal and joins the manager's stack.
    void Show(bool modal);
    // Starts closing (fading out when modal); nothing once closing or closed.
    virtual void Close(bool result);
    // One step of the state machine with the elapsed seconds.
    virtual void UpdateState(float seconds);
    // Places the screen at the rounded-up point, keeping the backdrop at the layout origin.
    void MoveTo(float x, float y);
    // Centres the screen's size in the layout part right and below (x, y).
    void Center(float x, float y);
    void SetAlphaSpeed(float speed) { m_fadeSpeed = speed; }
    // Updates to wait in the opening state before the fade-in starts; below 0 for none.
    void SetDelayCounter(int32_t count) { m_delayCounter = count; }

    bool IsModal() const { return GetCatchesMouse(); }
    int32_t GetState() const { return m_machine.GetState(); }
    int32_t GetRequestedState() const { return m_machine.GetRequestedState(); }
    // Fading out, or closed and waiting for its deletion (or asked to be either).
    bool IsClosing() const;
    Instance_Movie* GetBackdrop() const { return m_backdrop.Get(); }

    void OnLoad(WeakRef<Instance_Base> sender) override;
    void OnButtonClick(Button* button) override;

    static void RegisterLua();

protected:
    virtual void OnLoaded() {}
    virtual void OnOpened() {}
    virtual void OnClosed() {}
    virtual void OnMessage(const WString& message, const WString& argument) {}

private:
    class ScreenStateMachine : public StateMachine {
    public:
        explicit ScreenStateMachine(Screen& screen) : m_screen(screen) {}

    protected:
        void OnEnterState(int32_t state) override;
        void OnUpdateState(int32_t state) override;

    private:
        Screen& m_screen;
    };

    void FadeIn();
    void FadeOut();

    float m_width = 0.0f;
    float m_height = 0.0f;
    float m_fadeSpeed = 6.0f;
    int32_t m_delayCounter = -1;
    float m_stepSeconds = 0.0f;
    WeakRef<Instance_Movie> m_backdrop;
    ScreenStateMachine m_machine{*this};
};

// The user interface's layout size in pixels; 1024 x 768 without one.
TPoint<float> GetLayoutSize();

}  // namespace TarnEngine
