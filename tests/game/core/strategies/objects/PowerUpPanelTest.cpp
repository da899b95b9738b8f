/*
 * Exercises the power-up panel: how icons get their slots, how a press arms or starts a power-up,
 * and what a click on the board then does with it. The fixture writes the equipment into the
 * profile, loads a board with a lock and a key exit, and gives access to slots, places and
 * recorded properties. A targeted icon leaves its slot when pressed, follows the mouse and comes
 * back or is deleted after the click. Costs, blocking, tooltips and blinking are settled during
 * frames, so tests post a change, run a frame and then look at the icon.
 */
#include "game/core/powerups/PowerUpPanel.h"

#include <gtest/gtest.h>

#include "BonusTestSupport.h"
#include "engine/scene/widgets/ScreenManager.h"
#include "game/core/powerups/AreaPowerUps.h"

namespace {

using namespace BonusTest;
using BoardTest::MakeLevel;
using BoardTest::MakeObject;

class PowerUpPanelTest : public BonusStrategyTest {
protected:
    // A board with the equipped power-ups, a lock of key 2 at (2, 2) and the
    // key exit over (6, 6) to (7, 7). The object types are named with their
    // namespace: in the unity build the key-and-lock test, compiled before
    // this one, brings another kLockType into the shared anonymous namespace.
    void LoadPanel(const std::vector<SIntPair>& equipped) {
        // The equipment has to be in the profile before the board loads, because the panel's icons
        // are already expected in their slots when Load returns.
        Equip(equipped);
        SLevelRecord record = MakeLevel(10, 10);
        record.objects.push_back(MakeObject(BonusTest::kLockType, 2, 2));
        record.objects.push_back(MakeObject(BonusTest::kExitType, 6, 6, 2, 2));
        Load(record);
    }
    // A found key in the panel.
    THolder<CPowerUpIcon> AddKey(int32_t index = kKeyType) {
        THolder<CPowerUpIcon> key = CreatePowerUpIcon(board->GetParentMovie(), kPowerUpKey, index, 0);
        // An icon without preset refuses to be pressed, as the tests for costs and blocking show,
        // so the key is marked usable by hand.
        key->preset = true;
        Panel().AddIcon(key);
        return key;
    }
    std::vector<std::string> Posted(int32_t index) const { return recorder->Properties(index); }
    // Finds one cost circle by its path: n = 1, r = 4, k = 2 looks for circle_1_4_2 inside
    // circle1. In the tests n picks the group, r the resource and k the position in the group. A
    // missing group gives null, which callers dereference without a check.
    static Instance_Movie* CircleChild(Instance_Movie* circle, int32_t n, int32_t r, int32_t k) {
        Instance_Movie* group = circle->FindChildMovie(FormatString(u"circle{0}", n));
        return group ? group->FindChildMovie(TarnEngine::WString::Format(u"circle_%d_%d_%d", n, r, k)) : nullptr;
    }
    // The test's holder keeps the icon object alive after the panel has dropped it, so deletion is
    // judged by the movie, which is either released or unloaded.
    static bool IsDeleted(const THolder<CPowerUpIcon>& icon) {
        return !icon->movie || icon->movie.Get()->IsUnloaded();
    }
};

// Each pair is a level followed by an equipment code. On a loaded board the TNT is in slot 3 and
// the rifle in slot 4.
const std::vector<SIntPair> kTntAndRifle{{0, kTntEquipment}, {0, kRifleEquipment}};

TEST_F(PowerUpPanelTest, PressOnAnIconIsRefusedWhilePausedMovingWithTheMapOpenOrAfterAPress) {
    enum Refusal { kPaused, kMoving, kMapOpen, kActivated };
    for (Refusal refusal : {kPaused, kMoving, kMapOpen, kActivated}) {
        LoadPanel(kTntAndRifle);
        // Ample resources make the rifle affordable, so a refusal can come only from the condition
        // being tested.
        Resources(9, 9, 9, 9);
        Frame();
        // Declared outside the branch so that the open map screen lives until the end of the pass;
        // inside it, the screen would be gone before the press.
        std::unique_ptr<TarnEngine::ScreenManager> screens;
        if (refusal == kPaused) board->SetPauseFlags(kPauseRules);
        if (refusal == kMoving) Post(BoardProperty::ViewMoveRequested);
        if (refusal == kMapOpen) {
            world.Import(MovieXml("map", 1, 30, ""));
            screens = std::make_unique<TarnEngine::ScreenManager>();
            screens->CreateScreenOfClass(u"map", "Screen", u"MapScreen", true, false);
            ASSERT_NE(screens->FindScreen(u"MapScreen"), nullptr);
        }
        if (refusal == kActivated) {
            // Arms the rifle so that the press on the TNT below arrives while another icon is in
            // use. The armed icon must still be the rifle afterwards, which is why it is compared
            // and not merely tested for null.
            Press(Slot(4));
            ASSERT_TRUE(Panel().GetArmedIcon());
        }
        const THolder<CPowerUpIcon> armed = Panel().GetArmedIcon();
        const size_t refusals = Posted(31).size();
        Press(Slot(3));
        EXPECT_TRUE(Slot(3)) << refusal;
        EXPECT_EQ(Panel().GetArmedIcon(), armed) << refusal;
        EXPECT_EQ(Posted(31).size(), refusals) << refusal;
        ClearBoard();
    }
}

// The freeze needs no cell, so the press itself starts it at (0, 0) and no icon becomes armed. The
// panel still counts as activated until the next click on the board, and the icon never leaves
// slot 3.
TEST_F(PowerUpPanelTest, PowerUpWithoutTargetStartsAtTheCornerAndKeepsItsSlot) {
    LoadPanel({{0, kFreezeEquipment}});
    const THolder<CPowerUpIcon> freeze = Slot(3);
    ASSERT_TRUE(freeze);
    ASSERT_TRUE(freeze->preset);
    const size_t actions = board->GetActions().size();
    Press(freeze);
    EXPECT_EQ(Slot(3), freeze);
    EXPECT_FALSE(Panel().GetArmedIcon());
    EXPECT_TRUE(Panel().IsIconActivated());
    ASSERT_EQ(board->GetActions().size(), actions + 1);
    const auto* started = dynamic_cast<const CPowerUpsBase*>(board->GetActions().back().Get());
    ASSERT_NE(started, nullptr);
    EXPECT_EQ(started->GetType(), kPowerUpFreeze);
    EXPECT_EQ(started->column, 0.0f);
    EXPECT_EQ(started->row, 0.0f);
    EXPECT_EQ(started->GetParameter(), kFreezeType);
    Click(4, 4);
    EXPECT_FALSE(Panel().IsIconActivated());
}

TEST_F(PowerUpPanelTest, ArmedPowerUpUsedOnACellComesBackToTheLowestFreeSlot) {
    LoadPanel(kTntAndRifle);
    const THolder<CPowerUpIcon> tnt = Slot(3);
    Press(tnt);
    EXPECT_EQ(Panel().GetArmedIcon(), tnt);
    EXPECT_FALSE(Slot(3));
    // The armed state is posted from the frame and not from the press, so a frame is needed before
    // each check of it: arg 1 while armed, arg 0 after use.
    Frame();
    EXPECT_TRUE(Posted(BoardProperty::PowerUpArmed).back().starts_with("Property 3 arg 1"));
    Click(4, 4);
    EXPECT_FALSE(Panel().GetArmedIcon());
    EXPECT_EQ(Slot(3), tnt);
    // Places are numbered one above slots: slot 3 lies at Place(4). The returned icon must be
    // moved back there, since it had been taken out of its slot.
    EXPECT_FLOAT_EQ(tnt->movie.Get()->GetX(), Place(4)->GetGlobalPosition().x);
    EXPECT_FLOAT_EQ(tnt->movie.Get()->GetY(), Place(4)->GetGlobalPosition().y);
    const auto* started = dynamic_cast<const CTNT*>(board->GetActions().back().Get());
    ASSERT_NE(started, nullptr);
    EXPECT_EQ(started->column, 4.0f);
    Frame();
    EXPECT_TRUE(Posted(BoardProperty::PowerUpArmed).back().starts_with("Property 3 arg 0"));
}

// The rifle leaves slot 4 and a found TNT moves in. Slots 3, 4 and 5 are then taken, so the used
// rifle returns to slot 6, drawn at Place(7), and not to the slot it came from.
TEST_F(PowerUpPanelTest, UsedPowerUpTakesTheLowestFreeSlotNotItsOwn) {
    LoadPanel({{0, kTntEquipment}, {0, kRifleEquipment}, {0, kFreezeEquipment}});
    Resources(9, 9, 9, 9);
    Frame();
    const THolder<CPowerUpIcon> rifle = Slot(4);
    Press(rifle);
    const THolder<CPowerUpIcon> found = CreatePowerUpIcon(board->GetParentMovie(), kPowerUpTNT, kTntType, 0);
    Panel().AddIcon(found);
    EXPECT_EQ(Slot(4), found);
    Click(4, 4);
    EXPECT_EQ(Slot(6), rifle);
    EXPECT_FLOAT_EQ(rifle->movie.Get()->GetY(), Place(7)->GetGlobalPosition().y);
}

TEST_F(PowerUpPanelTest, ArmedIconFollowsTheMouseAndPreviewsItsCellsOnTheHoveredCell) {
    LoadPanel(kTntAndRifle);
    const THolder<CPowerUpIcon> tnt = Slot(3);
    Press(tnt);
    // The mouse works in global coordinates while a cell's position is local to the board, so it
    // is converted before use.
    const TPoint<float> over = BoardTest::GlobalOf(*board, board->GetCell(5, 5)->position);
    world.ui.SetMousePosition(over);
    Frame();
    ASSERT_EQ(board->GetHoveredCell(), board->GetCell(5, 5));
    EXPECT_FLOAT_EQ(tnt->movie.Get()->GetX(), over.x);
    EXPECT_FLOAT_EQ(tnt->movie.Get()->GetY(), over.y);
    // The expected cells come from the same selection function the power-up offers, so the preview
    // is compared with the real target area and not with a copied list.
    const CellList expected = SelectTNTCells(*board, 5, 5, 0);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(Panel().GetTargetCells(), expected);
    // Counts highlight actions that are still running. Finished ones may remain in the board's
    // list for a while and must not be taken for a live preview.
    const auto highlighted = [&] {
        return std::count_if(board->GetActions().begin(), board->GetActions().end(), [](const THolder<CActionBase>& a) {
            return dynamic_cast<const CHightLightAnim*>(a.Get()) && !a->IsFinished();
        });
    };
    EXPECT_EQ(highlighted(), 1);
    // This point lies off the cells, so the preview and its highlight must go. Moving back has to
    // create one new highlight, not a second beside an old one.
    world.ui.SetMousePosition({5.0f, 5.0f});
    Frame();
    EXPECT_TRUE(Panel().GetTargetCells().empty());
    EXPECT_EQ(highlighted(), 0);
    world.ui.SetMousePosition(over);
    Frame();
    EXPECT_EQ(highlighted(), 1);
    Click(5, 5);
    Frame();
    EXPECT_EQ(highlighted(), 0);
}

TEST_F(PowerUpPanelTest, RefusedPowerUpAndCancellingClickReturnTheArmedIcon) {
    LoadPanel(kTntAndRifle);
    const THolder<CPowerUpIcon> rifle = Slot(4);
    Resources(9, 9, 9, 9);
    Frame();
    Press(rifle);
    // The cancelling click that goes with the press keeps the icon armed.
    Post(BoardProperty::CancelClick);
    EXPECT_EQ(Panel().GetArmedIcon(), rifle);
    Post(BoardProperty::CancelClick);
    EXPECT_FALSE(Panel().GetArmedIcon());
    EXPECT_EQ(Slot(4), rifle);
    // Each press brings its own cancelling click, so the Post after it is needed again here.
    // Otherwise a later cancel would be swallowed as part of this press.
    Press(rifle);
    Post(BoardProperty::CancelClick);
    board->GetCell(5, 5)->SetObject({});  // nothing to shoot at: refused
    Click(5, 5);
    EXPECT_FALSE(Panel().GetArmedIcon());
    EXPECT_EQ(Slot(4), rifle);
}

// Unlike an equipped power-up, a key does not return to the panel: after the click on the lock at
// (2, 2) its slot is empty and its movie is gone. The panel's count goes from 1 to 0.
TEST_F(PowerUpPanelTest, KeyUsedOnItsLockIsUsedUp) {
    LoadPanel({});
    const THolder<CPowerUpIcon> key = AddKey();
    ASSERT_EQ(Slot(1), key);
    Frame();
    EXPECT_EQ(Posted(BoardProperty::PanelIconCount).back(), "Property 35 arg 0 value 1 at 0,0");
    Press(key);
    EXPECT_EQ(Panel().GetArmedIcon(), key);
    Click(2, 2);
    EXPECT_FALSE(Panel().GetArmedIcon());
    EXPECT_FALSE(Slot(1));
    EXPECT_TRUE(IsDeleted(key));
    // The used key is announced by an action that needs a board update, while the icon is removed
    // during the click itself.
    board->Update(0.05f);
    EXPECT_EQ(Posted(BoardProperty::KeyUsed).size(), 1u);
    EXPECT_EQ(Posted(BoardProperty::PanelIconCount).back(), "Property 35 arg 0 value 0 at 0,0");
}

TEST_F(PowerUpPanelTest, ExitKeyUsedBeforeTheLevelIsCompleteAsksForTheRest) {
    for (float progress : {50.0f, 100.0f}) {
        LoadPanel({});
        // Property 67 puts the exit key into slot 1.
        Post(67);
        const THolder<CPowerUpIcon> key = Slot(1);
        ASSERT_TRUE(key);
        // Held true in both passes so that progress alone decides: 50 posts the request and 100
        // posts none. The key is used up either way.
        board->allMapPiecesFound = true;
        board->progressValue = progress;
        Press(key);
        Click(7, 6);
        EXPECT_TRUE(IsDeleted(key)) << progress;
        EXPECT_EQ(Posted(65), progress < 100.0f ? std::vector<std::string>{"Property 65 arg 11 value 0 at 0,0"}
                                                : std::vector<std::string>{})
            << progress;
        ClearBoard();
    }
}

// The exit covers columns 6 to 7 and rows 6 to 7. The clicks at (5, 6) and (8, 7) miss it by one
// column on either side, and the two opposite corners hit it. Each hit posts its own request, so
// repeated clicks are not merged.
TEST_F(PowerUpPanelTest, ClickInsideTheExitWithoutAnArmedIconAsksForTheKey) {
    LoadPanel({});
    Click(5, 6);
    Click(8, 7);
    EXPECT_TRUE(Posted(71).empty());
    Click(7, 7);
    Click(6, 6);
    EXPECT_EQ(Posted(71), (std::vector<std::string>(2, "Property 71 arg 11 value 0 at 0,0")));
}

// Slot 1 takes the first key and slot 0 the second. With both full the newest key wins slot 0 and
// the one there is deleted, so there are never more than two key icons.
TEST_F(PowerUpPanelTest, SecondKeyTakesTheFallbackSlotAndAThirdReplacesIt) {
    LoadPanel({});
    const THolder<CPowerUpIcon> first = AddKey();
    const THolder<CPowerUpIcon> second = AddKey();
    EXPECT_EQ(Slot(1), first);
    EXPECT_EQ(Slot(0), second);
    const THolder<CPowerUpIcon> third = AddKey();
    EXPECT_EQ(Slot(0), third);
    EXPECT_TRUE(IsDeleted(second));
    EXPECT_FALSE(IsDeleted(first));
    EXPECT_EQ(Panel().KeyIconCount(), 2);
}

TEST_F(PowerUpPanelTest, CollectableItemsNeverStayOnThePanel) {
    struct Case {
        int32_t type;
        int32_t announced;
    };
    // Both kinds are reported as a found item and once more under their own property. The icon is
    // deleted straight away, so it never occupies a slot.
    for (const Case& c : {Case{kGoodsType, BoardProperty::EquipmentFound}, Case{kJournalType, BoardProperty::StoryItemFound}}) {
        LoadPanel({});
        const THolder<CPowerUpIcon> item = CreatePowerUpIcon(board->GetParentMovie(), 0, c.type, 0);
        Panel().AddIcon(item);
        EXPECT_EQ(Panel().IconCount(), 0) << c.type;
        EXPECT_TRUE(IsDeleted(item)) << c.type;
        EXPECT_EQ(Posted(BoardProperty::ItemFound).size(), 1u) << c.type;
        EXPECT_EQ(Posted(c.announced).size(), 1u) << c.type;
        ClearBoard();
    }
}

TEST_F(PowerUpPanelTest, SlotItemTakesSlotTwo) {
    LoadPanel({});
    const THolder<CPowerUpIcon> item = CreatePowerUpIcon(board->GetParentMovie(), 0, kSlotItemType, 0);
    Panel().AddIcon(item);
    EXPECT_EQ(Slot(2), item);
    EXPECT_EQ(Posted(51).size(), 1u);
}

// At exactly half a second the tooltip is still closed; it opens in the frame that goes past it.
// The fade also takes half a second, so a quarter second beyond the delay gives opacity 0.5. A
// further 0.3 seconds would exceed 1, and the value is held there.
TEST_F(PowerUpPanelTest, TooltipOpensAfterHalfASecondAndFadesInBesideTheIcon) {
    LoadPanel(kTntAndRifle);
    const THolder<CPowerUpIcon> rifle = Slot(4);
    Panel().OnMouseEnter(HitArea(rifle));
    Frame(0.5f);
    EXPECT_FALSE(Panel().GetTooltip());
    Frame(0.25f);
    Instance_Movie* tooltip = Panel().GetTooltip().Get();
    ASSERT_NE(tooltip, nullptr);
    EXPECT_EQ(tooltip->GetDefinitionName(), u"icon_rifle_t");
    EXPECT_EQ(tooltip->GetName(), rifle->movie.Get()->GetName() + u"_t");
    EXPECT_FLOAT_EQ(tooltip->GetOpacity(), 0.5f);
    EXPECT_FLOAT_EQ(tooltip->GetX(), rifle->movie.Get()->GetX() + 100.0f);
    EXPECT_FLOAT_EQ(tooltip->GetY(), rifle->movie.Get()->GetY() - 100.0f);
    Frame(0.3f);
    EXPECT_FLOAT_EQ(tooltip->GetOpacity(), 1.0f);
    Panel().OnMouseLeave(HitArea(rifle));
    EXPECT_FALSE(Panel().GetTooltip());
}

// The same icon has two tooltips, and the board's flag picks between them when the tooltip opens:
// keyexit_2_t while pieces are missing, keyexit_t once all are found.
TEST_F(PowerUpPanelTest, ExitKeyTooltipAsksForTheMapUntilEveryPieceIsFound) {
    for (bool found : {false, true}) {
        LoadPanel({});
        Post(67);
        board->allMapPiecesFound = found;
        Panel().OnMouseEnter(HitArea(Slot(1)));
        Frame(0.6f);
        ASSERT_TRUE(Panel().GetTooltip()) << found;
        EXPECT_EQ(Panel().GetTooltip().Get()->GetDefinitionName(), found ? u"keyexit_t" : u"keyexit_2_t");
        ClearBoard();
    }
}

TEST_F(PowerUpPanelTest, IconWithoutTooltipEndsTheHover) {
    LoadPanel({{0, kFreezeEquipment}});
    Panel().OnMouseEnter(HitArea(Slot(3)));
    Frame(0.6f);
    // A second wait longer than the delay shows that the tooltip is absent for good and not just
    // late.
    Frame(0.6f);
    EXPECT_FALSE(Panel().GetTooltip());
}

// Costs are shown as held/needed, with the held part capped at the need: 3 of 5 red gives 3/5,
// while 7 blue against a cost of 2 gives 2/2. A resource that costs nothing shows 0/0.
TEST_F(PowerUpPanelTest, TooltipShowsCostsHeldAndTheLevelValueInItsDescription) {
    LoadPanel(kTntAndRifle);
    Post(BoardProperty::ResourceCollected, 1, 3.0f);
    Post(BoardProperty::ResourceCollected, 4, 7.0f);
    Panel().OnMouseEnter(HitArea(Slot(4)));
    Frame(0.6f);
    Instance_Movie* tooltip = Panel().GetTooltip().Get();
    ASSERT_NE(tooltip, nullptr);
    auto text = [&](const char16_t* name) { return tooltip->FindChildText(name); };
    EXPECT_EQ(text(u"bonus_red")->GetText(), u"3/5");
    EXPECT_EQ(text(u"bonus_green")->GetText(), u"0/0");
    EXPECT_EQ(text(u"bonus_blue")->GetText(), u"2/2");
    // var1 is 12.7 at level 0: only the first mark is replaced.
    EXPECT_EQ(text(u"description")->GetText(), u"Hits 12 rows, [X] times");
    EXPECT_TRUE(text(u"description")->GetVisible());
    EXPECT_FALSE(text(u"description_2")->GetVisible());
}

// At level 1 the tooltip has a text of its own, so description is hidden in favour of
// description_2. At level 0, in the test above, it is the other way round.
TEST_F(PowerUpPanelTest, DescriptionOfTheLevelReplacesTheGeneralOne) {
    LoadPanel({{1, kTntEquipment}, {1, kRifleEquipment}});
    Panel().OnMouseEnter(HitArea(Slot(4)));
    Frame(0.6f);
    Instance_Movie* tooltip = Panel().GetTooltip().Get();
    ASSERT_NE(tooltip, nullptr);
    EXPECT_FALSE(tooltip->FindChildText(u"description")->GetVisible());
    EXPECT_EQ(tooltip->FindChildText(u"description_2")->GetText(), u"0");
}

TEST_F(PowerUpPanelTest, RedAndBlueCostsShowTwoCirclesAndAShortfallGreysTheIcon) {
    LoadPanel({{0, kRifleEquipment}});
    const THolder<CPowerUpIcon> rifle = Slot(3);
    // The rifle costs 5 red and 2 blue, so 3 red is two short while blue is exactly met. One
    // missing resource is enough to make the icon unusable.
    Resources(3, 0, 0, 2);
    Frame();
    Instance_Movie* circle = Panel().GetCostCircles()[0].Get();
    ASSERT_NE(circle, nullptr);
    EXPECT_TRUE(circle->GetVisible());
    EXPECT_TRUE(circle->FindChildMovie(u"circle1")->GetVisible());
    EXPECT_FALSE(circle->FindChildMovie(u"circle0")->GetVisible());
    // Two costs use the group circle1. Red takes its first position and blue its second, so the
    // visible children are circle_1_1_1 and circle_1_4_2. The short one is dimmed to 0.7 and the
    // paid one is opaque.
    Instance_Movie* red = CircleChild(circle, 1, 1, 1);
    Instance_Movie* blue = CircleChild(circle, 1, 4, 2);
    EXPECT_TRUE(red->GetVisible());
    EXPECT_FLOAT_EQ(red->GetOpacity(), 0.7f);
    EXPECT_TRUE(blue->GetVisible());
    EXPECT_FLOAT_EQ(blue->GetOpacity(), 1.0f);
    // Samples the remaining combinations of resource and position. One left visible would show a
    // cost the rifle does not have.
    for (const auto& [r, k] : {std::pair{1, 2}, std::pair{2, 1}, std::pair{3, 1}, std::pair{4, 1}, std::pair{2, 2}}) {
        EXPECT_FALSE(CircleChild(circle, 1, r, k)->GetVisible()) << r << "," << k;
    }
    EXPECT_FALSE(rifle->preset);
    EXPECT_EQ(ColourOf(rifle), kGrey);
    Press(rifle);
    EXPECT_FALSE(Panel().GetArmedIcon());
    EXPECT_EQ(Posted(31).size(), 1u);
    Resources(5, 0, 0, 2);
    Frame();
    EXPECT_TRUE(rifle->preset);
    EXPECT_EQ(ColourOf(rifle), kWhite);
    EXPECT_FLOAT_EQ(red->GetOpacity(), 1.0f);
    // The second notice comes with the icon turning usable again; no press happened in between.
    EXPECT_EQ(Posted(31).size(), 2u);
}

TEST_F(PowerUpPanelTest, PowerUpWithoutCostsShowsNoCirclesAndIsPaid) {
    LoadPanel({{0, kTntEquipment}});
    Frame();
    // The display exists for the slot even when there is nothing to pay. It is hidden, not left
    // out, so it can be dereferenced.
    EXPECT_FALSE(Panel().GetCostCircles()[0].Get()->GetVisible());
    EXPECT_TRUE(Slot(3)->preset);
}

// The block is addressed by equipment code, not by slot. The TNT has no cost, so grey here can
// come only from the block, and lifting it brings the icon back at the next frame.
TEST_F(PowerUpPanelTest, BlockedIconIsGreyAndCannotBeUsed) {
    LoadPanel(kTntAndRifle);
    const THolder<CPowerUpIcon> tnt = Slot(3);
    Post(BoardProperty::PowerUpBlocked, kTntEquipment);
    Frame();
    EXPECT_FALSE(tnt->preset);
    EXPECT_EQ(ColourOf(tnt), kGrey);
    Press(tnt);
    EXPECT_FALSE(Panel().GetArmedIcon());
    Post(BoardProperty::PowerUpUnblocked, kTntEquipment);
    Frame();
    EXPECT_TRUE(tnt->preset);
    EXPECT_EQ(ColourOf(tnt), kWhite);
}

TEST_F(PowerUpPanelTest, PowerUpAboutToEndBlinksEveryTenthOfASecond) {
    LoadPanel(kTntAndRifle);
    const THolder<CPowerUpIcon> tnt = Slot(3);
    Post(BoardProperty::PowerUpCounterOn, kTntEquipment, 0.0f);
    std::vector<uint32_t> colours;
    for (int i = 0; i < 4; ++i) {
        Frame(0.1f);
        colours.push_back(ColourOf(tnt));
    }
    // Grey comes first and the colour flips at each tenth of a second. Blinking alters the colour
    // only, so the icon stays usable, and ending the counter must leave it white whichever phase
    // it was in.
    EXPECT_EQ(colours, (std::vector<uint32_t>{kGrey, kWhite, kGrey, kWhite}));
    EXPECT_TRUE(tnt->preset);
    Post(BoardProperty::PowerUpCounterOff, kTntEquipment, 0.0f);
    Frame(0.1f);
    EXPECT_EQ(ColourOf(tnt), kWhite);
}

TEST_F(PowerUpPanelTest, IconsWaitFourSecondsOnTheFirstPlayOfAStagesFirstLevel) {
    // The unplayed pass has to run first: the profile belongs to the fixture, so a result written
    // for Stage2_1 would still be there in a later pass.
    for (bool played : {false, true}) {
        Equip(kTntAndRifle);
        SLevelRecord record = MakeLevel(10, 10, u"Stage2_1");
        record.value4 = 1;
        if (played) world.game.GetCurrentProfile().results[u"Stage2_1"] = LevelResult{};
        Load(record);
        // After 3.9 seconds the icon shows only if the level has a result. The next 0.1 completes
        // the four seconds, and both passes agree.
        Frame(3.9f);
        EXPECT_EQ(Slot(3)->movie.Get()->GetVisible(), played);
        Frame(0.1f);
        EXPECT_TRUE(Slot(3)->movie.Get()->GetVisible());
        ClearBoard();
    }
}

TEST_F(PowerUpPanelTest, SlotWithoutItsPlaceKeepsItsIconWhereItIsAndHasNoCostDisplay) {
    // Removed before loading, while the panel has yet to look for its places. PowerUp5 is the
    // place of slot 4, whose cost display is entry 1, as these displays start at slot 3.
    leftPanel.Get()->RemoveChildByName(u"PowerUp5");
    LoadPanel(kTntAndRifle);
    EXPECT_FALSE(Panel().GetCostCircles()[1]);
    Instance_Movie* rifle = Slot(4)->movie.Get();
    EXPECT_FLOAT_EQ(rifle->GetX(), 0.0f);
    EXPECT_FLOAT_EQ(rifle->GetY(), 0.0f);
    Resources(0, 0, 0, 0);
    Frame();
    // Losing the display does not waive the cost: with no resources the rifle still becomes
    // unusable.
    EXPECT_FALSE(Slot(4)->preset);
}

TEST_F(PowerUpPanelTest, ProfilePairSearchStopsAtTheEndOfTheSlots) {
    LoadPanel({{0, kTntEquipment}, {0, 0}, {0, kRifleEquipment}});
    Panel().AddIcon(CreatePowerUpIcon(board->GetParentMovie(), kPowerUpRifle, kRifleType, 0));
    ASSERT_TRUE(Slot(5));
    // Shortens the profile while the icons are on the panel, so slot 5 holds an icon whose pair no
    // longer exists. The search for it must end at the last remaining pair and not read beyond it.
    world.game.GetCurrentProfile().slots.resize(1);
    Frame();
    // No pair: nothing to pay.
    EXPECT_TRUE(Slot(5)->preset);
    Panel().OnMouseEnter(HitArea(Slot(5)));
    Frame(0.6f);
    ASSERT_TRUE(Panel().GetTooltip());
    // Without a pair no cost is known, so the text keeps its placeholder instead of being filled
    // in.
    EXPECT_EQ(Panel().GetTooltip().Get()->FindChildText(u"bonus_red")->GetText(), u"[X]");
}

TEST_F(PowerUpPanelTest, OpenSlotsGetTheirCircle) {
    // Only the state 3 earns a circle here, so {3, 1, 3} gives two. The states are set before
    // loading because the circles are added as the panel is built.
    world.game.GetCurrentProfile().slotStates = {3, 1, 3};
    LoadPanel({});
    int32_t circles = 0;
    for (int32_t i = 0; i < leftPanel.Get()->GetNumChildren(); ++i) {
        Instance_Base* child = leftPanel.Get()->GetChild(i).Get();
        if (child->GetDefinitionName() != u"left_panel_circle") continue;
        ++circles;
        EXPECT_FLOAT_EQ(child->GetX(), 60.0f);
    }
    EXPECT_EQ(circles, 2);
}

}  // namespace
