// The camp screen on the demo data: what it is opened with, what it shows
// of the selected level, its cover, the first-visit help, the shop buttons
// and buying, and the cheat keys.

#include <gtest/gtest.h>

#include "engine/scene/text/Instance_Text.h"
#include "game/core/data/CheatMode.h"
#include "game/screens/camp/CampTestSupport.h"
#include "game/screens/rooms/HelpScreen.h"

namespace CampTesting {
namespace {

// The demo's first equipment (the trap) and the hourglass.
constexpr int32_t kScreenTrap = 1;
// Up to here and beyond, an equipment's id is one more than the index of its list entry: the TNT
// is entry 2, the whip entry 4, the sixth entry 5.
constexpr int32_t kTnt = 3;
constexpr int32_t kWhip = 5;
constexpr int32_t kSixth = 6;

// A missing movie or text gives "(none)", so a test fails with a readable comparison instead of
// reading through a null pointer.
WString TextOf(Instance_Movie* movie, const WString& path) {
    Instance_Text* text = movie ? movie->FindChildText(path) : nullptr;
    return text ? text->GetText() : WString(u"(none)");
}

// Looked up anew on each call, because a test may open the camp more than once and the movie
// belongs to the camp it is given.
Instance_Movie* Descriptions(CampScreen& camp) { return camp.FindChildMovie(u"equipment_descriptions"); }

TEST(CampArgumentTest, AnArgumentGivesEquipmentLevelAndCutScene) {
    struct Case {
        const char16_t* argument;
        int32_t equipment;
        int32_t level;
        const char16_t* cutscene;
    };
    // The text before the first bar is split at the dashes, and the text after it is the cut
    // scene. A missing or unreadable number counts as 0, and what follows the second number or the
    // second bar is dropped: "2-1-7|A|B" gives 2, 1 and "A".
    const Case cases[] = {
        {u"3-1|CutScene_2", 3, 1, u"CutScene_2"},
        {u"3-1|", 3, 1, u""},
        {u"", 0, 0, u""},
        {u"3", 3, 0, u""},
        {u"x-y|", 0, 0, u""},
        {u"2-1-7|A|B", 2, 1, u"A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToUtf8(WString(c.argument)));
        const SCampArgument parsed = CampScreen::ParseArgument(c.argument);
        EXPECT_EQ(parsed.equipment, c.equipment);
        EXPECT_EQ(parsed.level, c.level);
        EXPECT_EQ(parsed.cutscene, c.cutscene);
    }
}

TEST_F(CampTest, AnArgumentWithACutSceneDescribesItsLevelAndOkPlaysTheCutScene) {
    SetLevel(0, kTnt, kLevelOwned);
    SetLevel(1, kTnt, kLevelPurchasable);
    CampScreen* camp = OpenCamp(u"3-1|CutScene_2");
    ASSERT_NE(camp, nullptr);
    // The selection puts the level first, while the argument puts the equipment first: "3-1"
    // becomes {1, 3}.
    EXPECT_EQ(camp->GetSelection(), (SIntPair{1, kTnt}));
    EXPECT_TRUE(Shown(Descriptions(*camp)));
    Instance_Movie* description = Descriptions(*camp)->FindChildMovie(u"description_place.desc");
    ASSERT_NE(description, nullptr);
    EXPECT_EQ(description->GetDefinitionName(), u"EQT_TNT");
    // Level index 1 is shown as the Roman numeral of the second level.
    EXPECT_EQ(TextOf(description, u"level"), u"II");
    EXPECT_EQ(TextOf(description, u"description"), u"Blows up 2 rings of cells.");
    EXPECT_EQ(TextOf(Descriptions(*camp), u"res_R"), u"0") << "the demo's second TNT level costs no chips";
    EXPECT_EQ(TextOf(camp->GetBuyButton(), u"price"), u"280");
    ClickInPlace();  // the preselected icon, picked up on opening, is dropped where it is
    Click(camp->GetOkButton());
    FadeChanger* fade = GetRunningFadeChanger();
    ASSERT_NE(fade, nullptr);
    // OK only starts the fade. The screen it leads to and the argument for that screen can be read
    // from it before the change takes place.
    EXPECT_EQ(fade->GetTargetName(), u"CutSceneScreen");
    EXPECT_EQ(fade->GetLoadArgument(), u"CutScene_2");
}

TEST_F(CampTest, WithoutACutSceneOkGoesBackToTheMap) {
    for (const char16_t* argument : {u"3-1|", u""}) {
        SCOPED_TRACE(ToUtf8(WString(argument)));
        CampScreen* camp = OpenCamp(argument);
        ASSERT_NE(camp, nullptr);
        EXPECT_TRUE(camp->GetCutsceneArgument().empty());
        Click(camp->GetOkButton());
        FadeChanger* fade = GetRunningFadeChanger();
        ASSERT_NE(fade, nullptr);
        EXPECT_EQ(fade->GetTargetName(), u"MapScreen");
        EXPECT_TRUE(fade->GetLoadArgument().empty());
        // Lets the fade run out, so the next round opens its camp with no change of screen under
        // way.
        Frames(45);
    }
}

TEST_F(CampTest, NothingIsSelectedWithoutAnArgumentNorForARevealedLevel) {
    CampScreen* camp = OpenCamp();
    ASSERT_NE(camp, nullptr);
    // Level 0 is a real level, so it is the equipment id 0 that marks an empty selection.
    EXPECT_EQ(camp->GetSelection(), (SIntPair{0, 0}));
    EXPECT_FALSE(Shown(Descriptions(*camp)));
    for (CButtonControl* button : {camp->GetBuyButton(), camp->GetEquipButton(), camp->GetUnequipButton(),
                                   camp->GetLowerCostButton(), camp->GetSetPriceButton()}) {
        EXPECT_FALSE(Shown(button));
    }
    SetLevel(1, kTnt, kLevelRevealed);
    Frames(1);
    // The state was changed in the profile while the first camp was open, so the camp is opened
    // again to be built from it.
    camp = OpenCamp(u"3-1|");
    ASSERT_NE(camp, nullptr);
    // Checked so that the missing selection is due to the level's state and not to an entry that
    // was never set up.
    EXPECT_EQ(camp->GetEntry(2)->GetEquipment(), kTnt) << "the entry is set up";
    EXPECT_FALSE(Shown(Descriptions(*camp)));
    EXPECT_EQ(camp->GetEntry(2)->GetSelectedLevel(), -1) << "a revealed level is never selected";
}

// Levels run from 0 to 3. The arguments try the first index past the end, a larger one and the
// limits of 32 bits, where an unchecked index would read outside the level lists.
TEST_F(CampTest, ALevelOutsideTheFourSelectsNothing) {
    // The first level is owned, so an argument that fell back to level 0 would show its
    // description and the Equip button, and the test would fail.
    SetLevel(0, kTnt, kLevelOwned);
    for (const char16_t* argument : {u"3-4|", u"3-99|", u"3-2147483647|", u"3-0x80000000|"}) {
        SCOPED_TRACE(ToUtf8(WString(argument)));
        CampScreen* camp = OpenCamp(argument);
        ASSERT_NE(camp, nullptr);
        EXPECT_FALSE(Shown(Descriptions(*camp)));
        EXPECT_FALSE(Shown(camp->GetEquipButton()));
        // Ends a drag if one had started and gives it time to land before the next round.
        ClickInPlace();
        Frames(25);
    }
}

// The whip has a text for each level, numbered from 1, so level index 2 shows "description_3". The
// plain "description" that the TNT uses is hidden along with the other three.
TEST_F(CampTest, TheWhipNamesItsReachInTheTextOfItsLevel) {
    SetLevel(0, kWhip, kLevelOwned);
    SetLevel(1, kWhip, kLevelOwned);
    SetLevel(2, kWhip, kLevelOwned);
    CampScreen* camp = OpenCamp(u"5-2|");
    ASSERT_NE(camp, nullptr);
    Instance_Movie* description = Descriptions(*camp)->FindChildMovie(u"description_place.desc");
    ASSERT_NE(description, nullptr);
    EXPECT_EQ(TextOf(description, u"description_3"), u"Cracks over 3 cells, twice as fast.");
    EXPECT_TRUE(Shown(description->FindChildText(u"description_3")));
    for (const char16_t* hidden : {u"description", u"description_1", u"description_2", u"description_4"}) {
        EXPECT_FALSE(Shown(description->FindChildText(hidden))) << ToUtf8(WString(hidden));
    }
}

TEST_F(CampTest, TheCoverStaysUntilTheSixthEquipmentIsFound) {
    CampScreen* camp = OpenCamp();
    ASSERT_NE(camp, nullptr);
    // The cover hides the right half, entries 5 and up. Those aren't filled while it is shown, so
    // their equipment reads 0.
    EXPECT_TRUE(Shown(camp->FindChild(u"kork_right").Get()));
    EXPECT_EQ(camp->GetEntry(5)->GetEquipment(), 0) << "the right half keeps the movie's look";
    EXPECT_EQ(camp->GetEntry(4)->GetEquipment(), kWhip);
    // A revealed level is enough to lift the cover; the equipment needn't be owned or for sale.
    SetLevel(0, kSixth, kLevelRevealed);
    camp = OpenCamp();
    ASSERT_NE(camp, nullptr);
    EXPECT_FALSE(Shown(camp->FindChild(u"kork_right").Get()));
    for (int32_t index = 5; index < kCampListEntries; ++index) EXPECT_EQ(camp->GetEntry(index)->GetEquipment(), index + 1);
}

class CampFirstVisitTest : public CampTest {
protected:
    // With true the help for a first visit is still to come. Tests on the plain fixture open the
    // camp without it.
    CampFirstVisitTest() : CampTest(true) {}
};

// The help covers the camp as a message box does: the pause disables OK until the help closes. The
// second opening in the same test shows that the visit has been remembered.
TEST_F(CampFirstVisitTest, TheFirstVisitShowsTheEquipmentHelpOnce) {
    CampScreen* camp = OpenCamp();
    ASSERT_NE(camp, nullptr);
    auto* help = Open<HelpScreen>(u"HelpScreen");
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(camp->GetPause(), kPauseCovered);
    EXPECT_FALSE(camp->GetOkButton()->IsEnabled());
    help->Close(true);
    Frames(5);
    EXPECT_EQ(camp->GetPause(), kPauseNone);
    EXPECT_TRUE(camp->GetOkButton()->IsEnabled());
    // Lets the closed help finish before the camp is opened again, so the lookup below can't find
    // the old one.
    Frames(30);
    camp = OpenCamp();
    ASSERT_NE(camp, nullptr);
    EXPECT_EQ(Open<HelpScreen>(u"HelpScreen"), nullptr);
    EXPECT_EQ(camp->GetPause(), kPauseNone);
}

// --- The shop ---

struct ShopCase {
    // Becomes part of the test's name, so it must be unique and made of letters and digits.
    const char* what;
    int32_t level;       // of the trap, whose maximum prices are 100, 200, 300, 400
    int32_t state;       // of that level; the level below is owned unless lowerOwned is false
    float price;         // -1 keeps the new player's price (the maximum)
    int32_t coins;
    // Of no effect at level 0, which has no level below it.
    bool lowerOwned;
    bool inSlot;
    // visible / enabled: Buy, Equip, Unequip, LowerCost, SetPrice
    const char* visible;
    // Five digits in the order given above, 1 for yes: "10010" stands for Buy and LowerCost.
    const char* enabled;
};

class CampShopTest : public CampTest, public testing::WithParamInterface<ShopCase> {};

// Builds one state of the shop from the case, opens the camp on that level and compares the five
// buttons as strings, so a failure shows the whole row at once.
TEST_P(CampShopTest, TheButtonsFollowTheSelectedLevel) {
    const ShopCase& c = GetParam();
    // A level can be offered only when the one below is owned. For a case without that, the lower
    // level is set to purchasable instead.
    if (c.level > 0) SetLevel(c.level - 1, kScreenTrap, c.lowerOwned ? kLevelOwned : kLevelPurchasable);
    SetLevel(c.level, kScreenTrap, c.state, c.price);
    Player().money = c.coins;
    if (c.inSlot) Player().slots[1] = {c.level, kScreenTrap};
    CampScreen* camp = OpenCamp(WString::Format(u"1-%d|", c.level));
    ASSERT_NE(camp, nullptr);
    // Ends the drag that the opening began. Equip and Unequip are disabled while a drag runs, so
    // the enabled flags would otherwise be wrong.
    ClickInPlace();
    const CButtonControl* buttons[] = {camp->GetBuyButton(), camp->GetEquipButton(), camp->GetUnequipButton(),
                                       camp->GetLowerCostButton(), camp->GetSetPriceButton()};
    std::string visible, enabled;
    for (const CButtonControl* button : buttons) {
        ASSERT_NE(button, nullptr);
        visible += button->GetVisible() ? '1' : '0';
        enabled += button->IsEnabled() ? '1' : '0';
    }
    EXPECT_EQ(visible, c.visible);
    EXPECT_EQ(enabled, c.enabled);
}

// A level still at its maximum price offers SetPrice alone. At 150 against a maximum of 200 the
// price is set, so Buy and LowerCost appear. With 149 coins Buy stays visible but is disabled,
// while LowerCost can still be used.
INSTANTIATE_TEST_SUITE_P(
    Buttons, CampShopTest,
    testing::Values(ShopCase{"NewPurchasableSetsItsPrice", 0, kLevelPurchasable, -1, 1000, true, false, "00001", "00001"},
                    ShopCase{"SetPriceBuysAndLowers", 1, kLevelPurchasable, 150, 500, true, false, "10010", "10010"},
                    ShopCase{"BelowThePrice", 1, kLevelPurchasable, 150, 149, true, false, "10010", "00010"},
                    ShopCase{"LowerNotOwned", 1, kLevelPurchasable, 150, 500, false, false, "00000", "00000"},
                    ShopCase{"OwnedEquips", 0, kLevelOwned, -1, 0, true, false, "01000", "01000"},
                    ShopCase{"OwnedInASlotUnequips", 0, kLevelOwned, -1, 0, true, true, "00100", "00100"},
                    ShopCase{"RevealedOffersNothing", 0, kLevelRevealed, 50, 500, true, false, "00000", "00000"}),
    [](const testing::TestParamInfo<ShopCase>& info) { return std::string(info.param.what); });

// Pressing the icon also selects its level, which makes Equip visible. It must not work while the
// copy is in the air, or the same level could be equipped by button and by drop.
TEST_F(CampTest, EquipAndUnequipAreDisabledWhileADragRuns) {
    SetLevel(0, kScreenTrap, kLevelOwned);
    CampScreen* camp = OpenCamp();
    ASSERT_NE(camp, nullptr);
    Instance_Movie* icon = LevelIcon(*camp, 0, kScreenTrap);
    MoveTo(icon);
    Press();
    Frames(1);
    // Off the list and the panel, so the release equips nothing and sends the copy back.
    MoveTo(500, 400);
    Frames(2);
    EXPECT_EQ(camp->GetDragCount(), 1);
    EXPECT_TRUE(Shown(camp->GetEquipButton()));
    EXPECT_FALSE(camp->GetEquipButton()->IsEnabled());
    Release();
    Frames(20);
    EXPECT_EQ(camp->GetDragCount(), 0);
    EXPECT_TRUE(camp->GetEquipButton()->IsEnabled());
    EXPECT_FLOAT_EQ(icon->GetOpacity(), 1.0f) << "the copy flew back to its icon";
}

TEST_F(CampTest, BuyingAtItsPricePaysTheTruncatedPriceAndOffersEquip) {
    SetLevel(0, kScreenTrap, kLevelOwned);
    SetLevel(1, kScreenTrap, kLevelPurchasable, 149.9f);
    Player().money = 200;
    CampScreen* camp = OpenCamp(u"1-1|");
    ASSERT_NE(camp, nullptr);
    ClickInPlace();
    Click(camp->GetBuyButton());
    Frames(2);
    // The price 149.9 is cut to 149, and 200 - 149 = 51. Rounding it to 150 would leave 50.
    EXPECT_EQ(Player().money, 51);
    EXPECT_EQ(TextOf(camp, u"money_count"), u"51");
    EXPECT_EQ(CampLevelState(1, kScreenTrap), kLevelOwned);
    EXPECT_TRUE(Shown(camp->GetEquipButton()));
    EXPECT_FALSE(Shown(camp->GetBuyButton()));
    EXPECT_EQ(Data().FindItemIndex({1, kScreenTrap}), -1) << "buying does not equip";
    // Fetched after the purchase, because the entry's icons are rebuilt when a level's state
    // changes.
    auto* icon = DynamicCast<CButtonControl>(LevelIcon(*camp, 1, kScreenTrap));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->FindChildMovie(u"art")->GetFrame(), 0) << "rebuilt in colour";
}

TEST_F(CampTest, BuyRefusesWhenTheCoinsAreBelowThePrice) {
    SetLevel(0, kScreenTrap, kLevelPurchasable, 150.0f);
    Player().money = 149;
    CampScreen* camp = OpenCamp(u"1-0|");
    ASSERT_NE(camp, nullptr);
    // Called directly, since the button is disabled at 149 coins against a price of 150. The
    // method makes the check itself and doesn't rely on the button.
    camp->Buy();
    EXPECT_EQ(Player().money, 149);
    EXPECT_EQ(CampLevelState(0, kScreenTrap), kLevelPurchasable);
}

TEST_F(CampTest, TheCheatKeysNeedTheTestSwitch) {
    CampScreen* camp = OpenCamp();
    ASSERT_NE(camp, nullptr);
    const WeakRef<Instance_Base> self(camp);
    // With the switch off the key changes nothing. The same key with the switch on adds 1000 coins
    // and updates the shown amount at once.
    camp->OnKeyDown(self, 107);
    EXPECT_EQ(Player().money, 0);
    SetCheatModeForTesting(true);
    camp->OnKeyDown(self, 107);
    EXPECT_EQ(Player().money, 1000);
    EXPECT_EQ(TextOf(camp, u"money_count"), u"1000");
    // Reveals levels and opens slots. The camp is then loaded afresh through a fade to itself,
    // because entries and panel are built on opening.
    camp->OnKeyDown(self, 'O');
    EXPECT_EQ(CampLevelState(3, kWhip), kLevelRevealed);
    EXPECT_EQ(CampSlotState(5), kSlotOpen);
    ASSERT_NE(GetRunningFadeChanger(), nullptr);
    EXPECT_EQ(GetRunningFadeChanger()->GetTargetName(), u"CampScreen");
    Frames(45);
    // The fade has replaced the screen, so the earlier pointer must not be used any more.
    camp = Camp();
    ASSERT_NE(camp, nullptr);
    camp->OnKeyDown(WeakRef<Instance_Base>(camp), 'U');
    // The switch outlives the test, so it is turned off again before other tests run. The key has
    // done its work by then, and the reload needs no switch.
    SetCheatModeForTesting(false);
    EXPECT_EQ(CampLevelState(3, 10), kLevelOwned);
    Frames(45);
    ASSERT_NE(Camp(), nullptr);
    EXPECT_FALSE(Shown(Camp()->FindChild(u"kork_right").Get())) << "the reloaded camp shows every entry";
}

}  // namespace
}  // namespace CampTesting
