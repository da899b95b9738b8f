/*
 * Asks a yes/no question and turns the clicked button into a result code. OnLoad finds the two
 * buttons, SetPause switches them with the pause mask, and a click stores the code and then closes
 * the dialog, which passes the code on.
 */
#include "game/screens/base/ConfirmDialogScreen.h"

#include "game/screens/base/ScreenChildren.h"

TARN_IMPLEMENT_INSTANCE_CLASS(ConfirmDialogScreen, DialogScreen, u"ConfirmDialogScreen",
                              &ConfirmDialogScreen::RegisterLua)
TARN_IMPLEMENT_LUA_CLASS(ConfirmDialogScreen)

void ConfirmDialogScreen::RegisterLua() {
    TarnEngine::RegisterPlainLuaClass<ConfirmDialogScreen>("ConfirmDialogScreen", DialogScreen::LuaClassName());
}

void ConfirmDialogScreen::SetPause(BoardPauseType mask) {
    DialogScreen::SetPause(mask);
    SetButtonsEnabled(mask == kPauseNone);
}

// No load sound and no load hook: the question opens silently.
void ConfirmDialogScreen::OnLoad(TarnEngine::WeakRef<TarnEngine::Instance_Base> sender) {
    if (sender.Get() != this) return;
    ShowAtCentre();
    m_yes = TarnEngine::WeakRef<CButtonControl>(FindChildButton(*this, u"anim.YesButton"));
    m_no = TarnEngine::WeakRef<CButtonControl>(FindChildButton(*this, u"anim.NoButton"));
    SetFrameFromLabel(u"show");
    SetPlaying(true);
}

void ConfirmDialogScreen::OnButtonClick(TarnEngine::Button* button) {
    // Switched off before the answer is looked at, so a second click cannot change it.
    SetButtonsEnabled(false);
    if (!button) return;
    bool accepted = false;
    if (button == m_yes.Get()) {
        SetResult(QX::Yes);
        accepted = true;
    } else if (button == m_no.Get()) {
        SetResult(QX::No);
    } else {
        return;
    }
    // The result is stored before this call because closing hands it to the handlers. Yes closes
    // with true, No with false.
    if (m_closeOnAnswer) Close(accepted);
}

void ConfirmDialogScreen::SetButtonsEnabled(bool enabled) {
    if (CButtonControl* yes = m_yes.Get()) yes->SetEnabled(enabled);
    if (CButtonControl* no = m_no.Get()) no->SetEnabled(enabled);
}
