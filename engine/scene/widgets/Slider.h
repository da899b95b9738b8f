#pragma once
// A component with a draggable "_handle" child that moves along the slider's
// width (Slider) or height (VSlider); its value is a percentage from 0 to 100.
// ISlider holds the behaviour, the subclasses the axis.

#include <cstdint>

#include "engine/scene/widgets/Component.h"

namespace TarnEngine {

// ISlider keeps Component's class record: each slider's record is its own
// axis class's, whose parent is Component's. Test for a slider with
// dynamic_cast, never with the class records.
class ISlider : public Component {
public:
    ISlider();

    // Values outside [0, 100] are ignored; a change tells the listener; the handle moves in any case.
    void SetPercent(float percent);
    float GetPercent() const { return m_value; }
    bool IsPressed() const { return m_pressed; }
    bool IsDragging() const { return m_dragging; }
    SliderListener* GetListener() const { return m_listener; }
    void SetListener(SliderListener* listener) { m_listener = listener; }

    // Shows the handle's frame of the state when it has it.
    void SetVisualState(int32_t state) override;

    void OnLoad(WeakRef<Instance_Base> sender) override;
    void OnMouseEnter(WeakRef<Instance_Base> sender) override;
    void OnMouseLeave(WeakRef<Instance_Base> sender) override;
    void OnMouseDown(WeakRef<Instance_Base> sender, int32_t button) override;
    void OnMouseUp(WeakRef<Instance_Base> sender, int32_t button) override;
    void OnMouseUpOutside(WeakRef<Instance_Base> sender, int32_t button) override;
    // While pressed the value follows the pointer.
    void OnUpdate(WeakRef<Instance_Base> sender, float seconds) override;

protected:
    // The pointer along the axis in the slider's space, less half the handle.
    virtual float GetPointerOffset() = 0;
    virtual void MeasureTrack() = 0;
    virtual void PlaceHandle(float position) = 0;
    virtual void MeasureHandle() = 0;

    float m_trackLength = 0.0f;
    float m_handleLength = 0.0f;
    WeakRef<Instance_Movie> m_handle;

private:
    float m_value = 0.0f;
    bool m_pressed = false;
    bool m_dragging = false;
    SliderListener* m_listener = nullptr;
};

// Moves its handle along x.
class Slider : public ISlider {
    TARN_DECLARE_CLASS(Slider)
    TARN_DECLARE_LUA_CLASS(Slider)

public:
    static void RegisterLua();

protected:
    float GetPointerOffset() override;
    void MeasureTrack() override;
    void PlaceHandle(float position) override;
    void MeasureHandle() override;
};

// Moves its handle along y.
class VSlider : public ISlider {
    TARN_DECLARE_CLASS(VSlider)
    TARN_DECLARE_LUA_CLASS(VSlider)

public:
    static void RegisterLua();

protected:
    float GetPointerOffset() override;
    void MeasureTrack() override;
    void PlaceHandle(float position) override;
    void MeasureHandle() override;
};

}  // namespace TarnEngine
