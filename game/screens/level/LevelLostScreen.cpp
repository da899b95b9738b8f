/*
 * Offers two ways on from a lost level and ties the level screen's fate to how the dialog closes.
 * The flag given to Close decides it: the replay button passes true and GameScreen stays open,
 * while false closes GameScreen once the base class has finished.
 */
#include "game/screens/level/LevelLostScreen.h"

#include "engine/scene/widgets/ScreenManager.h"
#include "game/core/data/GameData.h"
#include "game/screens/base/FadeChanger.h"
#include "game/screens/base/ScreenChildren.h"

using TarnEngine::DynamicCast;
using TarnEngine::WeakRef;

TARN_IMPLEMENT_INSTANCE_CLASS(LevelLostScreen, DialogScreen, u"LevelLostScreen", &LevelLostScreen::RegisterLua)
TARN_IMPLEMENT_LUA_CLASS(LevelLostScreen)

namespace {

constexpr char16_t kLostLevelScreen[] = u"GameScreen";
constexpr char16_t kLostMapScreen[] = u"MapScreen";

}  // namespace

void LevelLostScreen::RegisterLua() {
    TarnEngine::RegisterPlainLuaClass<LevelLostScreen>("LevelLostScreen", DialogScreen::LuaClassName());
}

void LevelLostScreen::Close(bool result) {
    DialogScreen::Close(result);
    // Nothing below reads a member, which matters if a result handler has freed the dialog.
    if (result) return;
    if (TarnEngine::ScreenManager* screens = TarnEngine::ScreenManager::GetInstance()) {
        screens->CloseScreen(kLostLevelScreen, true);
    }
}

void LevelLostScreen::SetPause(BoardPauseType mask) {
    DialogScreen::SetPause(mask);
    // A weak reference gives null once its button is gone, hence the check.
    for (CButtonControl* button : {m_map.Get(), m_replay.Get()}) {
        if (button) button->SetEnabled(mask == kPauseNone);
    }
}

void LevelLostScreen::OnLoad(WeakRef<TarnEngine::Instance_Base> sender) {
    // Loads reported for another object are ignored, so the set-up runs for the dialog's own load.
    if (sender.Get() != this) return;
    ShowAtCentre();
    m_map = WeakRef<CButtonControl>(FindChildButton(*this, u"MapButton"));
    m_replay = WeakRef<CButtonControl>(FindChildButton(*this, u"ReplayButton"));
    DialogScreen::OnLoad(sender);
}

void LevelLostScreen::OnLoaded() {
    SetFrameFromLabel(u"show");
    SetPlaying(true);
    if (CGameData* data = CGameData::GetInstance()) data->PlaySound(u"Lost chime");
}

// The map's fade closes every open screen, this dialog with the result Ok
// and so the level screen with it.
void LevelLostScreen::OnButtonClick(TarnEngine::Button* button) {
    if (!button) return;
    if (button == m_map.Get()) {
        StartDarkFade(GetName(), kLostMapScreen, this, false, TarnEngine::WString());
    } else if (button == m_replay.Get()) {
        // Set before Close, whose result handlers read it.
        SetResult(QX::Replay);
        Close(true);
    }
}
