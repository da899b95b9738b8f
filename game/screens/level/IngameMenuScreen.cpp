/*
 * Runs a pause menu that puts a question between a click and what the click would do. OnLoad
 * chooses the controls that fit by whether a screen named GameScreen is open. A click on a leave
 * button or the untimed box opens a question, and the answer comes back through OnDialogResult,
 * which sets this menu's own result and closes it or starts the fade. Clicks that open no question
 * go on to OptionsScreen.
 */
#include "game/screens/level/IngameMenuScreen.h"

#include "engine/scene/widgets/ScreenManager.h"
#include "game/core/data/GameData.h"
#include "game/screens/base/FadeChanger.h"
#include "game/screens/base/ScreenChildren.h"

using TarnEngine::DynamicCast;
using TarnEngine::WeakRef;

TARN_IMPLEMENT_INSTANCE_CLASS(IngameMenuScreen, OptionsScreen, u"IngameMenuScreen", &IngameMenuScreen::RegisterLua)
TARN_IMPLEMENT_LUA_CLASS(IngameMenuScreen)

namespace {

constexpr char16_t kLevelScreen[] = u"GameScreen";
constexpr char16_t kMapScreen[] = u"MapScreen";
constexpr char16_t kMainMenu[] = u"MainMenuScreen";
constexpr char16_t kExitQuestion[] = u"DialogConfirmScreenExit";
constexpr char16_t kTimedQuestion[] = u"InGameTimedScreen";
// Nonzero, so SetPause keeps both leave buttons disabled while the exit question is open.
constexpr BoardPauseType kPauseUnderQuestion = static_cast<BoardPauseType>(0xEF);

bool UntimedFlag() {
    CGameData* data = CGameData::GetInstance();
    return data && data->GetCurrentProfile().untimed;
}

void HideItem(TarnEngine::Instance_Base* item) {
    if (item) item->SetVisible(false);
}

}  // namespace

void IngameMenuScreen::RegisterLua() {
    TarnEngine::RegisterPlainLuaClass<IngameMenuScreen>("IngameMenuScreen", OptionsScreen::LuaClassName());
}

void IngameMenuScreen::OnLoad(WeakRef<TarnEngine::Instance_Base> sender) {
    m_backToIsland = FindChildButton(*this, u"BackToIslandButton");
    m_backToMenu = FindChildButton(*this, u"BackToMenuButton");
    m_okButton = FindChildButton(*this, u"ResumeButton");
    if (m_okButton) m_okButton->SetAsCancelButton();
    TarnEngine::ScreenManager* screens = TarnEngine::ScreenManager::GetInstance();
    // With the level screen open the menu button goes; without it the untimed controls and the
    // island button are hidden, and the menu button is disabled until SetPause gets a mask of 0.
    if (screens && screens->FindScreen(kLevelScreen)) {
        if (m_backToMenu) {
            m_backToMenu->SetEnabled(false);
            m_backToMenu->SetVisible(false);
        }
    } else {
        HideItem(FindChild(u"UntimedButton").Get());
        HideItem(FindChild(u"UntimedText").Get());
        for (CButtonControl* button : {m_backToIsland, m_backToMenu}) {
            if (button) button->SetEnabled(false);
        }
        HideItem(m_backToIsland);
    }
    // Binds the untimed box to the profile with the other controls.
    OptionsScreen::OnLoad(sender);
    // Shown without a backdrop like every dialog, the menu still takes the
    // mouse: it is then the active top screen, whose cancel button Escape presses.
    if (sender.Get() == this) SetCatchesMouse(true);
}

void IngameMenuScreen::OnButtonClick(TarnEngine::Button* button) {
    TarnEngine::ScreenManager* screens = TarnEngine::ScreenManager::GetInstance();
    if (button && screens && (button == m_backToIsland || button == m_backToMenu)) {
        auto* question = DynamicCast<DialogScreen>(
            screens->CreateScreenOfClass(kExitQuestion, "ConfirmDialogScreen", TarnEngine::WString(), false, true).Get());
        SetPause(kPauseUnderQuestion);
        if (question) question->GetResultDelegates().Add(KV::MakeDelegate(this, &IngameMenuScreen::OnDialogResult));
        // Remembered now because the answer reaches OnDialogResult without the button that was
        // pressed.
        m_target = button == m_backToMenu ? kMainMenu : kMapScreen;
        return;
    }
    if (button && screens && button == GetUntimedBox()) {
        auto* question = DynamicCast<DialogScreen>(
            screens->CreateScreenOfClass(kTimedQuestion, "InGameTimedScreen", TarnEngine::WString(), false, false).Get());
        if (question) question->GetResultDelegates().Add(KV::MakeDelegate(this, &IngameMenuScreen::OnDialogResult));
        // The click stops here and OptionsScreen does not handle the box; InGameTimedScreen turns
        // the flag over on a yes.
        return;
    }
    OptionsScreen::OnButtonClick(button);
}

void IngameMenuScreen::OnDialogResult(DialogScreen* dialog, QX::DialogResult result) {
    // Runs for either question and whatever the answer: the box goes back to what the profile
    // holds, so a declined change leaves no wrong tick behind.
    if (CCheckBoxControl* box = GetUntimedBox()) box->SetChecked(UntimedFlag());
    if (dialog && dialog->GetName() == kTimedQuestion && result == QX::Replay) {
        SetResult(QX::Replay);
        // Calls DialogScreen's version by name, passing over any Close override of the classes in
        // between.
        DialogScreen::Close(true);
    } else if (result == QX::Yes) {
        SetResult(QX::LeaveLevel);
        StartDarkFade(GetName(), m_target, this, false, TarnEngine::WString());
    } else {
        // Reached by the remaining answers; the mask of 0 enables the leave buttons again.
        SetPause(kPauseNone);
    }
}

void IngameMenuScreen::SetPause(BoardPauseType mask) {
    OptionsScreen::SetPause(mask);
    for (CButtonControl* button : {m_backToIsland, m_backToMenu}) {
        if (button) button->SetEnabled(mask == kPauseNone);
    }
}
