// Quest levels of the demo played in process on the manual clock, each by a
// test start: on the boss level the known first move breaks the last cage
// tile, the boss is carried off and the results open, while the tester's
// profile records nothing, and the level's end gives the game clock back; on
// the ten-second level the time runs out, the lost letters play and the lost
// dialog follows, whose replay plays the level afresh. Chapter 2 and 3's
// levels carry the quest objects: hidden bonus items, a key that drops onto
// its lock, a map piece freed by the known move, a dark level whose torches
// light on a click, and vines that spread on the timer. The first level's
// guided move and four swaps free its boss whatever chips fall in.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/time/TimeManager.h"
#include "engine/scene/image/Instance_Image.h"
#include "engine/scene/ui/UserInterface.h"
#include "engine/scene/widgets/ScreenManager.h"
#include "game/core/data/GameData.h"
#include "game/core/data/GameDataFiles.h"
#include "game/core/strategies/BoardHelpStrategy.h"
#include "game/core/strategies/BossStrategy.h"
#include "game/core/strategies/BoardStatisticStrategy.h"
#include "game/core/strategies/DefaultBonusStrategy.h"
#include "game/core/strategies/FireStrategy.h"
#include "game/core/strategies/KeyLockStrategy.h"
#include "game/core/strategies/MapPiecesStrategy.h"
#include "game/core/strategies/WinesStrategy.h"
#include "game/screens/level/GameScreen.h"
#include "game/screens/level/LevelLostScreen.h"
#include "game/screens/base/ScreenTestSupport.h"
#include "support/DemoGame.h"

namespace {

using namespace TarnEngine;
using ScreenTesting::ClickButton;

// The game clock's largest step; a small window keeps the software device's frames short.
constexpr int kQuestFrameMs = 50;
constexpr int kWindowWidth = 256;
constexpr int kWindowHeight = 192;

class QuestLevelTest : public testing::Test {
protected:
    explicit QuestLevelTest(const WString& stage) : demo(false, stage, kWindowWidth, kWindowHeight) {}

    ScreenManager& Screens() { return *ScreenManager::GetInstance(); }
    GameScreen* Level() { return DynamicCast<GameScreen>(Screens().FindScreen(u"GameScreen")); }
    CMatchBoard& Board() { return *Level()->GetBoard(); }
    template <class T>
    T* Strategy() {
        for (const THolder<IBoardStrategy>& strategy : Board().GetStrategies()) {
            if (T* found = dynamic_cast<T*>(strategy.Get())) return found;
        }
        return nullptr;
    }
    // A left press on the cell, where the player sees it.
    void Press(int32_t column, int32_t row) {
        const THolder<CCellBase> cell = Board().GetCell(column, row);
        ASSERT_TRUE(cell);
        TPoint<float> point = cell->GetPosition();
        if (Instance_Movie* movie = Board().GetBoardMovie().Get()) movie->LocalToGlobal(point.x, point.y);
        UserInterface::GetInstance()->SetMousePosition(point);
        Level()->OnMouseDown(WeakRef<Instance_Base>(Level()), 0);
        Level()->OnMouseUp(WeakRef<Instance_Base>(Level()), 0);
    }
    // The level's board, once it has opened for play.
    bool BoardOpens() {
        return demo.started && FramesUntil([&] { return Level() && Level()->GetBoard(); }, 60) &&
               FramesUntil([&] { return Board().GetPauseFlags() == kPauseNone; }, 120);
    }
    template <class Condition>
    bool FramesUntil(Condition condition, int frames) {
        return demo.FramesUntil(condition, frames, kQuestFrameMs);
    }

    TestSupport::DemoGame demo;
};

class BossLevelTest : public QuestLevelTest {
protected:
    BossLevelTest() : QuestLevelTest(u"Boss_2") {}
};

TEST_F(BossLevelTest, TheKnownMoveFreesTheBossAndTheResultsOpenWithNothingRecorded) {
    ASSERT_TRUE(demo.started);
    ASSERT_TRUE(FramesUntil([&] { return Level() && Level()->GetBoard(); }, 60));
    ASSERT_TRUE(FramesUntil([&] { return Board().GetPauseFlags() == kPauseNone; }, 120)) << "the board never opened";
    ASSERT_NE(Strategy<CBossStrategy>(), nullptr);
    ASSERT_EQ(Strategy<CBossStrategy>()->GetBosses().size(), 1u);
    EXPECT_TRUE(Level()->GetLevelInfo().testStart);

    Press(3, 4);
    Press(3, 5);
    ASSERT_TRUE(FramesUntil([&] { return Strategy<CBossStrategy>()->GetBosses().empty(); }, 120))
        << "the boss was never freed";
    ASSERT_TRUE(FramesUntil([&] { return Screens().FindScreen(u"LevelCompleteScreen") != nullptr; }, 300))
        << "state " << Board().GetState();
    EXPECT_EQ(Board().GetState(), kBoardWon);
    EXPECT_EQ(Screens().FindScreen(u"LevelLostScreen"), nullptr);
    EXPECT_FALSE(CGameData::GetInstance()->GetCurrentProfile().results.contains(u"Boss_2"));

    // The level goes and the game clock, held for the dialog, runs again for the next one.
    const TimeRecord* gameTime = TimeManager::GetInstance()->GetChannel(GAME_TIME);
    ASSERT_NE(gameTime, nullptr);
    EXPECT_TRUE(gameTime->paused);
    Level()->Close(false);
    EXPECT_FALSE(gameTime->paused);
}

class ClockLevelTest : public QuestLevelTest {
protected:
    ClockLevelTest() : QuestLevelTest(u"Clock_2") {}
};

TEST_F(ClockLevelTest, TheTimeRunsOutTheLettersPlayAndTheLostDialogFollows) {
    ASSERT_TRUE(demo.started);
    ASSERT_TRUE(FramesUntil([&] { return Level() && Level()->GetBoard(); }, 60));
    const auto* statistics = Strategy<CBoardStatisticStrategy>();
    ASSERT_NE(statistics, nullptr);
    EXPECT_EQ(statistics->GetTimeLimit(), 10.0f);
    // Ten seconds of play and the entry before it.
    ASSERT_TRUE(FramesUntil([&] { return Level()->FindChildMovie(u"LevelLost_letters") != nullptr; }, 400));
    EXPECT_EQ(Board().GetState(), kBoardLost);
    EXPECT_GE(statistics->GetElapsed(), 10.0f);
    EXPECT_EQ(Screens().FindScreen(u"LevelLostScreen"), nullptr) << "the lost dialog waits for the letters";
    ASSERT_TRUE(FramesUntil([&] { return Screens().FindScreen(u"LevelLostScreen") != nullptr; }, 300));
    EXPECT_EQ(Screens().FindScreen(u"LevelCompleteScreen"), nullptr);

    // The dialog's replay: a dark fade to the same level, played afresh.
    auto* lost = DynamicCast<LevelLostScreen>(Screens().FindScreen(u"LevelLostScreen"));
    ASSERT_NE(lost, nullptr);
    ASSERT_TRUE(FramesUntil([&] { return lost->GetReplayButton() && lost->GetReplayButton()->IsEnabled(); }, 100));
    const GameScreen* lostLevel = Level();
    ClickButton(lost->GetReplayButton());
    ASSERT_TRUE(FramesUntil([&] { return Level() && Level() != lostLevel && Level()->GetBoard(); }, 300))
        << "no fresh level";
    EXPECT_EQ(Level()->GetLevelInfo().stageName, u"Clock_2");
    EXPECT_EQ(Board().GetState(), kBoardPlaying);
    EXPECT_FALSE(Screens().HasScreen(u"LevelLostScreen"));
}

class BonusItemsLevelTest : public QuestLevelTest {
protected:
    BonusItemsLevelTest() : QuestLevelTest(u"Stage2_1") {}
};

TEST_F(BonusItemsLevelTest, TheKeyStoryItemAndEquipmentHideUnderTheirCratesAndTheLevelCountsResources) {
    ASSERT_TRUE(BoardOpens()) << "the board never opened";
    const CDefaultBonusStrategy* bonus = Strategy<CDefaultBonusStrategy>();
    ASSERT_NE(bonus, nullptr);
    ASSERT_EQ(bonus->GetBonusItems().size(), 3u);
    for (const THolder<CGameObjectBase>& item : bonus->GetBonusItems()) {
        const THolder<CCellBase> cell = Board().GetCell(item->column, item->row);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->contentMark, 2) << item->column << ", " << item->row;
        EXPECT_EQ(GetTileType(cell->tiles.back()->kind).value2, 1) << "not under a crate";
    }
    EXPECT_FALSE(bonus->CountsNoResources()) << "a chapter-2 level counts its resources";
}

class KeysLevelTest : public QuestLevelTest {
protected:
    KeysLevelTest() : QuestLevelTest(u"Stage2_2") {}
};

TEST_F(KeysLevelTest, TheKnownMoveDropsKeyOneOntoItsLockWhichOpens) {
    ASSERT_TRUE(BoardOpens()) << "the board never opened";
    CKeyLockStrategy* keys = Strategy<CKeyLockStrategy>();
    ASSERT_NE(keys, nullptr);
    ASSERT_EQ(keys->GetLocks().size(), 4u);
    const auto lockAt = [&](int32_t column, int32_t row) {
        return std::ranges::any_of(keys->GetLocks(), [&](const THolder<CGameObjectBase>& lock) {
            return lock->column == column && lock->row == row;
        });
    };
    ASSERT_TRUE(lockAt(2, 11));

    Press(2, 10);
    Press(3, 10);
    ASSERT_TRUE(FramesUntil([&] { return !lockAt(2, 11); }, 300)) << "lock 1 stayed closed";
    EXPECT_EQ(keys->GetLocks().size(), 3u) << "only lock 1 opens";
    // The key went into the lock, and the lock's cell plays again.
    const THolder<CCellBase> above = Board().GetCell(2, 10);
    ASSERT_TRUE(above);
    EXPECT_FALSE(above->object && above->object->HasAttribute(kAttrInEffectLayer));
    ASSERT_TRUE(FramesUntil([&] { return Board().GetCell(2, 11)->object; }, 300)) << "no chip came into the lock's cell";
    EXPECT_NE(Board().GetCell(2, 11)->contentMark, 3);
}

class MapPiecesLevelTest : public QuestLevelTest {
protected:
    MapPiecesLevelTest() : QuestLevelTest(u"Stage2_3") {}
};

TEST_F(MapPiecesLevelTest, TheKnownMoveBreaksTheHardTilesBesideThePieceWhichFliesToTheLeftPanel) {
    ASSERT_TRUE(BoardOpens()) << "the board never opened";
    const CMapPiecesStrategy* pieces = Strategy<CMapPiecesStrategy>();
    ASSERT_NE(pieces, nullptr);
    ASSERT_EQ(pieces->GetPieces().size(), 2u);
    Instance_Movie* panel = DynamicCast<Instance_Movie>(Level()->GetNamedChild(u"LeftPanel").Get());
    ASSERT_NE(panel, nullptr);
    for (const char16_t* place : {u"MapPlace1", u"MapPlace2"}) {
        ASSERT_NE(panel->GetNamedChild(place).Get(), nullptr) << TarnEngine::WString(place).ToAnsi();
    }

    Press(2, 8);
    Press(3, 8);
    ASSERT_TRUE(FramesUntil([&] { return pieces->GetCollectedCount() == 1; }, 300)) << "the piece stayed buried";
    ASSERT_EQ(pieces->GetPieces().size(), 1u);
    EXPECT_EQ(pieces->GetPieces().front()->column, 7) << "the piece in its ring of hard tiles stays";
    EXPECT_TRUE(FramesUntil([&] { return panel->GetNamedChild(u"1bottom_pice2").Get() != nullptr; }, 10))
        << "nothing came to the left panel";
}

class TorchLevelTest : public QuestLevelTest {
protected:
    TorchLevelTest() : QuestLevelTest(u"Stage2_4") {}
};

TEST_F(TorchLevelTest, TheLevelIsDarkAndAPressOnATorchLightsIt) {
    ASSERT_TRUE(BoardOpens()) << "the board never opened";
    const CFireStrategy* fire = Strategy<CFireStrategy>();
    ASSERT_NE(fire, nullptr);
    ASSERT_TRUE(fire->IsEnabled());
    ASSERT_EQ(fire->GetTorches().size(), 2u);
    ASSERT_NE(fire->GetFrontLayer().Get(), nullptr) << "no darkness";
    ASSERT_NE(fire->GetBackLayer().Get(), nullptr);
    // Two images of their own, each 64 x 64, stretched over the screen.
    for (const WeakRef<Instance_Base>* layer : {&fire->GetFrontLayer(), &fire->GetBackLayer()}) {
        const auto* image = DynamicCast<Instance_Image>(layer->Get());
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->GetImageWidth(), 64.0f);
        EXPECT_EQ(image->GetImageHeight(), 64.0f);
    }
    EXPECT_NE(DynamicCast<Instance_Image>(fire->GetFrontLayer().Get())->GetTexture().Get(),
              DynamicCast<Instance_Image>(fire->GetBackLayer().Get())->GetTexture().Get());
    EXPECT_TRUE(fire->GetTorchLights().empty());
    // The darkness's alpha at a cell under the board's lights.
    const int32_t darkLevels = CGameData::GetInstance()->GetCurrentProfile().count1;
    const auto darkness = [&](int32_t column, int32_t row) {
        return CFireStrategy::DarknessTexel(float(column), float(row), Board().lights, darkLevels) >> 24;
    };
    // Each torch stands in the dark, beyond the light about the view, until it is lit.
    for (const THolder<CGameObjectBase>& torch : fire->GetTorches()) {
        EXPECT_GT(darkness(torch->column, torch->row), 200u) << "the torch at " << torch->column << ", " << torch->row
                                                            << " stands in the light before it is lit";
    }

    Press(9, 0);
    ASSERT_EQ(fire->GetTorchLights().size(), 1u) << "the torch did not light";
    EXPECT_EQ(fire->GetTorchLights().front().column, 9);
    EXPECT_EQ(fire->GetTorchLights().front().row, 0);
    EXPECT_EQ(darkness(9, 0), 0u) << "the darkness about the lit torch stayed";
    const auto lit = std::find_if(fire->GetTorches().begin(), fire->GetTorches().end(),
                                  [](const THolder<CGameObjectBase>& torch) { return torch->column == 9; });
    ASSERT_NE(lit, fire->GetTorches().end());
    Instance_Movie* torch = (*lit)->movie.Get();
    ASSERT_NE(torch, nullptr);
    Instance_Movie* flame = torch->FindChildMovie(u"Fire");
    ASSERT_NE(flame, nullptr);
    EXPECT_TRUE(flame->HasChildNamed(u"fire_1")) << "no fire in the torch";
}

class VinesLevelTest : public QuestLevelTest {
protected:
    VinesLevelTest() : QuestLevelTest(u"Stage3_1") {}
};

TEST_F(VinesLevelTest, TheBossLevelsVinesSpreadAfterTheInterval) {
    ASSERT_TRUE(BoardOpens()) << "the board never opened";
    const CWinesStrategy* vines = Strategy<CWinesStrategy>();
    ASSERT_NE(vines, nullptr);
    ASSERT_TRUE(vines->IsSpreadActive()) << "no boss to spread about";
    ASSERT_EQ(vines->GetSpreading().size(), 2u);
    ASSERT_EQ(vines->GetRootHits().size(), 1u) << "no root";
    // Eight seconds between two spreads; twenty seconds of play are enough.
    ASSERT_TRUE(FramesUntil([&] { return vines->GetSpreading().size() > 2; }, 400)) << "no vine grew";
    const THolder<CGameObjectBase>& grown = vines->GetSpreading().back();
    const THolder<CCellBase> cell = Board().GetCell(grown->column, grown->row);
    ASSERT_TRUE(cell);
    ASSERT_FALSE(cell->tiles.empty());
    EXPECT_EQ(cell->tiles.back()->kind, 14) << "the new vine lays no vine tile";
}

// The first level's guided move and then four swaps break the twelve cage
// tiles about its boss, whatever chips fall in from the top: the random
// chips that fall in after a match stay above it in its own columns, where
// no later swap reaches. A few seeds of the chip generator stand for the
// program's own, which it seeds from the clock.
class FirstLevelTest : public QuestLevelTest, public testing::WithParamInterface<uint32_t> {
protected:
    FirstLevelTest() : QuestLevelTest(u"Stage1_1") {}
    CBoardHelpStrategy* Help() { return Strategy<CBoardHelpStrategy>(); }
    // The cells whose top tile is the cage's, as the cage's corner had it when the level opened.
    int CageTiles() {
        if (m_cage < 0) {
            const THolder<CCellBase>& corner = Board().GetCell(3, 3);
            if (!corner || corner->tiles.empty()) return -1;
            m_cage = corner->tiles.back()->kind;
        }
        int count = 0;
        for (const THolder<CCellBase>& cell : Board().GetCells()) {
            count += cell && !cell->tiles.empty() && cell->tiles.back()->kind == m_cage ? 1 : 0;
        }
        return count;
    }
    // Frames until the board has stood still for a second, unpaused; the
    // tutorial's helps are closed by their OK buttons as they come.
    bool Settles() {
        std::vector<int32_t> last;
        int still = 0;
        for (int frame = 0; frame < 1200; ++frame) {
            demo.Frames(1, kQuestFrameMs);
            const bool helpShows = Help() && Help()->GetCurrentHelp() != -1;
            if (helpShows && frame % 10 == 9) {
                if (Instance_Movie* ok = Help()->GetOkButton().Get()) {
                    ok->GetEventHandler()->OnMouseEnter(WeakRef<Instance_Base>(ok));
                    ok->GetEventHandler()->OnMouseDown(WeakRef<Instance_Base>(ok), 0);
                    ok->GetEventHandler()->OnMouseUp(WeakRef<Instance_Base>(ok), 0);
                }
            }
            std::vector<int32_t> kinds;
            for (const THolder<CCellBase>& cell : Board().GetCells()) {
                kinds.push_back(cell && cell->object ? cell->object->kind : -1);
            }
            const bool quiet = !helpShows && Board().GetPauseFlags() == kPauseNone && Board().GetMoveKind() == kMoveNone &&
                               kinds == last;
            still = quiet ? still + 1 : 0;
            if (still >= 20 || Board().GetState() == kBoardWon) return true;
            last = std::move(kinds);
        }
        return false;
    }

    // The swap of the two cells, then frames until the board is at rest again.
    void Swap(int32_t column, int32_t row, int32_t otherColumn, int32_t otherRow) {
        Press(column, row);
        Press(otherColumn, otherRow);
        ASSERT_TRUE(Settles()) << "the board never came to rest after the swap at " << column << ", " << row;
    }
    // The four swaps that break the cage, three tiles each, and free the boss; the results open.
    void FreeTheBoss() {
        constexpr int kSwaps[][4] = {{6, 2, 6, 3}, {2, 3, 3, 3}, {7, 6, 6, 6}, {2, 6, 3, 6}};
        int expected = 12;
        for (const auto& swap : kSwaps) {
            ASSERT_NO_FATAL_FAILURE(Swap(swap[0], swap[1], swap[2], swap[3]));
            expected -= 3;
            EXPECT_EQ(CageTiles(), expected) << "after the swap at " << swap[0] << ", " << swap[1];
        }
        ASSERT_TRUE(FramesUntil([&] { return Strategy<CBossStrategy>()->GetBosses().empty(); }, 200))
            << "the boss stayed";
        ASSERT_TRUE(FramesUntil([&] { return Screens().FindScreen(u"LevelCompleteScreen") != nullptr; }, 300));
    }
private:
    int32_t m_cage = -1;
};

TEST_P(FirstLevelTest, TheGuidedMoveAndFourSwapsBreakTheCageAndFreeTheBoss) {
    ASSERT_TRUE(BoardOpens()) << "the board never opened";
    TarnEngine::GetThreadRandom().Seed(GetParam());
    ASSERT_EQ(CageTiles(), 12);
    ASSERT_NO_FATAL_FAILURE(Swap(3, 8, 3, 9));
    ASSERT_EQ(CageTiles(), 12) << "the guided move reached the cage";
    FreeTheBoss();
    EXPECT_FALSE(Board().levelResult.rewardFound) << "the crate over the blueprint stayed shut";
}

// The blueprint the camp sends the player to look for in the first level
// lies under a crate in the corner; a swap there breaks the crate, and the
// win reports the blueprint found.
TEST_P(FirstLevelTest, ASwapInTheCornerBreaksTheCrateOverTheBlueprintAndTheWinReportsItFound) {
    ASSERT_TRUE(BoardOpens()) << "the board never opened";
    TarnEngine::GetThreadRandom().Seed(GetParam());
    const CDefaultBonusStrategy* bonus = Strategy<CDefaultBonusStrategy>();
    ASSERT_NE(bonus, nullptr);
    ASSERT_EQ(bonus->GetBonusItems().size(), 1u) << "the first level hides no blueprint";
    const THolder<CGameObjectBase>& blueprint = bonus->GetBonusItems().front();
    const THolder<CCellBase> corner = Board().GetCell(blueprint->column, blueprint->row);
    ASSERT_TRUE(corner);
    const auto underCrate = [&] { return !corner->tiles.empty() && GetTileType(corner->tiles.back()->kind).value2 == 1; };
    EXPECT_TRUE(underCrate());
    ASSERT_NO_FATAL_FAILURE(Swap(3, 8, 3, 9));
    ASSERT_NO_FATAL_FAILURE(Swap(8, 8, 9, 8));
    EXPECT_FALSE(underCrate()) << "the crate stayed";
    EXPECT_EQ(CageTiles(), 12) << "the corner's swap reached the cage";
    FreeTheBoss();
    EXPECT_TRUE(Board().levelResult.rewardFound);
}

INSTANTIATE_TEST_SUITE_P(Seeds, FirstLevelTest, testing::Values(1u, 2u, 3u, 4u));

// A fixed board keeps a move where the no-more-moves search looks, which
// leaves out the outer rows and columns: otherwise five idle seconds find
// no move and the tidal wave sweeps the board before the player's swap.
class IdleFixedLevelTest : public QuestLevelTest, public testing::WithParamInterface<const char16_t*> {
protected:
    IdleFixedLevelTest() : QuestLevelTest(GetParam()) {}
    std::vector<int32_t> Kinds() {
        std::vector<int32_t> kinds;
        const TPoint<int32_t> size = Board().GetSize();
        for (int32_t y = 0; y < size.y; ++y) {
            for (int32_t x = 0; x < size.x; ++x) kinds.push_back(Board().GetChipKindAt(x, y));
        }
        return kinds;
    }
};

TEST_P(IdleFixedLevelTest, TheBoardStaysAsItIsWhileThePlayerWaits) {
    ASSERT_TRUE(BoardOpens()) << "the board never opened";
    const std::vector<int32_t> before = Kinds();
    // While a tutorial holds the player to its guided cells, the search sees those alone.
    if (Board().allowedAreas.empty()) {
        ASSERT_TRUE(FramesUntil([&] {
            CellList moves;
            Board().GetMatchStrategy()->FindPossibleMove(Board(), moves);
            return !moves.empty();
        }, 60)) << "the search for moves finds none";
    }
    // Twelve seconds: past the move search at five and the hint at ten.
    for (int frame = 0; frame < 240; ++frame) {
        demo.Frames(1, kQuestFrameMs);
        Instance_Movie* parent = Board().GetParentMovie().Get();
        ASSERT_NE(parent, nullptr);
        ASSERT_EQ(parent->GetNamedChild(u"NoMoreMoves_letters").Get(), nullptr) << "no move found at frame " << frame;
    }
    EXPECT_EQ(Kinds(), before);
}

INSTANTIATE_TEST_SUITE_P(FixedLevels, IdleFixedLevelTest,
                         testing::Values(u"Stage1_1", u"Stage2_2", u"Stage2_3", u"Wide_2", u"Boss_2"),
                         [](const testing::TestParamInfo<const char16_t*>& info) {
                             return TarnEngine::WString(info.param).ToAnsi();
                         });

}  // namespace
