// The results of a won level, in the game in process on the demo data and
// the manual clock, over the real board of a level started by its test
// start: the stages and their fast-forward, the map pieces, the three
// buttons' roads, the captions and the reward; and, from the level screen's
// side, the results opening a second after the win, once.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/scene/widgets/ScreenManager.h"
#include "game/core/data/GameData.h"
#include "game/core/data/TextLookup.h"
#include "game/screens/base/FadeChanger.h"
#include "game/screens/base/ScreenTestSupport.h"
#include "game/screens/level/GameScreen.h"
#include "game/screens/level/LevelStatisticsScreen.h"
#include "game/screens/map/QuestScreen.h"
#include "support/DemoGame.h"

namespace {

using namespace TarnEngine;
using ScreenTesting::ClickButton;

// Most tests start a demo level, wait for its board, open the results over it with the fixture's
// LevelResult and step the clock in 50 ms frames while reading stages, pieces, texts and buttons.
// The stages advance by time to the waiting stage, where a button can start a fade; the leaving
// stage follows only if that fade is accepted. A press before the waiting stage only shortens the
// way there. The text helpers are tested without a game, and the last test wins a level by a move
// and lets the level screen open the results itself.
constexpr int kResultsFrameMs = 50;

class LevelResultsTest : public testing::Test {
protected:
    explicit LevelResultsTest(const WString& stage = u"Stage1_1") : demo(false, stage, 256, 192) {}

    ScreenManager& Screens() { return *ScreenManager::GetInstance(); }
    // Looked up by name on each call, so it turns null once the level is closed instead of going
    // stale.
    GameScreen* Level() { return DynamicCast<GameScreen>(Screens().FindScreen(u"GameScreen")); }
    SPlayerProfile& Profile() { return CGameData::GetInstance()->GetCurrentProfile(); }
    template <class Condition>
    bool FramesUntil(Condition condition, int frames) {
        return demo.FramesUntil(condition, frames, kResultsFrameMs);
    }
    // Allows 60 frames, 3 seconds, for the board to exist and another 120, 6 seconds, for its
    // pause to clear. The second condition uses the level without a null check, so it may run only
    // after the first has held.
    bool BoardOpens() {
        return demo.started && FramesUntil([&] { return Level() && Level()->GetBoard(); }, 60) &&
               FramesUntil([&] { return Level()->GetBoard()->GetPauseFlags() == kPauseNone; }, 120);
    }
    // The results over the level's board, as the level screen opens them, once loaded.
    LevelStatisticsScreen* OpenResults(bool finalBoss = false) {
        // Null means that the board never opened or that the screen has another class; callers
        // assert on it first.
        if (!BoardOpens()) return nullptr;
        result.levelName = u"Stage1_1";
        auto* dialog = DynamicCast<LevelStatisticsScreen>(
            Screens().CreateScreen(u"LevelCompleteScreen", u"", true, true).Get());
        if (!dialog) return nullptr;
        dialog->SetResult(&result, finalBoss, Level()->GetBoard());
        // Two frames let the dialog load its content before a test reads it.
        demo.Frames(2, kResultsFrameMs);
        return dialog;
    }
    // Pieces are numbered from 1, but their flying 3D copies from 0: LevelComplete_piece_1 belongs
    // to "0piece3d".
    Instance_Base* Piece(LevelStatisticsScreen& dialog, int number) {
        return dialog.GetChildByName(WString::Format(u"LevelComplete_piece_%d", number)).Get();
    }
    // The child's place in the movie's drawing order, back first.
    static long RenderIndex(const Instance_Movie& movie, const Instance_Base* child) {
        // A child that is not in the order gives the order's size, which is above every real
        // place.
        const auto& order = movie.GetRenderOrder();
        return std::find(order.begin(), order.end(), child) - order.begin();
    }
    // The piece on its way to the map hangs on the screen root, not on the dialog, so it can
    // outlast the dialog. It is null until the quest button has started such a trip.
    Instance_Base* Overlay() { return Screens().GetRoot()->GetChildByName(u"LevelCompletePiece").Get(); }
    // A child that does not exist counts as hidden.
    bool Visible(LevelStatisticsScreen& dialog, const WString& path) {
        Instance_Base* child = dialog.GetStatisticMovie()->FindChild(path).Get();
        return child && child->GetVisible();
    }
    // The marker "(none)" keeps a missing text apart from an empty one.
    WString Text(LevelStatisticsScreen& dialog, const WString& path) {
        Instance_Text* text = dialog.GetStatisticMovie()->FindChildText(path);
        return text ? text->GetText() : WString(u"(none)");
    }
    // 200 frames of 50 ms are 10 seconds, enough for the stages at normal pace as well as after a
    // fast-forward.
    bool Waits(LevelStatisticsScreen& dialog) {
        return FramesUntil([&] { return dialog.GetStage() == LevelStatisticsScreen::kWaitingStage; }, 200);
    }

    TestSupport::DemoGame demo;
    // Passed to the dialog by address. Tests fill it before OpenResults, which itself sets only
    // the level name.
    LevelResult result;
};

TEST_F(LevelResultsTest, ABodyClickDuringTheCountPlacesAllFourPiecesAndTheQuestButtonCarriesThePieceToTheMap) {
    result.rewardFound = true;
    LevelStatisticsScreen* dialog = OpenResults();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetStage(), 1);
    EXPECT_EQ(dialog->GetPiecesShown(), 0);

    dialog->OnMouseDown(WeakRef<Instance_Base>(dialog), 0);
    // The fast-forward works by setting the stage's duration to zero, so the wait is over at the
    // next update.
    EXPECT_EQ(dialog->GetStageDuration(), 0.0f);
    // Five frames are only 250 ms, far less than the stages take at normal pace.
    demo.Frames(5, kResultsFrameMs);
    ASSERT_EQ(dialog->GetStage(), LevelStatisticsScreen::kWaitingStage);
    EXPECT_EQ(dialog->GetPiecesShown(), LevelStatisticsScreen::kMapPieces);
    for (int number = 1; number <= 4; ++number) {
        Instance_Base* piece = Piece(*dialog, number);
        ASSERT_NE(piece, nullptr) << number;
        EXPECT_TRUE(piece->GetVisible()) << number;
        // Placed without a flight: no 3D copy is made.
        EXPECT_FALSE(dialog->GetChildByName(WString::Format(u"%dpiece3d", number - 1))) << number;
    }
    // The second piece stands right of the first, the third below it.
    EXPECT_NEAR(Piece(*dialog, 2)->GetX() - Piece(*dialog, 1)->GetX(), 50.0f, 0.5f);
    // The pieces form a grid with a step of 50 units, the side length to which ScaleToSquare is
    // asked to fit them in a later test.
    EXPECT_NEAR(Piece(*dialog, 3)->GetY() - Piece(*dialog, 1)->GetY(), 50.0f, 0.5f);
    // Later presses on the body are no longer seen.
    EXPECT_EQ(dialog->GetEventHandler(), nullptr);

    ClickButton(dialog->GetQuestButton());
    EXPECT_EQ(dialog->GetStage(), LevelStatisticsScreen::kLeavingStage);
    FadeChanger* fade = GetRunningFadeChanger();
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->GetTargetName(), u"MapScreen");
    EXPECT_EQ(fade->GetLoadArgument(), u"Stage1_1");
    // The fade does not keep the previous screens, so the level and the results close on the way
    // to the map.
    EXPECT_FALSE(fade->GetKeepPrevious());
    ASSERT_NE(Overlay(), nullptr);
    // The pieces have left the dialog: from here on the overlay on the screen root stands for
    // them.
    EXPECT_EQ(Piece(*dialog, 1), nullptr);
    EXPECT_EQ(Piece(*dialog, 4), nullptr);
}

// The whole road of a first win: the map picks the piece up, flies it onto
// the level, colours the level and opens the next one.
TEST_F(LevelResultsTest, AfterAFirstWinTheMapFliesThePieceOntoTheLevelColoursItAndOpensTheNext) {
    result.rewardFound = true;
    result.percent = 67;
    LevelStatisticsScreen* dialog = OpenResults();
    ASSERT_NE(dialog, nullptr);
    // As a level played from the map does, the win is recorded.
    Profile().chapter = 1;
    // The profile stands on chapter 1, level 1, so recording this win is what opens 1-2, which the
    // end of the test checks.
    Profile().level = 1;
    // Pending entries are cleared because a waiting cutscene can be where the quest button leads
    // instead of the map.
    Profile().firstTime[kFirstTimeCutScene].clear();
    Profile().firstTime[kFirstTimeScreens].clear();
    // Recorded before the button is pressed, so the profile already holds the win when the map
    // opens.
    CGameData::GetInstance()->RecordLevelResult(result);
    dialog->OnMouseDown(WeakRef<Instance_Base>(dialog), 0);
    ASSERT_TRUE(Waits(*dialog));
    ClickButton(dialog->GetQuestButton());
    ASSERT_NE(Overlay(), nullptr);

    // The map exists only after the fade has done its work, so it is looked up anew on each use.
    const auto map = [&] { return DynamicCast<QuestScreen>(Screens().FindScreen(u"MapScreen")); };
    ASSERT_TRUE(FramesUntil([&] { return map() != nullptr; }, 200)) << "no map";
    EXPECT_FALSE(Screens().FindScreen(u"GameScreen"));
    EXPECT_FALSE(Screens().FindScreen(u"LevelCompleteScreen"));
    // The fade's load argument "Stage1_1" has become the name of the level's movie on the map.
    EXPECT_EQ(map()->GetCompletedLevel(), u"Level_1_1");
    // Noted frame by frame during the wait below, because the piece may be gone by the time the
    // level turns red.
    bool flew = false;
    const auto level = [&](const char16_t* name) { return map()->FindChildMovie(name); };
    ASSERT_TRUE(FramesUntil(
        [&] {
            if (Instance_Base* piece = map()->GetChildByName(u"LevelCompletePiece").Get()) {
                // Once a turned piece has been seen the flag stays true, even if later frames show
                // no rotation.
                flew = flew || piece->GetRotation() > 0.0f;
            }
            // The level's movie is tested for null first, as it may not be there in the first
            // frames of the map.
            return level(u"Level_1_1") && level(u"Level_1_1")->GetCurrentLabel() == u"Red";
        },
        200))
        << "1-1 never turned red";
    EXPECT_TRUE(flew);
    // The map stays paused while it plays this scene; the next level is examined only after the
    // pause has ended.
    ASSERT_TRUE(FramesUntil([&] { return map()->GetPause() == kPauseNone; }, 200));
    Instance_Base* next = level(u"Level_1_2")->FindChild(u"Button").Get();
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next->GetVisible()) << "1-2 stays shut";
}

TEST_F(LevelResultsTest, TheQuestButtonRefusedItsFadeKeepsTheDialogWaitingAndLeavesWhenPressedAgain) {
    result.rewardFound = true;
    LevelStatisticsScreen* dialog = OpenResults();
    ASSERT_NE(dialog, nullptr);
    dialog->OnMouseDown(WeakRef<Instance_Base>(dialog), 0);
    ASSERT_TRUE(Waits(*dialog));
    // Another transition, held where it is, refuses the map's.
    FadeChanger* other = StartDarkFade(u"", u"GameScreen", nullptr, true, u"");
    ASSERT_NE(other, nullptr);
    other->SetPaused(true);
    ClickButton(dialog->GetQuestButton());
    // The stage changes only once a fade has been accepted. Had it moved to leaving here, the
    // second press below would find a dialog that no longer answers.
    EXPECT_EQ(dialog->GetStage(), LevelStatisticsScreen::kWaitingStage);
    EXPECT_EQ(GetRunningFadeChanger(), other);
    EXPECT_EQ(Overlay(), nullptr);
    EXPECT_NE(Piece(*dialog, 1), nullptr) << "the pieces stay with the dialog";

    other->Delete();
    // With the held transition deleted and the record of a running fade reset, nothing is left to
    // refuse the next one.
    ResetRunningFade();
    demo.Frames(2, kResultsFrameMs);
    ClickButton(dialog->GetQuestButton());
    EXPECT_EQ(dialog->GetStage(), LevelStatisticsScreen::kLeavingStage);
    FadeChanger* fade = GetRunningFadeChanger();
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->GetTargetName(), u"MapScreen");
    EXPECT_NE(Overlay(), nullptr);
}

TEST_F(LevelResultsTest, APressOnAButtonBeforeTheDialogWaitsOnlyFastForwards) {
    LevelStatisticsScreen* dialog = OpenResults();
    ASSERT_NE(dialog, nullptr);
    // Before the waiting stage a button press is treated like a press on the body: it sets the
    // duration to zero and starts no fade.
    ClickButton(dialog->GetQuestButton());
    EXPECT_EQ(dialog->GetStageDuration(), 0.0f);
    EXPECT_EQ(GetRunningFadeChanger(), nullptr);
    EXPECT_NE(dialog->GetStage(), LevelStatisticsScreen::kLeavingStage);
    // The early press is not remembered: when the dialog reaches the waiting stage it stays open
    // and no fade begins by itself.
    ASSERT_TRUE(Waits(*dialog));
    EXPECT_TRUE(Screens().FindScreen(u"LevelCompleteScreen"));
    EXPECT_EQ(GetRunningFadeChanger(), nullptr);
}

TEST_F(LevelResultsTest, AtNormalPaceEachPieceFliesInAsATurningModelAndTheDialogWaitsAfterAboutEightSeconds) {
    LevelStatisticsScreen* dialog = OpenResults();
    ASSERT_NE(dialog, nullptr);
    // The count goes up when a piece sets off, not when it lands, so at 1 the piece itself is
    // still hidden and only its model can be seen.
    ASSERT_TRUE(FramesUntil([&] { return dialog->GetPiecesShown() == 1; }, 60));
    EXPECT_EQ(dialog->GetStage(), 3);
    Instance_Base* first = Piece(*dialog, 1);
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->GetVisible()) << "the piece waits for its flight";
    EXPECT_TRUE(dialog->GetChildByName(u"0piece3d"));
    // The landing shows the flat piece and removes the model; 30 frames give it 1.5 seconds.
    ASSERT_TRUE(FramesUntil([&] { return first->GetVisible(); }, 30));
    EXPECT_FALSE(dialog->GetChildByName(u"0piece3d")) << "the model goes when it lands";

    ASSERT_TRUE(Waits(*dialog));
    EXPECT_EQ(dialog->GetPiecesShown(), LevelStatisticsScreen::kMapPieces);
    // Later pieces stand behind the first.
    EXPECT_LT(RenderIndex(*dialog, Piece(*dialog, 2)), RenderIndex(*dialog, first));
}

TEST_F(LevelResultsTest, ALevelWonAgainLeadsToThePendingCutsceneOrElseToTheMapWithoutThePiece) {
    struct Case {
        std::vector<WString> pending;
        const char16_t* screen;
        const char16_t* argument;
    };
    // The first case has one cutscene pending, which becomes both the reason for the target and
    // its load argument. The second has none, so the map opens with an empty argument and no piece
    // to place.
    const Case cases[] = {{{u"CutScene_2"}, u"CutSceneScreen", u"CutScene_2"}, {{}, u"MapScreen", u""}};
    result.replay = true;
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << "to " << ToUtf8(test.screen));
        Profile().firstTime[kFirstTimeCutScene] = test.pending;
        LevelStatisticsScreen* dialog = OpenResults();
        ASSERT_NE(dialog, nullptr);
        dialog->OnMouseDown(WeakRef<Instance_Base>(dialog), 0);
        ASSERT_TRUE(Waits(*dialog));
        ClickButton(dialog->GetQuestButton());
        FadeChanger* fade = GetRunningFadeChanger();
        ASSERT_NE(fade, nullptr);
        EXPECT_EQ(fade->GetTargetName(), test.screen);
        EXPECT_EQ(fade->GetLoadArgument(), test.argument);
        // A replayed level has already been given its piece on the map, so nothing is moved to the
        // overlay.
        EXPECT_EQ(Overlay(), nullptr);
        EXPECT_TRUE(Piece(*dialog, 1)) << "the pieces stay with the dialog";
        // The fade is removed before it can close the level, because the next case opens its
        // results over the same board.
        fade->Delete();
        ResetRunningFade();
        dialog->Close(false);
        // Half a second lets the closed dialog go before another one of the same name is created.
        demo.Frames(10, kResultsFrameMs);
    }
}

TEST_F(LevelResultsTest, WithoutARewardOrAnOpenBlueprintTheEquipmentButtonStaysOffAndTheRewardPlaceHides) {
    LevelStatisticsScreen* dialog = OpenResults();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->GetEquipmentButton()->IsEnabled());
    EXPECT_FALSE(Visible(*dialog, u"Text"));
    EXPECT_TRUE(Visible(*dialog, u"Text_no"));
    EXPECT_FALSE(Visible(*dialog, u"StoryPlace"));
    // The reward's picture is a child added by the content, so without a reward it is missing
    // altogether and not just hidden.
    EXPECT_FALSE(dialog->GetStatisticMovie()->FindChildMovie(u"equipment")->GetChildByName(u"blue print"));
    // No journal page waits either.
    EXPECT_FALSE(dialog->GetJournalButton()->IsEnabled());
    EXPECT_FALSE(Visible(*dialog, u"Text_journal"));
    // A pause and its end give the quest button back, not the two the content switched off.
    dialog->SetPause(kPauseCovered);
    // The pause switches off even the quest button. Ending it must restore each button to what the
    // content allows, not switch all three on.
    EXPECT_FALSE(dialog->GetQuestButton()->IsEnabled());
    dialog->SetPause(kPauseNone);
    EXPECT_TRUE(dialog->GetQuestButton()->IsEnabled());
    EXPECT_FALSE(dialog->GetEquipmentButton()->IsEnabled());
    EXPECT_FALSE(dialog->GetJournalButton()->IsEnabled());
}

TEST_F(LevelResultsTest, TheLevelsRewardShowsItsBlueprintAndTheEquipmentButtonLeadsToTheCamp) {
    result.rewardFound = true;
    Profile().firstTime[kFirstTimeCutScene] = {u"CutScene_2"};
    // One pending journal entry is enough to show the journal text in place of its "no" variant.
    Profile().firstTime[kFirstTimeJournal] = {u"0"};
    LevelStatisticsScreen* dialog = OpenResults();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->GetStatisticMovie()->FindChildMovie(u"equipment")->GetChildByName(u"blue print"));
    EXPECT_EQ(Text(*dialog, u"StoryText"), u"Trap Level I");
    EXPECT_FALSE(Visible(*dialog, u"Text_no"));
    EXPECT_TRUE(Visible(*dialog, u"Text_journal"));
    EXPECT_FALSE(Visible(*dialog, u"Text_journal_no"));
    dialog->OnMouseDown(WeakRef<Instance_Base>(dialog), 0);
    ASSERT_TRUE(Waits(*dialog));
    ASSERT_TRUE(dialog->GetEquipmentButton()->IsEnabled());
    ClickButton(dialog->GetEquipmentButton());
    FadeChanger* fade = GetRunningFadeChanger();
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->GetTargetName(), u"CampScreen");
    // The pending cutscene is handed on behind the bar instead of being opened from here, so going
    // to the camp first does not drop it.
    EXPECT_EQ(fade->GetLoadArgument(), u"1-0|CutScene_2");
}

TEST_F(LevelResultsTest, TheCaptionFillsEachPlaceholderOnceAndAFinalBossShowsTheBossInstead) {
    result.percent = 75;
    LevelStatisticsScreen* dialog = OpenResults();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Text(*dialog, u"TextLevel"), u"Cove, level 1: 75% done");
    EXPECT_FALSE(Visible(*dialog, u"BossText"));
    EXPECT_FALSE(Visible(*dialog, u"TextFinalBoss"));
    // The first dialog is closed and given time to go, so that the boss variant is opened and
    // found on its own.
    dialog->Close(false);
    demo.Frames(10, kResultsFrameMs);

    LevelStatisticsScreen* boss = OpenResults(true);
    ASSERT_NE(boss, nullptr);
    EXPECT_FALSE(Visible(*boss, u"TextLevel"));
    EXPECT_TRUE(Visible(*boss, u"BossText"));
    EXPECT_FALSE(Visible(*boss, u"TextFinalBoss")) << "only on the last level";
    EXPECT_TRUE(boss->GetStatisticMovie()->FindChild(u"BossPlace.boss"));
    // A final boss brings no map pieces.
    ASSERT_TRUE(Waits(*boss));
    // The waiting stage is reached all the same, so it must not depend on the number of pieces
    // shown.
    EXPECT_EQ(boss->GetPiecesShown(), 0);
}

// ReplaceFirst is static and works on its arguments alone, so no game is started for it.
TEST(LevelResultsTextTest, PlaceholdersAreReplacedAtTheirFirstOccurrenceOnly) {
    struct Case {
        const char16_t* text;
        const char16_t* placeholder;
        const char16_t* value;
        const char16_t* expected;
    };
    const Case cases[] = {
        {u"[1] of [1]", u"[1]", u"2", u"2 of [1]"},
        {u"level [0]%", u"[0]", u"40", u"level 40%"},
        {u"no places here", u"[0]", u"40", u"no places here"},
        {u"", u"[Stage]", u"Cove", u""},
    };
    for (const Case& test : cases) {
        // In the first case "[1] of [1]" with the value 2 keeps its second "[1]". A text without
        // the placeholder, or an empty one, comes back unchanged.
        EXPECT_EQ(LevelStatisticsScreen::ReplaceFirst(test.text, test.placeholder, test.value), test.expected)
            << ToUtf8(test.text);
    }
}

TEST(LevelResultsTextTest, TheRewardCaptionNamesTheLevelExceptForEquipment13AndReadsNothingOutOfRange) {
    struct Case {
        const char16_t* name;
        int32_t id;
        int32_t level;
        const char16_t* numeral;  // after the equipment's shown name
    };
    // The level index counts from 0, so 2 reads III and 3 reads IV. Equipment 13 gets its name
    // without a numeral even though its index 1 is in range.
    const Case cases[] = {
        {u"EQT_Whip", 5, 2, u" Level III"},
        {u"EQT_Whip", 5, 3, u" Level IV"},
        {u"EQT_Slot", 13, 1, u""},
        // A level index outside 0 to 3 has no numeral; a name without its prefix has no caption.
        {u"EQT_Whip", 5, 4, u""},
        {u"EQT_Whip", 5, -1, u""},
        {u"EQ", 5, 0, u""},
        {u"EQT_", 5, 0, u""},
        {u"", 5, 0, u""},
    };
    for (const Case& test : cases) {
        const WString name = test.name;
        // The first four characters, "EQT_", are cut off before the lookup, so a name needs at
        // least five. The expected text uses the same lookup as the caption, which keeps the test
        // independent of the words actually found.
        const WString shown = name.size() > 4 ? LookupText(TextGroup(u"Equipments"), name.Mid(4, WString::npos)) : u"";
        EXPECT_EQ(LevelStatisticsScreen::RewardCaption(test.name, test.id, test.level), shown + test.numeral)
            << ToUtf8(test.name) << " " << test.level;
    }
}

TEST_F(LevelResultsTest, APieceWithoutWidthOrHeightIsNotScaledAlongThatSide) {
    ASSERT_TRUE(BoardOpens());
    // This instance has no width or height, so fitting it to a square would divide by zero; its
    // scale has to stay at 1.
    Instance_Base* empty = Level()->CreateInstance(u"result_place", u"empty").Get();
    ASSERT_NE(empty, nullptr);
    LevelStatisticsScreen::ScaleToSquare(*empty, 50.0f);
    EXPECT_EQ(empty->GetScaleX(), 1.0f);
    EXPECT_EQ(empty->GetScaleY(), 1.0f);
    auto* piece = DynamicCast<Instance_Movie>(Level()->CreateInstance(u"LevelComplete_piece_1", u"piece").Get());
    ASSERT_NE(piece, nullptr);
    piece->Update(1.0f);
    LevelStatisticsScreen::ScaleToSquare(*piece, 50.0f);
    // The width is read with the scale applied, so it must match the requested side of 50.
    EXPECT_NEAR(piece->GetWidth(true), 50.0f, 0.5f);
}

// The level screen's side: the known move of the boss level wins it.
class LevelEndTest : public LevelResultsTest {
protected:
    LevelEndTest() : LevelResultsTest(u"Boss_2") {}
    // A cell's position is given in the board movie's own space, while the mouse position is
    // global, so the point is converted first. Press and release both go straight to the level
    // screen, as no real input arrives here.
    void Press(int32_t column, int32_t row) {
        CMatchBoard& board = *Level()->GetBoard();
        TPoint<float> point = board.GetCell(column, row)->GetPosition();
        // Without a board movie the point is used as it is.
        if (Instance_Movie* movie = board.GetBoardMovie().Get()) movie->LocalToGlobal(point.x, point.y);
        UserInterface::GetInstance()->SetMousePosition(point);
        Level()->OnMouseDown(WeakRef<Instance_Base>(Level()), 0);
        Level()->OnMouseUp(WeakRef<Instance_Base>(Level()), 0);
    }
};

TEST_F(LevelEndTest, TheResultsOpenNoSoonerThanASecondAfterTheWinOnceAndGetTheBoardsResult) {
    ASSERT_TRUE(BoardOpens());
    // The first press picks the cell in row 4 and the second its neighbour in row 5 of the same
    // column, which together make the winning move.
    Press(3, 4);
    Press(3, 5);
    ASSERT_TRUE(FramesUntil([&] { return Level()->GetBoard()->GetState() == kBoardWon; }, 200));
    // Counting starts in the frame in which the win is first seen; at 50 ms a frame, the required
    // second means at least 20 frames.
    int frames = 0;
    while (!Screens().FindScreen(u"LevelCompleteScreen") && frames < 200) {
        demo.Frames(1, kResultsFrameMs);
        ++frames;
    }
    ASSERT_LT(frames, 200) << "no results";
    EXPECT_GE(frames * kResultsFrameMs, 1000);
    auto* dialog = DynamicCast<LevelStatisticsScreen>(Screens().FindScreen(u"LevelCompleteScreen"));
    ASSERT_NE(dialog, nullptr);
    // A stage of at least 1 shows that the dialog was given its result and has begun, not merely
    // been created.
    EXPECT_GE(dialog->GetStage(), 1);
    // Another 2 seconds, twice the delay before the results, would be enough for a second opening
    // to show up.
    demo.Frames(40, kResultsFrameMs);
    int open = 0;
    // Each comparison adds 1 or 0, so the sum is the number of results screens open at once.
    for (Screen* screen : Screens().GetOpenScreens()) open += screen->GetName() == u"LevelCompleteScreen";
    EXPECT_EQ(open, 1);
}

}  // namespace
