/*
 * Turns mouse events of one hit box, and optionally a key, into label animations, sounds, base
 * button state and delegate calls. OnLoad chooses the hit box, and until then the mouse handlers
 * ignore their events because IsHitBoxEvent has nothing to match. The handlers pass the button
 * itself to the base class, while click listeners receive the hit box. Mouse releases and key
 * presses meet in OnMouseUp, which leads to CountClick; OnUpdate later ends the counting window.
 * The double-click time is shared by all buttons.
 */
#include "game/screens/controls/CButtonControl.h"

#include "engine/scene/ui/UserInterface.h"
#include "game/core/data/GameData.h"

using TarnEngine::Instance_Movie;
using TarnEngine::WString;

TARN_IMPLEMENT_INSTANCE_CLASS(CButtonControl, TarnEngine::Button, u"CButtonControl", &CButtonControl::RegisterLua)
TARN_IMPLEMENT_LUA_CLASS(CButtonControl)

namespace {

constexpr int32_t kSoundLeave = 0;
constexpr int32_t kSoundEnter = 1;
constexpr int32_t kSoundClick = 2;

// Buttons copy this when a click sequence starts, so a change does not alter a window already
// running.
float g_doubleClickTime = kFallbackDoubleClickTime;

}  // namespace

float GetDoubleClickTime() { return g_doubleClickTime; }
void SetDoubleClickTime(float seconds) { g_doubleClickTime = seconds; }

void CButtonControl::RegisterLua() {
    TarnEngine::RegisterPlainLuaClass<CButtonControl>("CButtonControl", TarnEngine::Button::LuaClassName());
}

// The base is constructed first, so m_enabled is already valid here; RestoreEnabled without an
// earlier SaveEnabled returns to this initial state.
CButtonControl::CButtonControl() : m_doubleClickWindow(g_doubleClickTime), m_savedEnabled(m_enabled) {}

void CButtonControl::SetLabelAnimation(bool enabled) {
    m_labelAnimation = enabled;
    // This runs the whole leave path, so a loaded, visible and enabled button also plays its leave
    // sound and notifies the left listeners.
    if (enabled && m_visualState == TarnEngine::kStateNormal) OnMouseLeave(m_hitBox);
}

void CButtonControl::SetEnabled(bool enabled) {
    if (enabled == m_enabled) return;
    // The flag must change before OnMouseEnter below, which ignores a disabled button.
    Component::SetEnabled(enabled);
    if (!enabled) {
        // Without a "disabled" label the movie rests on frame 0; with label animation off its
        // frame is left alone.
        if (!ShowStateLabel(u"disabled") && m_labelAnimation) {
            SetFrame(0);
            SetPlaying(false);
        }
        return;
    }
    // Switched on under the pointer, the button is entered as its hit box
    // would be: it shows its hover face and takes the next press.
    Instance_Movie* hitBox = m_hitBox.Get();
    if (hitBox && hitBox->GetEventHandler() == this && IsMouseOverHitBox()) {
        OnMouseEnter(m_hitBox);
    } else if (m_labelAnimation) {
        SetFrame(0);
        SetPlaying(false);
    }
}

void CButtonControl::SetAsOkButton() {
    SetKeyRole(TarnEngine::ButtonKeyRole::Enter);
    if (TarnEngine::UserInterface* ui = TarnEngine::UserInterface::GetInstance()) ui->AddGlobalKeyInputHandler(GetWeakRef());
}

void CButtonControl::SetAsCancelButton() {
    SetKeyRole(TarnEngine::ButtonKeyRole::Escape);
    if (TarnEngine::UserInterface* ui = TarnEngine::UserInterface::GetInstance()) ui->AddGlobalKeyInputHandler(GetWeakRef());
}

void CButtonControl::FireClicked(SenderRef sender, int32_t mouseButton, int32_t clickCount) {
    m_clicked.Invoke3(sender, mouseButton, clickCount);
}

bool CButtonControl::ShowStateLabel(const WString& label) {
    int32_t frame = 0;
    // A false result leaves frame and playback untouched, which lets SetEnabled choose its own
    // fallback.
    if (!m_labelAnimation || !FindFrameFromLabel(label, frame)) return false;
    SetFrame(frame);
    SetPlaying(true);
    return true;
}

void CButtonControl::PlayButtonSound(int32_t kind) {
    const WString* name = kind == kSoundEnter ? &m_enterSound
                          : kind == kSoundClick ? &m_clickSound
                          : kind == kSoundLeave ? &m_leaveSound
                                                : nullptr;
    CGameData* data = CGameData::GetInstance();
    if (name && data) data->PlaySound(*name);
}

void CButtonControl::OnLoad(SenderRef sender) {
    if (sender.Get() != this) return;
    Instance_Movie* hitBox = FindChildMovie(u"hitbox");
    // Without a "hitbox" child the button is its own hit box. This must be set before the pointer
    // test below, which relies on it.
    m_hitBox = TarnEngine::WeakRef<Instance_Movie>(hitBox ? hitBox : this);
    Button::OnLoad(sender);
    if (hitBox) hitBox->SetEventHandler(this);
    // A pointer already resting on the button at load is treated as having entered.
    if (m_enabled && IsMouseOverHitBox()) OnMouseEnter(m_hitBox);
}

void CButtonControl::OnKeyDown(SenderRef sender, int32_t key) {
    if (!m_enabled || !TarnEngine::IsKeyOfRole(GetKeyRole(), key)) return;
    // A key has no preceding OnMouseDown, so the pressed state is set here. Passing m_hitBox lets
    // the call through the sender check, and the key press counts as a click like a mouse release.
    SetVisualState(TarnEngine::kStatePressed);
    OnMouseUp(m_hitBox, TarnEngine::eMouseLeft);
}

void CButtonControl::OnMouseEnter(SenderRef sender) {
    if (!IsHitBoxEvent(sender) || !m_enabled) return;
    ShowStateLabel(u"over");
    PlayButtonSound(kSoundEnter);
    Button::OnMouseEnter(GetWeakRef());
    m_entered.Invoke1(ButtonRef(this));
}

void CButtonControl::OnMouseLeave(SenderRef sender) {
    if (!IsHitBoxEvent(sender) || !m_enabled) return;
    ShowStateLabel(u"leave");
    PlayButtonSound(kSoundLeave);
    Button::OnMouseLeave(GetWeakRef());
    m_left.Invoke1(ButtonRef(this));
}

void CButtonControl::OnMouseDown(SenderRef sender, int32_t button) {
    if (!IsHitBoxEvent(sender) || !m_enabled || button != TarnEngine::eMouseLeft) return;
    ShowStateLabel(u"down");
    PlayButtonSound(kSoundClick);
    Button::OnMouseDown(GetWeakRef(), button);
    m_pressed.Invoke2(ButtonRef(this), TarnEngine::eMouseLeft);
}

// The listener may close the screen or delete the button: nothing of it is touched after that.
void CButtonControl::OnMouseUp(SenderRef sender, int32_t button) {
    if (!IsHitBoxEvent(sender) || !m_enabled || button != TarnEngine::eMouseLeft) return;
    const TarnEngine::WeakRef<CButtonControl> self(this);
    Button::OnMouseUp(GetWeakRef(), button);
    // The weak reference tells whether the button survived the base handler; CountClick would
    // otherwise touch a deleted object.
    if (self) CountClick(sender);
}

void CButtonControl::OnMouseUpOutside(SenderRef sender, int32_t button) {
    if (!IsHitBoxEvent(sender) || !m_enabled || button != TarnEngine::eMouseLeft) return;
    // A release outside never reaches CountClick, so it neither fires the clicked list nor changes
    // the count.
    Button::OnMouseUpOutside(GetWeakRef(), button);
}

bool CButtonControl::IsHitBoxEvent(const SenderRef& sender) const {
    return sender && sender.Get() == m_hitBox.Get() && GetVisible();
}

bool CButtonControl::IsMouseOverHitBox() const {
    Instance_Movie* hitBox = m_hitBox.Get();
    const TarnEngine::UserInterface* ui = TarnEngine::UserInterface::GetInstance();
    if (!hitBox || !ui) return false;
    const TPoint<float> mouse = ui->GetMousePosition();
    return hitBox->ContainsPoint(mouse.x, mouse.y);
}

void CButtonControl::CountClick(const SenderRef& sender) {
    ++m_clickCount;
    // Only the first click starts the window; later ones do not extend it. With 0.5 seconds,
    // clicks at 0, 0.2 and 0.4 report 1, 2 and 3, and one at 0.6 reports 1 again.
    if (m_clickCount == 1) m_doubleClickWindow = g_doubleClickTime;
    FireClicked(sender, TarnEngine::eMouseLeft, m_clickCount);
}

void CButtonControl::OnUpdate(float seconds) {
    if (m_doubleClickWindow <= 0.0f) return;
    m_doubleClickWindow -= seconds;
    // The count is cleared only on the update that crosses zero; after that the early return keeps
    // idle buttons cheap.
    if (m_doubleClickWindow <= 0.0f) m_clickCount = 0;
}
