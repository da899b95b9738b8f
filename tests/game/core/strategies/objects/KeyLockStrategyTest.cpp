/*
 * Drives a key-and-lock strategy on a small test board and checks what it does to cells, movies,
 * sounds and posted board properties. Each test builds a level record, loads it through the
 * fixture, then posts a property such as falling chips, a used key or a moved view, and updates
 * the strategy or the board until the delayed work is done. Results are read back from the
 * strategy's list of closed locks, from the board's cells and objects, and from the recorder. An
 * opened lock leaves the strategy's list but stays among the board's objects, so the tests pick
 * the source to suit the question.
 */
#include "game/core/strategies/KeyLockStrategy.h"

#include <gtest/gtest.h>

#include "game/core/strategies/MatchTestSupport.h"
#include "game/core/strategies/StrategyTestSupport.h"
#include "game/core/strategies/objects/QuestObjectTypes.h"

namespace {

using BoardTest::CellOf;
using BoardTest::MakeLevel;
using BoardTest::MakeObject;
using QuestObjects::kKeyThree;
using QuestObjects::kKeyTwo;
using QuestObjects::kLockType;
using QuestObjects::kOtherLockType;
using QuestObjects::kUprightLockType;

// The object types go into the world in the constructor, before a test can load a level, because
// the records refer to locks, keys and the exit by type code.
class KeyLockStrategyTest : public BoardTest::StrategyTest {
protected:
    KeyLockStrategyTest() { QuestObjects::AddTypes(world); }

    CKeyLockStrategy& Load(const SLevelRecord& record) {
        return StrategyTest::Load<CKeyLockStrategy>(record, CKeyLockStrategy::Create());
    }
    // The cast is unchecked and the holder is dereferenced directly, so this may be called only
    // after Load has put a CKeyLockStrategy there.
    CKeyLockStrategy& Locks() { return static_cast<CKeyLockStrategy&>(*strategy.Get()); }
    // Chips fell: the locks are checked at the tenth update after.
    void CheckLocks() {
        board->SetProperty(BoardProperty::ChipsFell, 0, 0.0f);
        for (int i = 0; i < 10; ++i) Locks().Update(*board, 0.016f);
    }
    // The cell travels as a pointer to a local array, so the coordinates are valid only while
    // SetProperty runs.
    void SetViewCell(int32_t column, int32_t row) {
        const int32_t cell[2] = {column, row};
        board->SetProperty(BoardProperty::ViewCentreChanged, 0, 0.0f, cell);
    }
    void UseKeyOn(int32_t column, int32_t row) {
        const int32_t cell[2] = {column, row};
        board->SetProperty(BoardProperty::KeyUsed, 0, 0.0f, cell);
    }
    // The last four view limits posted: top, right, bottom, left.
    std::vector<std::string> LastLimits() const {
        const std::vector<std::string> posted = recorder->Properties(BoardProperty::ViewBounds);
        // With fewer than four entries the iterator arithmetic below would step before the
        // beginning. Returning the short list instead makes the comparison fail with readable
        // output.
        if (posted.size() < 4) return posted;
        return {posted.end() - 4, posted.end()};
    }
    // Builds the expected strings in the order LastLimits returns them, with arg counting the
    // sides from 0. Limits(3, 18, 14, 0) gives arg 0 value 3, arg 1 value 18, arg 2 value 14 and
    // arg 3 value 0. Changing the order of the sides breaks every comparison made with it.
    static std::vector<std::string> Limits(int32_t top, int32_t right, int32_t bottom, int32_t left) {
        std::vector<std::string> limits;
        int32_t side = 0;
        for (int32_t limit : {top, right, bottom, left}) {
            limits.push_back("Property 20 arg " + std::to_string(side++) + " value " + std::to_string(limit) +
                             " at 0,0");
        }
        return limits;
    }
    // All three marks must be released together. A cell that is shown but still busy, or still
    // carries a content mark, counts as closed.
    bool IsOpen(int32_t column, int32_t row) const {
        const THolder<CCellBase> cell = board->GetCell(column, row);
        return cell->shown && !cell->busy && cell->contentMark == 0;
    }

    MatchTest::SoundRecorder sounds;
};

TEST_F(KeyLockStrategyTest, LocksArePlacedHiddenOnTheirCells) {
    SLevelRecord record = MakeLevel(10, 10);
    record.objects.push_back(MakeObject(kLockType, 3, 5, 2, 1));
    CKeyLockStrategy& strategy = Load(record);
    ASSERT_EQ(strategy.GetLocks().size(), 1u);
    // A hidden lock is hidden by zero opacity while its visible flag stays set, so revealing it is
    // a matter of opacity. The reveal test below relies on the same measure.
    Instance_Movie* movie = strategy.GetLocks()[0]->movie.Get();
    EXPECT_EQ(movie->GetOpacity(), 0.0f);
    EXPECT_TRUE(movie->GetVisible());
    // The lock is two wide and one high from column 3, so it covers columns 3 and 4 of row 5.
    // Column 5 is the first cell past it and must stay unmarked.
    for (int32_t column : {3, 4}) {
        EXPECT_EQ(board->GetCell(column, 5)->contentMark, 3);
        ASSERT_EQ(board->GetCell(column, 5)->attachedMovies.size(), 1u);
    }
    EXPECT_NE(board->GetCell(5, 5)->contentMark, 3);
}

// The key lies in the cell above the lock's second column, (4, 5) over (4, 6), which shows that a
// lock is reached from any column it covers and not just from its origin. Both keys vanish from
// the cell; the matching one alone removes the lock from the list and frees both of its cells.
TEST_F(KeyLockStrategyTest, KeyOfTheLocksNumberOpensItAndAWrongOneIsTakenWithoutOpening) {
    struct Case {
        int32_t key;
        bool opens;
    };
    for (const Case& c : {Case{kKeyTwo, true}, Case{kKeyThree, false}}) {
        SLevelRecord record = MakeLevel(10, 10);
        record.objects.push_back(MakeObject(kLockType, 3, 6, 2, 1));
        CellOf(record, 4, 5).objectCode = c.key;
        CKeyLockStrategy& strategy = Load(record);
        Instance_Movie* key = board->GetCell(4, 5)->object->movie.Get();
        ASSERT_NE(key, nullptr);
        // The parent and the name are taken before the check, because the cell gives up its key
        // object there. What remains afterwards is a copy on the same layer, found by the name
        // with "_clone" added.
        Instance_Movie* layer = key->GetParent().Get();
        const WString clone = key->GetName() + u"_clone";
        CheckLocks();
        EXPECT_FALSE(board->GetCell(4, 5)->object) << c.key;
        EXPECT_TRUE(layer->HasChildNamed(clone)) << c.key;
        EXPECT_EQ(strategy.GetLocks().empty(), c.opens) << c.key;
        EXPECT_EQ(IsOpen(3, 6) && IsOpen(4, 6), c.opens) << c.key;
        // Either way the lock plays its hiding animation.
        Instance_Movie* lock = board->gameObjects[0]->movie.Get();
        EXPECT_TRUE(lock->GetReverse()) << c.key;
    }
}

// Chips falling while the view is moving must not start the countdown, hence the 0 after
// ChipsFell. The end of the move starts it: nine updates leave the lock alone although the right
// key lies above it, and the tenth opens it.
TEST_F(KeyLockStrategyTest, ChecksRunOnlyOnTheTenthUpdateAfterATrigger) {
    SLevelRecord record = MakeLevel(10, 10);
    record.objects.push_back(MakeObject(kLockType, 3, 6));
    CellOf(record, 3, 5).objectCode = kKeyTwo;
    CKeyLockStrategy& strategy = Load(record);
    board->SetProperty(BoardProperty::ViewMoveRequested, 0, 0.0f);
    board->SetProperty(BoardProperty::ChipsFell, 0, 0.0f);
    EXPECT_EQ(strategy.GetCountdown(), 0);
    board->SetProperty(BoardProperty::ViewMoveEnded, 0, 0.0f);
    for (int i = 0; i < 9; ++i) strategy.Update(*board, 0.016f);
    EXPECT_EQ(strategy.GetLocks().size(), 1u);
    strategy.Update(*board, 0.016f);
    EXPECT_TRUE(strategy.GetLocks().empty());
}

// The key touches only the lock at (2, 5). Opening passes to (3, 5), then (4, 5), then down to (4,
// 6). The lock at (6, 6) has the empty column 5 between it and the chain, so it stays closed.
TEST_F(KeyLockStrategyTest, OpeningALockOpensTheChainOfLocksTouchingIt) {
    SLevelRecord record = MakeLevel(12, 10);
    // A chain across and down, and one lock a cell apart.
    for (const auto& [c, r] : {std::pair{2, 5}, std::pair{3, 5}, std::pair{4, 5}, std::pair{4, 6}, std::pair{6, 6}}) {
        record.objects.push_back(MakeObject(kLockType, c, r));
    }
    CKeyLockStrategy& strategy = Load(record);
    UseKeyOn(2, 5);
    ASSERT_EQ(strategy.GetLocks().size(), 1u);
    EXPECT_EQ(strategy.GetLocks()[0]->column, 6);
    for (const auto& [c, r] : {std::pair{2, 5}, std::pair{3, 5}, std::pair{4, 5}, std::pair{4, 6}}) {
        EXPECT_TRUE(IsOpen(c, r)) << c << "," << r;
    }
    EXPECT_FALSE(IsOpen(6, 6));
    // Each opened lock plays its own hiding animation.
    for (const THolder<CGameObjectBase>& lock : board->gameObjects) {
        EXPECT_EQ(lock->movie.Get()->GetReverse(), lock->column != 6) << lock->column << "," << lock->row;
    }
    // Four locks open but the sound is played once, for the key and not for each lock.
    EXPECT_EQ(sounds.Count("Key2"), 1u);
    // A key used on no lock does nothing.
    UseKeyOn(7, 6);
    EXPECT_EQ(strategy.GetLocks().size(), 1u);
}

// Only the lock at (3, 5) is meant to be found directly. Column 4 is next to column 3 and row 6 is
// next to row 5, so the second and third locks follow however far away they lie. The fourth, at
// column 8 and row 2, neighbours neither a row nor a column of the others and keeps opacity 0.
TEST_F(KeyLockStrategyTest, RevealingSpreadsToHiddenLocksInANeighbouringRowOrColumn) {
    SLevelRecord record = MakeLevel(14, 10);
    record.objects.push_back(MakeObject(kLockType, 3, 5));
    record.objects.push_back(MakeObject(kOtherLockType, 4, 9));   // next column, far down
    record.objects.push_back(MakeObject(kLockType, 12, 6));       // next row, far right
    record.objects.push_back(MakeObject(kOtherLockType, 8, 2));   // beside none of them
    CKeyLockStrategy& strategy = Load(record);
    board->SetPlayWindow(0, 3, 6, 7);
    CheckLocks();
    std::vector<float> opacities;
    for (const THolder<CGameObjectBase>& lock : strategy.GetLocks()) opacities.push_back(lock->movie.Get()->GetOpacity());
    EXPECT_EQ(opacities, (std::vector<float>{1.0f, 1.0f, 1.0f, 0.0f}));
    // Three locks appear in one pass, yet the board is told once and one sound is played.
    EXPECT_EQ(recorder->Properties(BoardProperty::KeyFound).size(), 1u);
    EXPECT_EQ(sounds.Count("Barier2"), 1u);
    // Revealing changes what the player sees, not the state of the cells: a revealed lock still
    // blocks.
    EXPECT_FALSE(board->GetCell(3, 5)->shown);
    // A revealed lock is not revealed again.
    EXPECT_FALSE(CKeyLockStrategy::CanRevealLock(*board, strategy.GetLocks()[0]));
    CheckLocks();
    EXPECT_EQ(recorder->Properties(BoardProperty::KeyFound).size(), 1u);
}

// The view sits at (10, 8) on a 20 by 16 board. Flat locks limit rows and upright ones limit
// columns, so a lock at row 3 gives top 3 and one at column 4 gives left 4. A side without a lock
// falls back to 0, or to width - 2 = 18 and height - 2 = 14. With no locks at all, all four limits
// are 0.
TEST_F(KeyLockStrategyTest, ViewLimitsFollowTheLocksLeftAroundTheView) {
    struct Case {
        const char* name;
        std::vector<SBoardObject> locks;
        std::vector<std::string> limits;
    };
    const SBoardObject above = MakeObject(kLockType, 10, 3);
    const SBoardObject below = MakeObject(kLockType, 9, 12);
    const SBoardObject left = MakeObject(kUprightLockType, 4, 8);
    const SBoardObject right = MakeObject(kUprightLockType, 15, 7);
    const SBoardObject farBelow = MakeObject(kLockType, 2, 14);   // beyond height - 2
    // This lock is in the view's own row, so it is neither above nor below and sets no limit.
    const SBoardObject sameRow = MakeObject(kLockType, 2, 8);
    for (const Case& c : {Case{"all", {above, below, left, right}, Limits(3, 15, 12, 4)},
                          Case{"above and left", {above, left}, Limits(3, 18, 14, 4)},
                          Case{"only above", {above}, Limits(3, 18, 14, 0)},
                          Case{"too far and in the view's row", {farBelow, sameRow}, Limits(0, 18, 14, 0)},
                          Case{"none", {}, Limits(0, 0, 0, 0)}}) {
        SLevelRecord record = MakeLevel(20, 16);
        record.objects = c.locks;
        CKeyLockStrategy& strategy = Load(record);
        SetViewCell(10, 8);
        strategy.SetViewLimits(board);
        EXPECT_EQ(LastLimits(), c.limits) << c.name;
    }
}

// Opening the lock removes it from the list at once, but the limits must hold until it has visibly
// gone. The old values are therefore expected right after the key is used, and the zeros for a
// board without locks only after the animation and its wait.
TEST_F(KeyLockStrategyTest, LimitsWidenOnceTheOpenedLocksHidingAnimationHasEnded) {
    SLevelRecord record = MakeLevel(20, 16);
    record.objects.push_back(MakeObject(kLockType, 10, 3));
    CKeyLockStrategy& strategy = Load(record);
    SetViewCell(10, 8);
    strategy.SetViewLimits(board);
    ASSERT_EQ(LastLimits(), Limits(3, 18, 14, 0));
    UseKeyOn(10, 3);
    board->Update(0.05f);
    EXPECT_EQ(LastLimits(), Limits(3, 18, 14, 0));
    // The animation ends; its wait finishes at the next pass and hands on at the one after.
    board->gameObjects[0]->movie.Get()->SetPlaying(false);
    board->Update(0.05f);
    board->Update(0.05f);
    EXPECT_EQ(LastLimits(), Limits(0, 0, 0, 0));
}

TEST_F(KeyLockStrategyTest, KeyExitIsPinnedOntoItsCells) {
    SLevelRecord record = MakeLevel(10, 10);
    record.objects.push_back(MakeObject(QuestObjects::kKeyExitType, 6, 2, 2, 2));
    Load(record);
    // The exit covers columns 6 to 7 and rows 2 to 3. Two opposite corners are enough to show that
    // both its width and its height are applied.
    for (const auto& [c, r] : {std::pair{6, 2}, std::pair{7, 3}}) {
        const THolder<CCellBase> cell = board->GetCell(c, r);
        EXPECT_EQ(cell->contentMark, 42);
        EXPECT_FALSE(cell->shown);
        EXPECT_TRUE(cell->busy);
        EXPECT_FALSE(cell->object);
        EXPECT_EQ(cell->attachedMovies.size(), 1u);
    }
    EXPECT_TRUE(board->gameObjects[0]->movie.Get()->GetVisible());
}

}  // namespace
