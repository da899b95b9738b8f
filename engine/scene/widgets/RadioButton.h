#pragma once
// A component that belongs to its container's radio group, of which one
// member is checked. A click on an unchecked button checks it and unchecks
// the others; a checked button ignores the mouse buttons.

#include <cstdint>

#include "engine/scene/widgets/Component.h"

namespace TarnEngine {

class RadioButton : public Component {
    TARN_DECLARE_CLASS(RadioButton)
    TARN_DECLARE_LUA_CLASS(RadioButton)

public:
    RadioButton();

    bool IsChecked() const { return m_checked; }
    // Stores the value, shows or hides "_check" and shows the current state again.
    void SetChecked(bool checked);
    RadioButtonListener* GetListener() const { return m_listener; }
    void SetListener(RadioButtonListener* listener) { m_listener = listener; }
    // The position in the group, given by the container.
    int32_t GetGroupIndex() const { return m_groupIndex; }
    void SetGroupIndex(int32_t index) { m_groupIndex = index; }

    void SetVisualState(int32_t state) override;

    void OnLoad(WeakRef<Instance_Base> sender) override;
    void OnMouseEnter(WeakRef<Instance_Base> sender) override;
    void OnMouseLeave(WeakRef<Instance_Base> sender) override;
    void OnMouseDown(WeakRef<Instance_Base> sender, int32_t button) override;
    void OnMouseUp(WeakRef<Instance_Base> sender, int32_t button) override;
    void OnMouseUpOutside(WeakRef<Instance_Base> sender, int32_t button) override;

    static void RegisterLua();

private:
    bool m_checked = false;
    int32_t m_groupIndex = -1;
    RadioButtonListener* m_listener = nullptr;
    WeakRef<Instance_Movie> m_checkMark;
};

}  // namespace TarnEngine
