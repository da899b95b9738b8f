/*
 * Drives the strategy behind the board through its paused opening, its choice of background and
 * its fitting to the view. The fixture imports one background movie and puts a left panel on the
 * screen, Load builds a square level with the strategy on it, and the tests call Update or
 * FitBackground directly and read the background's scale and registration point. The level number
 * and the profile's stored results decide between the opening and an immediate start, so the tests
 * set both before Load.
 */
#include "game/core/strategies/BoardBackStrategy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/platform/CRandom.h"
#include "engine/scene/SceneTestSupport.h"
#include "game/core/data/GameDataFiles.h"
#include "game/core/strategies/StrategyTestSupport.h"

namespace {

using BoardTest::MakeLevel;
using TarnEngine::Testing::MovieXml;

class BoardBackStrategyTest : public BoardTest::StrategyTest {
protected:
    BoardBackStrategyTest() {
        world.Import(MovieXml("back_env0", 1, 30, ""));
        GetLevelData().backgroundTypes.resize(1);
        GetLevelData().backgroundTypes[0].movie = u"back_env0";
        panel = world.Screen().CreateEmptyChild(u"LeftPanel");
    }

    // An index of -1 leaves the choice of background to the strategy. Each call puts a new
    // strategy in place, so ask Back() again after it instead of keeping an older reference.
    CBoardBackStrategy& Load(int32_t levelNumber, int32_t backgroundIndex = 0, int32_t size = 10) {
        SLevelRecord record = MakeLevel(size, size);
        record.value4 = levelNumber;
        return StrategyTest::Load<CBoardBackStrategy>(record, CBoardBackStrategy::Create(world.screen, backgroundIndex));
    }
    CBoardBackStrategy& Back() { return static_cast<CBoardBackStrategy&>(*strategy.Get()); }
    Instance_Movie& Background() { return *Back().GetBackground().Get(); }

    WeakRef<Instance_Movie> panel;
};

TEST_F(BoardBackStrategyTest, FirstVisitPausesThreeSecondsThenZoomsForOne) {
    Load(1);
    ASSERT_NE(Back().GetBackground().Get(), nullptr);
    board->GetBoardMovie().Get()->SetScale(2.0f, 2.0f);
    Back().Update(*board, 1.0f);
    EXPECT_EQ(board->GetPauseFlags(), CBoardBackStrategy::kOpeningPauseBits);
    EXPECT_EQ(panel.Get()->GetOpacity(), 0.0f);
    EXPECT_EQ(Background().GetScaleX(), 1.0f);
    // 1.0 + 2.5 s is half a second past the three-second pause. The zoom grows by 0.4 per second,
    // so it stands at 1.2, and the panel is half faded in.
    Back().Update(*board, 2.5f);
    EXPECT_NEAR(Background().GetScaleX(), 1.2f, 1e-5f);
    EXPECT_NEAR(panel.Get()->GetOpacity(), 0.5f, 1e-5f);
    EXPECT_EQ(board->GetPauseFlags(), CBoardBackStrategy::kOpeningPauseBits);
    EXPECT_FALSE(Back().IsStarted());
    // 3.99 s in all, just before the opening ends: 1 + 0.4 * 0.99 = 1.396.
    Back().Update(*board, 0.49f);
    EXPECT_NEAR(Background().GetScaleX(), 1.396f, 1e-4f);
    // Then straight to the zoom that fits the board's scale.
    Back().Update(*board, 0.1f);
    EXPECT_TRUE(Back().IsStarted());
    EXPECT_EQ(board->GetPauseFlags(), kPauseNone);
    EXPECT_NEAR(Background().GetScaleX(), 1.6f, 1e-5f);
}

TEST_F(BoardBackStrategyTest, OtherLevelsStartAtTheFirstUpdate) {
    Load(2);
    // The flags are set by hand here, so the check below proves that the first Update clears them.
    board->SetPauseFlags(static_cast<BoardPauseType>(CBoardBackStrategy::kOpeningPauseBits));
    Back().Update(*board, 0.01f);
    EXPECT_TRUE(Back().IsStarted());
    EXPECT_EQ(board->GetPauseFlags(), kPauseNone);
    // A first level already played has no opening either.
    world.game.GetCurrentProfile().results[u"Stage2_1"] = LevelResult{};
    Load(1);
    Back().Update(*board, 0.01f);
    EXPECT_TRUE(Back().IsStarted());
}

TEST_F(BoardBackStrategyTest, ChosenBackgroundGrowsWithTheLevelNumber) {
    // Each pair holds a profile level and the highest index that may be drawn at it.
    const std::pair<int32_t, int32_t> cases[] = {{1, 1}, {2, 2}, {12, 3}, {16, 4}, {31, 5}};
    for (const auto& [levelNumber, most] : cases) {
        world.game.GetCurrentProfile().level = levelNumber;
        std::set<int32_t> seen;
        // The draw is random, so forty seeds give it the chance to reach both ends of its range;
        // the ordered set then yields the lowest and the highest index.
        for (uint32_t seed = 0; seed < 40; ++seed) {
            TarnEngine::Platform::CrtSrand(seed);
            seen.insert(Load(2, -1, 2).GetBackgroundIndex());
        }
        EXPECT_EQ(*seen.begin(), 1) << levelNumber;
        EXPECT_EQ(*seen.rbegin(), most) << levelNumber;
    }
}

TEST_F(BoardBackStrategyTest, IndexOutsideTheTypesGivesAnEmptyBack) {
    Load(2, 7);
    ASSERT_NE(Back().GetBackground().Get(), nullptr);
    EXPECT_EQ(Background().GetName(), u"back");
    EXPECT_TRUE(Background().GetDefinitionName().empty());
    Back().Update(*board, 0.1f);
    // Dividing by the size of an empty picture would leave NaN or infinity here.
    EXPECT_TRUE(std::isfinite(Background().GetRegistrationX()));
    EXPECT_TRUE(std::isfinite(Background().GetRegistrationY()));
}

TEST_F(BoardBackStrategyTest, FittingStaysInsideThePicture) {
    Load(2);
    Instance_Movie& view = *board->GetBoardMovie().Get();
    const float width = Background().GetWidth(true);
    // The view is sent far outside the content, so the fit has to stop at the picture's edge.
    view.SetRegistrationPoint(board->contentRight * 10.0f, -board->contentBottom * 10.0f);
    const TPoint<float> fitted = Back().FitBackground(*board);
    const float zoom = Background().GetScaleX();
    EXPECT_NEAR(zoom, 1.4f, 1e-5f);
    // Half of the width that hangs over 1024 pixels, divided by the zoom to bring it back to the
    // picture's own units.
    const float margin = (Background().GetWidth(true) - 1024.0f) * 0.5f / zoom;
    EXPECT_GT(margin, 0.0f);
    EXPECT_NEAR(fitted.x, width * 0.5f + margin, 1e-3f);
    EXPECT_LT(fitted.y, 384.0f);
}

TEST_F(BoardBackStrategyTest, BoardWithoutContentKeepsTheBackgroundInPlace) {
    Load(2);
    Back().Update(*board, 0.1f);
    const float x = Background().GetRegistrationX();
    const float y = Background().GetRegistrationY();
    // A zero and a negative extent are both tried, and the view is moved, so a fit that still ran
    // would shift the background.
    board->contentRight = 0.0f;
    board->contentBottom = -5.0f;
    board->GetBoardMovie().Get()->SetRegistrationPoint(100.0f, 100.0f);
    Back().Update(*board, 0.1f);
    EXPECT_EQ(Background().GetRegistrationX(), x);
    EXPECT_EQ(Background().GetRegistrationY(), y);
}

}  // namespace
