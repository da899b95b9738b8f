/*
 * Settles a yes or no question about timed play by updating the profile and closing; both answers
 * set their result before Close, since the handlers that run inside Close read it.
 */
#include "game/screens/level/InGameTimedScreen.h"

#include "game/core/data/GameData.h"

TARN_IMPLEMENT_INSTANCE_CLASS(InGameTimedScreen, ConfirmDialogScreen, u"InGameTimedScreen",
                              &InGameTimedScreen::RegisterLua)
TARN_IMPLEMENT_LUA_CLASS(InGameTimedScreen)

void InGameTimedScreen::RegisterLua() {
    TarnEngine::RegisterPlainLuaClass<InGameTimedScreen>("InGameTimedScreen", ConfirmDialogScreen::LuaClassName());
}

InGameTimedScreen::InGameTimedScreen() { m_below.Hold(); }

void InGameTimedScreen::OnButtonClick(TarnEngine::Button* button) {
    if (!button) return;
    if (button == GetYesButton()) {
        SetResult(QX::Replay);
        // Turned over, not set: a second yes on a later play gives timed play back.
        if (CGameData* data = CGameData::GetInstance()) {
            // Changed before Close, so a result handler such as IngameMenuScreen::OnDialogResult
            // already reads the new flag.
            SPlayerProfile& profile = data->GetCurrentProfile();
            profile.untimed = !profile.untimed;
        }
        Close(true);
    } else if (button == GetNoButton()) {
        SetResult(QX::No);
        Close(true);
    }
}

void InGameTimedScreen::Close(bool accepted) {
    // A result handler may free the dialog.
    const TarnEngine::WeakRef<InGameTimedScreen> self(this);
    ConfirmDialogScreen::Close(accepted);
    // Once the object is gone, neither its result nor m_below may be touched; when it survives, a
    // Replay answer releases nothing here.
    if (!self) return;
    if (GetResult() == QX::No) m_below.Release();
}
