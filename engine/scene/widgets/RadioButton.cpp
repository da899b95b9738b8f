/*
 * Turns mouse events into the hovered, pressed and checked states of a radio button. A press
 * counts only from the hovered state and a release only from the pressed one; that release
 * notifies the listener, then lets the container switch the group. SetChecked by itself changes
 * just this button.
 */
#include "engine/scene/widgets/RadioButton.h"

#include "engine/scene/widgets/Button.h"
#include "engine/scene/widgets/Container.h"

namespace TarnEngine {

TARN_IMPLEMENT_INSTANCE_CLASS(RadioButton, Component, u"RadioButton", &RadioButton::RegisterLua)
TARN_IMPLEMENT_LUA_CLASS(RadioButton)

RadioButton::RadioButton() { SetEventHandler(this); }

void RadioButton::SetChecked(bool checked) {
    m_checked = checked;
    if (Instance_Movie* mark = m_checkMark.Get()) mark->SetVisible(checked);
    // Without a check mark the frame depends on the checked flag too, so the state is shown again.
    SetVisualState(m_visualState);
}

void RadioButton::SetVisualState(int32_t state) {
    if (m_checkMark) {
        Component::SetVisualState(state);
        return;
    }
    m_visualState = state;
    ShowCheckedVisualState(*this, state, m_checked);
}

void RadioButton::OnLoad(WeakRef<Instance_Base> sender) {
    if (sender.Get() != this) return;
    // The mark must be found before LoadComponent, whose SetVisualState call picks its path by
    // m_checkMark.
    m_checkMark = WeakRef<Instance_Movie>(FindChildMovie(u"_check"));
    LoadComponent();
    SetChecked(m_checked);
}

void RadioButton::OnMouseEnter(WeakRef<Instance_Base> sender) {
    if (!m_enabled || !IsOwnPart(sender)) return;
    SetVisualState(kStateOver);
    PlaySoundEvent(u"rb_mouseover");
}

void RadioButton::OnMouseLeave(WeakRef<Instance_Base> sender) {
    // A pressed button keeps its state when the mouse leaves, until the release is reported.
    if (m_enabled && IsOwnPart(sender) && m_visualState == kStateOver) SetVisualState(kStateNormal);
}

void RadioButton::OnMouseDown(WeakRef<Instance_Base> sender, int32_t button) {
    if (m_enabled && !m_checked && button == eMouseLeft && IsOwnPart(sender) && m_visualState == kStateOver) {
        SetVisualState(kStatePressed);
    }
}

void RadioButton::OnMouseUp(WeakRef<Instance_Base> sender, int32_t button) {
    if (!m_enabled || m_checked || button != eMouseLeft || !IsOwnPart(sender) || m_visualState != kStatePressed) return;
    SetVisualState(kStateOver);
    // The listener may destroy this button, so a weak reference is tested before members are used
    // again. During the call the button is still unchecked.
    const WeakRef<RadioButton> self(this);
    if (m_listener) m_listener->HandleRadioButtonPressed(this);
    if (!self) return;
    if (Container* owner = GetContainer()) owner->CheckRadioButton(this);
    PlaySoundEvent(u"rb_click");
}

void RadioButton::OnMouseUpOutside(WeakRef<Instance_Base> sender, int32_t button) {
    if (m_enabled && button == eMouseLeft) SetVisualState(kStateNormal);
}

}  // namespace TarnEngine
