// The power-ups on boards drawn from rows of digits (the chip kinds) with
// the scripted rules: the factory and its refusals, the running list, the
// cells each selecting power-up takes at each equipment level, what each
// posts, and the timed power-ups over the board's frames.

#include "game/core/powerups/PowerUps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/scene/SceneTestSupport.h"
#include "engine/scene/widgets/ScreenManager.h"
#include "game/core/board/BoardTestSupport.h"
#include "game/core/data/GameData.h"
#include "game/core/data/GameDataFiles.h"
#include "game/core/powerups/AreaPowerUps.h"
#include "game/core/powerups/TimedPowerUps.h"
#include "game/core/rules/RulesTestSupport.h"
#include "game/screens/level/MapScreen.h"

namespace BoardTest {
namespace {

using RulesTest::Cells;
using TarnEngine::Testing::MovieXml;

// The same cells sorted by column, then row.
std::string SortedCells(CellList cells) {
    // The list comes in by value, so the sort leaves the caller's own list in its order. Tests use
    // this form where only the set of cells matters, and plain Cells() where the order of
    // selection is itself expected.
    std::sort(cells.begin(), cells.end(), [](const THolder<CCellBase>& a, const THolder<CCellBase>& b) {
        return a->GetKey() < b->GetKey();
    });
    return Cells(cells);
}

// Fixture for all tests here: the constructor fills the shared equipment data, Build loads a
// board, Use creates and starts a power-up on it, and Run steps the board's frames. What happens
// is then read back through the recorder's events, EmptyCells and the power-up's own getters. The
// holder a test keeps from Use lets it ask a power-up for IsFinished after its run.
class PowerUpsTest : public testing::Test {
protected:
    // The equipment table is shared by the whole process, so it is copied here before Equip
    // changes it and put back in the destructor. Without that, later tests would read these
    // values.
    PowerUpsTest() : savedEquipment(GetGameData().equipment) {
        world.ImportPlainMovies();
        world.Import(MovieXml("chip_match", 1, 30, "") + MovieXml("freeze_anim", 2, 30, "") +
                     MovieXml("wind", 1, 30, "") + MovieXml("lock", 1, 30, "") + MovieXml("exit", 1, 30, ""));
        // Each power-up's first (and the shotgun's second) value by level 0 to 3.
        Equip(1, {1.0f, 2.0f, 4.0f, 8.0f});
        Equip(2, {2.0f, 3.0f, 4.0f, 5.0f}, {1.0f, 2.0f, 2.0f, 3.0f});
        // Records go by equipment id, which is not the type given to CreatePowerUp. The rifle is
        // type 6 but reads record 4, the spyglass is type 13 and takes its 10 s from record 6, and
        // tea is type 14 with 12 s from record 9. The same id is the arg each of them posts with
        // property 57.
        Equip(4, {3.0f, 4.0f, 5.0f, 6.0f});
        Equip(6, {10.0f, 20.0f, 30.0f, 40.0f});
        Equip(7, {2.0f, 3.0f, 4.0f, 5.0f});
        Equip(8, {1.0f, 2.0f, 3.0f, 4.0f});
        Equip(9, {12.0f, 15.0f, 20.0f, 25.0f});
    }
    // A test that never calls Build or Load leaves the board null, hence the check. The board is
    // cleared while the world and the recorder still exist, since the members go only after this
    // body.
    ~PowerUpsTest() override {
        if (board) board->Clear();
        GetGameData().equipment = savedEquipment;
    }

    // Creates the record if the id has none and replaces both lists. Leaving out the second list
    // therefore empties an earlier one, and a list shorter than four leaves the higher levels
    // reading zero.
    static void Equip(int32_t id, std::vector<float> first, std::vector<float> second = {}) {
        SEquipmentDef& record = GetGameData().equipment[id];
        record.id = id;
        record.var1Values = std::move(first);
        record.var2Values = std::move(second);
    }

    // The board of the rows: a digit is a chip of that kind, '.' a cell
    // without a chip, '#' a cell without ground, 'x' a chip of kind 9 that
    // cannot be swapped, 'h' a chip of kind 8 on a hard tile.
    CMatchBoard& Build(const std::vector<std::string>& rows) {
        // The first row sets the width, so all rows must have the same length. A character's place
        // in its string is the column and the string's place in the list is the row, with row 0 at
        // the top.
        level = MakeLevel(static_cast<int32_t>(rows[0].size()), static_cast<int32_t>(rows.size()));
        for (size_t r = 0; r < rows.size(); ++r) {
            for (size_t c = 0; c < rows[r].size(); ++c) {
                if (rows[r][c] == '#') CellOf(level, int32_t(c), int32_t(r)).tileCode = kTileNone;
                if (rows[r][c] == 'h') CellOf(level, int32_t(c), int32_t(r)).tileCode = kTileHard;
            }
        }
        // The rows are captured by copy because the rules keep this function after Build returns,
        // when the caller's list may be gone. A '.' or '#' gets kind 2 only as a filler: the chip
        // of a '.' is taken away after loading, and a '#' has no ground.
        world.rules->pickKind = [rows](int32_t column, int32_t row) {
            const char letter = rows[size_t(row)][size_t(column)];
            if (letter == 'x') return 9;
            if (letter == 'h') return 8;
            return letter >= '0' && letter <= '9' ? letter - '0' : 2;
        };
        board = world.Load(level, {THolder<IBoardStrategy>(recorder)});
        // The window's bounds are inclusive, so the last column and row are one less than the
        // sizes. This makes the whole board playable until a test narrows it.
        board->SetPlayWindow(0, 0, level.columns - 1, level.rows - 1);
        for (size_t r = 0; r < rows.size(); ++r) {
            for (size_t c = 0; c < rows[r].size(); ++c) {
                const THolder<CCellBase> cell = board->GetCell(int32_t(c), int32_t(r));
                // Chips exist only once the board is loaded, so removing one or marking it
                // unswappable has to wait until here, while the tile codes had to be set in the
                // level record before the load.
                if (rows[r][c] == '.') cell->SetObject({});
                if (rows[r][c] == 'x') cell->object->AddAttribute(kAttrNotSwappable);
            }
        }
        // The same recorder serves each board a test builds. Clearing it drops what was recorded
        // during loading and by an earlier board, so expectations see only what follows.
        recorder->events.clear();
        return *board;
    }

    THolder<CCellBase> Cell(int32_t column, int32_t row) { return board->GetCell(column, row); }
    // Creates the power-up and starts it on the board.
    THolder<CPowerUpsBase> Use(int32_t type, int32_t column, int32_t row, int32_t level = 0, int32_t parameter = 0) {
        // A refused power-up comes back null and nothing is added to the board. Otherwise
        // AddAction starts it at once: selections, pause flags and start events can be checked
        // before any frame has run. The false is the flag that makes a tidal wave refill rather
        // than shuffle.
        THolder<CPowerUpsBase> powerUp = CreatePowerUp(type, float(column), float(row), board, parameter, false, level);
        if (powerUp) board->AddAction(THolder<CActionBase>(powerUp));
        return powerUp;
    }
    // With the default step, 20 frames are one second of board time. Timed tests pass their own
    // step so that the sums land on the moments they check.
    void Run(int frames, float dt = 0.05f) {
        for (int frame = 0; frame < frames; ++frame) board->Update(dt);
    }
    std::vector<std::string> Properties(int32_t index) const { return recorder->Properties(index); }
    // The cells without a chip, as "(column,row)".
    std::string EmptyCells() const {
        // Cells without ground are inactive and left out, but cells drawn as '.' count from the
        // start. Expected lists therefore name them along with the cells a power-up emptied, as
        // (3,1) in the rifle test.
        CellList empty;
        for (const THolder<CCellBase>& cell : board->GetCells()) {
            if (cell->IsActive() && !cell->object) empty.push_back(cell);
        }
        return SortedCells(empty);
    }

    decltype(SGameData::equipment) savedEquipment;
    BoardWorld world;
    SLevelRecord level;
    THolder<RecordingStrategy> recorder{new RecordingStrategy};
    // Declared last so that this reference is released first, before the recorder, the level and
    // the world that the board was loaded from.
    THolder<CMatchBoard> board;
};

// --- The factory ---

TEST_F(PowerUpsTest, EachTypeMakesItsClassAndOnlyTheEarthquakeAndShotgunStayOffTheRunningList) {
    // One row of the factory table. The class check is a function pointer, which a lambda without
    // captures converts to, so each row can carry its own dynamic_cast.
    struct Case {
        int32_t type;
        bool (*isClass)(CPowerUpsBase*);
        bool listed;
    };
    const Case cases[] = {
        {4, [](CPowerUpsBase* p) { return dynamic_cast<CDiviningRod*>(p) != nullptr; }, true},
        {5, [](CPowerUpsBase* p) { return dynamic_cast<CShovel*>(p) != nullptr; }, true},
        {6, [](CPowerUpsBase* p) { return dynamic_cast<CRifle*>(p) != nullptr; }, true},
        {7, [](CPowerUpsBase* p) { return dynamic_cast<CTrap*>(p) != nullptr; }, true},
        {8, [](CPowerUpsBase* p) { return dynamic_cast<CFreeze*>(p) != nullptr; }, true},
        {9, [](CPowerUpsBase* p) { return dynamic_cast<CEarthquake*>(p) != nullptr; }, false},
        {11, [](CPowerUpsBase* p) { return dynamic_cast<CWhip*>(p) != nullptr; }, true},
        {13, [](CPowerUpsBase* p) { return dynamic_cast<CSpyglass*>(p) != nullptr; }, true},
        {14, [](CPowerUpsBase* p) { return dynamic_cast<CTea*>(p) != nullptr; }, true},
        {15, [](CPowerUpsBase* p) { return dynamic_cast<CHourglass*>(p) != nullptr; }, true},
        {16, [](CPowerUpsBase* p) { return dynamic_cast<CTidalWave*>(p) != nullptr; }, true},
        {17, [](CPowerUpsBase* p) { return dynamic_cast<CShotgun*>(p) != nullptr; }, false},
        {19, [](CPowerUpsBase* p) { return dynamic_cast<CTNT*>(p) != nullptr; }, true},
    };
    // The hard tile at (0,0) is there for the shovel, which the factory refuses on a board with
    // nothing to dig.
    Build({"h1111", "11111", "11111"});
    for (const Case& test : cases) {
        SCOPED_TRACE(test.type);
        // The position is in fractions of cells and is cut down to whole ones: 1.7 and 1.2 give
        // cell (1,1). The power-up is never started here, so being on the running list depends on
        // creation alone.
        THolder<CPowerUpsBase> powerUp = CreatePowerUp(test.type, 1.7f, 1.2f, board, 3, true, 1);
        ASSERT_TRUE(powerUp);
        EXPECT_TRUE(test.isClass(powerUp.Get()));
        EXPECT_EQ(powerUp->GetType(), test.type);
        EXPECT_EQ(powerUp->GetParameter(), 3);
        EXPECT_EQ(powerUp->GetTargetCell(), Cell(1, 1));
        EXPECT_EQ(std::count(RunningPowerUps.begin(), RunningPowerUps.end(), powerUp.Get()), test.listed ? 1 : 0);
    }
    // Released power-ups leave the list.
    EXPECT_TRUE(RunningPowerUps.empty());
    // Type 20 is refused although a wind storm class exists; its own test builds the object
    // directly. Type 23, the keys, is left out because its result depends on the parameter and on
    // the objects at the target.
    for (int32_t type : {0, 1, 2, 3, 10, 12, 18, 20, 21, 22, 24, -1}) {
        EXPECT_FALSE(CreatePowerUp(type, 1.0f, 1.0f, board, 0, false, 0)) << type;
    }
}

TEST_F(PowerUpsTest, APausedBoardGetsOnlyTheTidalWaveAndAnEmptyTargetRefusesTheChipPowerUps) {
    Build({"111", "1.1", "111"});
    for (int32_t type : {4, 6, 7, 9, 17, 19}) EXPECT_FALSE(CreatePowerUp(type, 1, 1, board, 0, false, 0)) << type;
    // The refusals below aim at (0,0), which has a chip, so only the pause can cause them. The
    // tidal wave is the exception, and it is cast inside the expression while the temporary holder
    // still keeps it alive.
    board->SetPauseFlags(kPauseRules);
    EXPECT_FALSE(CreatePowerUp(6, 0, 0, board, 0, false, 0));
    EXPECT_FALSE(CreatePowerUp(8, 0, 0, board, 0, false, 0));
    EXPECT_TRUE(dynamic_cast<CTidalWave*>(CreatePowerUp(16, 0, 0, board, 0, true, 0).Get()));
}

TEST_F(PowerUpsTest, FinishAllFinishesTheListedPowerUpsOnly) {
    Build({"111", "111", "111"});
    THolder<CPowerUpsBase> rifle = CreatePowerUp(6, 0, 0, board, 0, false, 0);
    THolder<CPowerUpsBase> quake = CreatePowerUp(9, 0, 0, board, 0, false, 0);
    THolder<CPowerUpsBase> shotgun = CreatePowerUp(17, 0, 0, board, 0, false, 0);
    THolder<CPowerUpsBase> tea = CreatePowerUp(14, 0, 0, board, 0, false, 0);
    // None of the four has been started. FinishAll goes by the running list, which the rifle and
    // the tea joined when they were created, while the earthquake and the shotgun never enter it.
    CPowerUpsBase::FinishAll();
    EXPECT_TRUE(rifle->IsFinished());
    EXPECT_TRUE(tea->IsFinished());
    EXPECT_FALSE(quake->IsFinished());
    EXPECT_FALSE(shotgun->IsFinished());
}

TEST_F(PowerUpsTest, TargetCellsAreActiveIdleSwappableChipsInsideThePlayWindow) {
    Build({"11#1", "1x.1", "1111"});
    Cell(3, 2)->SetBusy(true);
    // Narrows the window to rows 0 and 1. (3,1) is then its bottom right corner and still a
    // target, while (0,2) has a good chip and fails only for lying below.
    board->SetPlayWindow(0, 0, 3, 1);
    EXPECT_TRUE(CPowerUpsBase::IsTargetCell(*board, Cell(0, 0)));
    EXPECT_TRUE(CPowerUpsBase::IsTargetCell(*board, Cell(3, 1)));  // the window's bounds belong to it
    EXPECT_FALSE(CPowerUpsBase::IsTargetCell(*board, Cell(2, 0)));  // no ground
    EXPECT_FALSE(CPowerUpsBase::IsTargetCell(*board, Cell(1, 1)));  // not swappable
    EXPECT_FALSE(CPowerUpsBase::IsTargetCell(*board, Cell(2, 1)));  // no chip
    EXPECT_FALSE(CPowerUpsBase::IsTargetCell(*board, Cell(0, 2)));  // below the window
    EXPECT_FALSE(CPowerUpsBase::IsTargetCell(*board, Cell(4, 0)));  // outside the grid
}

TEST_F(PowerUpsTest, EquipmentValuesPastARecordsListsOrOfAMissingRecordReadZero) {
    EXPECT_EQ(GetEquipmentValue(2, 1), 3.0f);
    EXPECT_EQ(GetEquipmentValue(2, 1, true), 2.0f);
    // Lists hold levels 0 to 3, so 4 and -1 are the first indices outside on either side. Record 4
    // was given no second list and record 99 does not exist; each case reads as zero instead of
    // failing.
    EXPECT_EQ(GetEquipmentValue(2, 4), 0.0f);
    EXPECT_EQ(GetEquipmentValue(2, -1), 0.0f);
    EXPECT_EQ(GetEquipmentValue(4, 0, true), 0.0f);
    EXPECT_EQ(GetEquipmentValue(99, 0), 0.0f);
    // Counts drop the fraction toward zero, so 3.9 gives 3 and -2.7 gives -2, not -3. The last
    // value is far beyond int32_t, where a plain conversion is undefined in C++; the test asks
    // only that the count stays positive.
    Equip(5, {3.9f, -2.7f, 1.0e30f});
    EXPECT_EQ(GetEquipmentCount(5, 0), 3);
    EXPECT_EQ(GetEquipmentCount(5, 1), -2);
    EXPECT_GT(GetEquipmentCount(5, 2), 0);
}

// --- The selecting power-ups ---

TEST_F(PowerUpsTest, TheRifleTakesTheTargetAndTheCellsToItsRightSkippingNonTargets) {
    Build({"1111111", "11x.#11", "1111111"});
    // Level 0: three cells past the target; (2,1) cannot be swapped, (3,1) is empty, (4,1) a hole.
    EXPECT_EQ(Cells(GetPowerUpTargets(6, board, 1, 1, 0)), "(1,1)");
    // Skipped cells still use up the reach. Level 1 gives four cells past (0,1), which are columns
    // 1 to 4; three of those are no targets, and the chip at (5,1) is not taken in their place.
    EXPECT_EQ(Cells(GetPowerUpTargets(6, board, 0, 1, 1)), "(0,1) (1,1)");
    EXPECT_EQ(Cells(GetPowerUpTargets(6, board, 0, 0, 0)), "(0,0) (1,0) (2,0) (3,0)");
    // Level 3 would reach six cells past column 3, but the board ends at column 6, so three are
    // left besides the target.
    EXPECT_EQ(Cells(GetPowerUpTargets(6, board, 3, 2, 3)), "(3,2) (4,2) (5,2) (6,2)");
    EXPECT_EQ(Cells(GetPowerUpTargets(6, board, 3, 1, 0)), "");  // aimed at no chip

    THolder<CPowerUpsBase> rifle = Use(6, 0, 0, 0);
    ASSERT_TRUE(rifle);
    EXPECT_EQ(Cells(dynamic_cast<CRifle*>(rifle.Get())->GetSelection()), "(0,0) (1,0) (2,0) (3,0)");
    Run(10);
    EXPECT_TRUE(rifle->IsFinished());
    EXPECT_EQ(EmptyCells(), "(0,0) (1,0) (2,0) (3,0) (3,1)");
    // In property 57 the arg is the equipment id and the value is the level used. The position
    // stays 0,0 whatever the target was.
    EXPECT_EQ(Properties(57), std::vector<std::string>{"Property 57 arg 4 value 0 at 0,0"});
    // The four chips go as one match rather than four, and it is posted with kind 0 although the
    // chips are of kind 1.
    EXPECT_NE(std::find(recorder->events.begin(), recorder->events.end(), "Match kind 0 at 0,0 cells 4"),
              recorder->events.end());
}

TEST_F(PowerUpsTest, TheDiviningRodGoesUpTheColumnFromTheTarget) {
    Build({"111", "111", "111", "111", "111"});
    // The target comes first and the rest follow upward, toward row 0. At level 3 the reach is
    // longer than the column, so the selection simply ends at the top.
    EXPECT_EQ(Cells(GetPowerUpTargets(4, board, 1, 4, 0)), "(1,4) (1,3) (1,2)");
    EXPECT_EQ(Cells(GetPowerUpTargets(4, board, 1, 4, 3)), "(1,4) (1,3) (1,2) (1,1) (1,0)");
    EXPECT_EQ(Cells(GetPowerUpTargets(4, board, 2, 1, 0)), "(2,1) (2,0)");
    Use(4, 1, 4, 0);
    Run(20);
    EXPECT_EQ(EmptyCells(), "(1,2) (1,3) (1,4)");
    EXPECT_EQ(Properties(57), std::vector<std::string>{"Property 57 arg 7 value 0 at 0,0"});
}

TEST_F(PowerUpsTest, DynamiteTakesItsLevelsPatternAndNoCellOutsideLevelsZeroToThree) {
    Build({"11111", "11111", "11111", "11111", "11111"});
    // Level 1 is the target and its four side neighbours, level 2 the full block of three by
    // three, and level 3 every cell within two side steps of the target, which makes 1 + 3 + 5 + 3
    // + 1 = 13 cells. A level outside the range gives an empty list, not the nearest pattern.
    const std::pair<int32_t, std::string> cases[] = {
        {0, "(2,2)"},
        {1, "(1,2) (2,1) (2,2) (2,3) (3,2)"},
        {2, "(1,1) (1,2) (1,3) (2,1) (2,2) (2,3) (3,1) (3,2) (3,3)"},
        {3, "(0,2) (1,1) (1,2) (1,3) (2,0) (2,1) (2,2) (2,3) (2,4) (3,1) (3,2) (3,3) (4,2)"},
        {4, ""},
        {-1, ""},
    };
    for (const auto& [tntLevel, cells] : cases) {
        EXPECT_EQ(SortedCells(GetPowerUpTargets(19, board, 2, 2, tntLevel)), cells) << tntLevel;
    }
    // At a corner the pattern is cut by the grid.
    EXPECT_EQ(SortedCells(GetPowerUpTargets(19, board, 0, 0, 2)), "(0,0) (0,1) (1,0) (1,1)");

    // The movie has to be imported before the dynamite starts, because the effect is looked for
    // right after Use, before any frame runs.
    world.Import(MovieXml("explosive_3", 10, 30, ""));
    THolder<CPowerUpsBase> tnt = Use(19, 2, 2, 2);
    ASSERT_TRUE(tnt);
    // The explosion is of kind 3 (level + 1), at the target.
    std::vector<WeakRef<Instance_Base>> effects;
    board->GetEffectMovie()->GetChildren(effects);
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0]->GetDefinitionName(), u"explosive_3");
    EXPECT_EQ(effects[0]->GetPosition().x, Cell(2, 2)->position.x);
    Run(20);
    EXPECT_EQ(EmptyCells(), "(1,1) (1,2) (1,3) (2,1) (2,2) (2,3) (3,1) (3,2) (3,3)");
    EXPECT_EQ(Properties(57), std::vector<std::string>{"Property 57 arg 3 value 2 at 0,0"});
}

TEST_F(PowerUpsTest, TheTrapGrowsUntilItHoldsMoreChipsOfTheKindThanItsCount) {
    Build({"3333333",
           "3323233",
           "3332333",
           "3333333",
           "2333332"});
    // Level 0 takes more than one: radius 1 holds the target and two more 2s.
    EXPECT_EQ(SortedCells(GetPowerUpTargets(7, board, 3, 2, 0)), "(2,1) (3,2) (4,1)");
    // Level 2 needs more than four: radius 2 still holds three, radius 3 five.
    EXPECT_EQ(SortedCells(GetPowerUpTargets(7, board, 3, 2, 2)), "(0,4) (2,1) (3,2) (4,1) (6,4)");
    // Level 3 needs more than eight: it grows to radius 21 and keeps the five.
    EXPECT_EQ(GetPowerUpTargets(7, board, 3, 2, 3).size(), 5u);
    // A lone kind ends with the target alone.
    Build({"555", "595", "555"});
    // Level 1 asks for more than two chips and kind 9 has one. The search therefore never reaches
    // its count, and it still ends and returns the target.
    EXPECT_EQ(Cells(GetPowerUpTargets(7, board, 1, 1, 1)), "(1,1)");
    // The order of one pass: dx outer, dy inner.
    Build({"222", "232", "222"});
    // A pass is always completed, even once the count is exceeded: level 0 would be content with
    // two chips, yet all five of kind 2 within radius 1 are taken. The target stands at its place
    // in the scan, not at the front, and row 2 is out of reach.
    EXPECT_EQ(Cells(GetPowerUpTargets(7, board, 1, 0, 0)), "(0,0) (0,1) (1,0) (2,0) (2,1)");
    Use(7, 1, 0, 0);
    Run(20);
    EXPECT_EQ(EmptyCells(), "(0,0) (0,1) (1,0) (2,0) (2,1)");
    EXPECT_EQ(Properties(57), std::vector<std::string>{"Property 57 arg 1 value 0 at 0,0"});
}

TEST_F(PowerUpsTest, SelectedCellsOnBreakableTilesGetATileHitAndACagedBossPosts72) {
    Build({"h111", "1111"});
    CellOf(level, 0, 0);
    const THolder<CCellBase> hard = Cell(0, 0);
    // The top tile is the last in the cell's list, and it is the one that takes the hit. Its count
    // is read before the shot because the test compares against it.
    const float hits = hard->tiles.back()->hitCount;
    Use(6, 0, 0, 0);
    Run(20);
    EXPECT_LT(hard->tiles.back()->hitCount, hits);
    // A cell whose top tile holds the boss.
    Cell(1, 1)->tiles.back()->AddAttribute(kAttrHoldsBoss);
    recorder->events.clear();
    // Calls the tile hit directly, without a power-up. The events were cleared just before, so the
    // single property 72 can come only from this call.
    HitCellTile(board, Cell(1, 1));
    EXPECT_EQ(Properties(72), std::vector<std::string>{"Property 72 arg 0 value 0 at 0,0"});
}

// --- Shovel, shotgun, earthquake, tidal wave ---

TEST_F(PowerUpsTest, TheShovelIsRefusedWithoutADiggableTileAndDigsAsManyAsItsCount) {
    Build({"111", "111", "111"});
    // The refusal is not silent: the factory returns null and posts property 75, so the game can
    // react to a shovel that was not used.
    EXPECT_FALSE(CreatePowerUp(5, 1, 1, board, 0, false, 0));
    EXPECT_EQ(Properties(75), std::vector<std::string>{"Property 75 arg 0 value 0 at 0,0"});
    EXPECT_TRUE(GetPowerUpTargets(5, board, 1, 1, 0).empty());

    // Candidates leave out the window's right column and bottom row.
    Build({"h1h1h", "11111", "h1h1h"});
    // Hard tiles lie in columns 0, 2 and 4 of rows 0 and 2. Column 4 is the window's right edge
    // and row 2 its bottom, so two candidates remain, which is just the count of level 1.
    THolder<CPowerUpsBase> shovel = CreatePowerUp(5, 1, 1, board, 0, false, 1);
    ASSERT_TRUE(shovel);
    auto* digger = dynamic_cast<CShovel*>(shovel.Get());
    EXPECT_EQ(Cells(digger->GetCandidates()), "(0,0) (2,0)");
    board->AddAction(THolder<CActionBase>(shovel));
    EXPECT_TRUE(digger->IsRunning());
    EXPECT_EQ(Properties(57), std::vector<std::string>{"Property 57 arg 8 value 1 at 0,0"});
    Run(10);
    EXPECT_FALSE(digger->IsRunning());
    EXPECT_LT(Cell(0, 0)->tiles.back()->hitCount, 3.0f);
    EXPECT_LT(Cell(2, 0)->tiles.back()->hitCount, 3.0f);
    EXPECT_EQ(EmptyCells(), "");  // no chip collected

    Build({"h1h1h", "11111", "h1h1h"});
    shovel = CreatePowerUp(5, 1, 1, board, 0, false, 0);
    // All candidates are kept at creation and cut down to the count only at the start. Level 0
    // digs one tile, so the list goes from two to one across AddAction; which of the two stays is
    // left open.
    EXPECT_EQ(dynamic_cast<CShovel*>(shovel.Get())->GetCandidates().size(), 2u);
    board->AddAction(THolder<CActionBase>(shovel));
    EXPECT_EQ(dynamic_cast<CShovel*>(shovel.Get())->GetCandidates().size(), 1u);
}

TEST_F(PowerUpsTest, AShotgunOfRadiusOneTakesOnlyTheDiagonalNeighboursAndTheTarget) {
    Build({"11111", "11111", "11111", "11111", "11111"});
    // The count of ten is more than the cells in reach, so only the radius limits the shot. Cells
    // in the target's own row and column are passed over, which at radius 1 leaves the four
    // diagonal ones.
    Equip(2, {10.0f}, {1.0f});
    THolder<CPowerUpsBase> shotgun = Use(17, 2, 2, 0);
    ASSERT_TRUE(shotgun);
    const CellList& selection = dynamic_cast<CShotgun*>(shotgun.Get())->GetSelection();
    EXPECT_EQ(SortedCells(selection), "(1,1) (1,3) (2,2) (3,1) (3,3)");
    // The target is added after the others, and so it also stays when the count cuts the list
    // short.
    EXPECT_EQ(Cells({selection.back()}), "(2,2)");
    EXPECT_EQ(board->GetPauseFlags(), kPauseRules);
    EXPECT_EQ(Properties(57), std::vector<std::string>{"Property 57 arg 2 value 0 at 0,0"});
    Run(20);
    EXPECT_EQ(board->GetPauseFlags(), kPauseNone);
    EXPECT_EQ(EmptyCells(), "(1,1) (1,3) (2,2) (3,1) (3,3)");

    // A count below the cells found keeps that many of them, and the target.
    Build({"11111", "11111", "11111", "11111", "11111"});
    // Two of the off-axis cells are kept and the target is added on top of the count, giving
    // three. The test checks only the size, so it does not depend on which two are picked.
    Equip(2, {2.0f}, {2.0f});
    shotgun = Use(17, 2, 2, 0);
    EXPECT_EQ(dynamic_cast<CShotgun*>(shotgun.Get())->GetSelection().size(), 3u);
}

// A radius from the data far beyond the board walks no further than the board
// reaches: the shot is at once, and takes every off-axis chip.
TEST_F(PowerUpsTest, AShotgunRadiusBeyondTheBoardReachesOnlyTheBoard) {
    Build({"11111", "11111", "11111"});
    // Stepping through a radius of a thousand million cells would not end in useful time, so this
    // passes only if the walk is bounded by the board. From the corner, row 0 and column 0 are on
    // the axes, leaving 4 x 2 = 8 cells and the target.
    Equip(2, {100.0f}, {1.0e9f});
    THolder<CPowerUpsBase> shotgun = Use(17, 0, 0, 0);
    ASSERT_TRUE(shotgun);
    const CellList& selection = dynamic_cast<CShotgun*>(shotgun.Get())->GetSelection();
    EXPECT_EQ(SortedCells(selection), "(0,0) (1,1) (1,2) (2,1) (2,2) (3,1) (3,2) (4,1) (4,2)");
    EXPECT_EQ(Cells({selection.back()}), "(0,0)");
}

TEST_F(PowerUpsTest, TheEarthquakeFlingsEveryTargetChipOfTheKindAndPostsNoPowerUpEvent) {
    Build({"1213", "3121", "x11."});
    THolder<CPowerUpsBase> quake = Use(9, 0, 0);
    ASSERT_TRUE(quake);
    // The selection runs row by row from the top, and within a row from the left. The 1s alone are
    // listed because the target at (0,0) is of kind 1.
    EXPECT_EQ(Cells(dynamic_cast<CEarthquake*>(quake.Get())->GetSelection()), "(0,0) (2,0) (1,1) (3,1) (1,2) (2,2)");
    EXPECT_TRUE(Cell(0, 0)->busy);
    EXPECT_EQ(board->GetPauseFlags(), kPauseRules);
    // 70 frames are 3.5 s, enough for the quake to end. By then it must have lifted its pause and
    // left the board's movie without rotation, or play would go on tilted.
    Run(70);
    EXPECT_TRUE(quake->IsFinished());
    EXPECT_EQ(board->GetPauseFlags(), kPauseNone);
    EXPECT_EQ(board->GetBoardMovie()->GetRotation(), 0.0f);
    // Six of these cells are the selection; (3,2) was drawn empty.
    EXPECT_EQ(EmptyCells(), "(0,0) (1,1) (1,2) (2,0) (2,2) (3,1) (3,2)");
    EXPECT_TRUE(Properties(57).empty());
}

TEST_F(PowerUpsTest, TheTidalWaveRefillsEveryTargetCellAndLiftsThePause) {
    Build({"1.11", "1x11", "1111"});
    THolder<CPowerUpsBase> wave = CreatePowerUp(16, 0, 0, board, 0, true, 0);
    ASSERT_TRUE(wave);
    board->AddAction(THolder<CActionBase>(wave));
    EXPECT_EQ(board->GetPauseFlags(), kPauseRules);
    // Twelve cells less the empty one and the unswappable one.
    EXPECT_EQ(dynamic_cast<CTidalWave*>(wave.Get())->GetSelection().size(), 10u);
    // Set after the start and before the refill, so a chip of kind 4 can only be a new one: the
    // board was loaded with kinds 1 and 9.
    world.rules->pickKind = [](int32_t, int32_t) { return 4; };
    // After 2.25 s the wave itself is over, but its new chips are still at scale zero. The 2.5 s
    // that follow give them time to grow to full size.
    Run(45);
    EXPECT_TRUE(wave->IsFinished());
    // The new chips pop in after their kind's delay (kind 4 waits 1.6 s and more).
    EXPECT_EQ(Cell(0, 0)->object->movie->GetScaleX(), 0.0f);
    Run(50);
    EXPECT_EQ(Cell(0, 0)->object->movie->GetScaleX(), 1.0f);
    EXPECT_EQ(Cell(3, 2)->object->movie->GetScaleY(), 1.0f);
    EXPECT_EQ(board->GetPauseFlags(), kPauseNone);
    // Every swept cell has a new chip; the unswappable one and the empty one are left as they were.
    EXPECT_EQ(board->GetChipKindAt(0, 0), 4);
    EXPECT_EQ(board->GetChipKindAt(3, 2), 4);
    EXPECT_EQ(board->GetChipKindAt(1, 1), 9);
    EXPECT_FALSE(Cell(1, 0)->object);
    EXPECT_FALSE(Cell(0, 0)->busy);
}

TEST_F(PowerUpsTest, ATidalWaveWithoutRefillShufflesTheSweptChips) {
    Build({"1234", "5678", "x123"});
    // No holder is kept here, so the board's own action list has to keep the wave alive until it
    // ends.
    board->AddAction(THolder<CActionBase>(CreatePowerUp(16, 0, 0, board, 0, false, 0)));
    Run(100);
    std::vector<int32_t> kinds;
    for (const THolder<CCellBase>& cell : board->GetCells()) kinds.push_back(cell->object->kind);
    // Cells are listed row by row, so index 8 on a board four wide is (0,2), the 'x'. It has to be
    // checked before the sort below loses the positions.
    EXPECT_EQ(kinds[8], 9);  // the unswappable chip stays
    std::sort(kinds.begin(), kinds.end());
    // Comparing the sorted kinds shows that no chip was lost, doubled or replaced, without fixing
    // the order the shuffle gives.
    EXPECT_EQ(kinds, (std::vector<int32_t>{1, 1, 2, 2, 3, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(board->GetPauseFlags(), kPauseNone);
}

// --- Timed power-ups ---

class TimedPowerUpsTest : public PowerUpsTest {
protected:
    TimedPowerUpsTest() {
        Build({"111", "111", "111"});
        Instance_Movie* panel = world.Screen().CreateEmptyChild(u"LeftPanel").Get();
        clock = panel->CreateEmptyChild(u"Clock");
    }
    // Weak because the panel owns the clock; the tests only look at it.
    WeakRef<Instance_Movie> clock;
};

TEST_F(TimedPowerUpsTest, TwoFreezesGiveOneFreezeMovieThatLastsSixtySeconds) {
    THolder<CPowerUpsBase> first = Use(8, 0, 0);
    THolder<CPowerUpsBase> second = Use(8, 0, 0);
    auto* running = dynamic_cast<CFreeze*>(first.Get());
    EXPECT_EQ(CFreeze::GetRunning(), running);
    // The second freeze adds no time, unlike a second spyglass, which extends the first. It also
    // must not post property 19 again or let the clock run when it ends.
    EXPECT_EQ(running->GetRunTime(), 60.0f);
    EXPECT_TRUE(running->GetFreezeMovie());
    EXPECT_EQ(clock->GetNumChildren(), 1);
    EXPECT_TRUE(clock->GetPaused());
    EXPECT_EQ(Properties(19), std::vector<std::string>{"Property 19 arg 0 value 0 at 0,0"});
    // The second one ends at once and leaves the running one alone.
    Run(2);
    EXPECT_TRUE(second->IsFinished());
    EXPECT_EQ(CFreeze::GetRunning(), running);
    EXPECT_TRUE(clock->GetPaused());
    EXPECT_EQ(Properties(19).size(), 1u);
    // 118 steps of half a second are 59 s, and with the 0.1 s above the freeze is just short of
    // its 60. Four more steps bring it to 61.1 s.
    Run(59 * 2, 0.5f);
    EXPECT_FALSE(first->IsFinished());
    Run(4, 0.5f);
    EXPECT_TRUE(first->IsFinished());
    EXPECT_EQ(CFreeze::GetRunning(), nullptr);
    EXPECT_FALSE(clock->GetPaused());
    EXPECT_EQ(Properties(19).back(), "Property 19 arg 0 value 1 at 0,0");
}

TEST_F(TimedPowerUpsTest, ASpyglassZoomsOutWarnsFiveSecondsBeforeItsEndAndRestoresTheScale) {
    Instance_Movie* boardMovie = board->GetBoardMovie().Get();
    THolder<CPowerUpsBase> spyglass = Use(13, 0, 0, 0);  // 10 s
    ASSERT_TRUE(spyglass);
    EXPECT_EQ(Properties(57), std::vector<std::string>{"Property 57 arg 6 value 0 at 0,0"});
    EXPECT_EQ(Properties(70), std::vector<std::string>{"Property 70 arg 6 value 0 at 0,0"});
    EXPECT_EQ(Properties(76).size(), 1u);
    constexpr float dt = 0.125f;  // exact in binary, so the steps meet the bounds
    // The zoom from 1.0 to 0.7 takes one second, so after 0.5 s the scale is half way, at 0.85.
    // The same second is used at the end to zoom back.
    Run(4, dt);
    EXPECT_EQ(boardMovie->GetScaleX(), 0.85f);
    Run(4, dt);
    EXPECT_NEAR(boardMovie->GetScaleX(), 0.7f, 1e-5f);
    EXPECT_NEAR(boardMovie->GetScaleY(), 0.7f, 1e-5f);
    Run(31, dt);  // 4.875 s
    EXPECT_TRUE(Properties(78).empty());
    // This step reaches 5.0 s, exactly five before the end of a 10 s run. One step earlier the
    // warning must not have been posted.
    Run(1, dt);
    EXPECT_EQ(Properties(78), std::vector<std::string>{"Property 78 arg 6 value 0 at 0,0"});
    Run(36, dt);  // 9.5 s: half way back in
    EXPECT_NEAR(boardMovie->GetScaleX(), 0.85f, 1e-5f);
    // A paused board holds the spyglass.
    board->SetPauseFlags(kPauseRules);
    // 2.5 s pass while only half a second is left, so the spyglass would end here if its time ran
    // on during the pause. The five steps after the pause then carry it past 10 s.
    Run(20, dt);
    EXPECT_FALSE(spyglass->IsFinished());
    board->SetPauseFlags(kPauseNone);
    Run(5, dt);
    EXPECT_TRUE(spyglass->IsFinished());
    EXPECT_EQ(boardMovie->GetScaleX(), 1.0f);
    EXPECT_EQ(Properties(56), std::vector<std::string>{"Property 56 arg 6 value 0 at 0,0"});
    EXPECT_EQ(Properties(79).size(), 1u);
    EXPECT_EQ(Properties(69).size(), 1u);
    EXPECT_EQ(Properties(77).size(), 1u);
    EXPECT_EQ(CSpyglass::GetRunning(), nullptr);
}

TEST_F(TimedPowerUpsTest, ASecondSpyglassExtendsTheRunningOneAndItsStopLeavesItAlone) {
    THolder<CPowerUpsBase> first = Use(13, 0, 0, 0);
    THolder<CPowerUpsBase> second = Use(13, 0, 0, 1);
    // The second spyglass adds the 20 s of level 1 to the 10 s of the first, already when it
    // starts.
    EXPECT_EQ(dynamic_cast<CSpyglass*>(first.Get())->GetRunTime(), 30.0f);
    Run(8, 0.125f);
    // The second ends without undoing anything: the board stays zoomed out at 0.7, the first
    // remains the running one, and property 69, posted at the real end, has not appeared.
    EXPECT_TRUE(second->IsFinished());
    EXPECT_EQ(CSpyglass::GetRunning(), first.Get());
    EXPECT_NEAR(board->GetBoardMovie()->GetScaleX(), 0.7f, 1e-4f);
    EXPECT_TRUE(Properties(69).empty());
}

TEST_F(TimedPowerUpsTest, TeaPostsItsEventsAndWarnsOnce) {
    THolder<CPowerUpsBase> tea = Use(14, 2, 1, 0);  // 12 s
    EXPECT_EQ(Properties(57), std::vector<std::string>{"Property 57 arg 9 value 0 at 0,0"});
    EXPECT_EQ(Properties(70), std::vector<std::string>{"Property 70 arg 9 value 0 at 0,0"});
    // Property 61 is the one start event here that carries the target cell, which is why this test
    // does not aim at (0,0).
    EXPECT_EQ(Properties(61), std::vector<std::string>{"Property 61 arg 0 value 0 at 2,1"});
    // 15 steps of half a second are 7.5 s, just past the warning at 12 - 5 = 7 s. The 6 s that
    // follow take the tea beyond its end, and the count of property 78 must still be one.
    Run(7 * 2 + 1, 0.5f);
    EXPECT_EQ(Properties(78), std::vector<std::string>{"Property 78 arg 9 value 0 at 0,0"});
    Run(12, 0.5f);
    EXPECT_TRUE(tea->IsFinished());
    EXPECT_EQ(Properties(78).size(), 1u);
    EXPECT_EQ(Properties(56), std::vector<std::string>{"Property 56 arg 9 value 0 at 0,0"});
    EXPECT_EQ(Properties(79).size(), 1u);
    EXPECT_EQ(Properties(69), std::vector<std::string>{"Property 69 arg 9 value 0 at 0,0"});
}

TEST_F(TimedPowerUpsTest, TheHourglassIsRefusedForAnUntimedPlayer) {
    world.game.GetCurrentProfile().untimed = true;
    EXPECT_FALSE(CreatePowerUp(15, 0, 0, board, 0, false, 3));
    // The refusal posts property 56, the event other power-ups post when they end, with the level
    // as its value. No property 57 comes before it.
    EXPECT_EQ(Properties(56), std::vector<std::string>{"Property 56 arg 10 value 3 at 0,0"});
    world.game.GetCurrentProfile().untimed = false;
    THolder<CPowerUpsBase> hourglass = Use(15, 0, 0, 3);
    ASSERT_TRUE(hourglass);
    EXPECT_EQ(Properties(57), std::vector<std::string>{"Property 57 arg 10 value 3 at 0,0"});
    Run(2, 0.02f);
    EXPECT_TRUE(hourglass->IsFinished());
}

TEST_F(TimedPowerUpsTest, TheWindStormNeverStartsButBlowsWhileTheBoardMoves) {
    EXPECT_FALSE(CreatePowerUp(20, 0, 0, board, 0, false, 0));
    // Since the factory gives no storm, the test makes one and sets its board by hand before
    // AddAction starts it. Property 14 then has value 3 at the start and 1 at the end.
    THolder<CWindStorm> storm(new CWindStorm);
    storm->board = board;
    board->AddAction(THolder<CActionBase>(storm));
    EXPECT_EQ(Properties(14), std::vector<std::string>{"Property 14 arg 0 value 3 at 0,0"});
    // Moving the registration point stands for the board scrolling. The storm notices the change
    // in the next frame and shows its wind; in the frame after that nothing has moved, and the
    // wind goes.
    board->GetBoardMovie()->SetRegistrationPoint(10.0f, 0.0f);
    Run(1);
    EXPECT_TRUE(storm->GetWindMovie());
    Run(1);  // the board stands still: the wind fades out
    EXPECT_FALSE(storm->GetWindMovie());
    Run(600, 0.05f);
    EXPECT_TRUE(storm->IsFinished());
    EXPECT_EQ(Properties(14).back(), "Property 14 arg 0 value 1 at 0,0");
}

TEST_F(TimedPowerUpsTest, TheWhipOpensTheMiniMapOnItsBoardWithTheWhipsReachOfItsLevel) {
    std::string sprites;
    for (const char* name : {"MiniMap_Sand", "MiniMap_Player", "minimap_red_circle", "Whip_symbol"}) {
        sprites += MovieXml(name, 1, 30, "");
    }
    world.Import(sprites + MovieXml("place", 1, 30, "") +
                 MovieXml("MiniMapScreen", 1, 30, TarnEngine::Testing::TrackXml("place", "place", 0, 1)));
    // Ties the movie definition to the MapScreen class, so that the screen created from it is a
    // MapScreen and the cast below can succeed. It has to be applied before the whip opens the
    // screen.
    const auto meta = TarnEngine::Testing::ParseXml(
        "<Meta><Definition name=\"MiniMapScreen\"><Nuggets><MovieClassNugget><MovieClassName>MapScreen"
        "</MovieClassName></MovieClassNugget></Nuggets></Definition></Meta>");
    world.Library().ApplyMeta(*meta);
    Equip(MapScreen::kWhipId, {2.0f, 3.0f, 5.0f, 6.0f});
    // Each of the nine cells gets the same floor kind and counts as explored, so the map should
    // draw one MiniMap_Sand for each.
    for (const THolder<CCellBase>& cell : board->GetCells()) {
        cell->tiles.front()->kind = 2;
        cell->explored = true;
    }
    // Must exist before the whip is used, because the whip opens its map under this manager's
    // root.
    TarnEngine::ScreenManager screens;
    THolder<CPowerUpsBase> whip = Use(11, 1, 1, 2);
    ASSERT_TRUE(whip);
    auto* map = TarnEngine::DynamicCast<MapScreen>(screens.GetRoot()->GetNamedChild(u"MiniMapScreen").Get());
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(board->GetPauseFlags(), static_cast<BoardPauseType>(0xEF)) << "the map holds the board";
    world.ui.Update(0.1f);
    screens.Update(0.1f);
    ASSERT_NE(map->GetMapMovie(), nullptr);
    std::vector<WeakRef<Instance_Base>> children;
    map->GetMapMovie()->GetChildren(children);
    int32_t floors = 0;
    float reach = 0.0f;
    for (const auto& child : children) {
        if (child->GetDefinitionName() == u"MiniMap_Sand") ++floors;
        // The circle is drawn by scaling, with a scale of 0.1 for each cell of reach. Level 2
        // reads 5.0 from the record, so a scale of 0.5 is expected.
        if (child->GetDefinitionName() == u"minimap_red_circle") reach = child->GetScaleX() * 10.0f;
    }
    EXPECT_EQ(floors, 9) << "every explored cell of the board";
    EXPECT_FLOAT_EQ(reach, 5.0f) << "the reach of level 2";
}

// --- Keys ---

class KeyPowerUpsTest : public PowerUpsTest {
protected:
    KeyPowerUpsTest() {
        std::vector<SPieceType>& types = GetLevelData().objectTypes;
        SPieceType lock;
        lock.movie = u"lock";
        lock.attributes = {kAttrLock};
        // Lock and key are matched by this value, not by their place in the list: the key at index
        // 6 carries the same 4 and so fits both locks.
        lock.value5 = 4;
        types.push_back(lock);  // 3: a lock of kind 4
        types.push_back(lock);  // 4: another lock of kind 4
        types.back().value5 = 4;
        SPieceType exit;
        exit.movie = u"exit";
        exit.attributes = {kAttrKeyExit};
        types.push_back(exit);  // 5: the exit
        SPieceType key;
        key.value5 = 4;
        types.push_back(key);  // 6: the key of kind 4
    }
};

TEST_F(KeyPowerUpsTest, AKeyOpensTheLaterOfTwoOverlappingLocksOfItsKind) {
    level = MakeLevel(5, 5);
    // The first lock covers columns and rows 0 to 2, the second 1 and 2. The key's 2.5 falls in
    // cell (2,2), which both cover, and the later object in the list wins. The boss shares (1,1)
    // but is no lock and must not be chosen.
    level.objects = {MakeObject(3, 0, 0, 3, 3), MakeObject(4, 1, 1, 2, 2), MakeObject(kBossType, 1, 1)};
    board = world.Load(level, {THolder<IBoardStrategy>(recorder)});
    recorder->events.clear();
    EXPECT_FALSE(CreatePowerUp(23, 4, 4, board, 6, false, 0));  // no lock there
    EXPECT_FALSE(CreatePowerUp(23, 1, 1, board, 99, false, 0));  // no such object type
    THolder<CPowerUpsBase> key = CreatePowerUp(23, 2.5f, 2.5f, board, 6, false, 0);
    ASSERT_TRUE(dynamic_cast<CKeyPowerUp*>(key.Get()));
    EXPECT_EQ(dynamic_cast<CKeyPowerUp*>(key.Get())->GetLock(), board->gameObjects[1]);
    board->AddAction(THolder<CActionBase>(key));
    // The key does its work while being added, so it is finished without a single frame. The event
    // carries the lock's kind and the lock's own corner, not the cell the key was used on.
    EXPECT_TRUE(key->IsFinished());
    EXPECT_EQ(Properties(23), std::vector<std::string>{"Property 23 arg 4 value 0 at 1,1"});
    // Only the first lock covers (0, 0).
    key = CreatePowerUp(23, 0, 0, board, 6, false, 0);
    EXPECT_EQ(dynamic_cast<CKeyPowerUp*>(key.Get())->GetLock(), board->gameObjects[0]);
}

TEST_F(KeyPowerUpsTest, TheExitKeyBeforeAllMapPiecesPosts65AndOpensTheExitAfterwards) {
    level = MakeLevel(4, 4);
    level.objects = {MakeObject(5, 2, 2, 2, 2)};
    board = world.Load(level, {THolder<IBoardStrategy>(recorder)});
    recorder->events.clear();
    // The target is right on the exit, so the missing map pieces alone cause this refusal. After
    // they are set as found, (1,1) is refused for lying outside the exit, which covers columns and
    // rows 2 and 3.
    EXPECT_FALSE(CreatePowerUp(23, 2, 2, board, kExitKeyParameter, false, 0));
    EXPECT_EQ(recorder->events, std::vector<std::string>{"Property 65 arg 16 value 0 at 0,0"});
    board->SetProperty(BoardProperty::AllMapPiecesFound, 0, 0.0f);
    EXPECT_FALSE(CreatePowerUp(23, 1, 1, board, kExitKeyParameter, false, 0));
    // With tips on, the exit opens only on a complete level.
    world.game.GetCurrentProfile().tips = true;
    THolder<CPowerUpsBase> exitKey = CreatePowerUp(23, 3, 3, board, kExitKeyParameter, false, 0);
    ASSERT_TRUE(dynamic_cast<CKeyExitPowerUp*>(exitKey.Get()));
    board->AddAction(THolder<CActionBase>(exitKey));
    // The factory hands out the exit key even on an incomplete level; progress is looked at only
    // when the key starts. So this one leaves the board playing, and a new key after progress
    // reaches 100 wins it.
    EXPECT_EQ(board->GetState(), kBoardPlaying);
    board->progressValue = 100.0f;
    board->AddAction(THolder<CActionBase>(CreatePowerUp(23, 3, 3, board, kExitKeyParameter, false, 0)));
    EXPECT_EQ(board->GetState(), kBoardWon);
}

}  // namespace
}  // namespace BoardTest
