#pragma once
// The two simplest widgets. A button shows normal, hovered and pressed frames
// and reports a click when released over itself after a press; named
// "okButton" or "cancelButton" it is also pressed by Enter or Escape while its
// screen is the active top screen. A check box toggles on release and shows
// its "_check" child, or without one frames 3 to 5 while checked.

#include <cstdint>

#include "engine/scene/widgets/Component.h"

namespace TarnEngine {

// Which key presses a button.
enum class ButtonKeyRole : int32_t { Enter = 0, Escape = 1, None = 2 };

// Whether the key presses a button of the role (Enter the OK button, Escape the cancel button).
bool IsKeyOfRole(ButtonKeyRole role, int32_t key);

class Button : public Component {
    TARN_DECLARE_CLASS(Button)
    TARN_DECLARE_LUA_CLASS(Button)

public:
    Button();

    ButtonListener* GetListener() const { return m_listener; }
    void SetListener(ButtonListener* listener) { m_listener = listener; }
    ButtonKeyRole GetKeyRole() const { return m_keyRole; }
    // Whether the button is the dialog's OK button.
    bool IsOkButton() const { return GetName() == u"okButton"; }

    void OnLoad(WeakRef<Instance_Base> sender) override;
    void OnMouseDown(WeakRef<Instance_Base> sender, int32_t button) override;
    void OnMouseEnter(WeakRef<Instance_Base> sender) override;
    void OnMouseLeave(WeakRef<Instance_Base> sender) override;
    void OnMouseUp(WeakRef<Instance_Base> sender, int32_t button) override;
    void OnMouseUpOutside(WeakRef<Instance_Base> sender, int32_t button) override;
    void OnKeyDown(WeakRef<Instance_Base> sender, int32_t key) override;

    static void RegisterLua();

protected:
    void SetKeyRole(ButtonKeyRole role) { m_keyRole = role; }

private:
    ButtonKeyRole m_keyRole = ButtonKeyRole::None;
    ButtonListener* m_listener = nullptr;
};

class CheckBox : public Component {
    TARN_DECLARE_CLASS(CheckBox)
    TARN_DECLARE_LUA_CLASS(CheckBox)

public:
    CheckBox();

    bool IsChecked() const { return m_checked; }
    // Stores the value, shows or hides "_check" and shows the current state again.
    void SetChecked(bool checked);
    CheckBoxListener* GetListener() const { return m_listener; }
    void SetListener(CheckBoxListener* listener) { m_listener = listener; }

    void SetVisualState(int32_t state) override;

    void OnLoad(WeakRef<Instance_Base> sender) override;
    void OnMouseEnter(WeakRef<Instance_Base> sender) override;
    void OnMouseLeave(WeakRef<Instance_Base> sender) override;
    void OnMouseUp(WeakRef<Instance_Base> sender, int32_t button) override;
    void OnMouseUpOutside(WeakRef<Instance_Base> sender, int32_t button) override;

    static void RegisterLua();

private:
    bool m_checked = false;
    CheckBoxListener* m_listener = nullptr;
    WeakRef<Instance_Movie> m_checkMark;
};

// Frame of a two-faced widget without a check mark: states 0 to 2 unchecked, 3 to 5 checked.
void ShowCheckedVisualState(Instance_Movie& movie, int32_t state, bool checked);

}  // namespace TarnEngine
