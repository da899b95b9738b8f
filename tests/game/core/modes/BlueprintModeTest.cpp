// The Blueprint puzzle on boards drawn from letters: pieces (capital
// letters, the kind of the small letter with attribute 23) never match and
// vanish from under ordinary chips, the rules neither hint nor slide, the
// move search leaves pieces alone, a board without moves switches the hints
// off for good, the undo restores the last committed move, the stored
// solution plays itself, and the puzzle is solved when no piece is left.

#include "game/core/modes/BlueprintMatchStrategy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "engine/scene/SceneTestSupport.h"
#include "engine/scene/widgets/ScreenManager.h"
#include "game/core/framework/GeneralActions.h"
#include "game/core/modes/BlueprintHistoryStrategy.h"
#include "game/core/modes/BlueprintSolveStrategy.h"
#include "game/core/rules/RulesTestSupport.h"
#include "game/screens/base/PausebleScreen.h"

namespace RulesTest {
namespace {

using TarnEngine::Testing::MovieXml;

// Test bed for a board run by CBlueprintMatchStrategy. Build turns letters into cells, Show turns
// the cells back into letters, and the recorder keeps the properties the board posts, so a test
// can compare both pictures and count events.
class BlueprintModeTest : public testing::Test {
protected:
    // The rules are installed before a test calls Build, since the board is built around
    // fixture.rules. The two movies are needed by name later: the letters by the test without
    // moves, the screen by the history fixture.
    BlueprintModeTest() {
        fixture.rules = THolder<CDefaultMatchStrategy>(new CBlueprintMatchStrategy);
        fixture.world.Import(MovieXml("NoMoreMoves_letters", 4, 30, "") + MovieXml("BlueprintPuzzleScreen", 1, 30, ""));
    }
    // The blueprints live in the global game data, so a solution stored by one test would
    // otherwise still be found by the next.
    ~BlueprintModeTest() override { GetGameData().blueprints.clear(); }

    // Capital letters are pieces; 'r' is the refill kind.
    CMatchBoard& Build(std::vector<std::string> rows, const std::vector<THolder<IBoardStrategy>>& strategies = {}) {
        // Two passes are needed. The board is first built from lower-case letters with 'r' as an
        // empty cell, so "cAr" goes in as "ca."; then the refill chips and the piece attribute are
        // put on the finished cells, guided by the untouched rows.
        std::vector<std::string> letters = rows;
        for (std::string& row : letters) {
            for (char& letter : row) letter = letter == 'r' ? '.' : static_cast<char>(std::tolower(letter));
        }
        std::vector<THolder<IBoardStrategy>> all = strategies;
        // The recorder goes last, behind the strategies under test. It is the same object in
        // repeated builds of one test, so its events add up unless a test replaces it.
        all.push_back(THolder<IBoardStrategy>(recorder));
        fixture.Build(letters, all);
        for (int32_t row = 0; row < static_cast<int32_t>(rows.size()); ++row) {
            for (int32_t column = 0; column < static_cast<int32_t>(rows[row].size()); ++column) {
                const char letter = rows[row][column];
                if (letter == 'r') {
                    Cell(column, row)->SetObject(CreateChip(Board().GetBoardMovie(), Board().GetEffectMovie(),
                                                            kBlueprintRefillKind));
                } else if (std::isupper(letter)) {
                    // The chip keeps its kind and only gains the attribute: 'D' is a chip of kind
                    // d that is also a piece.
                    Cell(column, row)->object->AddAttribute(kAttrBlueprintPiece);
                }
            }
        }
        return Board();
    }
    // The inverse of Build. Empty cells keep the character the fixture gives them, and the refill
    // kind is tested before the piece attribute because it has no letter of its own to capitalise.
    std::vector<std::string> Show() const {
        std::vector<std::string> rows = fixture.Rows();
        for (size_t row = 0; row < rows.size(); ++row) {
            for (size_t column = 0; column < rows[row].size(); ++column) {
                const THolder<CCellBase> cell = fixture.Cell(static_cast<int32_t>(column), static_cast<int32_t>(row));
                if (!cell->object) continue;
                if (cell->object->kind == kBlueprintRefillKind) rows[row][column] = 'r';
                else if (CBlueprintMatchStrategy::HoldsPiece(cell)) rows[row][column] = static_cast<char>(std::toupper(rows[row][column]));
            }
        }
        return rows;
    }
    // The unchecked cast holds only as long as fixture.rules is the object installed by the
    // constructor.
    CBlueprintMatchStrategy& Rules() { return static_cast<CBlueprintMatchStrategy&>(*fixture.rules); }
    CMatchBoard& Board() { return *fixture.board; }
    THolder<CCellBase> Cell(int32_t column, int32_t row) { return fixture.Cell(column, row); }
    size_t Count(int32_t property) const { return recorder->Properties(property).size(); }

    RulesBoard fixture;
    THolder<BoardTest::RecordingStrategy> recorder{new BoardTest::RecordingStrategy};
};

// --- Match rules ---

TEST_F(BlueprintModeTest, PiecesNeverMatchEvenWithTheirOwnKind) {
    // By kind alone the top row and the middle row would both be lines of three. Each contains a
    // piece, and the two ordinary chips left in the middle row are too few for a match. The
    // pairwise checks below use that row: a with A fails, a with a passes.
    Build({"AAA", "aaA", "cdc"});
    Board().SetMoveKind(kMoveSwap);
    CellList matches;
    Rules().FindMatches(Board(), matches);
    EXPECT_TRUE(matches.empty()) << Cells(matches);
    EXPECT_FALSE(Rules().ChipsMatch(Cell(0, 1), Cell(2, 1)));
    EXPECT_TRUE(Rules().ChipsMatch(Cell(0, 1), Cell(1, 1)));
}

TEST_F(BlueprintModeTest, EveryNewChipIsTheRefillKindAndLargeMatchesMakeNoSpecialChip) {
    // The second row holds a line of four, so the clear has a match larger than three to work on,
    // and none of its four cells may end up with a special attribute.
    Build({"cdcdc", "aaaab", "dcdcd"});
    EXPECT_EQ(Rules().PickChipKind(Board(), 1, 1), kBlueprintRefillKind);
    Board().SetMoveKind(kMoveSwap);
    CellList matches;
    Rules().ClearMatches(Board(), matches);
    EXPECT_EQ(matches.size(), 4u);
    for (const THolder<CCellBase>& cell : matches) EXPECT_FALSE(cell->object->HasSpecialAttribute());
}

TEST_F(BlueprintModeTest, APieceWithAnOrdinaryChipAboveItInItsColumnGoesAtTheNextClear) {
    // B has c and d above it, and C has the matched a directly above it, so both go. A is in the
    // top row and E has only an empty cell above it, so both stay.
    Build({"cdAd.", "dcdcE", "aaaBd", "dCdcd", "cdcdc"});
    Board().SetMoveKind(kMoveSwap);
    CellList matches;
    Rules().ClearMatches(Board(), matches);
    // Only the three matched chips are reported; the two pieces that vanish in the same clear are
    // not part of the list.
    EXPECT_EQ(matches.size(), 3u);
    // The matched chips are still on their cells while they are collected.
    EXPECT_EQ(Show(), (std::vector<std::string>{"cdAd.", "dcdcE", "aaa.d", "d.dcd", "cdcdc"}));
}

TEST_F(BlueprintModeTest, ChipsOnlyFallStraightDown) {
    // The a sits diagonally above the empty cell, with '#' below it and '#' above the hole. A
    // diagonal slide is the one way it could move, so an unchanged picture after four frames rules
    // the slide out.
    Build({"a#", "#."});
    CellList matches;
    Rules().ResolveMatches(Board(), matches);
    fixture.RunActions(4);
    EXPECT_EQ(Show(), (std::vector<std::string>{"a#", "#."}));
}

TEST_F(BlueprintModeTest, NoHintIsShownForAPossibleMove) {
    // Swapping (2, 3) with (2, 4) lifts an a into row 3 beside those at (3, 3) and (4, 3), so the
    // board has exactly the kind of move a hint would point to.
    std::vector<std::string> rows = NoMoveGrid(8, 8);
    rows[3][3] = 'a';  // beside the a at (4, 3); the a at (2, 4) completes the line
    Build(rows);
    Rules().Update(Board(), 6.0f);
    // A move must be known at this point; otherwise the missing hint below would prove nothing.
    EXPECT_FALSE(Rules().GetPossibleMoves().empty());
    Rules().Update(Board(), 5.0f);
    EXPECT_FALSE(Rules().GetHintAction());
}

TEST_F(BlueprintModeTest, TheMoveSearchMovesNoPieceIntoALineAndSwapsNoPieceAcrossAGap) {
    // In the first three cases the swap brings a chip to the end of a pair, in the last three it
    // closes the gap of "a_a". A piece may be pushed out of the end cell, as D is at (2, 3), but a
    // piece in the gap, as E is at (3, 3), blocks the swap, and a piece may not be the chip that
    // completes the line.
    struct Case {
        const char* name;
        std::vector<std::pair<TPoint<int32_t>, char>> changes;
        TPoint<int32_t> first, second;  // the swap the default search offers
        bool offered;
    };
    // On the grid, row 3 reads "bcdeabcd", row 2 "eabcdeab" and row 4 "deabcdea".
    const Case cases[] = {
        {"an ordinary chip moves into the line", {{{3, 3}, 'a'}}, {2, 3}, {2, 4}, true},
        {"a piece would move into the line", {{{3, 3}, 'a'}, {{2, 4}, 'A'}}, {2, 3}, {2, 4}, false},
        {"a piece is moved out of the line's way", {{{3, 3}, 'a'}, {{2, 3}, 'D'}}, {2, 3}, {2, 4}, true},
        {"an ordinary chip swaps across a gap", {{{2, 3}, 'a'}, {{3, 2}, 'a'}}, {3, 2}, {3, 3}, true},
        {"a piece sits in the gap", {{{2, 3}, 'a'}, {{3, 2}, 'a'}, {{3, 3}, 'E'}}, {3, 2}, {3, 3}, false},
        {"a piece would fill the gap", {{{2, 3}, 'a'}, {{3, 2}, 'A'}}, {3, 2}, {3, 3}, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        std::vector<std::string> rows = NoMoveGrid(8, 8);
        // Points are column first, but the rows are indexed by y and then x.
        for (const auto& [at, letter] : test.changes) rows[at.y][at.x] = letter;
        Build(rows);
        CellList moves;
        Rules().FindPossibleMove(Board(), moves);
        bool found = false;
        // The search returns a flat list in which two neighbouring entries form one swap, so the
        // loop steps by two; the bound i + 1 keeps an empty list from being read.
        for (size_t i = 0; i + 1 < moves.size(); i += 2) {
            // The order inside the pair counts: the same two cells listed the other way round
            // would not be found.
            found |= moves[i] == Cell(test.first.x, test.first.y) && moves[i + 1] == Cell(test.second.x, test.second.y);
        }
        EXPECT_EQ(found, test.offered) << Cells(moves);
    }
}

TEST_F(BlueprintModeTest, ABoardWithoutMovesShowsTheLettersOnceAndNeverHintsAgain) {
    Build(NoMoveGrid(8, 8));
    // Six seconds in one update are enough for the rules to search the grid and find no move.
    Rules().Update(Board(), 6.0f);
    EXPECT_EQ(Count(BoardProperty::NoMoreMoves), 1u);
    EXPECT_FALSE(Rules().GetHintsEnabled());
    EXPECT_NE(fixture.world.Screen().FindChildMovie(u"NoMoreMoves_letters"), nullptr);
    // No tidal wave and no pause: the puzzle stays as it is.
    EXPECT_EQ(Board().GetPauseFlags(), kPauseNone);
    EXPECT_EQ(Show(), [] {
        std::vector<std::string> rows = NoMoveGrid(8, 8);
        return rows;
    }());
    // Another minute of updates: a rule that searched again would post NoMoreMoves a second time.
    for (int i = 0; i < 10; ++i) Rules().Update(Board(), 6.0f);
    EXPECT_EQ(Count(BoardProperty::NoMoreMoves), 1u);
    EXPECT_FALSE(Rules().GetHintsEnabled());
}

TEST_F(BlueprintModeTest, ThePuzzleIsSolvedWhenNoPieceIsLeftInThePlayWindowOrTheColumnRightOfIt) {
    // The cases pin the edges of the searched area. With the window 0, 0, 2, 2 rows 0 to 2 and
    // columns 0 to 3 count: a piece in column 3 keeps the game going, one in column 4 does not.
    // The extra column exists only on the right; a piece left of the window or in the row below it
    // is ignored.
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        int32_t state;
        RectI window{0, 0, 2, 2};
    };
    const Case cases[] = {
        {"a piece in the left column", {"Acd", "cdc", "dcd"}, kBoardPlaying},
        {"a piece in the right column", {"cdc", "dcD", "cdc"}, kBoardPlaying},
        {"a piece in the bottom row", {"cdc", "dcd", "cAc"}, kBoardPlaying},
        {"only refills and chips", {"crc", "dcd", "rdr"}, kBoardWon},
        {"a piece in the column right of the window", {"cdcd", "dcdC", "cdcd"}, kBoardPlaying, {0, 0, 2, 2}},
        {"a piece two columns right of the window", {"cdcdc", "dcdcD", "cdcdc"}, kBoardWon, {0, 0, 2, 2}},
        {"a piece left of the window", {"cdcd", "Dcdc", "cdcd"}, kBoardWon, {1, 0, 3, 2}},
        {"a piece below the window", {"cdc", "dcd", "cDc"}, kBoardWon, {0, 0, 2, 1}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // A new board per case is needed because a won state from the case before would hide a
        // board that should still be playing.
        Build(test.rows);
        Board().SetPlayWindow(test.window.left, test.window.top, test.window.right, test.window.bottom);
        CBlueprintMatchStrategy::CheckSolved(Board());
        EXPECT_EQ(Board().GetState(), test.state);
    }
}

TEST_F(BlueprintModeTest, ResolvingTheLastPiecesMatchWinsThePuzzle) {
    // The only piece stands right of the line of three with c and d above it. The match of the a's
    // clears it as a covered piece, and the empty search for pieces then wins the game.
    Build({"cdcdc", "dcdcd", "aaaAc", "dcdcd"});
    Board().SetMoveKind(kMoveSwap);
    // One update of zero seconds is enough for the match, the removal of the piece and the win; no
    // time has to pass.
    Board().Update(0.0f);
    EXPECT_EQ(Board().GetState(), kBoardWon);
    EXPECT_EQ(Count(BoardProperty::StateChanged), 1u);
}

// --- Snapshots and undo ---

class BlueprintHistoryTest : public BlueprintModeTest {
protected:
    // The base constructor has already imported the movie this screen is made from. The undo
    // pauses and releases this screen, which is how the tests see that it is running.
    BlueprintHistoryTest() {
        screen = TarnEngine::DynamicCast<PausebleScreen>(
            screens.CreateScreenOfClass(u"BlueprintPuzzleScreen", "PausebleScreen", u"", true, false).Get());
    }
    // The destructor body runs before the members are destroyed, so the screen is closed while its
    // manager still exists.
    ~BlueprintHistoryTest() override {
        if (screen) screen->Close(false);
    }
    CBlueprintHistoryStrategy& History() { return static_cast<CBlueprintHistoryStrategy&>(*history); }
    // One property serves both requests: value 1 takes a snapshot and leaves it pending, value 0
    // asks to commit the pending one.
    void Snapshot() { Board().SetProperty(54, 0, 1.0f); }
    void Commit() { Board().SetProperty(54, 0, 0.0f); }
    // Reports a swap match directly to the strategies, so a move counts as made although no chip
    // on the board has matched.
    void Moved() { Board().BroadcastMatch(kMoveSwap, 0, 0, {Cell(0, 0)}); }
    void SetKind(int32_t column, int32_t row, char letter) { Cell(column, row)->SetObject(fixture.Chip(letter)); }

    TarnEngine::ScreenManager screens;
    PausebleScreen* screen = nullptr;
    THolder<IBoardStrategy> history = CBlueprintHistoryStrategy::Create();
};

TEST_F(BlueprintHistoryTest, ASnapshotIsCommittedOnlyAfterAPlayerMoveMatched) {
    Build({"abc", "bc.", "cAb"}, {history});
    Snapshot();
    // One number per cell, row by row: a is 2, b is 3, c is 9 and the empty cell is -1. The piece
    // A is stored as plain 2, so a snapshot carries kinds and no piece mark.
    EXPECT_EQ(History().GetPendingSnapshot(), (std::vector<int32_t>{2, 3, 9, 3, 9, -1, 9, 2, 3}));
    Commit();
    EXPECT_TRUE(History().GetHistory().empty());
    // A cascade match is not a player's move, so the commit after it is refused as well. The
    // pending snapshot survives both refusals and is the one committed after Moved.
    Board().BroadcastMatch(kMoveChipsMoved, 0, 0, {Cell(0, 0)});
    Commit();
    EXPECT_TRUE(History().GetHistory().empty());
    Moved();
    Commit();
    ASSERT_EQ(History().GetHistory().size(), 1u);
    EXPECT_EQ(History().GetHistory().back().size(), 9u);
    EXPECT_TRUE(History().GetPendingSnapshot().empty());
}

TEST_F(BlueprintHistoryTest, ASecondSnapshotRequestReplacesThePendingOne) {
    Build({"abc", "bca", "cab"}, {history});
    Snapshot();
    // The snapshots differ only here. If the first request won, the undo at the end would bring
    // back "abc" instead of "dbc".
    SetKind(0, 0, 'd');
    Snapshot();
    EXPECT_EQ(History().GetPendingSnapshot(), CBlueprintHistoryStrategy::TakeSnapshot(Board()));
    Moved();
    Commit();
    SetKind(0, 0, 'e');
    Board().SetProperty(BoardProperty::BlueprintUndo, 0, 0.0f);
    fixture.RunActions(6, 0.25f);
    EXPECT_EQ(Show()[0], "dbc");
}

TEST_F(BlueprintHistoryTest, UndoWaitsForTheBoardsActionsAndRestoresTheKindsWhileTheScreenIsPaused) {
    ASSERT_NE(screen, nullptr);
    Build({"abc", "bca", "cab"}, {history});
    Snapshot();
    // Three kinds of difference for the undo to repair: two chips of another kind and one cell
    // that has lost its chip.
    SetKind(0, 0, 'c');
    SetKind(1, 1, 'e');
    Cell(2, 2)->SetObject({});
    Moved();
    Commit();
    // The action must be on the board before the undo is requested, so that the undo has something
    // to wait for.
    Board().AddAction(MakeWaitAction(1.0f));  // chips still falling
    Board().SetProperty(BoardProperty::BlueprintUndo, 0, 0.0f);
    EXPECT_TRUE(History().IsUndoing());
    EXPECT_EQ(screen->GetPause(), kPauseBoardControls);
    // The falling chips, the two changed chips shrinking (the emptied cell
    // has nothing to shrink) and the undo's wait for them.
    EXPECT_EQ(Board().GetActions().size(), 4u);
    // After 0.75 s the one-second wait is still running, so the changed row must still be visible.
    fixture.RunActions(3, 0.25f);
    EXPECT_EQ(Show()[0], "cbc");
    // Counts the quarter-second frames until the first row is back, at most ten so that a stuck
    // undo ends the loop. Two or more mean the kinds return no earlier than 1.25 s after the
    // request, later than the wait itself ends.
    int frames = 0;
    while (Show()[0] != "abc" && frames++ < 10) fixture.RunActions(1, 0.25f);
    EXPECT_GE(frames, 2);
    EXPECT_EQ(Show(), (std::vector<std::string>{"abc", "bca", "cab"}));
    EXPECT_EQ(screen->GetPause(), kPauseBoardControls);  // the chips grow
    fixture.RunActions(6, 0.25f);
    EXPECT_EQ(screen->GetPause(), kPauseNone);
    EXPECT_FALSE(History().IsUndoing());
    // Undoing takes the snapshot out of the history, so it cannot be restored twice.
    EXPECT_TRUE(History().GetHistory().empty());
    const TarnEngine::Instance_Movie* grown = Cell(0, 0)->object->movie.Get();
    ASSERT_NE(grown, nullptr);
    EXPECT_FLOAT_EQ(grown->GetScaleX(), 1.0f);
}

TEST_F(BlueprintHistoryTest, AnUndoRequestWhileOneRunsIsIgnored) {
    Build({"abc", "bca", "cab"}, {history});
    // Leaves two snapshots behind, first the board with a, then the board with d, while the board
    // itself shows e.
    for (char letter : {'d', 'e'}) {
        Snapshot();
        SetKind(0, 0, letter);
        Moved();
        Commit();
    }
    ASSERT_EQ(History().GetHistory().size(), 2u);
    Board().SetProperty(BoardProperty::BlueprintUndo, 0, 0.0f);
    // If this request were queued or run too, the history would be empty and the row would read
    // "abc".
    Board().SetProperty(BoardProperty::BlueprintUndo, 0, 0.0f);
    fixture.RunActions(8, 0.25f);
    EXPECT_EQ(History().GetHistory().size(), 1u);
    EXPECT_EQ(Show()[0], "dbc");
}

TEST_F(BlueprintHistoryTest, AnUndoWithoutHistoryDoesNothing) {
    Build({"abc", "bca", "cab"}, {history});
    Board().SetProperty(BoardProperty::BlueprintUndo, 0, 0.0f);
    EXPECT_FALSE(History().IsUndoing());
    EXPECT_EQ(screen->GetPause(), kPauseNone);
    EXPECT_TRUE(Board().GetActions().empty());
}

// --- The stored solution ---

TEST_F(BlueprintModeTest, TheStoredSolutionPlaysAStepEverySixTenthsOfASecondAndRestsAtARefusedStep) {
    THolder<IBoardStrategy> solve = CBlueprintSolveStrategy::Create();
    Build({"abcd", "bcda", "cdab", "dabc"}, {solve});
    // The playback finds its moves under this name; without such an entry it plays nothing, as the
    // next test shows.
    SBlueprint& solution = GetGameData().blueprints[u"Stage2_1"];
    solution.name = u"Stage2_1";
    // Each step is a pair of cells, column before row. The first two pairs are neighbours; the
    // third, (0, 2) and (2, 2), lies two columns apart and has to be refused.
    solution.moves = {{{true, 0, 0}, {true, 1, 0}}, {{true, 2, 3}, {true, 3, 3}}, {{true, 0, 2}, {true, 2, 2}}};
    auto swaps = [&] { return recorder->Properties(BoardProperty::SwapTried).size(); };
    // Updates the strategy alone, so the board resolves no matches by itself; the test announces
    // them with BroadcastMatch.
    auto step = [&](float seconds) { solve->Update(Board(), seconds); };

    step(1.0f);
    EXPECT_EQ(swaps(), 0u);  // nothing before event 55
    Board().SetProperty(BoardProperty::BlueprintSolve, 0, 0.0f);
    step(0.3f);
    EXPECT_EQ(swaps(), 0u);
    step(0.3f);
    EXPECT_EQ(swaps(), 1u);
    EXPECT_EQ(recorder->lastSwapExtra, (std::vector<int32_t>{0, 0, 1, 0}));
    // The next step follows 0.6 s after the step's matches resolved.
    Board().BroadcastMatch(kMoveSwap, 1, 0, {Cell(0, 0)});
    step(0.3f);
    EXPECT_EQ(swaps(), 1u);
    step(0.3f);
    EXPECT_EQ(swaps(), 2u);
    EXPECT_EQ(recorder->lastSwapExtra, (std::vector<int32_t>{2, 3, 3, 3}));
    // The third step's cells are not neighbours: the playback rests there.
    Board().BroadcastMatch(kMoveSwap, 3, 3, {Cell(0, 0)});
    // Four full intervals pass. The step index stays at 2, the third step, and the timer stays run
    // down instead of starting a new wait.
    for (int i = 0; i < 8; ++i) step(0.3f);
    EXPECT_EQ(swaps(), 2u);
    EXPECT_EQ(static_cast<CBlueprintSolveStrategy&>(*solve).GetStep(), 2);
    EXPECT_LE(static_cast<CBlueprintSolveStrategy&>(*solve).GetTimer(), 0.0f);
}

TEST_F(BlueprintModeTest, ALevelWithoutAStoredSolutionPlaysNothing) {
    THolder<IBoardStrategy> solve = CBlueprintSolveStrategy::Create();
    Build({"abcd", "bcda", "cdab", "dabc"}, {solve});
    Board().SetProperty(BoardProperty::BlueprintSolve, 0, 0.0f);
    // 1.2 s is twice the delay after which a stored first step would have been tried.
    for (int i = 0; i < 4; ++i) solve->Update(Board(), 0.3f);
    EXPECT_TRUE(recorder->Properties(BoardProperty::SwapTried).empty());
}

}  // namespace
}  // namespace RulesTest
