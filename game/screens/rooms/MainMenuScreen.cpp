/*
 * Runs the main menu: it finds the buttons, greets the player and sends each click to a screen or
 * a dialog. Departures go through LeaveFor; dialogs report back to OnDialogResult, which decides
 * whether the menu wakes up or the help follows. The pause mask ties this together, since SetPause
 * enables the buttons and refreshes the greeting, and the developer keys answer only without a
 * pause. A profile with no name leads to the new-player dialog first.
 */
#include "game/screens/rooms/MainMenuScreen.h"

#include <array>
#include <utility>

#include "engine/core/log/ILogger.h"
#include "engine/core/log/LogLine.h"
#include "engine/core/lua/LuaObject.h"
#include "engine/core/time/TimeManager.h"
#include "engine/platform/CRandom.h"
#include "engine/platform/Process.h"
#include "engine/scene/text/Instance_Text.h"
#include "engine/scene/ui/UserInterface.h"
#include "game/core/SimpleGame.h"
#include "game/core/data/CheatMode.h"
#include "game/core/data/GameData.h"
#include "game/core/data/TextLookup.h"
#include "game/core/data/UsageEvents.h"
#include "game/screens/base/FadeChanger.h"
#include "game/screens/base/ScreenChildren.h"
#include "game/screens/controls/CButtonControl.h"
#include "game/screens/controls/CMoregamesButton.h"
#include "game/screens/movies/MovieTextPopup.h"
#include "game/screens/players/NewPlayerScreen.h"
#include "game/screens/rooms/HelpScreen.h"

using namespace TarnEngine;

TARN_IMPLEMENT_INSTANCE_CLASS(MainMenuScreen, PausebleScreen, u"MainMenuScreen", &MainMenuScreen::RegisterLua)
TARN_IMPLEMENT_LUA_CLASS(MainMenuScreen)

namespace {

// Used both to recognise the instance that gets set up and as the screen that the fades start
// from.
constexpr char16_t kMenuName[] = u"MainMenuScreen";
constexpr char16_t kMusic[] = u"Background5";
constexpr float kMenuMusicFadeSeconds = 1.0f;
constexpr int32_t kCheatBonus = 1000;
constexpr int32_t kRandomPopupRange = 10000;
constexpr float kMenuPopupSeconds = 1.0f;
const TPoint<float> kPopupStart(512.0f, 384.0f);
const TPoint<float> kPopupEnd(512.0f, 284.0f);

// Windows virtual-key codes of the developer keys.
enum TestKey : int32_t {
    kMenuKeyRaiseAchievements = 0x41,  // A
    kKeyResetAll = 0x2E,           // Delete
    kKeyRandomPopup = 0x54,        // T
    kKeyQuestScore = 0x51,         // Q
    kKeyFrenzyScore = 0x46,        // F
};

// Keys that jump to a cutscene: key, screen, load argument.
struct CutsceneKey {
    int32_t key;
    const char16_t* screen;
    const char16_t* argument;
};
// Follows the number row from left to right on a US keyboard: backquote, 1 to 9, 0, minus and
// equals. The size is fixed at 13, so it must grow with any added entry.
constexpr std::array<CutsceneKey, 13> kCutsceneKeys{{
    {0xC0, u"IntroScreen", u"CutScene_1"},
    {0x31, u"CutSceneScreen", u"CutScene_2"},
    {0x32, u"CutSceneScreen", u"CutScene_3"},
    {0x33, u"CutSceneScreen", u"CutScene_4"},
    {0x34, u"CutSceneScreen", u"CutScene_5"},
    {0x35, u"CutSceneScreen", u"CutScene_6"},
    {0x36, u"CutSceneScreen", u"CutScene_7"},
    {0x37, u"CutSceneScreen", u"CutScene_8"},
    {0x38, u"CutSceneScreen", u"CutScene_9"},
    {0x39, u"CutSceneScreen", u"CutScene_10"},
    {0x30, u"CutSceneScreen", u"CutScene_11"},
    {0xBD, u"CutSceneScreen", u"CutScene_12"},
    {0xBB, u"CutSceneScreen", u"CutScene_11|14"},
}};

CButtonControl* FindMenuButton(Instance_Movie* panel, const char16_t* name) {
    return panel ? FindChildButton(*panel, name) : nullptr;
}

void EnableMenuButton(CButtonControl* button, bool enabled) {
    if (button) button->SetEnabled(enabled);
}

void SetShown(CButtonControl* button, bool visible) {
    if (button) button->SetVisible(visible);
}

// A cutscene screen that the data lacks is passed over, and kept pending.
bool HasScreenDefinition(const WString& name) {
    // With no user interface the answer is false, and StartQuest then falls back to the map.
    UserInterface* ui = UserInterface::GetInstance();
    return ui && ui->GetLibrary().Find(name);
}

}  // namespace

MainMenuScreen::MainMenuScreen() { SetTimeChannel(GAME_TIME); }

void MainMenuScreen::RegisterLua() {
    RegisterPlainLuaClass<MainMenuScreen>("MainMenuScreen", PausebleScreen::LuaClassName());
}

void MainMenuScreen::SetPause(BoardPauseType mask) {
    // The base takes the mask first; the greeting is rebuilt on every change, so a name changed
    // under a dialog appears when the menu wakes.
    PausebleScreen::SetPause(mask);
    SetButtonsEnabled(mask == kPauseNone);
    UpdateWelcomeTexts();
}

void MainMenuScreen::OnLoad(WeakRef<Instance_Base> sender) {
    // An instance loaded under another name skips the whole setup, including the key handler, the
    // music and the welcome check.
    if (sender.Get() != this || GetName() != kMenuName) return;
    Show(false);
    MoveTo(0.0f, 0.0f);
    if (UserInterface* ui = UserInterface::GetInstance()) ui->AddGlobalKeyInputHandler(WeakRef<Instance_Base>(this));
    Instance_Movie* panel = FindChildMovie(u"PanelBottom");
    m_quit = FindMenuButton(panel, u"QuitButton");
    m_options = FindMenuButton(panel, u"OptionsButton");
    m_profile = FindMenuButton(panel, u"ProfileButton");
    m_credits = FindMenuButton(panel, u"CreditsButton");
    m_trophyRoom = FindMenuButton(panel, u"TrophyRoomButton");
    m_frenzy = FindMenuButton(panel, u"FrenzyModeButton");
    m_quest = FindMenuButton(panel, u"QuestModeButton");
    m_logIn = FindMenuButton(panel, u"FacebookButton");
    m_logOut = FindMenuButton(panel, u"LogoutButton");
    m_moreGames = FindMenuButton(panel, u"MoreGameButton");
    m_help = FindMenuButton(panel, u"HelpButton");
    EnableMenuButton(m_logIn, false);
    // Takes the mask as it is now, because a pause may already be in force when the menu loads.
    SetButtonsEnabled(GetPause() == kPauseNone);
    UpdateWelcomeTexts();
    if (FadeChanger* fade = GetRunningFadeChanger()) {
        // During a transition the check waits for the fade to finish, so the new-player dialog
        // does not open in the middle of it.
        fade->GetFinishedDelegates().Add(KV::MakeDelegate(this, &MainMenuScreen::WelcomeCheck));
    } else {
        WelcomeCheck();
    }
    m_musicName = kMusic;
    if (CGameData* data = CGameData::GetInstance()) data->PlaySoundWithVolume(m_musicName, true, true, kMenuMusicFadeSeconds);
}

void MainMenuScreen::SetButtonsEnabled(bool enabled) {
    // The quest button stands for the whole set: while it is missing, the pass over the buttons is
    // skipped.
    if (!m_quest) return;
    for (CButtonControl* button : {m_frenzy, m_quit, m_options, m_moreGames, m_trophyRoom, m_quest, m_profile,
                                   m_credits, m_logOut, m_help}) {
        EnableMenuButton(button, enabled);
    }
    // The social network's log-in is not offered.
    EnableMenuButton(m_logIn, false);
}

void MainMenuScreen::ShowLoggedIn(bool loggedIn) {
    // The log-in button stays disabled in both states; logging out makes it visible, but it does
    // not answer.
    EnableMenuButton(m_logIn, false);
    SetShown(m_logIn, !loggedIn);
    EnableMenuButton(m_logOut, loggedIn);
    SetShown(m_logOut, loggedIn);
}

void MainMenuScreen::UpdateWelcomeTexts() {
    CGameData* data = CGameData::GetInstance();
    // Numbering starts at 1 and must have no gaps: with "text1" and "text3" present, the loop
    // stops at the missing "text2" and "text3" keeps its old text.
    for (int32_t i = 1;; ++i) {
        auto* text = DynamicCast<Instance_Text>(GetChildByName(WString::Format(u"text%d", i)).Get());
        if (!text) break;
        WString greeting = LookupText(TextGroup(u"Common"), u"WelcomePlayer");
        // Without game data the placeholder is replaced by nothing, so "{0}" never reaches the
        // screen.
        greeting.ReplaceAll(u"{0}", data ? data->GetCurrentProfile().name.c_str() : u"");
        text->SetText(greeting);
    }
}

// Called after loading, once any running fade has finished, and again after the reset key. A named
// profile or missing game data ends it with no effect.
void MainMenuScreen::WelcomeCheck() {
    CGameData* data = CGameData::GetInstance();
    if (!data || !data->GetCurrentProfile().name.empty()) return;
    // The menu pauses only once the dialog exists.
    if (OpenMenuDialog(u"NewPlayerScreen")) SetButtonsEnabled(false);
}

DialogScreen* MainMenuScreen::OpenMenuDialog(const WString& name) {
    return OpenDialog(name, this, KV::MakeDelegate(this, &MainMenuScreen::OnDialogResult));
}

// Reports whether the dialog really opened; OnDialogResult relies on this to choose between
// keeping the menu paused and waking it.
bool MainMenuScreen::ShowHelp(bool force) {
    CGameData* data = CGameData::GetInstance();
    // A forced call, from the help button, skips the first-time test altogether; otherwise the
    // test decides, and missing game data counts as already seen.
    if (!force && !(data && data->TestFirstTimeList(kFirstTimeModes, u"Basic", true))) return false;
    auto* help = DynamicCast<HelpScreen>(OpenMenuDialog(u"HelpScreen"));
    // The page must be set before the dialog loads, because its load handler shows the current
    // page.
    if (help) help->SetPage(HelpScreen::kBasicPage);
    return help != nullptr;
}

void MainMenuScreen::LeaveFor(const WString& target, const WString& argument) {
    StartDarkFade(kMenuName, target, this, false, argument);
}

// Picks the first that applies: the intro, the oldest entry of the pending cutscene list, or the
// map. With "CutScene_3" and "CutScene_4" pending, in that order, "CutScene_3" is played. Without
// game data the map is the target.
void MainMenuScreen::StartQuest() {
    WString target = u"MapScreen";
    WString argument;
    CGameData* data = CGameData::GetInstance();
    // The order of the tests matters: the first-time list is asked only when the intro screen
    // exists, so a missing screen does not use up the entry.
    if (data && HasScreenDefinition(u"IntroScreen") && data->TestFirstTimeList(kFirstTimeCutScene, u"Intro", true)) {
        target = u"IntroScreen";
        argument = u"CutScene_1";
    } else if (data && HasScreenDefinition(u"CutSceneScreen")) {
        const std::vector<WString>& pending = data->GetCurrentProfile().firstTime[kFirstTimeCutScene];
        if (!pending.empty()) {
            target = u"CutSceneScreen";
            // The entry is copied and not removed from the list here.
            argument = pending.front();
        }
    }
    LeaveFor(target, argument);
    // Reported even when another transition refused this one.
    if (UsageEvents* usage = UsageEvents::GetInstance()) usage->ModeStarted(1);
}

void MainMenuScreen::OnButtonClick(Button* button) {
    if (!button) return;
    UsageEvents* usage = UsageEvents::GetInstance();
    if (button == m_quest) {
        StartQuest();
    } else if (button == m_frenzy) {
        LeaveFor(u"FrenzyPuzzleScreen", WString());
        if (usage) usage->ModeStarted(2);
    } else if (button == m_credits) {
        LeaveFor(u"credits", WString());
    } else if (button == m_trophyRoom) {
        LeaveFor(u"trophyroom", WString());
    } else if (button == m_logOut) {
        // Logging out only swaps the two buttons; the profile stays selected.
        ShowLoggedIn(false);
    } else if (button == m_moreGames) {
        OpenMoreGamesPage();
    } else if (button == m_quit) {
        if (SimpleGame* game = SimpleGame::GetInstance()) game->OnCloseRequest();
        // The buttons stay disabled until the exit question is answered; "No" in OnDialogResult
        // lifts this pause.
        SetPause(kPauseCovered);
    } else if (button == m_options) {
        if (usage) usage->MenuClicked(1);
        OpenMenuDialog(u"OptionsScreen");
    } else if (button == m_profile) {
        OpenMenuDialog(u"PlayersScreen");
    } else if (button == m_help) {
        if (usage) usage->MenuClicked(0);
        ShowHelp(true);
    }
}

// The address comes from a data file: only a web page is handed to the desktop.
void MainMenuScreen::OpenMoreGamesPage() {
    const auto* button = DynamicCast<CMoregamesButton>(m_moreGames);
    // A button of another class carries no address, so the click has no effect.
    if (!button) return;
    if (!Platform::OpenWebPage(ToUtf8(button->GetUrl()))) {
        WriteLogLine(kLogUi, "menu", "more-games address not opened", button->GetUrl());
    }
}

// Each branch has to settle the pause: lift it, or leave it when the help dialog or the closing
// fade takes over. A new dialog with no case of its own simply wakes the menu.
void MainMenuScreen::OnDialogResult(DialogScreen* dialog, QX::DialogResult result) {
    if (!dialog) return;
    const WString& name = dialog->GetName();
    if (name == u"PlayersScreen") {
        UpdateWelcomeTexts();
        // The help opens here only if its first-time test passes; otherwise the menu wakes at
        // once.
        if (!ShowHelp(false)) SetPause(kPauseNone);
    } else if (name == u"NewPlayerScreen") {
        auto* newPlayer = DynamicCast<NewPlayerScreen>(dialog);
        if (result == QX::Ok && newPlayer) {
            if (CGameData* data = CGameData::GetInstance()) {
                // The name is read from the dialog once, so creating and selecting use the same
                // string.
                const WString player = newPlayer->GetPlayerName();
                data->CreatePlayer(player, false);
                // Selected after it is created, and before the greeting is rebuilt from the
                // current profile.
                data->SelectPlayer(player, true);
            }
            UpdateWelcomeTexts();
            // The help dialog is now on top, so the pause must stay; its own result lifts it
            // through the last branch.
            if (ShowHelp(false)) return;
        }
        SetPause(kPauseNone);
    } else if (name == u"ExitConfirmScreen") {
        // "Yes" keeps the pause while the screen fades; a result that is neither "Yes" nor "No"
        // changes nothing.
        if (result == QX::Yes) {
            StartDarkFade(kMenuName, WString(), this, false, WString());
        } else if (result == QX::No) {
            SetPause(kPauseNone);
        }
    } else {
        SetPause(kPauseNone);
    }
}

void MainMenuScreen::ShowNumberPopup(int32_t value) {
    MovieTextPopup* popup = MovieTextPopup::Create(WeakRef<Instance_Movie>(this)).Get();
    if (!popup) return;
    popup->SetText(WString::Format(u"+%d", value), 0);
    // Rises 100 units, from y 384 to 284, in one second.
    popup->PlayRise(kPopupStart, kPopupEnd, kMenuPopupSeconds);
}

// Returns true for a key it knows, even if missing game data leaves it without effect.
bool MainMenuScreen::RunTestKey(int32_t key) {
    CGameData* data = CGameData::GetInstance();
    switch (key) {
    case kMenuKeyRaiseAchievements:
        CheatRaiseAchievements();
        return true;
    case kKeyResetAll:
        if (data) data->ResetAll();
        // The reset can leave the current profile without a name, so the welcome check runs again.
        WelcomeCheck();
        return true;
    case kKeyRandomPopup:
        // The remainder keeps the number below 10000: 23456 shows as "+3456".
        ShowNumberPopup(Platform::CrtRand() % kRandomPopupRange);
        return true;
    case kKeyQuestScore:
        if (!data) return true;
        data->GetCurrentProfile().score += kCheatBonus;
        // Shows the new total, not the bonus: a score of 2500 gives "+3500".
        ShowNumberPopup(data->GetCurrentProfile().score);
        return true;
    case kKeyFrenzyScore:
        if (!data) return true;
        data->GetCurrentProfile().bestFrenzyScore += kCheatBonus;
        ShowNumberPopup(data->GetCurrentProfile().bestFrenzyScore);
        return true;
    default:
        break;
    }
    for (const CutsceneKey& entry : kCutsceneKeys) {
        if (entry.key != key) continue;
        LeaveFor(entry.screen, entry.argument);
        // The music fades out over one second while the cutscene transition starts; the button
        // departures in this class do not stop it themselves.
        if (data) data->StopSoundWithFade(m_musicName, true, kMenuMusicFadeSeconds);
        return true;
    }
    return false;
}

void MainMenuScreen::OnKeyDown(WeakRef<Instance_Base>, int32_t key) {
    // The menu registered for global key input, so it tests the mask itself; with a pause set,
    // typed letters do not act as developer keys.
    if (!IsCheatMode() || GetPause() != kPauseNone) return;
    RunTestKey(key);
}
