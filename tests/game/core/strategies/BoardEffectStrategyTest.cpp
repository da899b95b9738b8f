/*
 * Checks what the player hears and sees around matches: cascade, coin and combination sounds,
 * lightning, blinking tiles, the hover pulse and tile borders. The fixture loads a board with the
 * strategy on it, places chips and hands them to OnMatch directly; the results are read from the
 * sound recorder and from the children of the board's effect movie. Timed effects are stepped with
 * Update, on the strategy alone or on the whole board where hovering or running effects matter.
 * Level data and profile results are changed before Load, because loading already draws borders
 * and plays music.
 */
#include "game/core/strategies/BoardEffectStrategy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/scene/SceneTestSupport.h"
#include "game/core/data/GameDataFiles.h"
#include "game/core/strategies/MatchTestSupport.h"
#include "game/core/strategies/StrategyTestSupport.h"

namespace {

using BoardTest::MakeLevel;
using MatchTest::SoundRecorder;
using TarnEngine::Testing::MovieXml;

constexpr int32_t kRedChip = 5;
constexpr int32_t kCoinChip = 12;

class BoardEffectStrategyTest : public BoardTest::StrategyTest {
protected:
    BoardEffectStrategyTest() {
        // Lightning pieces are counted by definition name, so these two movies must exist before
        // an effect asks for them.
        world.Import(MovieXml("chip_lighthing_left", 1, 30, "") + MovieXml("chip_lighthing_up", 1, 30, ""));
    }

    CBoardEffectStrategy& Load(int32_t levelNumber = 2) {
        SLevelRecord record = MakeLevel(10, 10);
        record.value4 = levelNumber;
        return LoadRecord(record);
    }
    CBoardEffectStrategy& LoadRecord(const SLevelRecord& record) {
        return StrategyTest::Load<CBoardEffectStrategy>(record, CBoardEffectStrategy::Create());
    }
    CBoardEffectStrategy& Effects() { return static_cast<CBoardEffectStrategy&>(*strategy.Get()); }
    CellList Chips(const std::vector<int32_t>& kinds) { return MatchTest::PlaceChips(*board, kinds); }
    // Clears the recorder first, so each count covers this one match and not the sounds of loading
    // or of earlier matches.
    void Match(int32_t moveKind, const CellList& cells) {
        sounds.played.clear();
        Effects().OnMatch(*board, moveKind, 0, 0, cells);
    }
    size_t CountEffects(const char16_t* definition) const {
        std::vector<TarnEngine::WeakRef<Instance_Base>> children;
        board->GetEffectMovie().Get()->GetChildren(children);
        // The list holds weak references, so a child may already be gone; it is tested before its
        // name is read.
        return static_cast<size_t>(std::count_if(children.begin(), children.end(), [&](const auto& child) {
            return child.Get() && child.Get()->GetDefinitionName() == definition;
        }));
    }

    // Records from the fixture's construction on, so the sounds and music of Load are in it too.
    SoundRecorder sounds;
};

TEST_F(BoardEffectStrategyTest, CascadeSoundCountsResolutionsSinceTheSwap) {
    Load();
    const CellList cells = Chips({kRedChip, kRedChip, kRedChip});
    // A swap starts the count again at 0, and each later resolution without a swap raises it by
    // one. The number stops at 10, so rounds 10, 11 and 12 all play Cascade10.
    Match(kMoveSwap, cells);
    EXPECT_EQ(sounds.Count("Cascade0"), 1u);
    for (int i = 1; i <= 12; ++i) {
        Match(kMoveChipsMoved, cells);
        EXPECT_EQ(sounds.Count("Cascade" + std::to_string(std::min(i, 10))), 1u) << i;
    }
    Match(kMoveSwap, cells);
    EXPECT_EQ(sounds.Count("Cascade0"), 1u);
}

TEST_F(BoardEffectStrategyTest, CoinAndMatchSoundsByCount) {
    struct Case {
        std::vector<int32_t> kinds;
        int32_t moveKind;
        const char* coin;
        const char* match;  // null: no combination sound
    };
    // The coin sound follows the number of coin chips up to 5, so six coins give Coin5 and red
    // chips give Coin0. The combination sound follows the number of cells up to 7, so nine cells
    // give Match 7. It belongs to swaps only: the six coins that matched after chips moved have
    // none.
    const Case cases[] = {
        {{kRedChip, kRedChip, kRedChip}, kMoveSwap, "Coin0", "Match 3"},
        {{kCoinChip, kCoinChip, kCoinChip}, kMoveSwap, "Coin3", "Match 3"},
        {std::vector<int32_t>(6, kCoinChip), kMoveChipsMoved, "Coin5", nullptr},
        {std::vector<int32_t>(9, kRedChip), kMoveSwap, "Coin0", "Match 7"},
    };
    for (const Case& c : cases) {
        // A fresh board for each case, so that chips placed by the case before cannot count.
        Load();
        Match(c.moveKind, Chips(c.kinds));
        EXPECT_EQ(sounds.Count(c.coin), 1u) << c.coin;
        if (c.match) {
            EXPECT_EQ(sounds.Count(c.match), 1u) << c.match;
        } else {
            // Covers the whole range of combination sounds, from the smallest match to the cap.
            for (int n = 3; n <= 7; ++n) EXPECT_EQ(sounds.Count("Match " + std::to_string(n)), 0u);
        }
    }
}

TEST_F(BoardEffectStrategyTest, FirstSpecialAttributeDecides) {
    Load();
    CellList cells = Chips({kRedChip, kRedChip, kRedChip});
    // Both cells carry crossfire behind another attribute. The first cell stops at the large
    // explosion and the second at the last-clear mark, so crossfire gives neither its sound nor
    // lightning.
    cells[0]->object->AddAttribute(kAttrExplosiveLarge);
    cells[0]->object->AddAttribute(kAttrCrossfire);
    cells[1]->object->AddAttribute(kAttrSpecialInLastClear);
    cells[1]->object->AddAttribute(kAttrCrossfire);
    Match(kMoveSwap, cells);
    EXPECT_EQ(sounds.Count("Match Explosive2"), 1u);
    EXPECT_EQ(sounds.Count("Match CrossFire"), 0u);
    EXPECT_EQ(CountEffects(u"chip_lighthing_left"), 0u);
    // The mark is used up by the match, while the crossfire behind it stays on the chip for a
    // later one.
    EXPECT_FALSE(cells[1]->object->HasAttribute(kAttrSpecialInLastClear));
    EXPECT_TRUE(cells[1]->object->HasAttribute(kAttrCrossfire));
    // The explosion and the wave after it.
    EXPECT_EQ(board->GetActions().size(), 2u);
}

TEST_F(BoardEffectStrategyTest, LightningEveryOtherCellAlongTheLines) {
    Load();
    const THolder<CCellBase> cell = board->GetCell(3, 4);
    // From 12 cells before the play window to 12 past it, every second cell that exists: 0, 2, 4, 6, 8.
    Effects().ShowLightning(*board, cell, kAttrLineBlastHorizontal);
    EXPECT_EQ(CountEffects(u"chip_lighthing_left"), 5u);
    EXPECT_EQ(CountEffects(u"chip_lighthing_up"), 0u);
    // Crossfire draws both lines. The five pieces of the call before are still there, so the
    // horizontal count goes from 5 to 10 and the vertical one from 0 to 5.
    Effects().ShowLightning(*board, cell, kAttrCrossfire);
    EXPECT_EQ(CountEffects(u"chip_lighthing_left"), 10u);
    EXPECT_EQ(CountEffects(u"chip_lighthing_up"), 5u);
    board->Update(0.6f);
    board->Update(0.1f);
    EXPECT_EQ(CountEffects(u"chip_lighthing_left") + CountEffects(u"chip_lighthing_up"), 0u);
}

TEST_F(BoardEffectStrategyTest, LowTimeBlinksTilesDownAndUp) {
    Load();
    Effects().Update(*board, 0.1f);
    EXPECT_EQ(Effects().GetBlinkValue(), 255.0f);
    // Without this property the value stays at 255; with it, each update of 0.1 s takes 10 away.
    board->SetProperty(BoardProperty::TimeRunningOut, 0, 0.0f);
    Effects().Update(*board, 0.1f);
    EXPECT_EQ(Effects().GetBlinkValue(), 245.0f);
    // Only green and blue follow the value, 245 being 0xf5; alpha and red stay at 0xff, so the
    // tiles blink towards red.
    EXPECT_EQ(CBoardEffectStrategy::BlinkColour(245.0f), 0xfffff5f5u);
    // From 245, 24 updates lead to 5 and the 25th would give -5. The value is held at 0 and the
    // direction turns, so the next update gives 10.
    for (int i = 0; i < 25; ++i) Effects().Update(*board, 0.1f);
    EXPECT_EQ(Effects().GetBlinkValue(), 0.0f);
    Effects().Update(*board, 0.1f);
    EXPECT_EQ(Effects().GetBlinkValue(), 10.0f);
}

TEST_F(BoardEffectStrategyTest, MusicAndTheEnteringVoiceOfAFirstVisit) {
    Load(1);
    ASSERT_FALSE(sounds.faded.empty());
    EXPECT_EQ(sounds.faded.front(), "Background3");
    EXPECT_EQ(sounds.Count("EnteringStages.Stage2"), 1u);
    board->SetProperty(BoardProperty::SpecialLevelStarted, 0, 0.0f);
    EXPECT_EQ(sounds.faded.back(), "Background6");
    // The second Load is to be judged alone, so the voice recorded by the first one has to go.
    sounds.played.clear();
    // An entry under the level's name is enough to count as played, even with an empty result.
    world.game.GetCurrentProfile().results[u"Stage2_1"] = LevelResult{};
    Load(1);
    EXPECT_EQ(sounds.Count("EnteringStages.Stage2"), 0u);
}

TEST_F(BoardEffectStrategyTest, HoverPulsesTheResourceCounterOnlyAfterASecond) {
    Instance_Movie* panel = world.Screen().CreateEmptyChild(u"LeftPanel").Get();
    ASSERT_NE(panel, nullptr);
    // Red chips are resource kind 1: the counter numbered 2.
    Instance_Movie* counter = panel->CreateEmptyChild(u"res2").Get();
    Load();
    const THolder<CCellBase> cell = Chips({kRedChip})[0];
    const TPoint<float> point = BoardTest::GlobalOf(*board, cell->position);
    world.ui.SetMousePosition({point.x, point.y});
    // The first update only finds the hovered cell, so four updates of 0.25 s count 0.75 s. These
    // steps are exact in binary, which allows the equality checks.
    for (int i = 0; i < 4; ++i) board->Update(0.25f);
    EXPECT_EQ(board->GetHoveredCell(), cell);
    EXPECT_EQ(Effects().GetHoverTime(), 0.75f);
    EXPECT_EQ(counter->GetScaleX(), 1.0f);
    board->Update(0.25f);
    // At exactly 1.0 s the counter is not taken yet; the time has to pass the second.
    EXPECT_FALSE(Effects().GetResourceCounter().Get());
    board->Update(0.25f);
    EXPECT_EQ(Effects().GetResourceCounter().Get(), counter);
    // The pulse runs on the time past the first second, 0.25 s here: (sin 2 + 1) * 0.07 + 1 is
    // about 1.134. The scale thus swings between 1 and 1.14 and does not go below normal size.
    EXPECT_NEAR(counter->GetScaleX(), (std::sin(0.25f * 8.0f) + 1.0f) * 0.07f + 1.0f, 1e-5f);
    // Leaving the cell puts the counter back.
    const TPoint<float> other = BoardTest::GlobalOf(*board, board->GetCell(6, 6)->position);
    world.ui.SetMousePosition({other.x, other.y});
    board->Update(0.25f);
    EXPECT_EQ(counter->GetScaleX(), 1.0f);
    EXPECT_EQ(Effects().GetHoverTime(), 0.0f);
    EXPECT_FALSE(Effects().GetResourceCounter().Get());
}

TEST_F(BoardEffectStrategyTest, BorderedTilesGetBordersOnTheirOpenSides) {
    // Set before the level is loaded, since the borders are made while loading.
    GetLevelData().tileTypes[BoardTest::kTileHard].attributes = {kAttrTileBorder};
    SLevelRecord record = MakeLevel(10, 10);
    BoardTest::CellOf(record, 4, 4) = SLevelCell{BoardTest::kTileHard, 0};
    // Cage tiles left and above stand a hit; ground to the right does not; below is a hole.
    BoardTest::CellOf(record, 3, 4) = SLevelCell{BoardTest::kTileCage, 0};
    BoardTest::CellOf(record, 4, 3) = SLevelCell{BoardTest::kTileCage, 0};
    BoardTest::CellOf(record, 4, 5) = SLevelCell{BoardTest::kTileNone, 0};
    LoadRecord(record);
    Instance_Movie* tile = board->GetCell(4, 4)->tiles.back()->movie.Get();
    ASSERT_NE(tile, nullptr);
    std::vector<TarnEngine::WeakRef<Instance_Base>> borders;
    tile->GetChildren(borders, true);
    std::vector<std::string> names;
    for (const auto& border : borders) names.push_back(border.Get()->GetDefinitionName().ToAnsi());
    // The two closed sides, left and above, get nothing; the two open ones get one edge each.
    EXPECT_EQ(names, (std::vector<std::string>{"tile_edge3", "tile_edge4"}));
}

}  // namespace
