/*
 * Checks how achievement counters turn into levels and how the resulting popups queue, time out
 * and slide up the screen. The fixture gives the shared popup queue a factory for fake movies of
 * fixed size, so positions can be worked out by hand. Most tests set a counter and thresholds
 * through one helper, then read the queue back as frame indices or top edges. Timing tests drive
 * the queue with fixed frame steps and count updates until popups leave.
 */
#include "game/core/data/Achievements.h"

#include <gtest/gtest.h>

#include "game/core/GameDataTestSupport.h"
#include "game/core/data/CheatMode.h"

namespace {

// A frame time that adds up exactly to three seconds in 192 frames.
constexpr float kFrame = 1.0f / 64;
// Tied to kFrame: 192 / 64 = 3. Since 1/64 is a power of two, the float sum has no rounding that
// could shift a removal by one update.
constexpr int kThreeSeconds = 192;

// A popup movie that only remembers where it stands.
struct PlacedMovie : IAchievementPopupMovie {
    explicit PlacedMovie(int& removed) : removed(removed) {}
    float GetWidth() const override { return 200; }
    float GetHeight() const override { return 50; }
    void SetPosition(float, float) override {}
    void Remove() override { ++removed; }
    // Refers to the fixture's counter, so the count survives after the queue has destroyed the
    // movie.
    int& removed;
};

class AchievementTest : public GameDataTest {
protected:
    AchievementTest() {
        NewCurrentPlayer(u"Ann");
        GetAchievementsInstance().SetMovieFactory(
            [this](int32_t, int32_t) { return std::make_unique<PlacedMovie>(removed); });
    }
    // The factory captures this fixture, so it is unset before the fixture goes away. Clearing
    // happens in the destructor body, while the counter that the movies refer to still exists.
    ~AchievementTest() override {
        GetAchievementsInstance().Clear();
        GetAchievementsInstance().SetMovieFactory(nullptr);
    }

    // Installs the definition and state for achievement 9, then runs the check, so the returned
    // state already holds the new level.
    SAchievementState& Reach(int32_t counter, std::vector<float> thresholds, int32_t level = 0) {
        GetGameData().achievements[9] = SAchievementDef{std::move(thresholds), 9, 0};
        SAchievementState& state = game.GetCurrentProfile().achievements[9];
        state.level = level;
        state.counter = counter;
        CheckAchievement(9);
        return state;
    }

    std::vector<int32_t> Frames() const {
        std::vector<int32_t> frames;
        for (const auto& popup : GetAchievementsInstance().GetQueue()) frames.push_back(popup->frameIndex);
        return frames;
    }
    std::vector<float> Tops() const {
        std::vector<float> tops;
        for (const auto& popup : GetAchievementsInstance().GetQueue()) tops.push_back(popup->y);
        return tops;
    }

    int removed = 0;
};

// Reaching a threshold exactly is enough: 10 meets 5 and 10 but not 20. Each popup's frame index
// is one below the level it announces.
TEST_F(AchievementTest, OneCounterChangeCanPassSeveralLevels) {
    EXPECT_EQ(Reach(10, {5, 10, 20}).level, 2);
    EXPECT_EQ(Frames(), (std::vector<int32_t>{0, 1}));
}

TEST_F(AchievementTest, LevelThreeIsNeverTestedAgain) {
    EXPECT_EQ(Reach(1000, {5, 10, 20}, 3).level, 3);
    EXPECT_TRUE(Frames().empty());
}

// Counter 20 meets the 10 for level two, and the same check then meets the 0 for level three.
TEST_F(AchievementTest, ZeroThresholdForLevelThreeFollowsLevelTwoAtOnce) {
    EXPECT_EQ(Reach(20, {5, 10, 0}, 1).level, 3);
    EXPECT_EQ(Frames(), (std::vector<int32_t>{1, 2}));
}

// Achievement 5 has no definition here, while achievement 9 has one threshold and so stops at
// level one.
TEST_F(AchievementTest, AchievementWithoutDefinitionOrThresholdIsNeverRaised) {
    game.GetCurrentProfile().achievements[5].counter = 100;
    CheckAchievement(5);
    EXPECT_EQ(game.GetCurrentProfile().achievements[5].level, 0);
    EXPECT_EQ(Reach(100, {5}).level, 1);
}

TEST_F(AchievementTest, TotalScoreRaisesItsAchievement) {
    GetGameData().achievements[kScoreAchievement] = SAchievementDef{{100, 200, 300}, kScoreAchievement, 0};
    AddStage(u"Stage1_1", 1);
    LevelResult result;
    result.levelName = u"Stage1_1";
    result.score = 250;
    game.RecordLevelResult(result);
    EXPECT_EQ(game.GetCurrentProfile().achievements[kScoreAchievement].level, 2);
    EXPECT_EQ(game.GetCurrentProfile().achievements[kScoreAchievement].counter, 250);
}

TEST_F(AchievementTest, PopupsQueueBelowEachOtherCentredOnTheColumn) {
    Reach(30, {5, 10, 20});
    EXPECT_EQ(Tops(), (std::vector<float>{100, 150, 200}));
    for (const auto& popup : GetAchievementsInstance().GetQueue()) EXPECT_FLOAT_EQ(popup->x, 1024 - 100);
}

TEST_F(AchievementTest, WhenTheFrontLeavesTheRestSlideUpFastThenSlowerUntilAtTheTop) {
    CAchivementsClass& queue = GetAchievementsInstance();
    queue.AddPopup(BuildAchievementPopup(9, 0, 0));
    // One second passes before the second popup joins, so it still has time left when the first
    // one leaves.
    for (int frame = 0; frame < kThreeSeconds / 3; ++frame) queue.UpdatePopups(kFrame);
    queue.AddPopup(BuildAchievementPopup(9, 0, 1));
    EXPECT_EQ(Tops(), (std::vector<float>{100, 150}));

    int frames = kThreeSeconds / 3;
    // The cap of 1000 ends the loop if the front popup never leaves.
    while (queue.GetQueue().size() == 2 && frames < 1000) {
        queue.UpdatePopups(kFrame);
        ++frames;
    }
    EXPECT_EQ(frames, kThreeSeconds);
    EXPECT_EQ(removed, 1);
    EXPECT_TRUE(queue.IsSliding());
    // The first step of the slide: 0.3 / (1/64) = 19.2 units, the second half that.
    EXPECT_NEAR(Tops()[0], 150 - 19.2f, 1e-3);
    queue.UpdatePopups(kFrame);
    // 19.2 + 9.6 = 28.8 units after two steps.
    EXPECT_NEAR(Tops()[0], 150 - 28.8f, 1e-3);
    while (queue.IsSliding()) queue.UpdatePopups(kFrame);
    // The last step may overshoot the top, so a few units above 100 are accepted.
    EXPECT_LE(Tops()[0], 100);
    EXPECT_GT(Tops()[0], 95);
    EXPECT_EQ(queue.GetQueue().size(), 1u);
}

TEST_F(AchievementTest, PopupsBehindTheFrontCountDownTooAndLeaveRightAfterIt) {
    Reach(30, {5, 10, 20});
    CAchivementsClass& queue = GetAchievementsInstance();
    // All three popups run out together, but each update removes just one, hence the sizes 2, 1
    // and 0.
    for (int frame = 0; frame < kThreeSeconds; ++frame) queue.UpdatePopups(kFrame);
    EXPECT_EQ(queue.GetQueue().size(), 2u);
    queue.UpdatePopups(kFrame);
    EXPECT_EQ(queue.GetQueue().size(), 1u);
    queue.UpdatePopups(kFrame);
    EXPECT_TRUE(queue.GetQueue().empty());
    EXPECT_EQ(removed, 3);
}

TEST_F(AchievementTest, EmptyQueueUpdateDoesNothing) {
    GetAchievementsInstance().UpdatePopups(5.0f);
    EXPECT_TRUE(GetAchievementsInstance().GetQueue().empty());
    EXPECT_FALSE(GetAchievementsInstance().IsSliding());
}

TEST(CheatModeTest, CheatModeIsAlwaysOff) { EXPECT_FALSE(IsCheatMode()); }

}  // namespace
