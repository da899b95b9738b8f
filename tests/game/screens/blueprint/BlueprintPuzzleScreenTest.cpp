// The blueprint puzzle on the demo data, in process on the manual clock: the
// camp's blueprint button opens the trap's puzzle, "SolveButton" plays its
// stored solution on the real board to a win, the congratulation follows
// and the camp shows the level owned; reset, the cheat keys, the caption of
// blueprint 2, the masks and the one completion per puzzle.

#include <gtest/gtest.h>

#include "engine/core/lua/LuaMgr.h"
#include "game/core/data/CheatMode.h"
#include "game/screens/base/FadeChanger.h"
#include "game/screens/blueprint/BlueprintPuzzleScreen.h"
#include "game/screens/camp/CampTestSupport.h"

namespace CampTesting {
namespace {

constexpr int32_t kTrap = 1;
constexpr const char16_t* kControls[] = {u"BackButton", u"ResetButton", u"UndoButton", u"SolveButton"};
// Enough frames for the fade, and for the whole solution with its drops.
constexpr int kFadeFrames = 45;
constexpr int kPlayFrames = 600;

class BlueprintPuzzleTest : public CampTest {
protected:
    // The trap's first blueprint was found in the quest: the camp shows it faint in sepia.
    BlueprintPuzzleTest() { SetLevel(0, kTrap, kLevelRevealed); }
    ~BlueprintPuzzleTest() override {
        SetCheatModeForTesting(false);
        BlueprintPuzzleScreen::SetCurrentBlueprintId(0);
    }

    // The camp, then its blueprint button, clicked with the mouse.
    BlueprintPuzzleScreen* OpenFromCamp() {
        CampScreen* camp = OpenCamp();
        EXPECT_NE(camp, nullptr);
        if (!camp) return nullptr;
        Instance_Base* button = camp->GetChildByName(u"BlueprintButton").Get();
        EXPECT_NE(DynamicCast<Button>(button), nullptr);
        EXPECT_EQ(DynamicCast<CButtonControl>(button), nullptr) << "a plain engine button";
        MoveTo(button);
        Frames(1);
        Press();
        Frames(1);
        Release();
        Frames(kFadeFrames);
        return Puzzle();
    }
    static BlueprintPuzzleScreen* Puzzle() { return Open<BlueprintPuzzleScreen>(u"BlueprintPuzzleScreen"); }
    static Button* Control(BlueprintPuzzleScreen& puzzle, const char16_t* name) {
        return DynamicCast<Button>(puzzle.GetChildByName(name).Get());
    }
    static bool ControlsEnabled(BlueprintPuzzleScreen& puzzle, bool enabled) {
        for (const char16_t* name : kControls) {
            Button* button = Control(puzzle, name);
            if (!button || button->IsEnabled() != enabled) return false;
        }
        return true;
    }
    static Instance_Movie* Congratulation(BlueprintPuzzleScreen& puzzle) {
        return puzzle.FindChildMovie(u"congrattext");
    }
    // Frames until the condition holds; false when it never did.
    template <class Condition>
    bool FramesUntil(Condition condition, int limit = kPlayFrames) {
        for (int frame = 0; frame < limit; ++frame) {
            if (condition()) return true;
            Frames(1);
        }
        return condition();
    }
    // After the congratulation the puzzle has gone and the camp is open.
    bool BackInCamp() {
        return FramesUntil([] { return !Puzzle() && Camp(); });
    }
    // A key as the window hands it on.
    static void PressKey(int32_t key) { UserInterface::GetInstance()->OnKeyDown(static_cast<uint16_t>(key)); }
};

TEST_F(BlueprintPuzzleTest, TheCampsButtonOpensTheTrapsFirstBlueprint) {
    BlueprintPuzzleScreen* puzzle = OpenFromCamp();
    ASSERT_NE(puzzle, nullptr);
    EXPECT_EQ(Camp(), nullptr);
    EXPECT_EQ(BlueprintPuzzleScreen::GetCurrentBlueprintId(), kTrap);
    EXPECT_EQ(puzzle->GetLevelName(), u"EQT_Trap_1");
    ASSERT_TRUE(puzzle->GetBoard());
    EXPECT_EQ(puzzle->GetBoard()->GetState(), kBoardPlaying);
    EXPECT_TRUE(ControlsEnabled(*puzzle, true));
    EXPECT_TRUE(Shown(puzzle->GetChildByName(u"bluescreen_text").Get()));
}

// The puzzle is no stage's first level: the four-second wait before the board of a stage's first visit is
// not its own. Its board fades in and takes moves some three seconds of frames after the screen opens (the
// screen's fade and the board's entry), well before the wait alone would have passed with them.
TEST_F(BlueprintPuzzleTest, TheBoardFadesInAndTakesMovesSoonAfterTheScreenOpens) {
    CampScreen* camp = OpenCamp();
    ASSERT_NE(camp, nullptr);
    Instance_Base* button = camp->GetChildByName(u"BlueprintButton").Get();
    MoveTo(button);
    Frames(1);
    Press();
    Frames(1);
    Release();
    ASSERT_TRUE(FramesUntil([] { return Puzzle() && Puzzle()->GetBoard(); }, kFadeFrames));
    const auto ready = [] {
        const THolder<CMatchBoard>& board = Puzzle()->GetBoard();
        const Instance_Movie* layer = board->GetBoardMovie().Get();
        return board->GetPauseFlags() == kPauseNone && layer && layer->GetOpacity() == 1.0f;
    };
    EXPECT_TRUE(FramesUntil(ready, 45)) << "the board was not ready 4.5 s after the screen opened";
}

TEST_F(BlueprintPuzzleTest, SolveFreezesTheFourButtonsPlaysTheSolutionToAWinAndTheCampShowsTheLevelOwned) {
    BlueprintPuzzleScreen* puzzle = OpenFromCamp();
    ASSERT_NE(puzzle, nullptr);
    Click(DynamicCast<CButtonControl>(Control(*puzzle, u"SolveButton")));
    EXPECT_EQ(puzzle->GetPause(), kPauseBoardControls);
    EXPECT_TRUE(ControlsEnabled(*puzzle, false));
    // The board keeps running: the mask stays with the screen.
    EXPECT_EQ(puzzle->GetBoard()->GetPauseFlags(), kPauseNone);
    const WeakRef<BlueprintPuzzleScreen> alive(puzzle);
    ASSERT_TRUE(FramesUntil([&] { return alive && alive->GetBoard()->GetState() == kBoardWon; }))
        << "the stored solution does not solve the puzzle";
    EXPECT_TRUE(ControlsEnabled(*puzzle, false));
    ASSERT_TRUE(FramesUntil([&] { return alive && Congratulation(*alive.Get()); }));
    EXPECT_EQ(Player().progress[kTrap].levelStates[0], kLevelOwned);
    EXPECT_EQ(Player().progress[kTrap].completedCount, 1);
    ASSERT_TRUE(BackInCamp());
    Instance_Movie* icon = LevelIcon(*Camp(), 0, kTrap);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->GetOpacity(), 1.0f);
    Instance_Movie* art = icon->FindChildMovie(u"art");
    ASSERT_NE(art, nullptr);
    EXPECT_EQ(art->GetFrame(), 0) << "the owned level is in colour";
}

TEST_F(BlueprintPuzzleTest, ResetRebuildsTheBoardOfTheSameLevel) {
    BlueprintPuzzleScreen* puzzle = OpenFromCamp();
    ASSERT_NE(puzzle, nullptr);
    const CMatchBoard* before = puzzle->GetBoard().Get();
    const WeakRef<Instance_Movie> oldLayer = puzzle->GetBoard()->GetBoardMovie();
    ASSERT_TRUE(oldLayer);
    Click(DynamicCast<CButtonControl>(Control(*puzzle, u"ResetButton")));
    Frames(1);
    EXPECT_NE(puzzle->GetBoard().Get(), before);
    EXPECT_EQ(puzzle->GetBoard()->GetState(), kBoardPlaying);
    EXPECT_EQ(puzzle->GetLevelName(), u"EQT_Trap_1");
    EXPECT_FALSE(oldLayer);
    EXPECT_TRUE(puzzle->GetBoard()->GetBoardMovie());
    EXPECT_TRUE(ControlsEnabled(*puzzle, true));
}

TEST_F(BlueprintPuzzleTest, CheatKeyEWinsOnlyInCheatModeAndThePuzzleEndsAsASolvedOne) {
    BlueprintPuzzleScreen* puzzle = OpenFromCamp();
    ASSERT_NE(puzzle, nullptr);
    PressKey('E');
    Frames(2);
    EXPECT_EQ(puzzle->GetBoard()->GetState(), kBoardPlaying);
    SetCheatModeForTesting(true);
    PressKey('E');
    EXPECT_EQ(puzzle->GetBoard()->GetState(), kBoardWon);
    const WeakRef<BlueprintPuzzleScreen> alive(puzzle);
    ASSERT_TRUE(FramesUntil([&] { return alive && Congratulation(*alive.Get()); }));
    EXPECT_EQ(Player().progress[kTrap].levelStates[0], kLevelOwned);
    ASSERT_TRUE(BackInCamp());
}

TEST_F(BlueprintPuzzleTest, CheatKeyRStartsThePuzzleAfreshAndReleasesAReplay) {
    BlueprintPuzzleScreen* puzzle = OpenFromCamp();
    ASSERT_NE(puzzle, nullptr);
    SetCheatModeForTesting(true);
    puzzle->SetPause(kPauseBoardControls);
    const CMatchBoard* before = puzzle->GetBoard().Get();
    PressKey('R');
    EXPECT_NE(puzzle->GetBoard().Get(), before);
    EXPECT_EQ(puzzle->GetLevelName(), u"EQT_Trap_1");
    EXPECT_TRUE(ControlsEnabled(*puzzle, true));
}

TEST_F(BlueprintPuzzleTest, OnlyBlueprintTwoHidesItsCaption) {
    for (const auto& [id, shown] : {std::pair{kTrap, true}, std::pair{2, false}, std::pair{3, true}}) {
        SCOPED_TRACE(id);
        ASSERT_NE(OpenCamp(), nullptr);
        ASSERT_TRUE(BlueprintPuzzleScreen::StartPuzzle(id));
        Frames(kFadeFrames);
        BlueprintPuzzleScreen* puzzle = Puzzle();
        ASSERT_NE(puzzle, nullptr);
        EXPECT_EQ(Shown(puzzle->GetChildByName(u"bluescreen_text").Get()), shown);
        Click(DynamicCast<CButtonControl>(Control(*puzzle, u"BackButton")));
        ASSERT_TRUE(BackInCamp());
    }
}

TEST_F(BlueprintPuzzleTest, MaskEightFreezesTheControlsAndNeverReachesTheBoard) {
    BlueprintPuzzleScreen* puzzle = OpenFromCamp();
    ASSERT_NE(puzzle, nullptr);
    CMatchBoard& board = *puzzle->GetBoard();
    struct Case {
        int32_t mask;
        int32_t boardFlags;
        bool controls;
    };
    for (const Case& test : {Case{0x08, 0x00, false}, Case{0xEE, 0xEE, false}, Case{0x08, 0xEE, false},
                             Case{0x00, 0x00, true}, Case{0x04, 0x04, true}, Case{0x00, 0x00, true}}) {
        SCOPED_TRACE(test.mask);
        puzzle->SetPause(static_cast<BoardPauseType>(test.mask));
        EXPECT_EQ(puzzle->GetPause(), test.mask);
        EXPECT_EQ(board.GetPauseFlags(), test.boardFlags);
        EXPECT_TRUE(ControlsEnabled(*puzzle, test.controls));
    }
}

TEST_F(BlueprintPuzzleTest, ThePuzzlesEndCompletesOneLevelEvenWhenTheCongratulationRemovesItself) {
    Player().progress[kTrap].levelStates = {kLevelRevealed, kLevelRevealed, 0, 0};
    BlueprintPuzzleScreen* puzzle = OpenFromCamp();
    ASSERT_NE(puzzle, nullptr);
    puzzle->GetBoard()->SetState(kBoardWon);
    const WeakRef<BlueprintPuzzleScreen> alive(puzzle);
    ASSERT_TRUE(FramesUntil([&] { return alive && Congratulation(*alive.Get()); }));
    Congratulation(*puzzle)->Delete();
    // No second congratulation, no second level, until the puzzle has gone.
    while (alive) {
        Frames(1);
        if (alive) {
            ASSERT_EQ(Congratulation(*alive.Get()), nullptr);
        }
    }
    EXPECT_EQ(Player().progress[kTrap].levelStates, (std::vector<int32_t>{kLevelOwned, kLevelRevealed, 0, 0}));
    EXPECT_EQ(Player().progress[kTrap].completedCount, 1);
    ASSERT_TRUE(BackInCamp());
}

// A solved count at the top of the range names the level past it, which the
// data lacks: the puzzle opens on the empty board.
TEST_F(BlueprintPuzzleTest, ASolvedCountAtTheTopOfTheRangeOpensTheEmptyBoard) {
    Player().progress[kTrap].completedCount = INT32_MAX;
    BlueprintPuzzleScreen* puzzle = OpenFromCamp();
    ASSERT_NE(puzzle, nullptr);
    EXPECT_EQ(puzzle->GetLevelName(), u"EQT_Trap_2147483648");
    ASSERT_TRUE(puzzle->GetBoard());
    EXPECT_TRUE(puzzle->GetBoard()->GetCells().empty());
}

TEST_F(BlueprintPuzzleTest, TheScriptOpenerTakesAnEquipmentIdAndNothingElse) {
    ASSERT_NE(OpenCamp(), nullptr);
    LuaMgr* lua = LuaMgr::GetInstance();
    ASSERT_NE(lua, nullptr);
    // An id the game data holds no equipment for is refused too: it has no puzzle to fade to.
    for (const char16_t* call : {u"StartBlueprintPuzzle('trap')", u"StartBlueprintPuzzle(1.5)",
                                 u"StartBlueprintPuzzle(0)", u"StartBlueprintPuzzle(-1)", u"StartBlueprintPuzzle()",
                                 u"StartBlueprintPuzzle(999)", u"StartBlueprintPuzzle(2147483647)"}) {
        SCOPED_TRACE(ToUtf8(WString(call)));
        EXPECT_TRUE(lua->DoString(u"assert(" + WString(call) + u" == false)"));
        EXPECT_EQ(GetRunningFadeChanger(), nullptr);
        Frames(kFadeFrames);
        EXPECT_EQ(Puzzle(), nullptr);
        EXPECT_NE(Camp(), nullptr);
    }
    EXPECT_TRUE(lua->DoString(u"assert(StartBlueprintPuzzle(1) == true)"));
    Frames(kFadeFrames);
    ASSERT_NE(Puzzle(), nullptr);
    EXPECT_EQ(Puzzle()->GetLevelName(), u"EQT_Trap_1");
}

}  // namespace
}  // namespace CampTesting
