/*
 * Turns the mouse and key calls routed by UserInterface into button clicks and check-box toggles.
 * Each widget is its own event handler, and its visual state is also its memory of the
 * interaction: a button clicks on release from pressed, a check box toggles on release from over.
 * Listeners may delete the widget, so a weak handle is tested before it is used again. Buttons
 * named in kKeyRoles also answer a key, through the same click path as the mouse.
 */
#include "engine/scene/ui/UserInterface.h"
#include "engine/scene/widgets/Button.h"

#include "engine/scene/widgets/Screen.h"
#include "engine/scene/widgets/ScreenManager.h"

namespace TarnEngine {

TARN_IMPLEMENT_INSTANCE_CLASS(Button, Component, u"Button", &Button::RegisterLua)
TARN_IMPLEMENT_LUA_CLASS(Button)
TARN_IMPLEMENT_INSTANCE_CLASS(CheckBox, Component, u"CheckBox", &CheckBox::RegisterLua)
TARN_IMPLEMENT_LUA_CLASS(CheckBox)

namespace {

constexpr int32_t kKeyEnter = 13;
constexpr int32_t kKeyEscape = 27;

struct KeyRoleName {
    const char16_t* name;
    ButtonKeyRole role;
    int32_t key;
};

// The instance name given in the movie decides the role; a button with another name is not
// registered for keys here.
constexpr KeyRoleName kKeyRoles[] = {
    {u"okButton", ButtonKeyRole::Enter, kKeyEnter},
    {u"cancelButton", ButtonKeyRole::Escape, kKeyEscape},
};

}  // namespace

bool IsKeyOfRole(ButtonKeyRole role, int32_t key) {
    for (const KeyRoleName& entry : kKeyRoles) {
        if (entry.role == role && entry.key == key) return true;
    }
    return false;
}

// Checked looks lie three frames after the unchecked ones: state 1 shows frame 4 when checked. A
// movie with four frames has no frame 4 and keeps its current one.
void ShowCheckedVisualState(Instance_Movie& movie, int32_t state, bool checked) {
    const int32_t frame = checked ? state + 3 : state;
    if (frame >= 0 && frame < movie.GetNumFrames()) movie.SetFrame(frame);
}

// --- Button ---

Button::Button() { SetEventHandler(this); }

void Button::OnLoad(WeakRef<Instance_Base> sender) {
    // The handler can also be called for other instances, and loading must run for the button
    // itself alone.
    if (sender.Get() != this) return;
    LoadComponent();
    for (const KeyRoleName& entry : kKeyRoles) {
        if (GetName() != entry.name) continue;
        m_keyRole = entry.role;
        if (UserInterface* ui = UserInterface::GetInstance()) ui->AddGlobalKeyInputHandler(GetWeakRef());
    }
}

void Button::OnMouseDown(WeakRef<Instance_Base> sender, int32_t button) {
    if (m_enabled && button == eMouseLeft && IsOwnPart(sender) && m_visualState == kStateOver) {
        SetVisualState(kStatePressed);
    }
}

void Button::OnMouseEnter(WeakRef<Instance_Base> sender) {
    if (!m_enabled || !IsOwnPart(sender)) return;
    // A button dragged off and back while held stays pressed, so releasing over it still clicks.
    if (m_visualState != kStatePressed) SetVisualState(kStateOver);
    PlaySoundEvent(u"bttn_mouseover");
}

void Button::OnMouseLeave(WeakRef<Instance_Base> sender) {
    // Pressed is left alone here; the up outside returns it to normal.
    if (m_enabled && IsOwnPart(sender) && m_visualState == kStateOver) SetVisualState(kStateNormal);
}

// The listener and the script may close the screen: nothing of the button is touched after them.
void Button::OnMouseUp(WeakRef<Instance_Base> sender, int32_t button) {
    if (!m_enabled || button != eMouseLeft || !IsOwnPart(sender) || m_visualState != kStatePressed) return;
    PlaySoundEvent(u"bttn_click");
    // Set before the listener runs, while the button is sure to exist.
    SetVisualState(kStateOver);
    const WeakRef<Button> self(this);
    if (m_listener) m_listener->OnButtonClick(this);
    if (self && HasTable()) GetLuaTable().CallMethod("OnButtonClick");
}

void Button::OnMouseUpOutside(WeakRef<Instance_Base> sender, int32_t button) {
    if (m_enabled && button == eMouseLeft) SetVisualState(kStateNormal);
}

// Only the dialog on top answers Enter and Escape.
void Button::OnKeyDown(WeakRef<Instance_Base> sender, int32_t key) {
    if (!m_enabled || !IsKeyOfRole(m_keyRole, key)) return;
    ScreenManager* manager = ScreenManager::GetInstance();
    Screen* screen = DynamicCast<Screen>(GetParent().Get());
    if (!manager || !screen || manager->GetActiveTopScreen() != screen) return;
    // OnMouseUp accepts a click from the pressed state alone, so the key sets that first and
    // passes the hit area as the sender. The button ends in the over state wherever the mouse is.
    SetVisualState(kStatePressed);
    OnMouseUp(GetHitArea(), eMouseLeft);
}

// --- CheckBox ---

CheckBox::CheckBox() { SetEventHandler(this); }

void CheckBox::SetChecked(bool checked) {
    m_checked = checked;
    if (Instance_Movie* mark = m_checkMark.Get()) mark->SetVisible(checked);
    // Applies the current state again, because without a check mark the frame depends on
    // m_checked.
    SetVisualState(m_visualState);
}

void CheckBox::SetVisualState(int32_t state) {
    // With a "_check" child the mark shows the value and the component's own states apply; without
    // one the value is shown by the frame.
    if (m_checkMark) {
        Component::SetVisualState(state);
        return;
    }
    m_visualState = state;
    ShowCheckedVisualState(*this, state, m_checked);
}

void CheckBox::OnLoad(WeakRef<Instance_Base> sender) {
    if (sender.Get() != this) return;
    // Found before SetChecked, which picks the look by it and applies a value set before loading.
    m_checkMark = WeakRef<Instance_Movie>(FindChildMovie(u"_check"));
    LoadComponent();
    SetChecked(m_checked);
}

void CheckBox::OnMouseEnter(WeakRef<Instance_Base> sender) {
    if (!m_enabled || !IsOwnPart(sender)) return;
    PlaySoundEvent(u"cb_over");
    SetVisualState(kStateOver);
}

void CheckBox::OnMouseLeave(WeakRef<Instance_Base> sender) {
    if (m_enabled && IsOwnPart(sender) && m_visualState == kStateOver) SetVisualState(kStateNormal);
}

void CheckBox::OnMouseUp(WeakRef<Instance_Base> sender, int32_t button) {
    if (!m_enabled || button != eMouseLeft || !IsOwnPart(sender) || m_visualState != kStateOver) return;
    // The value changes before the listener is called, so the listener reads the new one.
    SetChecked(!m_checked);
    const WeakRef<CheckBox> self(this);
    if (m_listener) m_listener->HandleCheckBoxPressed(this);
    if (self) PlaySoundEvent(u"cb_click");
}

void CheckBox::OnMouseUpOutside(WeakRef<Instance_Base> sender, int32_t button) {
    if (m_enabled && button == eMouseLeft) SetVisualState(kStateNormal);
}

}  // namespace TarnEngine
