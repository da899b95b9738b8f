// The built program under an X server of the test's own, with a prepared
// player of 2000 coins who has never played Frenzy: the menu's Frenzy button
// leads through the dark fade to the Frenzy help, whose close opens the shop;
// two purchases lower the coins and fill two slots; the game's clock counts
// down; after the 45 s game the congratulation shows and then the results;
// a replay opens the shop at once with both purchases carried over (shown
// with the overlay of one game played); the shop's menu button refunds them
// and leads back to the menu. The profile written on the way out holds the
// refund and no carried purchase.

#include <signal.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/PreparedProfile.h"
#include "support/ProgramUnderX.h"

namespace {

using namespace TestSupport;

constexpr Box At(int x, int y) { return {x - 10, y - 10, 20, 20}; }

constexpr Box kFrenzyModeButton{412, 284, 200, 44};
constexpr uint32_t kFrenzyPageFill = 0x8C461E;
// The shop at the layout's centre: its back, its coins, two offers, the first
// two slots (a point on the power-up's coloured ring) and its two buttons.
constexpr Box kShopBack{100, 80, 20, 20};
constexpr uint32_t kShopFill = 0x28463C;
constexpr Box kCoins{782, 80, 130, 38};
constexpr Box kOffer1{142, 179, 90, 90};
constexpr Box kOffer2{332, 179, 90, 90};
constexpr uint32_t kOfferOver = 0x3C5A6E;
constexpr Box kSlot1Ring = At(322, 601);
constexpr Box kSlot2Ring = At(492, 601);
constexpr uint32_t kPowerUp1 = 0xE6503C;
constexpr uint32_t kPowerUp2 = 0xF0A028;
constexpr Box kPlayButton{292, 634, 200, 44};
constexpr Box kShopMenuButton{532, 634, 200, 44};
// The play screen's clock; the congratulation; the results and their replay button.
constexpr Box kTimer{12, 46, 150, 34};
constexpr Box kCongratulation = At(300, 350);
constexpr uint32_t kCongratulationFill = 0xF0BE28;
constexpr Box kResultsBack = At(232, 174);
constexpr uint32_t kResultsFill = 0x6E3282;
constexpr Box kReplayButton{252, 484, 200, 44};
constexpr Box kAside{-120, 800, 4, 4};
constexpr int kPrices = 150 + 200;

// The box's pixels, to tell two moments apart.
std::vector<uint32_t> Area(const Image& shot, const Box& box) {
    std::vector<uint32_t> pixels;
    for (int y = 0; y < box.height; ++y) {
        for (int x = 0; x < box.width; ++x) pixels.push_back(shot.At(kLayoutX + box.x + x, kLayoutY + box.y + y));
    }
    return pixels;
}

// The colour darkened as the overlay of a game played draws it over the power-up.
bool ShowsDarkened(const Image& shot, const Box& box, uint32_t rgb) {
    const uint32_t dark = (((rgb >> 16 & 0xFF) * 105 / 255) << 16) | (((rgb >> 8 & 0xFF) * 105 / 255) << 8) |
                          ((rgb & 0xFF) * 105 / 255);
    return Near(shot.At(box.ProbeX(), box.ProbeY()), dark, 12);
}

class FrenzyProgramTest : public ProgramUnderXTest {
protected:
    void PreparePlayer() {
        PreparedProfile prepared;
        ASSERT_TRUE(prepared.DataRead());
        SPlayerProfile& ann = prepared.AddPlayer(u"Ann");
        ann.money = 2000;
        ann.firstTime[kFirstTimeCutScene].clear();
        ann.firstTime[kFirstTimeModes] = {u"Frenzy"};
        ASSERT_TRUE(prepared.WriteInto(runtime.UserFolders()));
    }
    bool ClickWhenShowing(const Box& button, uint32_t face) {
        if (!HoverUntil(button, face)) return false;
        Mouse({"click", "1"});
        MoveTo(kAside);
        return true;
    }
    void Save(const Image& shot, const std::string& name) {
        if (const char* folder = std::getenv("QUARNEL_SCREENSHOTS"); folder && shot.width > 0) {
            WritePng(std::string(folder) + "/" + name + ".png", shot);
        }
    }
};

TEST_F(FrenzyProgramTest, HelpShopGameResultsReplayAndBackToTheMenu) {
    PreparePlayer();
    if (HasFatalFailure()) return;
    if (!StartProgram({"-windowed", "-nosplash"})) GTEST_SKIP() << "no X server";
    ASSERT_GT(WaitFor(PixelIs(kMenuBack, kMenuFill), std::chrono::seconds(240)).width, 0u) << "no menu";
    ASSERT_TRUE(ClickWhenShowing(kFrenzyModeButton, kButtonOver)) << "the menu's Frenzy button does not answer";

    const Image help = WaitFor(PixelIs(kHelpPage, kFrenzyPageFill));
    ASSERT_GT(help.width, 0u) << "the first visit shows no Frenzy help";
    Save(help, "frenzy-help");
    ASSERT_TRUE(ClickWhenShowing(kHelpCloseButton, kButtonOver)) << "the help's close does not answer";
    const Image shop = WaitFor(PixelIs(kShopBack, kShopFill));
    ASSERT_GT(shop.width, 0u) << "the help leads to no shop";
    Save(shop, "frenzy-shop");

    const std::vector<uint32_t> coins = Area(shop, kCoins);
    ASSERT_TRUE(ClickWhenShowing(kOffer1, kOfferOver)) << "the first offer does not answer";
    ASSERT_TRUE(ClickWhenShowing(kOffer2, kOfferOver)) << "the second offer does not answer";
    const Image bought = WaitFor([&coins](const Image& shot) {
        return Shows(shot, kSlot1Ring, kPowerUp1) && Shows(shot, kSlot2Ring, kPowerUp2) && Area(shot, kCoins) != coins;
    });
    ASSERT_GT(bought.width, 0u) << "two purchases fill no slots or leave the coins";
    Save(bought, "frenzy-shop-bought");

    ASSERT_TRUE(ClickWhenShowing(kPlayButton, kButtonOver)) << "the shop's play button does not answer";
    ASSERT_GT(WaitFor([](const Image& shot) { return !Shows(shot, kShopBack, kShopFill); }).width, 0u);
    // The clock shows another time in a later screenshot.
    const Image first = WaitFor([](const Image&) { return true; });
    const std::vector<uint32_t> clock = Area(first, kTimer);
    const Image later = WaitFor([&clock](const Image& shot) { return Area(shot, kTimer) != clock; },
                                std::chrono::seconds(30));
    ASSERT_GT(later.width, 0u) << "the clock stands still";
    Save(first, "frenzy-clock-1");
    Save(later, "frenzy-clock-2");

    const Image cheered = WaitFor(PixelIs(kCongratulation, kCongratulationFill), std::chrono::seconds(240));
    ASSERT_GT(cheered.width, 0u) << "no congratulation after the game";
    Save(cheered, "frenzy-congratulation");
    const Image results = WaitFor(PixelIs(kResultsBack, kResultsFill), std::chrono::seconds(60));
    ASSERT_GT(results.width, 0u) << "no results after the congratulation";
    Save(results, "frenzy-results");
    SProfileList saved;
    ASSERT_TRUE(ReadProfileFile(ProfilePath(), saved)) << "the game's end saved no profile";
    const int32_t moneyAfterGame = saved.profiles.at(u"Ann").money;

    ASSERT_TRUE(ClickWhenShowing(kReplayButton, kButtonOver)) << "the replay button does not answer";
    const Image carried = WaitFor([](const Image& shot) {
        return Shows(shot, kShopBack, kShopFill) && ShowsDarkened(shot, kSlot1Ring, kPowerUp1) &&
               ShowsDarkened(shot, kSlot2Ring, kPowerUp2);
    });
    ASSERT_GT(carried.width, 0u) << "the replay's shop does not show the carried purchases played once";
    Save(carried, "frenzy-shop-carried");

    ASSERT_TRUE(ClickWhenShowing(kShopMenuButton, kButtonOver)) << "the shop's menu button does not answer";
    ASSERT_GT(WaitFor(PixelIs(kMenuBack, kMenuFill)).width, 0u) << "the shop's menu button leads to no menu";

    ASSERT_EQ(kill(program, SIGTERM), 0);
    const int status = WaitForProgramEnd();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    SProfileList players;
    ASSERT_TRUE(ReadProfileFile(ProfilePath(), players));
    const SPlayerProfile& ann = players.profiles.at(u"Ann");
    EXPECT_EQ(ann.money, moneyAfterGame + kPrices);
    ASSERT_GE(ann.frenzyPowerUps.size(), 3u);
    for (size_t slot = 0; slot < 3; ++slot) EXPECT_EQ(ann.frenzyPowerUps[slot].second, 0) << slot;
}

}  // namespace
