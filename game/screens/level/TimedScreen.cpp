#include "game/screens/level/TimedScreen.h"

#include "game/core/data/GameData.h"
#include "game/screens/base/FadeChanger.h"

TARN_IMPLEMENT_INSTANCE_CLASS(TimedScreen, ConfirmDialogScreen, u"TimedScreen", &TimedScreen::RegisterLua)
TARN_IMPLEMENT_LUA_CLASS(TimedScreen)

void TimedScreen::RegisterLua() {
    TarnEngine::RegisterPlainLuaClass<TimedScreen>("TimedScreen", ConfirmDialogScreen::LuaClassName());
}

TimedScreen::TimedScreen() { SetCloseOnAnswer(false); }

// Any button counts: one that is neither yes nor no leaves the result Ok, which plays timed.
void TimedScreen::OnButtonClick(TarnEngine::Button* button) {
    ConfirmDialogScreen::OnButtonClick(button);
    if (CGameData* data = CGameData::GetInstance()) {
        data->GetCurrentProfile().untimed = GetResult() == QX::No;
        // The removal saves the profile, the flag with it; a profile asked before is saved here.
        if (!data->TestFirstTimeList(kFirstTimeScreens, u"TimedScreen", true)) data->SaveProfiles();
    }
    StartDarkFade(GetName(), u"GameScreen", this, false, TarnEngine::WString());
}
