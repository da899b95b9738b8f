/*
 * Takes over the confirm dialog's click handling: each answer stores its result first and then
 * sets the dialog's end in motion.
 */
#include "game/screens/level/SkipTutorialScreen.h"

#include "game/screens/base/FadeChanger.h"

TARN_IMPLEMENT_INSTANCE_CLASS(SkipTutorialScreen, ConfirmDialogScreen, u"SkipTutorialScreen",
                              &SkipTutorialScreen::RegisterLua)
TARN_IMPLEMENT_LUA_CLASS(SkipTutorialScreen)

void SkipTutorialScreen::RegisterLua() {
    TarnEngine::RegisterPlainLuaClass<SkipTutorialScreen>("SkipTutorialScreen", ConfirmDialogScreen::LuaClassName());
}

void SkipTutorialScreen::OnButtonClick(TarnEngine::Button* button) {
    if (!button) return;
    if (button == GetYesButton()) {
        SetResult(QX::Yes);
        // No Close here: the fade is given this dialog and takes it away itself.
        StartDarkFade(GetName(), u"MapScreen", this, false, TarnEngine::WString());
    } else if (button == GetNoButton()) {
        SetResult(QX::No);
        Close(true);
    }
}
