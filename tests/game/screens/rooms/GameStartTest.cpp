// The game object on the demo data, in process on the manual clock: the dark
// fade into the main menu, the close request, the pause overlay while the
// window is inactive, the console words and the test start; and the main
// menu's buttons and developer keys.

#include <gtest/gtest.h>

#include "engine/core/console/Console.h"
#include "engine/scene/text/Instance_Text.h"
#include "engine/scene/ui/UserInterface.h"
#include "engine/scene/widgets/ScreenManager.h"
#include "game/core/data/CheatMode.h"
#include "game/screens/base/ConfirmExitScreen.h"
#include "game/screens/base/FadeChanger.h"
#include "game/screens/base/ScreenTestSupport.h"
#include "game/screens/controls/CButtonControl.h"
#include "game/screens/level/GameScreen.h"
#include "game/screens/movies/MovieTextPopup.h"
#include "game/screens/rooms/MainMenuScreen.h"
#include "support/DemoGame.h"

namespace {

using namespace TarnEngine;

// Runs the game on the demo data and checks how it starts, closes, pauses and restarts, then how
// the main menu answers its buttons and keys. A fixture owns the DemoGame, and the tests reach its
// screens, players and pointer through singletons. A fresh game is still in its opening fade, so a
// test that needs the menu first calls MenuAfterTheFade and checks the result for null. Time moves
// through demo.Frames, so events sent between two calls fall in the same instant.
constexpr int kFrameMs = 33;

// An empty testStage gives the normal start into the menu; TestStartTest hands in a stage name.
class GameStartTest : public testing::Test {
protected:
    explicit GameStartTest(const WString& testStage = {}) : demo(false, testStage) {}

    ScreenManager& Screens() { return *ScreenManager::GetInstance(); }
    // Null until the fade has opened the menu, and again once the menu has closed, so callers look
    // it up anew after a close.
    MainMenuScreen* Menu() { return TestSupport::FindOpenScreen<MainMenuScreen>(u"MainMenuScreen"); }
    // A current player, so that the menu asks for no name once it is up.
    static void MakePlayer() {
        CGameData::GetInstance()->CreatePlayer(u"Ann", true);
        CGameData::GetInstance()->SelectPlayer(u"Ann", true);
    }
    // Frames until the opening fade has ended.
    MainMenuScreen* MenuAfterTheFade() {
        // 40 frames of 33 ms are 1320 ms, enough for the fade to darken, open the menu and clear
        // again.
        demo.Frames(40, kFrameMs);
        return Menu();
    }
    // The buttons are children of the menu's PanelBottom movie, so QuitButton is looked up as
    // PanelBottom.QuitButton. Without an open menu the result is null.
    CButtonControl* Button(const char16_t* name) {
        MainMenuScreen* menu = Menu();
        return menu ? DynamicCast<CButtonControl>(menu->GetChildByName(WString(u"PanelBottom.") + name).Get())
                    : nullptr;
    }
    Instance_Movie* UiChild(const char16_t* name) { return GetUIRoot()->FindChildMovie(name); }

    TestSupport::DemoGame demo;
};

TEST_F(GameStartTest, TheDarkFadeOpensTheMainMenuWithItsLayersAndCursor) {
    ASSERT_TRUE(demo.started);
    FadeChanger* fade = GetRunningFadeChanger();
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->GetTargetName(), u"MainMenuScreen");
    EXPECT_NE(UiChild(u"achivements_movie"), nullptr);
    Instance_Movie* cursor = UiChild(u"custom_cursor");
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(demo.game.GetCustomCursor(), cursor);
    // 165 ms in, the fade is still darkening, so its target is known but not yet opened.
    demo.Frames(5, kFrameMs);
    EXPECT_EQ(Menu(), nullptr) << "the menu comes at full darkness";
    MakePlayer();
    MainMenuScreen* menu = MenuAfterTheFade();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(GetRunningFadeChanger(), nullptr);
    EXPECT_EQ(menu->GetMusicName(), u"Background5");
    EXPECT_EQ(menu->GetPause(), kPauseNone);
    EXPECT_TRUE(Button(u"QuestModeButton")->IsEnabled());
    // The cursor is drawn over everything made since.
    EXPECT_EQ(GetUIRoot()->GetRenderOrder().back(), cursor);
}

// A new player has chosen the system's cursor: the game's own is off from the start.
TEST_F(GameStartTest, TheGamesCursorIsOnOnlyWhenThePlayerChoseIt) {
    ASSERT_TRUE(demo.started);
    // The cursor movie exists even though the profile has it off; the choice shows in the switch
    // of UserInterface, not in the movie's presence.
    ASSERT_NE(UiChild(u"custom_cursor"), nullptr);
    EXPECT_FALSE(CGameData::GetInstance()->GetCurrentProfile().customCursor);
    EXPECT_FALSE(UserInterface::GetInstance()->IsCustomCursorEnabled());
}

// The pointer arrives on the button, presses, releases and leaves between two
// frames: the button never drew its hover face, and the click still counts.
TEST_F(GameStartTest, AClickTheInstantThePointerArrivesAndLeavesAgainIsAClick) {
    MakePlayer();
    ASSERT_NE(MenuAfterTheFade(), nullptr);
    CButtonControl* quest = Button(u"QuestModeButton");
    ASSERT_NE(quest, nullptr);
    Instance_Movie* hitBox = quest->GetHitBox().Get();
    const Instance_Base::Point* corners = hitBox->GetCorners();
    // Corners 0 and 2 lie opposite each other, so their mean is the middle of the box: (10, 20)
    // and (110, 60) would give (60, 40).
    float centreX = (corners[0].x + corners[2].x) / 2.0f;
    float centreY = (corners[0].y + corners[2].y) / 2.0f;
    // The corners are in the space of the hit box's parent, so the parent converts them; the call
    // overwrites both floats with global values.
    hitBox->GetParent()->LocalToGlobal(centreX, centreY);
    const auto x = static_cast<int32_t>(centreX);
    const auto y = static_cast<int32_t>(centreY);
    UserInterface& ui = *UserInterface::GetInstance();
    ui.OnMouseMove(2, 2);
    demo.Frames(2, kFrameMs);
    ASSERT_EQ(GetRunningFadeChanger(), nullptr);
    // No frame runs between these four events, so a button that waited for a frame to notice the
    // pointer would miss them.
    ui.OnMouseMove(x, y);
    ui.OnMouseDown(eMouseLeft, 0);
    ui.OnMouseUp(eMouseLeft, 0);
    ui.OnMouseMove(2, 2);
    demo.Frames(1, kFrameMs);
    FadeChanger* fade = GetRunningFadeChanger();
    ASSERT_NE(fade, nullptr) << "the click was lost";
    EXPECT_EQ(fade->GetTargetName(), u"IntroScreen");
}

TEST_F(GameStartTest, TheCloseRequestAsksOnceAndClosesWhenNoScreenIsOpen) {
    // The opening fade is still running, so no screen is open and the request is granted with
    // true. Later, false means the game stays open and asks.
    ASSERT_TRUE(Screens().GetOpenScreens().empty());
    EXPECT_TRUE(demo.game.OnCloseRequest()) << "nothing to ask over";
    ASSERT_NE(MenuAfterTheFade(), nullptr);
    EXPECT_FALSE(demo.game.OnCloseRequest());
    Instance_Movie* question = Screens().GetRoot()->FindChildMovie(u"ExitConfirmScreen");
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->GetClass()->GetName(), std::string("ConfirmExitScreen"));
    // The child count catches a second question that a lookup by name would miss, since the name
    // would still find the first one.
    const int32_t made = Screens().GetRoot()->GetNumChildren();
    EXPECT_FALSE(demo.game.OnCloseRequest());
    EXPECT_EQ(Screens().GetRoot()->GetNumChildren(), made);
}

TEST_F(GameStartTest, DuringPlayTheLevelsOwnQuestionIsAsked) {
    ASSERT_NE(MenuAfterTheFade(), nullptr);
    Screens().CreateScreen(u"GameScreen", u"", true, false);
    EXPECT_FALSE(demo.game.OnCloseRequest());
    EXPECT_TRUE(Screens().HasScreen(u"DialogConfirmScreenExit"));
    EXPECT_FALSE(Screens().HasScreen(u"ExitConfirmScreen"));
    EXPECT_FALSE(demo.game.OnCloseRequest());
    EXPECT_FALSE(Screens().HasScreen(u"ExitConfirmScreen")) << "either question counts as open";
}

TEST_F(GameStartTest, LosingTheFocusPausesTheTopScreenBehindTheOverlayAndGivesBackItsState) {
    MakePlayer();
    MainMenuScreen* menu = MenuAfterTheFade();
    ASSERT_NE(menu, nullptr);
    // Suspending pauses the top screen at once and remembers it; the overlay is looked for one
    // frame later.
    demo.game.OnSuspend();
    EXPECT_EQ(menu->GetPause(), kPauseSuspended);
    EXPECT_EQ(demo.game.GetPausedScreen(), menu);
    EXPECT_FALSE(Button(u"QuitButton")->IsEnabled());
    demo.Frames(1, kFrameMs);
    Instance_Movie* overlay = UiChild(u"PauseScreen");
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->GetCurrentLabel(), u"show");
    // Resuming lifts the pause at once while the overlay goes to its hide label, so the menu
    // answers again before the overlay is gone.
    demo.game.OnResume();
    EXPECT_EQ(menu->GetPause(), kPauseNone);
    EXPECT_TRUE(Button(u"QuitButton")->IsEnabled());
    EXPECT_EQ(overlay->GetCurrentLabel(), u"hide");
    // After these 990 ms the game has let go of the overlay, so the local pointer must not be used
    // any more.
    demo.Frames(30, kFrameMs);
    EXPECT_EQ(demo.game.GetPauseOverlay(), nullptr);
}

TEST_F(GameStartTest, TheFadeStandsStillWhileTheWindowIsInactive) {
    demo.game.OnSuspend();
    // 1980 ms is longer than the 1320 ms in which a running fade finishes, so a fade that ignored
    // the pause would have opened the menu.
    demo.Frames(60, kFrameMs);
    FadeChanger* fade = GetRunningFadeChanger();
    ASSERT_NE(fade, nullptr);
    EXPECT_TRUE(fade->IsFadePaused());
    EXPECT_EQ(Menu(), nullptr);
    demo.game.OnResume();
    EXPECT_FALSE(fade->IsFadePaused());
    EXPECT_NE(MenuAfterTheFade(), nullptr);
}

TEST_F(GameStartTest, RestartClosesEveryScreenWipesThePlayersAndOpensTheMenuAgain) {
    ASSERT_NE(MenuAfterTheFade(), nullptr);
    CGameData& data = *CGameData::GetInstance();
    ASSERT_TRUE(data.CreatePlayer(u"Ann", true));
    ASSERT_TRUE(data.SelectPlayer(u"Ann", true));
    demo.engine.GetConsole()->Execute(u"restart", false);
    // The console word acts within Execute: the name is gone and the new fade is running before
    // another frame passes.
    EXPECT_EQ(data.GetCurrentPlayerName(), WString());
    FadeChanger* fade = GetRunningFadeChanger();
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->GetTargetName(), u"MainMenuScreen");
    EXPECT_NE(MenuAfterTheFade(), nullptr);
    demo.engine.GetConsole()->Execute(u"cursor print", false);
    EXPECT_TRUE(demo.game.GetPrintCursor());
    demo.engine.GetConsole()->Execute(u"cursor other", false);
    EXPECT_FALSE(demo.game.GetPrintCursor());
}

class TestStartTest : public GameStartTest {
protected:
    TestStartTest() : GameStartTest(u"Stage1_1") {}
};

TEST_F(TestStartTest, ATestStartMakesTheTesterAndAsksForTheLevelScreen) {
    // Checked without running a frame: the test start has no opening fade, and both the profile
    // and the level screen are there straight away.
    ASSERT_TRUE(demo.started);
    EXPECT_EQ(GetRunningFadeChanger(), nullptr);
    EXPECT_TRUE(CGameData::GetInstance()->ProfileExists(u"Tester"));
    EXPECT_TRUE(Screens().HasScreen(u"GameScreen"));
}

// --- The main menu ---

class MainMenuTest : public GameStartTest {
protected:
    // ASSERT macros cannot be used in a constructor, so the tests check menu themselves. The
    // player is made first because the menu asks for a name when it opens without one.
    MainMenuTest() {
        MakePlayer();
        menu = MenuAfterTheFade();
    }
    // Cheat mode is set through a free function and is not part of the fixture, so it is put back
    // here, even when an ASSERT has ended the test early.
    ~MainMenuTest() override { SetCheatModeForTesting(false); }
    int32_t Popups() {
        int32_t count = 0;
        std::vector<WeakRef<Instance_Base>> children;
        menu->GetChildren(children);
        for (const WeakRef<Instance_Base>& child : children) count += DynamicCast<MovieTextPopup>(child.Get()) ? 1 : 0;
        return count;
    }

    MainMenuScreen* menu = nullptr;
};

TEST_F(MainMenuTest, TheButtonsAnswerOnlyWhileTheMenuRunsAndLogInNever) {
    ASSERT_NE(menu, nullptr);
    const char16_t* answering[] = {u"QuestModeButton", u"FrenzyModeButton", u"OptionsButton", u"ProfileButton",
                                   u"HelpButton", u"TrophyRoomButton", u"CreditsButton", u"MoreGameButton",
                                   u"QuitButton", u"LogoutButton"};
    // Covered comes first because the menu is already running: this way both passes are real
    // changes, one off and one on.
    for (BoardPauseType mask : {kPauseCovered, kPauseNone}) {
        menu->SetPause(mask);
        for (const char16_t* name : answering) {
            SCOPED_TRACE(ToUtf8(name));
            ASSERT_NE(Button(name), nullptr);
            EXPECT_EQ(Button(name)->IsEnabled(), mask == kPauseNone);
            if (mask != kPauseNone) {
                EXPECT_EQ(Button(name)->GetCurrentLabel(), u"disabled");
            }
        }
        EXPECT_FALSE(Button(u"FacebookButton")->IsEnabled());
        demo.Frames(2, kFrameMs);
        // The state's face stays drawn once the label's frame has been reached.
        EXPECT_EQ(Button(u"QuitButton")->HasChildNamed(u"gbtn_disabled"), mask != kPauseNone);
    }
}

TEST_F(MainMenuTest, TheGreetingNamesThePlayer) {
    ASSERT_NE(menu, nullptr);
    auto* text = DynamicCast<Instance_Text>(menu->GetChildByName(u"text1").Get());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), u"Welcome, Ann!");
}

TEST_F(MainMenuTest, TheQuestStartsWithTheIntroOnceAndASecondFadeIsRefused) {
    ASSERT_NE(menu, nullptr);
    ScreenTesting::ClickButton(Button(u"QuestModeButton"));
    FadeChanger* fade = GetRunningFadeChanger();
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->GetTargetName(), u"IntroScreen");
    EXPECT_EQ(fade->GetLoadArgument(), u"CutScene_1");
    EXPECT_EQ(menu->GetPause(), kPauseCovered);
    // The fade has covered the menu, which disables the button; lifting the cover by hand lets the
    // second click get as far as the refusal of a second fade.
    menu->SetPause(kPauseNone);
    ScreenTesting::ClickButton(Button(u"QuestModeButton"));
    EXPECT_EQ(GetRunningFadeChanger(), fade);
    EXPECT_EQ(fade->GetTargetName(), u"IntroScreen");
    EXPECT_FALSE(CGameData::GetInstance()->TestFirstTimeList(kFirstTimeCutScene, u"Intro", false));
}

// The button's script closes the menu and opens the level screen on the
// player's level: a new player's first stage, or the level reached.
TEST_F(MainMenuTest, PlayClosesTheMenuAndOpensThePlayersLevel) {
    struct Case {
        int32_t chapter, level;
        const char16_t* stage;
    };
    // Chapter 0 marks the case that leaves the new profile as it is; the other writes chapter 2,
    // level 1 and must land on Stage2_1.
    for (const Case& played : {Case{0, 0, u"Stage1_1"}, Case{2, 1, u"Stage2_1"}}) {
        SCOPED_TRACE(ToUtf8(played.stage));
        // Menu() is asked afresh because each pass closes the menu and makes another, so the
        // fixture's menu pointer is stale after the first pass.
        ASSERT_NE(Menu(), nullptr);
        SPlayerProfile& ann = CGameData::GetInstance()->GetCurrentProfile();
        if (played.chapter != 0) {
            ann.chapter = played.chapter;
            ann.level = played.level;
        }
        ScreenTesting::ClickButton(Button(u"PlayButton"));
        demo.Frames(30, kFrameMs);
        EXPECT_EQ(Menu(), nullptr);
        auto* level = TestSupport::FindOpenScreen<GameScreen>(u"GameScreen");
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->GetLevelInfo().stageName, played.stage);
        EXPECT_FALSE(level->GetLevelInfo().testStart);
        ASSERT_NE(level->GetBoard(), nullptr);
        EXPECT_FALSE(level->GetBoard()->GetCells().empty());
        // Back to the menu for the next case.
        level->Close(false);
        demo.Frames(30, kFrameMs);
        Screens().CreateScreen(u"MainMenuScreen", u"", false, false);
        demo.Frames(10, kFrameMs);
    }
}

TEST_F(MainMenuTest, TheQuitButtonAsksAndNoGivesTheMenuBack) {
    ASSERT_NE(menu, nullptr);
    ScreenTesting::ClickButton(Button(u"QuitButton"));
    EXPECT_EQ(menu->GetPause(), kPauseCovered);
    EXPECT_FALSE(Button(u"QuestModeButton")->IsEnabled());
    demo.Frames(3, kFrameMs);
    auto* question = TestSupport::FindOpenScreen<ConfirmExitScreen>(u"ExitConfirmScreen");
    ASSERT_NE(question, nullptr);
    ScreenTesting::ClickButton(question->GetNoButton());
    // No gives the menu back at once; the question itself needs further frames to leave.
    EXPECT_EQ(menu->GetPause(), kPauseNone);
    EXPECT_TRUE(Button(u"QuestModeButton")->IsEnabled());
    demo.Frames(30, kFrameMs);
    EXPECT_FALSE(Screens().HasScreen(u"ExitConfirmScreen"));
}

TEST_F(MainMenuTest, DeveloperKeysActOnlyInCheatModeWhileTheMenuRuns) {
    ASSERT_NE(menu, nullptr);
    const WeakRef<Instance_Base> self(menu);
    constexpr int32_t kT = 0x54;
    constexpr int32_t kQ = 0x51;
    // The handler is called directly, so the menu itself has to check cheat mode and its pause.
    menu->OnKeyDown(self, kT);
    EXPECT_EQ(Popups(), 0);
    SetCheatModeForTesting(true);
    menu->SetPause(kPauseCovered);
    menu->OnKeyDown(self, kT);
    EXPECT_EQ(Popups(), 0);
    menu->SetPause(kPauseNone);
    menu->OnKeyDown(self, kT);
    EXPECT_EQ(Popups(), 1);
    const int32_t score = CGameData::GetInstance()->GetCurrentProfile().score;
    menu->OnKeyDown(self, kQ);
    EXPECT_EQ(CGameData::GetInstance()->GetCurrentProfile().score, score + 1000);
    // No frame has passed since T, so its pop-up is still there beside the one from Q.
    EXPECT_EQ(Popups(), 2);
    demo.Frames(40, kFrameMs);
    EXPECT_EQ(Popups(), 0) << "the pop-ups delete themselves";
}

}  // namespace
