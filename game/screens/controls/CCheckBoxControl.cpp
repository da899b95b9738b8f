/*
 * Keeps a checked flag on top of the button's click handling and mirrors it in the check mark
 * movie: loading finds the mark and applies the flag, and a left click on the enabled button flips
 * it before the base class goes on.
 */
#include "game/screens/controls/CCheckBoxControl.h"

using TarnEngine::WString;

TARN_IMPLEMENT_INSTANCE_CLASS(CCheckBoxControl, CButtonControl, u"CCheckBoxControl", &CCheckBoxControl::RegisterLua)
TARN_IMPLEMENT_LUA_CLASS(CCheckBoxControl)

void CCheckBoxControl::RegisterLua() {
    TarnEngine::RegisterPlainLuaClass<CCheckBoxControl>("CCheckBoxControl", CButtonControl::LuaClassName());
}

void CCheckBoxControl::SetChecked(bool checked) {
    m_checked = checked;
    if (TarnEngine::Instance_Movie* mark = m_checkMark.Get()) mark->SetVisible(checked);
}

bool CCheckBoxControl::ShowStateLabel(const WString& label) {
    if (!GetLabelAnimation()) return false;
    int32_t frame = 0;
    // When the movie lacks the matching disabled frame, the base class handles the plain label
    // like any other.
    if (label == u"disabled" && FindFrameFromLabel(m_checked ? u"checked_disabled" : u"unchecked_disabled", frame)) {
        SetFrame(frame);
        SetPlaying(true);
        return true;
    }
    return CButtonControl::ShowStateLabel(label);
}

void CCheckBoxControl::OnLoad(SenderRef sender) {
    if (sender.Get() != this) return;
    CButtonControl::OnLoad(sender);
    m_checkMark = TarnEngine::WeakRef<TarnEngine::Instance_Movie>(FindChildMovie(u"_check"));
    // A flag set before loading had no mark to show it, so it is applied again here.
    SetChecked(m_checked);
}

// The listeners already hear the new state.
void CCheckBoxControl::OnMouseUp(SenderRef sender, int32_t button) {
    if (IsHitBoxEvent(sender) && m_enabled && button == TarnEngine::eMouseLeft) SetChecked(!m_checked);
    CButtonControl::OnMouseUp(sender, button);
}
