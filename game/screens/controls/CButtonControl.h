#pragma once
// controls: the game's own controls (push button, check box, list box, slider,
// tool tip, more-games button) and the draggable movie. A control may use the
// engine's widgets and the game's framework and data; it never knows a screen.
//
// The push button of every game screen. It takes its mouse input from an
// optional "hitbox" child, shows its states through the labelled frames
// "over", "down", "leave" and "disabled", plays the game's own button sounds,
// counts clicks within the double-click time and publishes entered, left,
// pressed and clicked events.

#include <cstdint>

#include "engine/scene/widgets/Button.h"
#include "game/core/framework/Delegate.h"

class CButtonControl : public TarnEngine::Button {
    TARN_DECLARE_CLASS(CButtonControl)
    TARN_DECLARE_LUA_CLASS(CButtonControl)

public:
    using ButtonRef = TarnEngine::WeakRef<TarnEngine::Instance_Movie>;
    using SenderRef = TarnEngine::WeakRef<TarnEngine::Instance_Base>;
    using EnteredEvent = KV::DelegateList<ButtonRef>;
    using LeftEvent = KV::DelegateList<ButtonRef>;
    using PressedEvent = KV::DelegateList<ButtonRef, int32_t>;
    // The hit box, the mouse button and the click count (1 first click, 2 double click, ...).
    using ClickedEvent = KV::DelegateList<SenderRef, int32_t, int32_t>;

    CButtonControl();

    void SetLabelAnimation(bool enabled);
    bool GetLabelAnimation() const { return m_labelAnimation; }
    void SaveEnabled() { m_savedEnabled = m_enabled; }
    void RestoreEnabled() { SetEnabled(m_savedEnabled); }
    void SetEnterSound(const TarnEngine::WString& name) { m_enterSound = name; }
    void SetClickSound(const TarnEngine::WString& name) { m_clickSound = name; }
    void SetLeaveSound(const TarnEngine::WString& name) { m_leaveSound = name; }

    EnteredEvent& GetEnteredDelegates() { return m_entered; }
    LeftEvent& GetLeftDelegates() { return m_left; }
    PressedEvent& GetPressedDelegates() { return m_pressed; }
    ClickedEvent& GetClickedDelegates() { return m_clicked; }
    int32_t GetClickCount() const { return m_clickCount; }
    TarnEngine::WeakRef<TarnEngine::Instance_Movie> GetHitBox() const { return m_hitBox; }

    // Shows the "disabled" frame when disabled; when enabled under the mouse, enters.
    void SetEnabled(bool enabled) override;
    // Stores the state only: the frames come from the labels.
    void SetVisualState(int32_t state) override { m_visualState = state; }

    // Enter (OK button) or Escape (cancel button) click the button while it is enabled.
    virtual void SetAsOkButton();
    virtual void SetAsCancelButton();
    virtual void FireClicked(SenderRef sender, int32_t mouseButton, int32_t clickCount);
    // Goes to the label and plays when label animation is on and the label exists.
    virtual bool ShowStateLabel(const TarnEngine::WString& label);
    // 1 enter, 2 click, 0 leave; other kinds play nothing.
    virtual void PlayButtonSound(int32_t kind);

    void OnLoad(SenderRef sender) override;
    void OnKeyDown(SenderRef sender, int32_t key) override;
    void OnMouseDown(SenderRef sender, int32_t button) override;
    void OnMouseEnter(SenderRef sender) override;
    void OnMouseLeave(SenderRef sender) override;
    void OnMouseUp(SenderRef sender, int32_t button) override;
    void OnMouseUpOutside(SenderRef sender, int32_t button) override;

    static void RegisterLua();

protected:
    // Events of the hit box of a visible button only.
    bool IsHitBoxEvent(const SenderRef& sender) const;
    // Whether the mouse lies inside the hit box, edges included.
    bool IsMouseOverHitBox() const;
    // Counts the click and fires the clicked list.
    void CountClick(const SenderRef& sender);

    void OnUpdate(float seconds) override;

private:
    float m_doubleClickWindow;
    int32_t m_clickCount = 0;
    bool m_savedEnabled;
    bool m_labelAnimation = true;
    TarnEngine::WString m_enterSound = u"button_enter";
    TarnEngine::WString m_clickSound = u"button_click";
    TarnEngine::WString m_leaveSound = u"button_leave";
    TarnEngine::WeakRef<TarnEngine::Instance_Movie> m_hitBox;
    EnteredEvent m_entered;
    LeftEvent m_left;
    PressedEvent m_pressed;
    ClickedEvent m_clicked;
};

// The double-click time until the game has read the desktop's at its start.
inline constexpr float kFallbackDoubleClickTime = 0.5f;
// The process-wide double-click time in seconds.
float GetDoubleClickTime();
void SetDoubleClickTime(float seconds);
