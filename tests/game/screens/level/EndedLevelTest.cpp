// A quest level once its board has left play, won or lost, on the demo data
// in process on the manual clock: under every pause and resume a dialog
// passes down, through the end's delay, the lost letters and the end dialog,
// the board keeps the end's pause bits and takes no press, and no button of
// the left panel answers; the lost dialog waits for a running transition. On
// the tutorial level only the skip button follows the pause, and only for the
// masks 0, 0xEF and 0x1EF.

#include <gtest/gtest.h>

#include "engine/scene/ui/UserInterface.h"
#include "engine/scene/widgets/ScreenManager.h"
#include "game/screens/base/FadeChanger.h"
#include "game/screens/level/GameScreen.h"
#include "support/DemoGame.h"

namespace {

using namespace TarnEngine;

constexpr int kFrameMs = 50;
const char16_t* const kPanelButtons[] = {u"MenuButton", u"HelpButton", u"SkipButton"};

class EndedLevelTest : public testing::Test {
protected:
    explicit EndedLevelTest(const WString& stage = u"Boss_2") : demo(false, stage, 256, 192) {}

    ScreenManager& Screens() { return *ScreenManager::GetInstance(); }
    GameScreen* Level() { return DynamicCast<GameScreen>(Screens().FindScreen(u"GameScreen")); }
    CMatchBoard& Board() { return *Level()->GetBoard(); }
    template <class Condition>
    bool FramesUntil(Condition condition, int frames) {
        return demo.FramesUntil(condition, frames, kFrameMs);
    }
    bool BoardBuilt() {
        return demo.started && FramesUntil([&] { return Level() && Level()->GetBoard(); }, 60);
    }
    bool BoardOpens() {
        return BoardBuilt() && FramesUntil([&] { return Board().GetPauseFlags() == kPauseNone; }, 120);
    }
    CButtonControl* Panel(const char16_t* name) {
        return DynamicCast<CButtonControl>(Level()->FindChild(WString(u"LeftPanel.") + name).Get());
    }
    // A left press on the cell, where the player sees it.
    void Press(int32_t column, int32_t row) {
        TPoint<float> point = Board().GetCell(column, row)->GetPosition();
        if (Instance_Movie* movie = Board().GetBoardMovie().Get()) movie->LocalToGlobal(point.x, point.y);
        UserInterface::GetInstance()->SetMousePosition(point);
        Level()->OnMouseDown(WeakRef<Instance_Base>(Level()), 0);
        Level()->OnMouseUp(WeakRef<Instance_Base>(Level()), 0);
    }
    // What any dialog over the level does: it pauses the level and resumes it.
    // The board still holds the end, the panel stays off and the level's known
    // move selects nothing.
    void ExpectEndedAfterADialog() {
        Level()->SetPause(kPauseCovered);
        Level()->SetPause(kPauseNone);
        EXPECT_EQ(Board().GetPauseFlags() & kPauseBoardControls, kPauseBoardControls) << Board().GetPauseFlags();
        for (const char16_t* name : kPanelButtons) {
            ASSERT_NE(Panel(name), nullptr) << ToUtf8(name);
            EXPECT_FALSE(Panel(name)->IsEnabled()) << ToUtf8(name);
        }
        Press(3, 4);
        Press(3, 5);
        EXPECT_FALSE(Board().GetSelectedCell());
    }

    TestSupport::DemoGame demo;
};

class EndedLevelOutcomeTest : public EndedLevelTest, public testing::WithParamInterface<BoardState> {};

TEST_P(EndedLevelOutcomeTest, TheBoardKeepsItsEndBitsAndThePanelStaysOffWhateverADialogResumes) {
    ASSERT_TRUE(BoardOpens());
    EXPECT_TRUE(Panel(u"MenuButton")->IsEnabled());
    EXPECT_TRUE(Panel(u"HelpButton")->IsEnabled());
    Board().SetState(GetParam());
    demo.Frames(1, kFrameMs);
    ASSERT_TRUE(Level()->IsEndPending());
    {
        SCOPED_TRACE("during the end's delay");
        ExpectEndedAfterADialog();
    }
    if (GetParam() == kBoardLost) {
        ASSERT_TRUE(FramesUntil([&] { return Level()->FindChildMovie(u"LevelLost_letters") != nullptr; }, 60));
        ASSERT_FALSE(Level()->GetActions().empty()) << "the letters have ended already";
        {
            SCOPED_TRACE("while the lost letters play");
            ExpectEndedAfterADialog();
        }
    }
    const char16_t* dialog = GetParam() == kBoardWon ? u"LevelCompleteScreen" : u"LevelLostScreen";
    ASSERT_TRUE(FramesUntil([&] { return Screens().FindScreen(dialog) != nullptr; }, 300));
    SCOPED_TRACE("under the end dialog");
    ExpectEndedAfterADialog();
}

INSTANTIATE_TEST_SUITE_P(Outcomes, EndedLevelOutcomeTest, testing::Values(kBoardWon, kBoardLost),
                         [](const testing::TestParamInfo<BoardState>& info) {
                             return info.param == kBoardWon ? "Won" : "Lost";
                         });

TEST_F(EndedLevelTest, TheLostDialogWaitsUntilNoTransitionRuns) {
    ASSERT_TRUE(BoardOpens());
    Board().SetState(kBoardLost);
    ASSERT_TRUE(FramesUntil([&] { return Level()->FindChildMovie(u"LevelLost_letters") != nullptr; }, 60));
    // A transition held where it is, which leaves every screen in place.
    FadeChanger* fade = StartDarkFade(u"", u"GameScreen", nullptr, true, u"");
    ASSERT_NE(fade, nullptr);
    fade->SetPaused(true);
    ASSERT_TRUE(FramesUntil([&] { return Level()->GetActions().empty(); }, 300)) << "the letters never ended";
    demo.Frames(5, kFrameMs);
    EXPECT_EQ(Screens().FindScreen(u"LevelLostScreen"), nullptr);

    fade->Delete();
    ResetRunningFade();
    EXPECT_TRUE(FramesUntil([&] { return Screens().FindScreen(u"LevelLostScreen") != nullptr; }, 5));
}

class TutorialLevelTest : public EndedLevelTest {
protected:
    TutorialLevelTest() : EndedLevelTest(u"Stage1_1") {}
};

TEST_F(TutorialLevelTest, OnlyTheSkipButtonFollowsThePauseAndOnlyForMasks0EFAnd1EFUntilTheLevelEnds) {
    ASSERT_TRUE(BoardBuilt());
    CButtonControl* skip = Panel(u"SkipButton");
    ASSERT_NE(skip, nullptr);
    const bool menu = Panel(u"MenuButton")->IsEnabled();
    const bool help = Panel(u"HelpButton")->IsEnabled();
    struct Step {
        int32_t mask;
        bool skipEnabled;
    };
    // The masks of a tutorial popup (10) and of an undo (8) leave the button as it was.
    const Step steps[] = {
        {kPauseNone, true},  {10, true},
        {kPauseCovered, false}, {kPauseBoardControls, false},
        {kPauseNone, true},  {kPauseSuspended, false},
        {10, false},         {kPauseNone, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << "mask " << step.mask);
        Level()->SetPause(static_cast<BoardPauseType>(step.mask));
        EXPECT_EQ(skip->IsEnabled(), step.skipEnabled);
        EXPECT_EQ(Panel(u"MenuButton")->IsEnabled(), menu);
        EXPECT_EQ(Panel(u"HelpButton")->IsEnabled(), help);
    }

    Board().SetState(kBoardLost);
    demo.Frames(1, kFrameMs);
    Level()->SetPause(kPauseNone);
    for (const char16_t* name : kPanelButtons) EXPECT_FALSE(Panel(name)->IsEnabled()) << ToUtf8(name);
    EXPECT_NE(Board().GetPauseFlags() & kPauseBoardControls, 0);
}

}  // namespace
