/*
 * Turns the pointer position into a percentage and the percentage into a handle position. OnUpdate
 * reads the pointer while m_pressed is set and calls SetPercent, which tells the listener and
 * moves the handle; the axis classes supply only lengths and coordinates. m_dragging marks a press
 * that began while hovering and blocks hover changes until release. A listener may destroy the
 * slider, so a weak reference is checked after calling it.
 */
#include "engine/scene/widgets/Slider.h"

#include <algorithm>

namespace TarnEngine {

TARN_IMPLEMENT_INSTANCE_CLASS(Slider, Component, u"Slider", &Slider::RegisterLua)
TARN_IMPLEMENT_LUA_CLASS(Slider)
TARN_IMPLEMENT_INSTANCE_CLASS(VSlider, Component, u"VSlider", &VSlider::RegisterLua)
TARN_IMPLEMENT_LUA_CLASS(VSlider)

ISlider::ISlider() { SetEventHandler(this); }

void ISlider::SetPercent(float percent) {
    // Written as a negation so that NaN is turned away too.
    if (!(percent >= 0.0f && percent <= 100.0f)) return;
    const float old = m_value;
    m_value = percent;
    const WeakRef<ISlider> self(this);
    if (percent != old && m_listener) m_listener->HandleSliderChanged(this);
    // With track 200 and handle 20, 25 percent puts the handle at 25 * 180 / 100 = 45. Moving it
    // even for an unchanged value lets OnLoad place it.
    if (self) PlaceHandle(percent * (m_trackLength - m_handleLength) / 100.0f);
}

void ISlider::SetVisualState(int32_t state) {
    // Stored even without a matching frame, since the mouse handlers decide by it.
    m_visualState = state;
    Instance_Movie* handle = m_handle.Get();
    if (handle && state >= 0 && state < handle->GetNumFrames()) handle->SetFrame(state);
}

void ISlider::OnLoad(WeakRef<Instance_Base> sender) {
    if (sender.Get() != this) return;
    // Order matters: MeasureHandle needs the handle, and SetPercent needs both lengths.
    m_handle = WeakRef<Instance_Movie>(FindChildMovie(u"_handle"));
    LoadComponent();
    MeasureTrack();
    MeasureHandle();
    SetPercent(m_value);
}

void ISlider::OnMouseEnter(WeakRef<Instance_Base> sender) {
    if (!m_enabled || m_dragging || !IsOwnPart(sender)) return;
    SetVisualState(kStateOver);
    PlaySoundEvent(u"slider_over");
}

void ISlider::OnMouseLeave(WeakRef<Instance_Base> sender) {
    if (m_enabled && !m_dragging && IsOwnPart(sender) && m_visualState == kStateOver) SetVisualState(kStateNormal);
}

void ISlider::OnMouseDown(WeakRef<Instance_Base> sender, int32_t button) {
    if (!m_enabled || button != eMouseLeft || !IsOwnPart(sender)) return;
    m_pressed = true;
    if (m_visualState != kStateOver) return;
    m_dragging = true;
    SetVisualState(kStatePressed);
    PlaySoundEvent(u"slider_click");
}

void ISlider::OnMouseUp(WeakRef<Instance_Base> sender, int32_t button) {
    if (!m_enabled || button != eMouseLeft || !IsOwnPart(sender)) return;
    m_pressed = false;
    m_dragging = false;
    if (m_visualState != kStatePressed) return;
    SetVisualState(kStateOver);
    const WeakRef<ISlider> self(this);
    if (m_listener) m_listener->HandleSliderPressed(this);
    if (self) PlaySoundEvent(u"slider_release");
}

// A press that began outside the hover state only let go of the slider.
void ISlider::OnMouseUpOutside(WeakRef<Instance_Base> sender, int32_t button) {
    if (!m_enabled || button != eMouseLeft) return;
    if (!m_dragging) {
        m_pressed = false;
        return;
    }
    const WeakRef<ISlider> self(this);
    OnMouseUp(sender, button);
    // OnMouseUp leaves the hover state, but the pointer is no longer over the slider.
    if (self) SetVisualState(kStateNormal);
}

void ISlider::OnUpdate(WeakRef<Instance_Base> sender, float seconds) {
    const float range = m_trackLength - m_handleLength;
    // A handle as long as the track leaves no range to divide by. An offset of 90 in a range of
    // 180 gives 50 percent.
    if (!m_pressed || range <= 0.0f) return;
    const float offset = std::clamp(GetPointerOffset(), 0.0f, range);
    SetPercent(offset * 100.0f / range);
}

// --- The two axes ---

float Slider::GetPointerOffset() { return GetLocalMousePosition().x - m_handleLength * 0.5f; }
void Slider::MeasureTrack() { m_trackLength = GetWidth(false); }
// Without a handle the length is 0 and the whole track is the range.
void Slider::MeasureHandle() { m_handleLength = m_handle ? m_handle->GetWidth(false) : 0.0f; }
void Slider::PlaceHandle(float position) {
    if (Instance_Movie* handle = m_handle.Get()) handle->SetX(position);
}

float VSlider::GetPointerOffset() { return GetLocalMousePosition().y - m_handleLength * 0.5f; }
void VSlider::MeasureTrack() { m_trackLength = GetHeight(false); }
void VSlider::MeasureHandle() { m_handleLength = m_handle ? m_handle->GetHeight(false) : 0.0f; }
void VSlider::PlaceHandle(float position) {
    if (Instance_Movie* handle = m_handle.Get()) handle->SetY(position);
}

}  // namespace TarnEngine
