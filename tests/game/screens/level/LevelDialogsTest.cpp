// The dialogs over a running level: the lost level's map and replay answers,
// and the in-game menu of a quest level and of another mode, with its leave
// question, the untimed answer and Escape.

#include "engine/core/app/EngineManager.h"
#include "engine/core/config/PreferenceFileStore.h"
#include "engine/core/fs/FileSystem.h"
#include "game/core/data/GameData.h"
#include "game/screens/base/ConfirmDialogScreen.h"
#include "game/screens/base/ScreenTestSupport.h"
#include "game/screens/level/IngameMenuScreen.h"
#include "game/screens/level/LevelLostScreen.h"
#include "support/ScratchUserFolders.h"

namespace ScreenTesting {
namespace {

// The fixture builds small movies from XML, binds them to screen classes and drives them frame by
// frame. OpenOver puts a level screen in place, opens a dialog over it and has its result
// delivered to Answered, which appends it to results. The tests then click buttons or send a key,
// run frames and compare three things: the collected results, the screens still open and the
// target of the running fade. Every test works on the profile selected in the constructor.
constexpr int32_t kEscape = 27;

class LevelDialogsTest : public GameScreenTest {
protected:
    LevelDialogsTest() {
        game.LoadProfiles();
        // Ann becomes the current profile, the one whose untimed flag the menu tests set and read
        // through GetCurrentProfile.
        game.CreatePlayer(u"Ann", true);
        game.SelectPlayer(u"Ann", false);
        // These two buttons go into the movie "anim", which both question dialogs below place as a
        // child of the same name.
        const std::string yesNo = TrackXml("YesButton", "btn", 0, 2) + TrackXml("NoButton", "btn", 0, 2, 2);
        // The menu movie holds both leave buttons and the untimed pair at once; which of them show
        // is left to the dialog, and that choice is what the tests check.
        const std::string menu = TrackXml("ResumeButton", "btn", 0, 4) + TrackXml("BackToIslandButton", "btn", 0, 4, 2) +
                                 TrackXml("BackToMenuButton", "btn", 0, 4, 3) + TrackXml("UntimedButton", "box", 0, 4, 4) +
                                 TrackXml("UntimedText", "plain", 0, 4, 5);
        // The lost dialog's "show" label stands on frame 1, not 0, so a start from the label can
        // be told from a start at the beginning. The menu stops on frame 2, one frame before
        // "hide", so it rests open until something closes it.
        EXPECT_TRUE(Import(
            MovieXml("btn", 2, 30, "") + MovieXml("box", 2, 30, "") + MovieXml("plain", 1, 30, "") +
            MovieXml("anim", 2, 30, yesNo) + MovieXml("GameScreen", 1, 30, "") + MovieXml("FrenzyScreen", 1, 30, "") +
            MovieXml("DarkFade", 3, 30, "") + MovieXml("MapScreen", 1, 30, "") +
            MovieXml("MainMenuScreen", 1, 30, "") +
            MovieXml("LevelLostScreen", 4, 30,
                     "<Label name=\"show\" frame=\"1\"/>" + TrackXml("MapButton", "btn", 0, 4) +
                         TrackXml("ReplayButton", "btn", 0, 4, 2)) +
            MovieXml("IngameMenuScreen", 4, 30,
                     "<Label name=\"show\" frame=\"0\"/><Label name=\"hide\" frame=\"3\"/>"
                     "<Event frame=\"2\" type=\"stop\"/><Event frame=\"3\" type=\"stop\"/>" + menu) +
            MovieXml("DialogConfirmScreenExit", 2, 30, TrackXml("anim", "anim", 0, 2)) +
            MovieXml("InGameTimedScreen", 2, 30, TrackXml("anim", "anim", 0, 2))));
        SetClass("btn", "CButtonControl");
        SetClass("box", "CCheckBoxControl");
        // The level, map and main menu screens need no behaviour of their own here, only to open,
        // pause and close. The two levels share one class, so only their names tell them apart.
        SetClass("GameScreen", "PausebleScreen");
        SetClass("FrenzyScreen", "PausebleScreen");
        SetClass("MapScreen", "PausebleScreen");
        SetClass("MainMenuScreen", "PausebleScreen");
        SetClass("LevelLostScreen", "LevelLostScreen");
        SetClass("IngameMenuScreen", "IngameMenuScreen");
        SetClass("InGameTimedScreen", "ConfirmDialogScreen");
    }
    // Appending instead of overwriting lets a test see a result that is reported twice, or one
    // that comes when none should.
    void Answered(DialogScreen*, QX::DialogResult result) { results.push_back(result); }
    // Opens the level first, because the dialog is given that screen as the one below it, and runs
    // a frame after each step. Gives null when the dialog is not of class T, so callers assert on
    // the result before using it.
    template <class T>
    T* OpenOver(const char16_t* level, const char16_t* dialog) {
        below = DynamicCast<PausebleScreen>(screens.CreateScreen(level, u"", true, false).Get());
        Frame();
        T* opened = DynamicCast<T>(OpenDialog(dialog, below, KV::MakeDelegate(this, &LevelDialogsTest::Answered)));
        Frame();
        return opened;
    }
    bool IsOpen(const char16_t* name) const { return screens.HasScreen(name); }
    // The open question of that name, as a yes/no dialog.
    ConfirmDialogScreen* Question(const char16_t* name) const {
        return DynamicCast<ConfirmDialogScreen>(screens.FindScreen(name));
    }

    // Members are built in this order and destroyed in reverse, so the folders, the file system
    // and the store are there before the game data and outlive it. The constructor body runs after
    // all of them.
    TestSupport::ScratchUserFolders userFolders;
    FileSystemManager files;
    PreferenceFileStore store{u"LevelDialogsTest"};
    CGameData game;
    EngineManager engine{true};
    // The level screen of the latest OpenOver call. It is not owned here and is not cleared when
    // that screen closes.
    PausebleScreen* below = nullptr;
    std::vector<QX::DialogResult> results;
};

TEST_F(LevelDialogsTest, TheLostDialogsReplayKeepsTheLevelScreenForItsOwnFadeAndAnyOtherCloseTakesItAlong) {
    auto* lost = OpenOver<LevelLostScreen>(u"GameScreen", u"LevelLostScreen");
    ASSERT_NE(lost, nullptr);
    ASSERT_NE(lost->GetMapButton(), nullptr);
    ASSERT_NE(lost->GetReplayButton(), nullptr);
    EXPECT_EQ(lost->GetFrame(), 1) << "the dialog plays from its label \"show\"";
    ClickButton(lost->GetReplayButton());
    EXPECT_EQ(results, (std::vector<QX::DialogResult>{QX::Replay}));
    EXPECT_TRUE(IsOpen(u"GameScreen"));

    // Emptied so that the second half compares only its own result with the list.
    results.clear();
    lost = OpenOver<LevelLostScreen>(u"GameScreen", u"LevelLostScreen");
    ASSERT_NE(lost, nullptr);
    // Closed from outside, without a button: this counts as Ok, and the level goes with the
    // dialog, unlike after the replay above.
    screens.CloseScreen(u"LevelLostScreen", false);
    Frames(5);
    EXPECT_EQ(results, (std::vector<QX::DialogResult>{QX::Ok}));
    EXPECT_FALSE(IsOpen(u"GameScreen"));
}

TEST_F(LevelDialogsTest, TheLostDialogsMapButtonFadesToTheMapClosingTheLevelWithOk) {
    auto* lost = OpenOver<LevelLostScreen>(u"GameScreen", u"LevelLostScreen");
    ASSERT_NE(lost, nullptr);
    ClickButton(lost->GetMapButton());
    ASSERT_NE(GetRunningFadeChanger(), nullptr);
    EXPECT_EQ(GetRunningFadeChanger()->GetTargetName(), u"MapScreen");
    EXPECT_FALSE(lost->GetReplayButton()->IsEnabled()) << "the fade pauses the dialog";
    // The fade and the dialog are inspected before these frames, because the fade closes the
    // dialog while they run and lost must not be used afterwards.
    Frames(10);
    EXPECT_EQ(results, (std::vector<QX::DialogResult>{QX::Ok}));
    EXPECT_FALSE(IsOpen(u"GameScreen"));
    EXPECT_FALSE(IsOpen(u"LevelLostScreen"));
    EXPECT_TRUE(IsOpen(u"MapScreen"));
}

TEST_F(LevelDialogsTest, TheLostDialogsButtonsAnswerOnlyWhileItIsNotPaused) {
    auto* lost = OpenOver<LevelLostScreen>(u"GameScreen", u"LevelLostScreen");
    ASSERT_NE(lost, nullptr);
    lost->SetPause(kPauseSuspended);
    EXPECT_FALSE(lost->GetMapButton()->IsEnabled());
    EXPECT_FALSE(lost->GetReplayButton()->IsEnabled());
    lost->SetPause(kPauseNone);
    EXPECT_TRUE(lost->GetMapButton()->IsEnabled());
    EXPECT_TRUE(lost->GetReplayButton()->IsEnabled());
}

TEST_F(LevelDialogsTest, AQuestLevelsMenuOffersTheIslandAndUntimedPlayAnotherModesOnlyTheMainMenu) {
    // Set before the menu opens, and to true, so that a box merely left at its unchecked default
    // would fail.
    game.GetCurrentProfile().untimed = true;
    auto* quest = OpenOver<IngameMenuScreen>(u"GameScreen", u"IngameMenuScreen");
    ASSERT_NE(quest, nullptr);
    EXPECT_TRUE(quest->GetBackToIslandButton()->GetVisible());
    EXPECT_TRUE(quest->GetBackToIslandButton()->IsEnabled());
    EXPECT_FALSE(quest->GetBackToMenuButton()->GetVisible());
    ASSERT_NE(quest->GetUntimedBox(), nullptr);
    EXPECT_TRUE(quest->GetUntimedBox()->GetVisible());
    EXPECT_TRUE(quest->GetUntimedBox()->IsChecked()) << "the box shows the profile's flag";
    // Both screens are closed so that the second menu opens over the other mode alone.
    screens.CloseScreen(u"IngameMenuScreen", false);
    screens.CloseScreen(u"GameScreen", false);
    Frame();

    // FrenzyScreen has the same class and an equally empty movie as GameScreen, so the different
    // set of buttons can come only from the screen's name.
    auto* other = OpenOver<IngameMenuScreen>(u"FrenzyScreen", u"IngameMenuScreen");
    ASSERT_NE(other, nullptr);
    EXPECT_TRUE(other->GetBackToMenuButton()->GetVisible());
    EXPECT_FALSE(other->GetBackToIslandButton()->GetVisible());
    EXPECT_FALSE(other->GetUntimedBox()->GetVisible());
    // The caption is a separate child of the movie, so it has to be hidden along with its box.
    EXPECT_FALSE(other->FindChild(u"UntimedText")->GetVisible());
}

TEST_F(LevelDialogsTest, LeavingAsksFirstANoResumesTheMenuAndAYesFadesAwayReportingLeaveLevel) {
    auto* menu = OpenOver<IngameMenuScreen>(u"GameScreen", u"IngameMenuScreen");
    ASSERT_NE(menu, nullptr);
    ClickButton(menu->GetBackToIslandButton());
    Frame();
    ConfirmDialogScreen* ask = Question(u"DialogConfirmScreenExit");
    ASSERT_NE(ask, nullptr);
    // The menu is paused while the question is open, which keeps its leave button from asking a
    // second time.
    EXPECT_NE(menu->GetPause(), kPauseNone);
    EXPECT_FALSE(menu->GetBackToIslandButton()->IsEnabled());
    ClickButton(ask->GetNoButton());
    Frame();
    EXPECT_EQ(menu->GetPause(), kPauseNone);
    EXPECT_TRUE(menu->GetBackToIslandButton()->IsEnabled());
    EXPECT_EQ(menu->GetTargetScreen(), u"MapScreen") << "the target stays until another leave button";
    // A no closes the question only; the menu has not reported anything to the level yet.
    EXPECT_TRUE(results.empty());

    ClickButton(menu->GetBackToIslandButton());
    Frame();
    // The first question was answered, so the new one is looked up again instead of reusing the
    // old pointer.
    ask = Question(u"DialogConfirmScreenExit");
    ASSERT_NE(ask, nullptr);
    ClickButton(ask->GetYesButton());
    ASSERT_NE(GetRunningFadeChanger(), nullptr);
    EXPECT_EQ(GetRunningFadeChanger()->GetTargetName(), u"MapScreen");
    Frames(10);
    // LeaveLevel, not Ok, tells the level's side that the player left rather than resumed, and it
    // arrives exactly once.
    EXPECT_EQ(results, (std::vector<QX::DialogResult>{QX::LeaveLevel}));
    EXPECT_TRUE(IsOpen(u"MapScreen"));
}

TEST_F(LevelDialogsTest, TheTimedQuestionsAnswerSetsTheBoxBackAndOnlyAReplayClosesTheMenu) {
    auto* menu = OpenOver<IngameMenuScreen>(u"GameScreen", u"IngameMenuScreen");
    ASSERT_NE(menu, nullptr);
    CCheckBoxControl* box = menu->GetUntimedBox();
    ASSERT_NE(box, nullptr);
    ClickButton(box);
    EXPECT_TRUE(box->IsChecked()) << "the box toggles itself";
    EXPECT_FALSE(game.GetCurrentProfile().untimed) << "the menu never writes the flag itself";
    // The question is created by hand and its answers are passed straight to OnDialogResult, so
    // one dialog can serve for both the no and the replay.
    auto* timed = DynamicCast<DialogScreen>(screens.CreateScreen(u"InGameTimedScreen", u"", false, false).Get());
    ASSERT_NE(timed, nullptr);
    menu->OnDialogResult(timed, QX::No);
    EXPECT_FALSE(box->IsChecked()) << "a no shows the stored flag again";
    EXPECT_TRUE(IsOpen(u"IngameMenuScreen"));
    EXPECT_TRUE(results.empty());

    // After the no the box is unchecked. With the stored flag now true, the replay must check it
    // again, which shows that the box is read from the profile and not just toggled back.
    game.GetCurrentProfile().untimed = true;
    menu->OnDialogResult(timed, QX::Replay);
    EXPECT_TRUE(box->IsChecked());
    EXPECT_EQ(results, (std::vector<QX::DialogResult>{QX::Replay}));
}

TEST_F(LevelDialogsTest, EscapeResumesTheLevelAsTheResumeButtonDoes) {
    auto* menu = OpenOver<IngameMenuScreen>(u"GameScreen", u"IngameMenuScreen");
    ASSERT_NE(menu, nullptr);
    // Lets the menu play on to its stop at frame 2 before the key arrives.
    Frames(5);
    CButtonControl* resume = menu->GetOkButton();
    ASSERT_NE(resume, nullptr);
    resume->OnKeyDown(WeakRef<Instance_Base>(resume), kEscape);
    Frames(10);
    EXPECT_EQ(results, (std::vector<QX::DialogResult>{QX::Ok}));
    EXPECT_FALSE(IsOpen(u"IngameMenuScreen"));
    // Here Ok leaves the level open, while the lost dialog's Ok takes the level along.
    EXPECT_TRUE(IsOpen(u"GameScreen"));
}

}  // namespace
}  // namespace ScreenTesting
