/*
 * Drives a CWinesStrategy on small boards and checks how vines start, spread, hold their cells and
 * break. A test fills a level record with vines, roots, a boss or stuck chips, loads it, then
 * posts board properties or swaps and reads the strategy's lists, the cells' top tiles and the
 * recorded sounds. The record has to be complete before it is loaded. Growth has two triggers, a
 * countdown of swaps and the elapsed time of a boss level, which are tried apart and then together
 * with spreading switched off.
 */
#include "game/core/strategies/WinesStrategy.h"

#include <gtest/gtest.h>

#include "game/core/data/GameDataFiles.h"
#include "game/core/strategies/MatchTestSupport.h"
#include "game/core/strategies/StrategyTestSupport.h"
#include "game/core/strategies/objects/QuestObjectTypes.h"

namespace {

using BoardTest::CellOf;
using BoardTest::kBossType;
using BoardTest::kTileNone;
using BoardTest::MakeLevel;
using BoardTest::MakeObject;
using QuestObjects::kRootType;
using QuestObjects::kStuckChip;
using QuestObjects::kVineTile;
using QuestObjects::kVineType;
using QuestObjects::MakeObjectWith;

// The key of the interval in the settings map, not its length; the 10 seconds the fixture stores
// under it are a separate value.
constexpr int32_t kIntervalSetting = 10;

class WinesStrategyTest : public BoardTest::StrategyTest {
protected:
    WinesStrategyTest() {
        QuestObjects::AddTypes(world);
        SetInterval(10.0f);
    }
    // The settings are global and outlive the fixture, so the entry is taken out again for the
    // tests that follow.
    ~WinesStrategyTest() override { GetGameData().settings.erase(kIntervalSetting); }

    static void SetInterval(float seconds) {
        GetGameData().settings[kIntervalSetting] = SSetting{kIntervalSetting, seconds};
    }
    // The spreading attribute sits on the object, not on its type, so a plain MakeObject of
    // kVineType gives a vine that holds its cell but does not spread.
    static SBoardObject Spreading(int32_t column, int32_t row) {
        return MakeObjectWith(kVineType, column, row, {kAttrSpreadingVine});
    }
    CWinesStrategy& Load(const SLevelRecord& record) {
        return StrategyTest::Load<CWinesStrategy>(record, CWinesStrategy::Create());
    }
    // The cast is unchecked and needs a strategy set by Load.
    CWinesStrategy& Vines() { return static_cast<CWinesStrategy&>(*strategy.Get()); }
    void Swap() { board->BroadcastMatch(kMoveSwap, 0, 0, {}); }
    void Post(int32_t index, int32_t arg, int32_t column, int32_t row) {
        const int32_t cell[2] = {column, row};
        board->SetProperty(index, arg, 0.0f, cell);
    }
    // The seconds are the total elapsed time, not a step: ticks of 10.3 and then 10.9 are 0.6
    // seconds apart.
    void Tick(float seconds) { board->SetProperty(BoardProperty::TimeElapsed, 0, seconds); }
    // The cell of the vine grown last.
    std::pair<int32_t, int32_t> LastGrown() {
        // Relies on new vines being appended to the list, and on the list not being empty.
        const THolder<CGameObjectBase>& vine = Vines().GetVines().back();
        return {vine->column, vine->row};
    }
    // A vine tile, drawn on the cell, that keeps the cell from being swapped.
    bool HasVineTile(int32_t column, int32_t row) const {
        const THolder<CCellBase> cell = board->GetCell(column, row);
        const THolder<CTileBase>& top = cell->tiles.back();
        const Instance_Movie* movie = top->movie.Get();
        // The kind is compared first and the movie tested before its position is read, so a cell
        // with another top tile or no movie gives false.
        return top->kind == kVineTile && top->HasAttribute(kAttrNotSwappable) && movie &&
               movie->GetX() == cell->position.x && movie->GetY() == cell->position.y;
    }

    // Counts add up over every Load within one test, so a test that loops over levels has to clear
    // them itself.
    MatchTest::SoundRecorder sounds;
};

TEST_F(WinesStrategyTest, VinesGrowOnTheirCellsWhenTheLevelStarts) {
    SLevelRecord record = MakeLevel(10, 8);
    record.objects = {Spreading(2, 2), MakeObject(kVineType, 4, 2), MakeObject(BoardTest::kCollectableType, 6, 2)};
    CWinesStrategy& strategy = Load(record);
    EXPECT_EQ(strategy.GetVines().size(), 2u);
    EXPECT_EQ(strategy.GetSpreading().size(), 1u);
    EXPECT_TRUE(HasVineTile(2, 2));
    EXPECT_TRUE(HasVineTile(4, 2));
    EXPECT_FALSE(HasVineTile(6, 2));
    // Two swaps are needed before the first growth; the counter falls by one with each swap.
    EXPECT_EQ(strategy.GetMoveCounter(), 2);
    EXPECT_FALSE(strategy.IsSpreadActive());
}

TEST_F(WinesStrategyTest, MoreThanTenSpreadingVinesInPlayLoseTheLevelWhenNoMoveIsLeft) {
    // The two sides of the limit: ten spreading vines are still allowed, the eleventh loses the
    // level.
    for (int32_t count : {10, 11}) {
        SLevelRecord record = MakeLevel(14, 8);
        for (int32_t k = 0; k < count; ++k) record.objects.push_back(Spreading(k, 1));
        // Neither a vine that does not spread nor one in a hole counts.
        record.objects.push_back(MakeObject(kVineType, 0, 3));
        // With ten vines on row 1 this one would be the eleventh, so counting it would wrongly
        // lose the level.
        record.objects.push_back(Spreading(0, 5));
        CellOf(record, 0, 5) = SLevelCell{kTileNone, 0};
        Load(record);
        Post(BoardProperty::NoMoreMoves, 0, 3, 4);
        // The loss is posted as property 44 at the same cell that NoMoreMoves came with.
        EXPECT_EQ(Recorded("Property 44 arg 0 value 0 at 3,4"), count == 11) << count;
    }
}

TEST_F(WinesStrategyTest, RootBreaksAtTheEighthVineDestroyedNearIt) {
    SLevelRecord record = MakeLevel(10, 10);
    record.objects.push_back(MakeObject(kRootType, 5, 5));
    const std::vector<std::pair<int32_t, int32_t>> around = {{4, 4}, {5, 4}, {6, 4}, {4, 5},
                                                             {6, 5}, {4, 6}, {5, 6}, {6, 6}};
    for (const auto& [c, r] : around) record.objects.push_back(MakeObject(kVineType, c, r));
    record.objects.push_back(MakeObject(kVineType, 8, 8));  // too far to wear the root
    CWinesStrategy& strategy = Load(record);
    ASSERT_EQ(strategy.GetRootHits(), std::vector<int32_t>{8});
    // A root is listed among the vines. Holding it here keeps it reachable after the strategy has
    // dropped it, so its movie can be checked at the end.
    const THolder<CGameObjectBase> root = strategy.GetVines()[0];
    Post(BoardProperty::ChipCollected, 0, 8, 8);
    EXPECT_EQ(strategy.GetRootHits(), std::vector<int32_t>{8});
    // Tile, chip and object removals all destroy vines; a tile of another code does not.
    Post(BoardProperty::TileDestroyed, 3, 4, 4);
    // One root, eight vines around it and the far one make ten; only the far one is gone so far.
    EXPECT_EQ(strategy.GetVines().size(), 9u);
    for (size_t k = 0; k < around.size(); ++k) {
        // Takes the three kinds of removal in turn: tiles for k 0, 3 and 6, chips for 1, 4 and 7,
        // objects for 2 and 5.
        const int32_t index = k % 3 == 0 ? BoardProperty::TileDestroyed
                              : k % 3 == 1 ? BoardProperty::ChipCollected
                                           : BoardProperty::GameObjectRemoved;
        Post(index, kVineTile, around[k].first, around[k].second);
        EXPECT_FALSE(board->GetCell(around[k].first, around[k].second)->tiles.back()->HasAttribute(kAttrNotSwappable));
        // The hits go from 7 at k 0 down to 1 at k 6. The last step is left out because the root
        // itself breaks there.
        if (k < 7) EXPECT_EQ(strategy.GetRootHits()[0], 7 - static_cast<int32_t>(k)) << k;
    }
    EXPECT_TRUE(strategy.GetVines().empty());
    EXPECT_FALSE(root->movie.Get());
    EXPECT_FALSE(board->GetCell(5, 5)->tiles.back()->HasAttribute(kAttrNotSwappable));
    // The sound belongs to vines as well as roots: the far vine, the eight around and the root
    // make ten.
    EXPECT_EQ(sounds.Count("Root Tile broken"), 10u);
    // A destroyed vine sets the counter to 3 rather than adding to it, as ten were destroyed here.
    EXPECT_EQ(strategy.GetMoveCounter(), 3);
}

TEST_F(WinesStrategyTest, ARootDestroyedItselfIsNeverBrokenAgainByRemovalsNearIt) {
    SLevelRecord record = MakeLevel(10, 10);
    record.objects.push_back(MakeObject(kRootType, 5, 5));
    const std::vector<std::pair<int32_t, int32_t>> around = {{4, 4}, {5, 4}, {6, 4}, {4, 5},
                                                             {6, 5}, {4, 6}, {6, 6}};
    for (const auto& [c, r] : around) record.objects.push_back(MakeObject(kVineType, c, r));
    // The root's cell is the only one this vine can spread to.
    record.objects.push_back(Spreading(5, 6));
    // Left and right of the spreading vine are other vines and below it is this stuck chip, which
    // leaves only the cell above, the root's.
    CellOf(record, 5, 7).objectCode = kStuckChip;
    CWinesStrategy& strategy = Load(record);
    ASSERT_EQ(strategy.GetRootHits(), std::vector<int32_t>{8});

    // The root's own cell is cleared: the root goes at once.
    Post(BoardProperty::ChipCollected, 0, 5, 5);
    EXPECT_EQ(sounds.Count("Root Tile broken"), 1u);
    EXPECT_FALSE(board->GetCell(5, 5)->tiles.back()->HasAttribute(kAttrNotSwappable));
    // A vine grows again on the root's cell.
    for (int swap = 0; swap < 3; ++swap) Swap();
    ASSERT_EQ(LastGrown(), std::make_pair(5, 5));
    ASSERT_TRUE(HasVineTile(5, 5));

    // Seven removals beside it would have worn the old root down to nothing.
    for (const auto& [c, r] : around) Post(BoardProperty::GameObjectRemoved, 0, c, r);
    // One for the root and seven for the vines; a ninth would mean that the root had broken a
    // second time.
    EXPECT_EQ(sounds.Count("Root Tile broken"), 8u);
    EXPECT_TRUE(HasVineTile(5, 5));
    // The spreading vine and the one it grew on the root's cell.
    EXPECT_EQ(strategy.GetVines().size(), 2u);
}

TEST_F(WinesStrategyTest, UnswappableNeighboursNeverReceiveAVine) {
    SLevelRecord record = MakeLevel(10, 10);
    record.objects = {Spreading(5, 5), MakeObject(kVineType, 4, 5)};  // left: already under a vine
    CellOf(record, 6, 5).objectCode = kStuckChip;                       // right: a stuck chip
    CellOf(record, 5, 6) = SLevelCell{kTileNone, 0};                    // below: a hole
    CWinesStrategy& strategy = Load(record);
    Swap();
    EXPECT_EQ(strategy.GetVines().size(), 2u);
    EXPECT_EQ(strategy.GetMoveCounter(), 1);
    // Chips moved without a swap do not count as a move, so the counter stays at 1.
    board->BroadcastMatch(kMoveChipsMoved, 0, 0, {});
    EXPECT_EQ(strategy.GetMoveCounter(), 1);
    Swap();
    ASSERT_EQ(strategy.GetVines().size(), 3u);
    EXPECT_EQ(LastGrown(), std::make_pair(5, 4));
    EXPECT_TRUE(HasVineTile(5, 4));
    // A grown vine spreads in its turn, so it joins this list as well.
    EXPECT_EQ(strategy.GetSpreading().size(), 2u);
    EXPECT_EQ(strategy.GetMoveCounter(), 2);
    EXPECT_EQ(board->GetCell(6, 5)->tiles.size(), 1u);
}

TEST_F(WinesStrategyTest, TimerSpreadsAroundTheBossOncePerMultipleOfTheInterval) {
    SLevelRecord record = MakeLevel(14, 10);
    record.objects = {MakeObject(kBossType, 8, 4, 2, 2), Spreading(5, 4)};
    // Only the right neighbour is near enough the boss; above and below are stuck.
    CellOf(record, 5, 3).objectCode = kStuckChip;
    CellOf(record, 5, 5).objectCode = kStuckChip;
    CWinesStrategy& strategy = Load(record);
    // Time alone does nothing before the special level has started, though 20 is a multiple of the
    // interval.
    Tick(20.0f);
    EXPECT_EQ(strategy.GetVines().size(), 1u);
    board->SetProperty(BoardProperty::SpecialLevelStarted, 0, 1.0f);
    EXPECT_TRUE(strategy.IsSpreadActive());
    Tick(10.3f);
    ASSERT_EQ(strategy.GetVines().size(), 2u);
    EXPECT_EQ(LastGrown(), std::make_pair(6, 4));
    // Still the tenth second, which has had its growth; without that memory each tick within it
    // would add a vine.
    Tick(10.9f);
    EXPECT_EQ(strategy.GetVines().size(), 2u);
    Tick(11.1f);
    Tick(20.0f);
    // The tick at 11.1 adds nothing and the one at 20 adds one. Its cell is not checked, since two
    // vines can spread by now.
    EXPECT_EQ(strategy.GetVines().size(), 3u);
}

TEST_F(WinesStrategyTest, NoTimedSpreadingWithoutABossOrAPositiveInterval) {
    struct Case {
        const char* name;
        bool boss;
        float interval;
    };
    for (const Case& c : {Case{"no boss", false, 10.0f}, Case{"interval 0", true, 0.0f},
                          Case{"negative interval", true, -5.0f}}) {
        SLevelRecord record = MakeLevel(14, 10);
        record.objects = {Spreading(6, 4)};
        if (c.boss) record.objects.push_back(MakeObject(kBossType, 8, 4, 2, 2));
        SetInterval(c.interval);
        CWinesStrategy& strategy = Load(record);
        board->SetProperty(BoardProperty::SpecialLevelStarted, 0, 1.0f);
        // Being active depends on the boss alone; an interval of 0 or less is refused later, when
        // the time comes in.
        EXPECT_EQ(strategy.IsSpreadActive(), c.boss) << c.name;
        // The times include multiples of 5 and 10, so an interval taken without its sign would
        // show up as growth.
        for (float t : {2.0f, 5.0f, 10.0f, 20.0f}) Tick(t);
        EXPECT_EQ(strategy.GetVines().size(), 1u) << c.name;
    }
}

TEST_F(WinesStrategyTest, SpreadingIsSilentInTheFirstTwoChapters) {
    for (const char16_t* level : {u"Stage1_3", u"Stage2_1", u"Stage3_1"}) {
        SLevelRecord record = MakeLevel(10, 10, level);
        record.objects = {Spreading(5, 5)};
        CWinesStrategy& strategy = Load(record);
        // Cleared after loading, so that only the sounds of the spreading are counted.
        sounds.played.clear();
        Swap();
        Swap();
        EXPECT_EQ(strategy.GetVines().size(), 2u);
        // The view makes this a comparison of the text; two plain pointers would compare
        // addresses.
        const bool quiet = level != std::u16string_view(u"Stage3_1");
        EXPECT_EQ(sounds.Count("Lockers_Stage3"), quiet ? 0u : 1u) << TarnEngine::WString(level).ToAnsi();
        // The negated flag adds 0 or 1, so no other sound may take the place of the missing one.
        EXPECT_EQ(sounds.played.size(), 0u + !quiet) << TarnEngine::WString(level).ToAnsi();
    }
}

TEST_F(WinesStrategyTest, LevelWithVinesSwitchedOffNeverSpreads) {
    SLevelRecord record = MakeLevel(14, 10);
    record.value1 = 1;
    record.objects = {MakeObject(kBossType, 8, 4, 2, 2), Spreading(6, 4)};
    CWinesStrategy& strategy = Load(record);
    board->SetProperty(BoardProperty::SpecialLevelStarted, 0, 1.0f);
    // Five swaps would be enough for two growths at two swaps each.
    for (int i = 0; i < 5; ++i) Swap();
    for (float t : {10.0f, 11.0f, 20.0f}) Tick(t);
    EXPECT_EQ(strategy.GetVines().size(), 1u);
}

}  // namespace
