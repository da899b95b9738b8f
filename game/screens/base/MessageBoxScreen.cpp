/*
 * Runs a message dialog with a single answer. Loading shows it, looks up its button and plays the
 * show animation; after that it ends through Close, either from a click or, while no button is
 * held, from its own timeline stopping.
 */
#include "game/screens/base/MessageBoxScreen.h"

#include "engine/scene/ui/UserInterface.h"
#include "game/screens/base/ScreenChildren.h"

TARN_IMPLEMENT_INSTANCE_CLASS(MessageBoxScreen, DialogScreen, u"MessageBoxScreen", &MessageBoxScreen::RegisterLua)
TARN_IMPLEMENT_LUA_CLASS(MessageBoxScreen)

void MessageBoxScreen::RegisterLua() {
    TarnEngine::RegisterPlainLuaClass<MessageBoxScreen>("MessageBoxScreen", DialogScreen::LuaClassName());
}

void MessageBoxScreen::SetPause(BoardPauseType mask) {
    DialogScreen::SetPause(mask);
    if (CButtonControl* ok = m_ok.Get()) ok->SetEnabled(mask == kPauseNone);
}

void MessageBoxScreen::OnLoad(TarnEngine::WeakRef<TarnEngine::Instance_Base> sender) {
    if (sender.Get() != this) return;
    ShowAtCentre();
    // Its keys do nothing: holding them keeps them from the screens below.
    if (TarnEngine::UserInterface* ui = TarnEngine::UserInterface::GetInstance()) ui->AddGlobalKeyInputHandler(GetWeakRef());
    // FindChildButton gives null when the child is missing or is not a CButtonControl. The empty
    // m_ok then lets OnTimelineStop close the box.
    m_ok = TarnEngine::WeakRef<CButtonControl>(FindChildButton(*this, u"OkButton"));
    // The box's one answer is also Enter's, as in every dialog with an OK button.
    if (CButtonControl* ok = m_ok.Get()) ok->SetAsOkButton();
    SetFrameFromLabel(u"show");
    SetPlaying(true);
    // A mask set before loading found no button to disable, so it is applied again now that m_ok
    // is filled.
    if (GetPause() != kPauseNone) SetPause(GetPause());
}

void MessageBoxScreen::OnButtonClick(TarnEngine::Button* button) {
    if (CButtonControl* ok = m_ok.Get()) {
        ok->SetEnabled(false);
        m_ok = TarnEngine::WeakRef<CButtonControl>();
    }
    Close(true);
}

void MessageBoxScreen::OnTimelineStop(TarnEngine::WeakRef<TarnEngine::Instance_Base> sender) {
    if (sender.Get() == this && !m_ok) Close(true);
}
