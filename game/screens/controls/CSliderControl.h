#pragma once
// Slider behaviour for a movie made by the artists: a "cursor" child that the
// player drags along a track, an optional "progress" child whose frame follows
// the value, an optional "hitbox" child that takes the presses (else the whole
// movie) and a "hitbox" inside the cursor for hovering (else the cursor). The
// movie's own timeline carries the cursor from one end of the track (first
// frame) to the other (last frame). Owners embed the control, attach it to a
// movie of their screen, set its range and value, add their delegates and
// call UpdateDrag every frame.

#include "engine/scene/movie/Instance_Movie.h"
#include "game/core/framework/Delegate.h"

class CSliderControl : public TarnEngine::IInstanceEventHandler {
public:
    using SenderRef = TarnEngine::WeakRef<TarnEngine::Instance_Base>;
    using MovieRef = TarnEngine::WeakRef<TarnEngine::Instance_Movie>;

    CSliderControl() = default;
    CSliderControl(const CSliderControl&) = delete;
    CSliderControl& operator=(const CSliderControl&) = delete;
    ~CSliderControl() override;

    // Called with the new value before it is stored.
    KV::DelegateList<CSliderControl*, float> valueChanged;
    // Called with true on a press, false on the release.
    KV::DelegateList<CSliderControl*, bool> pressChanged;

    // Binds the control to the slider movie, reads the track's ends from its
    // first and last frame (the movie stays on its last frame, stopped) and
    // places the cursor for the current value. Attached again, it reads the
    // same ends.
    virtual void Attach(const MovieRef& movie, bool vertical);
    // While a drag runs: moves the cursor to the mouse, clamped to the track,
    // reports the value, and ends the drag once the left button is up.
    virtual void UpdateDrag();
    // Takes a value within the range (ends included); anything else, a value
    // that is not a number among them, changes and reports nothing.
    virtual void SetValue(float value);
    virtual float GetValue() const { return m_value; }
    // Hover and presses are taken only while enabled; a running drag goes on.
    virtual void SetEnabled(bool enabled) { m_enabled = enabled; }
    // Taken only when max > min and both are finite numbers.
    virtual void SetRange(float minValue, float maxValue);
    virtual MovieRef GetCursor() const { return m_cursor; }
    bool IsDragging() const { return m_dragging; }

    void OnMouseDown(SenderRef sender, int32_t button) override;
    void OnMouseEnter(SenderRef sender) override;
    void OnMouseLeave(SenderRef sender) override;

protected:
    virtual void UpdateVisuals();
    virtual void FireValueChanged(float value);
    virtual void FirePressChanged(bool pressed);
    // Plays the movie from the label when it has one.
    virtual void PlayCursorLabel(TarnEngine::Instance_Movie* movie, const TarnEngine::WString& label);

private:
    float CursorCoordinate(TarnEngine::Instance_Movie& cursor) const;

    MovieRef m_movie;
    MovieRef m_progress;
    MovieRef m_cursor;
    MovieRef m_hitbox;
    MovieRef m_cursorHitbox;
    bool m_dragging = false;
    bool m_vertical = false;
    bool m_enabled = true;
    bool m_cursorHovered = false;
    float m_minPos = 0.0f;
    float m_maxPos = 0.0f;
    float m_value = 0.0f;
    float m_position = 0.0f;
    float m_minValue = 0.0f;
    float m_maxValue = 100.0f;
    float m_valueRange = 100.0f;
};
