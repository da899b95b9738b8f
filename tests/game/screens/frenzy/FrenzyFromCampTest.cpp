// The camp's price button plays a Frenzy game for the selected blueprint
// level, on the demo data in process: the game shows that level's price, its
// end leaves a lower price in the profile, and the results' equipment button
// leads back to the camp.

#include "engine/scene/text/Instance_Text.h"
#include "game/core/data/CheatMode.h"
#include "game/core/powerups/PowerUps.h"
#include "game/screens/camp/CampTestSupport.h"
#include "game/screens/frenzy/FrenzyPuzzleScreen.h"
#include "game/screens/frenzy/FrenzyShopScreen.h"
#include "game/screens/frenzy/FrenzyStatisticsScreen.h"

namespace CampTesting {
namespace {

constexpr int32_t kTrap = 1;

class FrenzyFromCampTest : public CampTest {
protected:
    // Cheat mode outlives the fixture, so it is switched off here, where a failed ASSERT cannot
    // skip it.
    ~FrenzyFromCampTest() override { SetCheatModeForTesting(false); }
    void WaitForFade() {
        // Waits at most 200 frames for the fade to end, then gives the new screen 20 more to
        // settle.
        for (int frame = 0; frame < 200 && GetRunningFadeChanger(); ++frame) Frames(1);
        Frames(20);
    }
};

TEST_F(FrenzyFromCampTest, ThePriceButtonPlaysAGameForTheLevelAndTheResultsLeadBack) {
    Data().TestFirstTimeList(kFirstTimeModes, u"Frenzy", true);
    SetCheatModeForTesting(true);
    SetLevel(0, kTrap, kLevelPurchasable);
    const SEquipmentDef* trap = FindEquipment(kTrap);
    ASSERT_NE(trap, nullptr);
    // Level 0 has never been played for, so the game should open with this highest price.
    const float fullPrice = trap->coinsMax.at(0);
    // The argument names equipment 1, which is kTrap, and level 0; the fade must carry the same
    // pair on to the game.
    CampScreen* camp = OpenCamp(u"1-0|");
    ASSERT_NE(camp, nullptr);
    ClickInPlace();
    ASSERT_TRUE(Shown(camp->GetSetPriceButton()));
    Click(camp->GetSetPriceButton());
    ASSERT_NE(GetRunningFadeChanger(), nullptr);
    EXPECT_EQ(GetRunningFadeChanger()->GetLoadArgument(), u"1-0");
    WaitForFade();

    auto* game = Open<FrenzyPuzzleScreen>(u"FrenzyPuzzleScreen");
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->GetEquipmentType(), kTrap);
    EXPECT_EQ(game->GetEquipmentLevel(), 0);
    const Instance_Text* price = game->FindChildText(u"Place.Price");
    ASSERT_NE(price, nullptr);
    // The screen shows whole coins, so the price loses its fraction before the comparison.
    EXPECT_EQ(ToUtf8(price->GetText()), std::to_string(static_cast<int>(fullPrice)));
    auto* shop = Open<FrenzyShopScreen>(u"FrenzyShopScreen");
    ASSERT_NE(shop, nullptr);
    Click(shop->GetPlayButton());
    Frames(20);
    // The board stays paused for a while after the shop's play button; the key is sent once no
    // pause flag is left.
    for (int frame = 0; frame < 300 && game->GetBoard()->GetPauseFlags() != kPauseNone; ++frame) Frames(1);
    // This key ends the game without playing it out. The results open some frames later, so they
    // are looked for after each frame.
    game->OnKeyDown({}, 'E');
    FrenzyStatisticsScreen* results = nullptr;
    for (int frame = 0; frame < 300 && !results; ++frame) {
        Frames(1);
        results = Open<FrenzyStatisticsScreen>(u"FrenzyCompleteScreen");
    }
    ASSERT_NE(results, nullptr);
    Frames(20);
    // A game started from the camp offers the way back there in place of the main menu.
    EXPECT_TRUE(Shown(results->GetEquipmentButton()));
    EXPECT_FALSE(Shown(results->GetMainMenuButton()));
    const Instance_Text* story = results->GetPanel()->FindChildText(u"StoryText");
    ASSERT_NE(story, nullptr);
    // The results must show the price now kept in the player's profile, not one worked out for
    // display.
    EXPECT_EQ(ToUtf8(story->GetText()), std::to_string(static_cast<int>(Player().progress[kTrap].prices[0])));
    Click(results->GetEquipmentButton());
    ASSERT_NE(GetRunningFadeChanger(), nullptr);
    EXPECT_EQ(GetRunningFadeChanger()->GetTargetName(), u"CampScreen");
    WaitForFade();
    EXPECT_NE(Camp(), nullptr);
}

}  // namespace
}  // namespace CampTesting
