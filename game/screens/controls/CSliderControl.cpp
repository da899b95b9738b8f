/*
 * Turns the cursor's place on a track into a value within a range, and back. Attach must come
 * first: it measures both ends of the track from the movie's first and last frames and takes over
 * the mouse events. SetValue is the one way to a new value, from code and from a drag alike, and
 * it moves the cursor and the progress movie. A press only starts a drag; the owner has to call
 * UpdateDrag regularly to move the value and to notice the release.
 */
#include "game/screens/controls/CSliderControl.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/scene/ui/UserInterface.h"

using TarnEngine::Instance_Movie;
using TarnEngine::WString;

namespace {

// Long enough for any timeline to reach the frame it was put on.
constexpr float kApplyFrameSeconds = 1.0f;

}  // namespace

CSliderControl::~CSliderControl() {
    // The movies must not call a control that is gone.
    for (const MovieRef& movie : {m_hitbox, m_cursorHitbox}) {
        // A movie that has been given another handler since Attach keeps it.
        if (Instance_Movie* target = movie.Get(); target && target->GetEventHandler() == this) {
            target->SetEventHandler(nullptr);
        }
    }
    valueChanged.Clear();
    pressChanged.Clear();
}

float CSliderControl::CursorCoordinate(Instance_Movie& cursor) const {
    return m_vertical ? cursor.GetY() : cursor.GetX();
}

void CSliderControl::Attach(const MovieRef& movie, bool vertical) {
    m_movie = movie;
    m_vertical = vertical;
    Instance_Movie* slider = movie.Get();
    Instance_Movie* cursor = slider ? slider->FindChildMovie(u"cursor") : nullptr;
    Instance_Movie* hitbox = slider ? slider->FindChildMovie(u"hitbox") : nullptr;
    Instance_Movie* cursorHitbox = cursor ? cursor->FindChildMovie(u"hitbox") : nullptr;
    m_cursor = MovieRef(cursor);
    m_progress = MovieRef(slider ? slider->FindChildMovie(u"progress") : nullptr);
    // Without hit boxes of their own, the whole slider and the whole cursor take the mouse.
    m_hitbox = MovieRef(hitbox ? hitbox : slider);
    m_cursorHitbox = MovieRef(cursorHitbox ? cursorHitbox : cursor);
    for (const MovieRef& target : {m_hitbox, m_cursorHitbox}) {
        if (Instance_Movie* handled = target.Get()) handled->SetEventHandler(this);
    }
    if (slider) {
        // A playing timeline would run on past the last frame; the first
        // frame puts back a cursor that code or the timeline has moved.
        slider->SetPlaying(false);
        slider->SetFrame(0);
    }
    // Has to be read while the movie stands on its first frame, before the jump to the last one
    // moves the cursor.
    if (cursor) m_minPos = CursorCoordinate(*cursor);
    if (slider) {
        slider->SetFrame(std::max(slider->GetNumFrames() - 1, 0));
        slider->Update(kApplyFrameSeconds);
    }
    // Fetched again through the weak reference, in case the cursor did not survive the frame
    // change.
    if (Instance_Movie* moved = m_cursor.Get()) m_maxPos = CursorCoordinate(*moved);
    SetValue(m_value);
}

void CSliderControl::SetRange(float minValue, float maxValue) {
    // A range above 0 matters because SetValue and UpdateVisuals divide by it. The current value
    // and the cursor stay as they are until the next SetValue.
    if (!std::isfinite(minValue) || !std::isfinite(maxValue) || !(maxValue > minValue)) return;
    m_minValue = minValue;
    m_maxValue = maxValue;
    m_valueRange = maxValue - minValue;
}

void CSliderControl::SetValue(float value) {
    // Written so that a value that is not a number fails the test too.
    if (!(value >= m_minValue && value <= m_maxValue)) return;
    // Fires even for an unchanged value and before it is stored: listeners must use the argument,
    // and a SetValue they make from inside the call is overwritten by the lines below.
    FireValueChanged(value);
    m_value = value;
    // With a range of 0 to 100 and a track from 10 to 210, a value of 25 lands on 60. The end may
    // also lie before the start.
    m_position = m_minPos + (value - m_minValue) * (m_maxPos - m_minPos) / m_valueRange;
    UpdateVisuals();
}

void CSliderControl::UpdateVisuals() {
    if (Instance_Movie* cursor = m_cursor.Get()) {
        if (m_vertical) {
            cursor->SetY(m_position);
        } else {
            cursor->SetX(m_position);
        }
        cursor->InvalidateTransform(true);
    }
    Instance_Movie* progress = m_progress.Get();
    if (!progress) return;
    // Unsigned, so that a movie without frames stays on frame 0.
    const uint32_t last = static_cast<uint32_t>(progress->GetNumFrames()) - 1u;
    const float share = static_cast<float>(progress->GetNumFrames()) * (m_value - m_minValue) / m_valueRange;
    // With 20 frames and a range of 0 to 100, a value of 50 shows frame 10, while 100 gives 20 and
    // is held to the last frame, 19.
    const uint32_t frame = std::min(static_cast<uint32_t>(share), last);
    progress->SetFrame(static_cast<int32_t>(frame));
}

void CSliderControl::FireValueChanged(float value) { valueChanged.Invoke2(this, value); }

void CSliderControl::FirePressChanged(bool pressed) { pressChanged.Invoke2(this, pressed); }

void CSliderControl::PlayCursorLabel(Instance_Movie* movie, const WString& label) {
    if (movie && movie->SetFrameFromLabel(label)) movie->SetPlaying(true);
}

void CSliderControl::OnMouseEnter(SenderRef sender) {
    // The test for an empty sender keeps it from matching a cursor hit box that is missing as
    // well.
    if (!m_enabled || !sender || sender.Get() != m_cursorHitbox.Get()) return;
    m_cursorHovered = true;
    if (!m_dragging) PlayCursorLabel(m_cursor.Get(), u"over");
}

void CSliderControl::OnMouseLeave(SenderRef sender) {
    if (!m_enabled || !sender || sender.Get() != m_cursorHitbox.Get()) return;
    m_cursorHovered = false;
    if (!m_dragging) PlayCursorLabel(m_cursor.Get(), u"leave");
}

void CSliderControl::OnMouseDown(SenderRef sender, int32_t button) {
    if (!m_enabled || button != TarnEngine::eMouseLeft || !sender || sender.Get() != m_hitbox.Get()) return;
    // Must come before m_dragging is set, since OnMouseEnter plays "over" only outside a drag.
    if (!m_cursorHovered) OnMouseEnter(SenderRef(m_cursorHitbox.Get()));
    m_dragging = true;
    FirePressChanged(true);
}

void CSliderControl::UpdateDrag() {
    if (!m_dragging) return;
    const TarnEngine::UserInterface* ui = TarnEngine::UserInterface::GetInstance();
    Instance_Movie* cursor = m_cursor.Get();
    if (ui && cursor) {
        TPoint<float> mouse = ui->GetMousePosition();
        // The cursor's position is relative to its parent, so the mouse has to be brought into the
        // same space.
        if (Instance_Movie* parent = cursor->GetParent().Get()) parent->GlobalToLocal(mouse.x, mouse.y);
        // std::clamp needs its bounds in order, and a track may run backwards: from 210 to 10, a
        // mouse at 60 gives a share of 0.75.
        const float along = std::clamp(m_vertical ? mouse.y : mouse.x, std::min(m_minPos, m_maxPos),
                                       std::max(m_minPos, m_maxPos));
        // A track without length keeps the value; the step still reports it.
        const float span = m_maxPos - m_minPos;
        const float value = span == 0.0f ? m_value : (along - m_minPos) / span * m_valueRange + m_minValue;
        // Rounding must not carry an end of the track outside the range.
        SetValue(std::clamp(value, m_minValue, m_maxValue));
    }
    // The release is polled rather than taken from an event, so letting go away from the slider
    // ends the drag too.
    if (ui && ui->IsMouseButtonHeld(TarnEngine::eMouseLeft)) return;
    // OnMouseLeave holds the label back during a drag, so it is played here if the mouse is off
    // the cursor.
    if (!m_cursorHovered) PlayCursorLabel(m_cursor.Get(), u"leave");
    m_dragging = false;
    FirePressChanged(false);
}
