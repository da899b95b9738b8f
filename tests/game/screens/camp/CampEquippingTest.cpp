// Equipping in the camp on the demo data: the slot panel's rules, the
// equip and unequip buttons, double clicks, drops between the list and the
// slots, the untimed hint, the list entries' looks and tool tips, and a
// profile whose slot lists are short.

#include <gtest/gtest.h>

#include <string>

#include "engine/scene/text/Instance_Text.h"
#include "game/screens/base/MessageBoxScreen.h"
#include "game/screens/camp/CampTestSupport.h"

namespace CampTesting {
namespace {

// Drives the camp screen with simulated mouse input and checks both the slots in the player's
// profile and what the list and the panel show for them. A test sets level states, slots and slot
// states first, because the camp is opened on that data, then sends presses, moves and releases
// and runs frames so that drags and message boxes can finish. An equipped level is stored as a
// pair of level and equipment id, and while it is in a slot its list icon is transparent. The
// fixture supplies the starting levels and ends the drag that an opening argument begins.
constexpr int32_t kTrap = 1;
constexpr int32_t kShotgun = 2;
// Ids count from 1, while levels and slots are indexed from 0: the pair {1, kTrap} is the trap's
// second level. An empty slot is the pair {0, 0}, which can't clash with an owned level because no
// equipment here has id 0.
constexpr int32_t kHourglass = 10;

class CampEquippingTest : public CampTest {
protected:
    // The trap's first two levels and the shotgun's first owned; slots 1 to 4 open, 5 and 6 absent.
    CampEquippingTest() {
        SetLevel(0, kTrap, kLevelOwned);
        SetLevel(1, kTrap, kLevelOwned);
        SetLevel(0, kShotgun, kLevelOwned);
    }
    // The argument reads equipment, then level, so "1-0|" selects the trap's first level. Opening
    // with a level also picks it up, and it would follow the mouse until the next release. The
    // click in place ends that drag, so a test starts with the level selected and nothing in the
    // air.
    CampScreen* OpenSelecting(const WString& argument) {
        CampScreen* camp = OpenCamp(argument);
        ClickInPlace();
        return camp;
    }
    // The box is looked up by name on each call, so it can be asked for before the box opens and
    // after it has closed.
    static bool PanelFullShown() { return Open<MessageBoxScreen>(u"equipment_panel_full") != nullptr; }
};

// The trap goes into slot 2 although slot 0 is open and empty too, which shows that the hovered
// slot is tried before the search for an empty one.
TEST_F(CampEquippingTest, EquipFillsTheHoveredOpenSlotBeforeTheFirstEmptyOne) {
    CampScreen* camp = OpenSelecting(u"1-0|");
    ASSERT_NE(camp, nullptr);
    MoveTo(Slot(*camp, 2));
    // The frame lets the camp take in the mouse's new place over the slot before the button is
    // used.
    Frames(1);
    Click(camp->GetEquipButton());
    Frames(2);
    EXPECT_EQ(CampSlot(2), (SIntPair{0, kTrap}));
    EXPECT_EQ(CampSlot(0), (SIntPair{}));
    // The level is selected and now in a slot, so its list icon vanishes and Unequip takes the
    // place of Equip.
    EXPECT_FLOAT_EQ(LevelIcon(*camp, 0, kTrap)->GetOpacity(), 0.0f);
    EXPECT_FALSE(Shown(camp->GetEquipButton()));
    EXPECT_TRUE(Shown(camp->GetUnequipButton()));
    ASSERT_NE(camp->GetPanel()->GetSlotIcon(2).Get(), nullptr);
    EXPECT_EQ(camp->GetPanel()->GetSlotIcon(2)->GetDefinitionName(), u"but_EQT_Trap");
    EXPECT_NE(camp->GetPanel()->GetSlotIcon(2)->FindChild(u"level").Get(), nullptr) << "the level's badge";
}

TEST_F(CampEquippingTest, ADoubleClickOnAListIconEquipsIntoTheFirstEmptySlot) {
    Player().slots[0] = {0, kShotgun};
    CampScreen* camp = OpenSelecting(u"1-0|");
    ASSERT_NE(camp, nullptr);
    // Slot 0 holds the shotgun, so the first empty slot is index 1. The first press of a double
    // click may also begin a drag, hence the check below that no copy is left over.
    DoubleClick(LevelIcon(*camp, 0, kTrap));
    EXPECT_EQ(CampSlot(1), (SIntPair{0, kTrap}));
    EXPECT_EQ(camp->GetDragCount(), 0);
}

// The search stops at the first empty slot and does not go on when that slot turns out not to be
// open.
TEST_F(CampEquippingTest, OnlyTheFirstEmptySlotIsTriedAndAFullPanelSaysSo) {
    // Indices 0 to 3 are filled, so the first empty slot is 4. Its state is 2, not the 3 of an
    // open slot, so equipping fails there even though index 5 is open and empty.
    Player().slots = {{0, kShotgun}, {1, kTrap}, {0, 7}, {0, 8}, {0, 0}, {0, 0}};
    Player().slotStates = {3, 3, 3, 3, 2, 3};
    CampScreen* camp = OpenSelecting(u"1-0|");
    ASSERT_NE(camp, nullptr);
    // A corner away from the slots: with no slot hovered, the search for the first empty slot
    // decides.
    MoveTo(10, 10);
    Click(camp->GetEquipButton());
    Frames(15);
    EXPECT_EQ(CampSlot(5), (SIntPair{})) << "slot 5 is open and empty but not the first empty one";
    ASSERT_TRUE(PanelFullShown());
    EXPECT_EQ(camp->GetPause(), kPauseCovered);
    // The box covers the camp and pauses it. Its OK must lift the pause again, or the camp's
    // buttons would stay disabled.
    Click(Open<MessageBoxScreen>(u"equipment_panel_full")->GetOkButton());
    Frames(20);
    EXPECT_FALSE(PanelFullShown());
    EXPECT_EQ(camp->GetPause(), kPauseNone);
    EXPECT_TRUE(camp->GetEquipButton()->IsEnabled());
}

// The pair is in slot 3 and slots 0 to 2 are empty and open, so without the check for a pair
// already equipped the level would land in slot 0 as well.
TEST_F(CampEquippingTest, EquippingAPairAlreadyInASlotFailsWithoutAHoveredSlot) {
    Player().slots[3] = {0, kTrap};
    CampScreen* camp = OpenSelecting(u"1-0|");
    ASSERT_NE(camp, nullptr);
    MoveTo(10, 10);
    EXPECT_FALSE(camp->GetPanel()->Equip(0, kTrap));
    EXPECT_EQ(CampSlot(0), (SIntPair{}));
}

TEST_F(CampEquippingTest, PutIntoSlotTakesOnlyTheSixSlots) {
    CampScreen* camp = OpenSelecting(u"");
    ASSERT_NE(camp, nullptr);
    // Valid indices are 0 to 5. The values lie just outside either end and far beyond it, and a
    // refused index must not make the slot list grow.
    for (int32_t slot : {-1, -2, 6, 7, 100}) {
        SCOPED_TRACE(slot);
        EXPECT_FALSE(camp->GetPanel()->PutIntoSlot(slot, 0, kTrap));
    }
    EXPECT_EQ(Player().slots.size(), 6u);
    // An index of -1 means that no slot holds the pair, so none of the refused calls left it
    // somewhere else.
    EXPECT_EQ(Data().FindItemIndex({0, kTrap}), -1);
    EXPECT_TRUE(camp->GetPanel()->PutIntoSlot(3, 0, kTrap));
    EXPECT_FALSE(camp->GetPanel()->PutIntoSlot(4, 0, kTrap)) << "slot 5 is absent";
}

// The profile is filled by hand with the same pair twice, which the equip button would refuse.
// Stopping after the first match would leave slot 2 filled while the list icon is shown again.
TEST_F(CampEquippingTest, UnequipEmptiesEverySlotThatHoldsThePair) {
    Player().slots[0] = {1, kTrap};
    Player().slots[2] = {1, kTrap};
    CampScreen* camp = OpenSelecting(u"1-1|");
    ASSERT_NE(camp, nullptr);
    EXPECT_TRUE(Shown(camp->GetUnequipButton()));
    Click(camp->GetUnequipButton());
    Frames(2);
    EXPECT_EQ(CampSlot(0), (SIntPair{}));
    EXPECT_EQ(CampSlot(2), (SIntPair{}));
    // An emptied slot gets its own icon back, the one that stands for adding equipment, rather
    // than no icon at all.
    EXPECT_EQ(camp->GetPanel()->GetSlotIcon(0)->GetDefinitionName(), u"but_EQT_AddEqtSlot");
    EXPECT_FLOAT_EQ(LevelIcon(*camp, 1, kTrap)->GetOpacity(), 1.0f);
    EXPECT_TRUE(Shown(camp->GetEquipButton()));
}

// The slot is emptied without the mouse leaving the panel, unlike a drag, which has to end off the
// panel to unequip.
TEST_F(CampEquippingTest, ADoubleClickOnASlotUnequipsIt) {
    Player().slots[1] = {0, kShotgun};
    CampScreen* camp = OpenSelecting(u"");
    ASSERT_NE(camp, nullptr);
    DoubleClick(Slot(*camp, 1));
    EXPECT_EQ(CampSlot(1), (SIntPair{}));
    EXPECT_EQ(camp->GetDragCount(), 0);
}

// The test for a pair already in a slot compares level and id together, so {0, kTrap} in slot 0
// doesn't keep {1, kTrap} out of slot 1.
TEST_F(CampEquippingTest, TwoLevelsOfOneEquipmentShareThePanel) {
    CampScreen* camp = OpenSelecting(u"1-0|");
    ASSERT_NE(camp, nullptr);
    MoveTo(10, 10);
    Click(camp->GetEquipButton());
    // Selects the second level directly, without a press on its list icon that could start a drag.
    camp->ShowDescription({1, kTrap});
    Click(camp->GetEquipButton());
    Frames(2);
    EXPECT_EQ(CampSlot(0), (SIntPair{0, kTrap}));
    EXPECT_EQ(CampSlot(1), (SIntPair{1, kTrap}));
}

// --- Drops ---

TEST_F(CampEquippingTest, AListIconDroppedOnAnOpenEmptySlotIsEquippedThere) {
    CampScreen* camp = OpenSelecting(u"");
    ASSERT_NE(camp, nullptr);
    // Slot 3 is the target although slots 0 to 2 are empty: a drop goes where it is released and
    // doesn't search for the first empty slot.
    Drag(LevelIcon(*camp, 1, kTrap), Slot(*camp, 3));
    EXPECT_EQ(CampSlot(3), (SIntPair{1, kTrap}));
    EXPECT_EQ(camp->GetDragCount(), 0);
    EXPECT_FLOAT_EQ(camp->GetPanel()->GetSlotIcon(3)->GetOpacity(), 1.0f) << "shown again once the copy landed";
    EXPECT_FLOAT_EQ(LevelIcon(*camp, 1, kTrap)->GetOpacity(), 0.0f);
}

TEST_F(CampEquippingTest, ADropOnAClosedOccupiedOrNoSlotChangesNothing) {
    Player().slots[0] = {0, kShotgun};
    // Together with the slots above this gives one case per reason: index 0 is open but occupied,
    // while 2 and 3 are empty but have the states 1 and 2, which are not open.
    Player().slotStates = {3, 3, 1, 2, 0, 0};
    CampScreen* camp = OpenSelecting(u"");
    ASSERT_NE(camp, nullptr);
    for (int32_t slot : {0, 2, 3}) {
        SCOPED_TRACE(slot);
        Drag(LevelIcon(*camp, 0, kTrap), Slot(*camp, slot));
        EXPECT_EQ(Data().FindItemIndex({0, kTrap}), -1);
        EXPECT_FLOAT_EQ(LevelIcon(*camp, 0, kTrap)->GetOpacity(), 1.0f) << "the copy flew back";
    }
    // The point is off the panel, so this drop hits no slot at all. The shotgun must still be in
    // slot 0 after all four drops.
    DragTo(LevelIcon(*camp, 0, kTrap), 500, 300);
    EXPECT_EQ(Data().FindItemIndex({0, kTrap}), -1);
    EXPECT_EQ(CampSlot(0), (SIntPair{0, kShotgun}));
    EXPECT_EQ(camp->GetDragCount(), 0);
}

// Releasing a slot's icon off the panel unequips the level, and the list icon, transparent while
// the level was in its slot, is shown again.
TEST_F(CampEquippingTest, ASlotIconDraggedOffThePanelGoesBackToTheList) {
    Player().slots[1] = {0, kShotgun};
    CampScreen* camp = OpenSelecting(u"");
    ASSERT_NE(camp, nullptr);
    Instance_Movie* listIcon = LevelIcon(*camp, 0, kShotgun);
    EXPECT_FLOAT_EQ(listIcon->GetOpacity(), 0.0f);
    DragTo(camp->GetPanel()->GetSlotIcon(1).Get(), 500, 300);
    EXPECT_EQ(CampSlot(1), (SIntPair{}));
    EXPECT_FLOAT_EQ(listIcon->GetOpacity(), 1.0f);
    EXPECT_EQ(camp->GetDragCount(), 0);
}

TEST_F(CampEquippingTest, ASlotIconDroppedOnThePanelStaysInItsSlot) {
    Player().slots[1] = {0, kShotgun};
    CampScreen* camp = OpenSelecting(u"");
    ASSERT_NE(camp, nullptr);
    // Slot 0 is open and empty, yet the shotgun doesn't move there: a drag that starts in a slot
    // either leaves the panel or changes nothing.
    Drag(camp->GetPanel()->GetSlotIcon(1).Get(), Slot(*camp, 0));
    EXPECT_EQ(CampSlot(1), (SIntPair{0, kShotgun}));
    EXPECT_EQ(CampSlot(0), (SIntPair{}));
    EXPECT_FLOAT_EQ(camp->GetPanel()->GetSlotIcon(1)->GetOpacity(), 1.0f);
}

// Two copies of one level overlap in time here. The first has already emptied slot 0 and is on its
// way back to the list when the second is picked up from the list icon and dropped on slot 1.
TEST_F(CampEquippingTest, AListIconPickedUpAgainWhileItsCopyStillLandsGoesWhereItIsDropped) {
    Player().slots[0] = {0, kTrap};
    CampScreen* camp = OpenSelecting(u"");
    ASSERT_NE(camp, nullptr);
    // Off the panel: the copy flies back to the list and takes 0.4 s to land there.
    MoveTo(camp->GetPanel()->GetSlotIcon(0).Get());
    Press();
    // The press needs a frame of its own before the mouse moves, so that the drag starts at the
    // slot's icon.
    Frames(1);
    MoveTo(500, 300);
    Frames(3);
    Release();
    Frames(7);
    // The slot is emptied at the release, not when the copy lands. That is why the level can be
    // picked up again at once.
    ASSERT_EQ(CampSlot(0), (SIntPair{}));
    ASSERT_EQ(camp->GetDragCount(), 1) << "still landing";
    Drag(LevelIcon(*camp, 0, kTrap), Slot(*camp, 1));
    EXPECT_EQ(CampSlot(1), (SIntPair{0, kTrap}));
    EXPECT_EQ(camp->GetDragCount(), 0);
    // The first copy's landing would show the list icon again. Since the level has been equipped
    // anew, the icon has to stay transparent and the slot's icon has to be visible.
    EXPECT_FLOAT_EQ(LevelIcon(*camp, 0, kTrap)->GetOpacity(), 0.0f);
    EXPECT_FLOAT_EQ(camp->GetPanel()->GetSlotIcon(1)->GetOpacity(), 1.0f);
}

TEST_F(CampEquippingTest, ALevelPickedUpOnOpeningIsNotPickedUpTwiceByAPressOnIt) {
    // The mouse rests on the trap's first level when the camp picks it up, as an opening with it does.
    CampScreen* camp = OpenCamp();
    ASSERT_NE(camp, nullptr);
    MoveTo(LevelIcon(*camp, 0, kTrap));
    Frames(1);
    CCampListBoxItem* entry = camp->GetEntry(0);
    ASSERT_NE(entry, nullptr);
    // These two calls select the level and pick it up without a press. The press that follows hits
    // the same icon, and a second copy started by it would make the drag count 2.
    entry->SelectLevel(0);
    camp->SelectEntry(entry);
    Press();
    Frames(1);
    const auto slot = Slot(*camp, 1)->GetGlobalPosition();
    // One unit past the slot's position, so that the point lies inside the slot and not on its
    // edge.
    MoveTo(int32_t(slot.x) + 1, int32_t(slot.y) + 1);
    Frames(3);
    EXPECT_EQ(camp->GetDragCount(), 1) << "one copy follows the mouse";
    Release();
    Frames(20);
    EXPECT_EQ(CampSlot(1), (SIntPair{0, kTrap}));
    EXPECT_EQ(camp->GetDragCount(), 0);
    EXPECT_FLOAT_EQ(LevelIcon(*camp, 0, kTrap)->GetOpacity(), 0.0f) << "an equipped level shows only in its slot";
}

// The list icon is transparent but still in its place, so the press does hit it. No drag may start
// from there, or one level could be carried from the list while it sits in a slot.
TEST_F(CampEquippingTest, AnEquippedListIconCannotBePickedUp) {
    Player().slots[0] = {0, kTrap};
    CampScreen* camp = OpenSelecting(u"");
    ASSERT_NE(camp, nullptr);
    DragTo(LevelIcon(*camp, 0, kTrap), 500, 300);
    EXPECT_EQ(camp->GetDragCount(), 0);
    EXPECT_EQ(CampSlot(0), (SIntPair{0, kTrap}));
    EXPECT_FLOAT_EQ(LevelIcon(*camp, 0, kTrap)->GetOpacity(), 0.0f);
}

// How a purchasable level gets onto a slot: picked up from the list, or by
// the camp's argument on opening (it follows the mouse until the next release).
class CampUnboughtDropTest : public CampEquippingTest, public testing::WithParamInterface<const char16_t*> {};

TEST_P(CampUnboughtDropTest, APurchasableLevelDroppedOnAnOpenSlotFliesBackUnbought) {
    // The third level is for sale at 150 but not owned. Neither way of picking it up may equip it
    // or change its state to owned.
    SetLevel(2, kTrap, kLevelPurchasable, 150.0f);
    // The parameter is the opening argument itself: an empty string means a drag from the list,
    // "1-2|" a level that is already picked up when the camp opens.
    const bool pickedUpOnOpening = GetParam()[0] != 0;
    CampScreen* camp = OpenCamp(GetParam());
    ASSERT_NE(camp, nullptr);
    Instance_Movie* icon = LevelIcon(*camp, 2, kTrap);
    if (pickedUpOnOpening) {
        // Pressed off the list and the panel, the button comes up over the slot.
        MoveTo(500, 300);
        Frames(3);
        // The copy exists before any press, so the press and the release below only end this drag
        // and don't begin it.
        ASSERT_EQ(camp->GetDragCount(), 1);
        Press();
        MoveTo(Slot(*camp, 1));
        Frames(3);
        Release();
        // Enough frames for the copy to fly back; until it lands, the drag would still be counted.
        Frames(20);
    } else {
        Drag(icon, Slot(*camp, 1));
    }
    EXPECT_EQ(Data().FindItemIndex({2, kTrap}), -1);
    EXPECT_EQ(CampSlot(1), (SIntPair{}));
    EXPECT_EQ(CampLevelState(2, kTrap), kLevelPurchasable);
    EXPECT_FLOAT_EQ(icon->GetOpacity(), 1.0f) << "the copy flew back to its icon";
    EXPECT_EQ(camp->GetDragCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Drops, CampUnboughtDropTest, testing::Values(u"", u"1-2|"),
                         [](const testing::TestParamInfo<const char16_t*>& info) {
                             // Test names may hold letters and digits but not the dash and the bar
                             // of "1-2|", so the cases are named by how the level is picked up.
                             return std::string(info.param[0] ? "PickedUpOnOpening" : "PickedUpFromTheList");
                         });

// Two drags end with the same release. Pressing the shotgun selects it, so a drop that used the
// current selection instead of the level it picked up would put the wrong pair into slot 1.
TEST_F(CampEquippingTest, ALevelPickedUpOnOpeningDropsItselfWhateverIsSelectedMeanwhile) {
    // The trap's first level is picked up on opening; before the release the
    // player presses the shotgun's slot and drags it onto the second slot.
    Player().slots[0] = {0, kShotgun};
    CampScreen* camp = OpenCamp(u"1-0|");
    ASSERT_NE(camp, nullptr);
    // The mouse is released over slot 1, which is on the panel and empty. For the shotgun that
    // means staying in slot 0, for the trap being equipped.
    Drag(camp->GetPanel()->GetSlotIcon(0).Get(), Slot(*camp, 1));
    EXPECT_EQ(CampSlot(0), (SIntPair{0, kShotgun})) << "dropped on the panel, the shotgun stays in its slot";
    EXPECT_EQ(CampSlot(1), (SIntPair{0, kTrap})) << "the picked-up trap goes where it was dropped";
    EXPECT_EQ(camp->GetDragCount(), 0);
    EXPECT_FLOAT_EQ(LevelIcon(*camp, 0, kTrap)->GetOpacity(), 0.0f);
    EXPECT_FLOAT_EQ(LevelIcon(*camp, 0, kShotgun)->GetOpacity(), 0.0f);
    EXPECT_FLOAT_EQ(LevelIcon(*camp, 1, kTrap)->GetOpacity(), 1.0f);
    // Both slots must show their icons again once the two copies have landed.
    for (int32_t slot : {0, 1}) {
        SCOPED_TRACE(slot);
        EXPECT_FLOAT_EQ(camp->GetPanel()->GetSlotIcon(slot)->GetOpacity(), 1.0f);
    }
}

TEST_F(CampEquippingTest, TheHourglassInUntimedPlayShowsTheHintAfterTheButtonAndAfterADrop) {
    SetLevel(0, kHourglass, kLevelOwned);
    SetLevel(1, kHourglass, kLevelOwned);
    SetLevel(0, 6, kLevelRevealed);  // the hourglass stands in the right half
    // The hint depends on this flag of the profile. The same equipping without it is checked in
    // the next test.
    Player().untimed = true;
    CampScreen* camp = OpenSelecting(u"10-0|");
    ASSERT_NE(camp, nullptr);
    MoveTo(10, 10);
    Click(camp->GetEquipButton());
    Frames(15);
    auto* hint = Open<MessageBoxScreen>(u"TutorialPopup_18");
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(camp->GetPause(), kPauseCovered);
    Click(hint->GetOkButton());
    Frames(20);
    EXPECT_EQ(camp->GetPause(), kPauseNone);
    // The second level is used because the first is already in a slot. The hint comes up a second
    // time, so having closed it once doesn't silence it.
    Drag(LevelIcon(*camp, 1, kHourglass), Slot(*camp, 2));
    EXPECT_EQ(CampSlot(2), (SIntPair{1, kHourglass}));
    EXPECT_NE(Open<MessageBoxScreen>(u"TutorialPopup_18"), nullptr);
}

// The flag for untimed play isn't set. The slot is checked as well, so a click that equipped
// nothing couldn't pass as a missing hint.
TEST_F(CampEquippingTest, TimedPlayShowsNoHint) {
    SetLevel(0, kHourglass, kLevelOwned);
    CampScreen* camp = OpenSelecting(u"10-0|");
    ASSERT_NE(camp, nullptr);
    MoveTo(10, 10);
    Click(camp->GetEquipButton());
    Frames(15);
    EXPECT_EQ(CampSlot(0), (SIntPair{0, kHourglass}));
    EXPECT_EQ(Open<MessageBoxScreen>(u"TutorialPopup_18"), nullptr);
}

// --- A profile from outside the program ---

TEST_F(CampEquippingTest, ShortSlotListsCountAsEmptyAndAbsentSlots) {
    // One slot and two states are given. Slot 0 holds the shotgun, slot 1 is open and counts as
    // empty, and slots 2 to 5 have no state and count as absent.
    Player().slots = {{0, kShotgun}};
    Player().slotStates = {3, 3};
    CampScreen* camp = OpenSelecting(u"1-0|");
    ASSERT_NE(camp, nullptr);
    EXPECT_FALSE(Shown(Slot(*camp, 2))) << "a slot without a state is absent";
    MoveTo(10, 10);
    Click(camp->GetEquipButton());
    Frames(2);
    EXPECT_EQ(CampSlot(1), (SIntPair{0, kTrap}));
    // Equipping fills the list up to its six slots, so index 1 can be written although the profile
    // had a single entry.
    EXPECT_EQ(Player().slots.size(), 6u);
    Click(camp->GetEquipButton());
    // The second level isn't equipped yet. The first empty slot is now index 2, which is absent,
    // so the attempt ends in the message of a full panel.
    camp->ShowDescription({1, kTrap});
    Click(camp->GetEquipButton());
    Frames(15);
    EXPECT_TRUE(PanelFullShown());
}

// --- The list entries ---

TEST_F(CampEquippingTest, EachStateHasItsLook) {
    SetLevel(2, kTrap, kLevelPurchasable, 100);
    SetLevel(3, kTrap, kLevelRevealed);
    Player().slots[0] = {1, kTrap};
    CampScreen* camp = OpenSelecting(u"");
    ASSERT_NE(camp, nullptr);
    struct Look {
        int32_t level;
        int32_t id;
        float opacity;
        int32_t artFrame;
        bool enabled;
        bool badge;
    };
    // In order: owned, equipped, purchasable, revealed and hidden. Frame 0 of the art belongs to
    // the owned and the hidden look, frame 1 to levels found but not yet owned. The hidden one is
    // id 3, 10 - 7, of which the player has no level, so it has no badge and is disabled.
    const Look looks[] = {{0, kTrap, 1.0f, 0, true, true},        {1, kTrap, 0.0f, 0, true, true},
                          {2, kTrap, 1.0f, 1, true, true},        {3, kTrap, 0.5f, 1, true, true},
                          {0, kHourglass - 7, 0.9f, 0, false, false}};
    for (const Look& look : looks) {
        SCOPED_TRACE(testing::Message() << look.level << " of " << look.id);
        auto* icon = DynamicCast<CButtonControl>(LevelIcon(*camp, look.level, look.id));
        ASSERT_NE(icon, nullptr);
        EXPECT_FLOAT_EQ(icon->GetOpacity(), look.opacity);
        EXPECT_EQ(icon->FindChildMovie(u"art")->GetFrame(), look.artFrame);
        EXPECT_EQ(icon->IsEnabled(), look.enabled);
        EXPECT_EQ(icon->FindChild(u"level").Get() != nullptr, look.badge);
        EXPECT_NEAR(icon->GetWidth(false), 80.0f, 1.0f) << "icons are 80 units wide";
    }
    // A revealed level's icon stays enabled so that the mouse can bring up its tool tip, but it
    // doesn't animate as a button would.
    EXPECT_FALSE(DynamicCast<CButtonControl>(LevelIcon(*camp, 3, kTrap))->GetLabelAnimation());
}

// Scaling divides by the icon's width, and placing needs the sizes of both icon and badge, so an
// instance of zero size has to leave scale and position as they are.
TEST_F(CampEquippingTest, AnIconOrBadgeWithoutSizeIsNeitherScaledNorPlaced) {
    Instance_Movie* menu = Menu();
    // An instance with no size of its own, as an empty movie has.
    Instance_Base* empty = menu->CreateEmptyChild(u"empty").Get();
    Instance_Base* icon = menu->CreateInstance(u"but_EQT_Trap", u"icon").Get();
    Instance_Base* badge = menu->CreateInstance(u"equipment_upgrade_level_1", u"badge").Get();
    ASSERT_TRUE(empty && icon && badge);
    badge->SetPosition(3.0f, 4.0f);
    CCampListBoxItem::ScaleToIconSize(*empty);
    EXPECT_FLOAT_EQ(empty->GetScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(empty->GetScaleY(), 1.0f);
    // The empty instance takes each role in turn, first the icon and then the badge. The badge
    // keeps the 3 it was given above, and the empty one keeps its 0.
    CampEquipmentsPanel::PlaceBadge(*empty, *badge);
    EXPECT_FLOAT_EQ(badge->GetX(), 3.0f);
    CampEquipmentsPanel::PlaceBadge(*icon, *empty);
    EXPECT_FLOAT_EQ(empty->GetX(), 0.0f);
    CampEquipmentsPanel::PlaceBadge(*icon, *badge);
    // The icon is 64 units wide and the badge 40, so x is 32 - 20 - 5 = 7 and y is 32 - 20 = 12.
    EXPECT_FLOAT_EQ(badge->GetX(), 32.0f - 20.0f - 5.0f) << "half the icon's width less the badge's and 5";
    EXPECT_FLOAT_EQ(badge->GetY(), 32.0f - 20.0f);
    CCampListBoxItem::ScaleToIconSize(*icon);
    // 80 / 64 = 1.25. The icon is scaled after the badge was placed, so the numbers above are for
    // its unscaled size.
    EXPECT_FLOAT_EQ(icon->GetScaleX(), 1.25f);
}

// The press lands on an enabled icon, yet the selection stays at the level the camp was opened
// with and no copy is picked up.
TEST_F(CampEquippingTest, ARevealedLevelIsNeverSelected) {
    SetLevel(2, kTrap, kLevelRevealed);
    CampScreen* camp = OpenSelecting(u"1-0|");
    ASSERT_NE(camp, nullptr);
    MoveTo(LevelIcon(*camp, 2, kTrap));
    Press();
    Release();
    Frames(5);
    EXPECT_EQ(camp->GetSelection(), (SIntPair{0, kTrap}));
    EXPECT_EQ(camp->GetDragCount(), 0);
}

TEST_F(CampEquippingTest, SetEnabledLeavesHiddenLevelsAndTheEntryAlone) {
    CampScreen* camp = OpenSelecting(u"");
    ASSERT_NE(camp, nullptr);
    // Covering the camp disables the icons and slots. Lifting the cover must not simply enable
    // everything, as the hidden level and the absent slot have to stay disabled.
    camp->SetPause(kPauseCovered);
    CCampListBoxItem* entry = camp->GetEntry(0);
    EXPECT_FALSE(DynamicCast<CButtonControl>(LevelIcon(*camp, 0, kTrap))->IsEnabled());
    EXPECT_FALSE(camp->GetPanel()->GetSlotButton(0)->IsEnabled());
    camp->SetPause(kPauseNone);
    EXPECT_TRUE(DynamicCast<CButtonControl>(LevelIcon(*camp, 0, kTrap))->IsEnabled());
    EXPECT_FALSE(DynamicCast<CButtonControl>(LevelIcon(*camp, 3, kTrap))->IsEnabled()) << "hidden";
    EXPECT_FALSE(camp->GetPanel()->GetSlotButton(5)->IsEnabled()) << "absent";
    EXPECT_TRUE(entry->IsEnabled());
    // The call passes the state on to the level icons and leaves the entry itself enabled.
    entry->SetEnabled(false);
    EXPECT_TRUE(entry->IsEnabled()) << "the entry's own flag stays";
}

TEST_F(CampEquippingTest, ToolTipsTellWhereALevelIsFoundOnTheSideAwayFromTheEdge) {
    SetLevel(0, kTrap, kLevelPurchasable, 50);
    SetLevel(1, kTrap, kLevelRevealed);
    // Without a level of the sixth equipment the right half of the list is covered and its entries
    // aren't set up, so there would be no icon to point at.
    SetLevel(0, 6, kLevelRevealed);
    CampScreen* camp = OpenSelecting(u"");
    ASSERT_NE(camp, nullptr);
    struct Tip {
        int32_t level;
        int32_t id;
        const char16_t* definition;  // null: none
        bool toTheLeft;
    };
    // A purchasable and a revealed level have different tips, while a hidden and an owned one have
    // none. Id 6 stands in the right half, where the tip goes to the left of the icon.
    const Tip tips[] = {{0, kTrap, u"EQT_sepia_popup", false},
                        {1, kTrap, u"EQT_sepia_alpha_popup", false},
                        {2, kTrap, nullptr, false},
                        {0, kShotgun, nullptr, false},
                        {0, 6, u"EQT_sepia_alpha_popup", true}};
    for (const Tip& tip : tips) {
        SCOPED_TRACE(testing::Message() << tip.level << " of " << tip.id);
        Instance_Movie* icon = LevelIcon(*camp, tip.level, tip.id);
        ASSERT_NE(icon, nullptr);
        const int32_t index = CampCatalogueIndex(tip.id);
        MoveTo(icon);
        Frames(1);
        CToolTip* shown = camp->GetEntry(index)->GetToolTip().Get();
        if (!tip.definition) {
            EXPECT_EQ(shown, nullptr);
        } else {
            ASSERT_NE(shown, nullptr);
            EXPECT_EQ(shown->GetDefinitionName(), tip.definition);
            EXPECT_EQ(shown->GetX() < icon->GetGlobalPosition().x, tip.toTheLeft);
            // The tip counts levels from 1, so level 0 reads "1".
            EXPECT_EQ(shown->FindChildText(u"level")->GetText(), WString::Format(u"%d", tip.level + 1));
            EXPECT_EQ(shown->FindChildText(u"equipment")->GetText(), tip.id == kTrap ? u"Trap" : u"Spyglass");
        }
        MoveTo(10, 10);
        Frames(1);
        // The tip goes as soon as the mouse leaves, so the next round can't find the tip of the
        // one before.
        EXPECT_EQ(camp->GetEntry(index)->GetToolTip().Get(), nullptr);
    }
}

TEST_F(CampEquippingTest, ARevealedLevelsTipNamesItsStage) {
    // The shotgun's stage list is chapter 2's: its second level is Stage2_2.
    SetLevel(1, kShotgun, kLevelRevealed);
    CampScreen* camp = OpenSelecting(u"");
    ASSERT_NE(camp, nullptr);
    // Level index 1 stands for the second stage of the chapter, which the tip words as "level 2".
    MoveTo(LevelIcon(*camp, 1, kShotgun));
    Frames(1);
    CToolTip* tip = camp->GetEntry(CampCatalogueIndex(kShotgun))->GetToolTip().Get();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->FindChildText(u"text")->GetText(), u"Its blueprint waits in level 2 of Reef.");
}

}  // namespace
}  // namespace CampTesting
