// The built program under an X server of the test's own, with a prepared
// player: 500 coins, three open slots, the trap's first level owned, its
// second purchasable at a set price and its third revealed, the shotgun's
// first level owned and in the third slot, the rifle's first level owned.
// From the menu to the map and its camp button; in the camp a click on an
// owned level describes it, a double click puts it into the first open slot
// (its list icon turns transparent), dragging it from the slot off the panel
// brings it back to the list, dragging the list icon onto an open slot
// equips it there, buying pays the price, equipping into a full panel says
// so until its OK, and OK leads back to the map. The profile written on the
// way out holds what was bought and equipped.

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/core/framework/DataStream.h"
#include "game/screens/camp/CampProgramSupport.h"

namespace {

using namespace TestSupport;

// The camp: the trap's second level icon and the rifle's first, the
// description panel, the shop button and the OK button, the three open
// slots and a place off the panel.
constexpr Box kTrapLevel2 = At(165, 135);
constexpr Box kRifleLevel1 = At(75, 405);
// The top of the ring an icon shows while the mouse is over it.
constexpr Box RingAbove(const Box& icon) { return {icon.x, icon.y - 47, icon.width, icon.height}; }
constexpr uint32_t kRingColour = 0xFFF096;
constexpr Box kDescriptions = At(800, 690);
constexpr Box kShopButton{800, 458, 200, 44};
constexpr Box kCampOk{800, 708, 200, 44};
constexpr Box kSlot1 = At(115, 685);
constexpr Box kSlot2 = At(205, 685);
constexpr Box kOffThePanel = At(600, 450);
constexpr Box kMessage = At(322, 304);
constexpr Box kMessageOk{412, 412, 200, 44};
constexpr uint32_t kDescriptionFill = 0x32281E;
constexpr uint32_t kEmptySlotCross = 0xC8BE96;
constexpr uint32_t kMessageFill = 0x285082;

class CampProgramTest : public CampProgramTestBase {
protected:
    void PreparePlayer() {
        PrepareAnn([](SPlayerProfile& ann) {
            ann.money = 500;
            ann.slotStates = {3, 3, 3, 0, 0, 0};
            ann.progress[1].levelStates = {3, 2, 1, 0};
            ann.progress[1].prices[1] = 150.0f;
            ann.progress[2].levelStates = {3, 0, 0, 0};
            ann.progress[4].levelStates = {3, 0, 0, 0};
            ann.slots[2] = {0, 2};
        });
    }
    // Presses on the one box, moves there in steps and releases on the other.
    void DragBetween(const Box& from, const Box& to) {
        MoveTo(from);
        Mouse({"mousedown", "1"});
        for (int step = 1; step <= 5; ++step) {
            const int x = from.CentreX() + (to.CentreX() - from.CentreX()) * step / 5;
            const int y = from.CentreY() + (to.CentreY() - from.CentreY()) * step / 5;
            Mouse({"mousemove", std::to_string(x), std::to_string(y)});
            Mouse({"sleep", "0.1"});
        }
        Mouse({"mouseup", "1"});
        // The game's cursor would cover what the test looks at.
        MoveTo(kAside);
    }
    // The mouse onto a list icon until it answers, then a click.
    bool ClickIcon(const Box& icon) {
        for (int attempt = 0; attempt < 20; ++attempt) {
            MoveTo(kAside);
            MoveTo(icon);
            if (WaitFor(PixelIs(RingAbove(icon), kRingColour), std::chrono::seconds(3)).width > 0) {
                Mouse({"click", "1"});
                return true;
            }
        }
        return false;
    }
};

TEST_F(CampProgramTest, TheCampFromTheMapDescribesEquipsDragsBuysAndLeadsBack) {
    PreparePlayer();
    if (HasFatalFailure()) return;
    if (!StartProgram({"-windowed", "-nosplash"})) GTEST_SKIP() << "no X server";
    OpenCampFromMenu();
    if (HasFatalFailure()) return;
    ASSERT_GT(WaitFor([](const Image& shot) {
                  return Shows(shot, kListBack, kListFill) && Shows(shot, kTrapLevel1, kTrapColour) &&
                         !Shows(shot, kDescriptions, kDescriptionFill);
              }).width,
              0u)
        << "the camp shows no list";

    ASSERT_TRUE(ClickIcon(kTrapLevel1)) << "the owned level does not answer";
    ASSERT_GT(WaitFor(PixelIs(kDescriptions, kDescriptionFill)).width, 0u) << "a click describes nothing";
    Mouse({"click", "--repeat", "2", "--delay", "120", "1"});
    MoveTo(kAside);
    ASSERT_GT(WaitFor([](const Image& shot) {
                  return Shows(shot, kSlot1, kTrapColour) && Shows(shot, kTrapLevel1, kListFill);
              }).width,
              0u)
        << "a double click equips nothing";

    DragBetween(kSlot1, kOffThePanel);
    ASSERT_GT(WaitFor([](const Image& shot) {
                  return Shows(shot, kSlot1, kEmptySlotCross) && Shows(shot, kTrapLevel1, kTrapColour);
              }).width,
              0u)
        << "dragged off the panel, the level does not go back to the list";

    DragBetween(kTrapLevel1, kSlot2);
    ASSERT_GT(WaitFor([](const Image& shot) {
                  return Shows(shot, kSlot2, kTrapColour) && Shows(shot, kTrapLevel1, kListFill) &&
                         Shows(shot, kSlot1, kEmptySlotCross);
              }).width,
              0u)
        << "dropped on an open slot, the level is not equipped there";

    ASSERT_TRUE(ClickIcon(kTrapLevel2)) << "the purchasable level does not answer";
    ASSERT_TRUE(ClickWhenUp(kShopButton)) << "the purchasable level offers no Buy";
    // Bought, the level is offered for equipping in the same place.
    ASSERT_TRUE(ClickWhenUp(kShopButton)) << "the bought level offers no Equip";
    ASSERT_GT(WaitFor([](const Image& shot) { return Shows(shot, kSlot1, kTrapColour); }).width, 0u)
        << "the bought level is not equipped into the first empty slot";

    ASSERT_TRUE(ClickIcon(kRifleLevel1)) << "the rifle does not answer";
    ASSERT_TRUE(ClickWhenUp(kShopButton)) << "the rifle offers no Equip";
    ASSERT_GT(WaitFor(PixelIs(kMessage, kMessageFill)).width, 0u) << "a full panel says nothing";
    ASSERT_TRUE(ClickWhenUp(kMessageOk)) << "the full panel's box does not answer";
    ASSERT_GT(WaitFor([](const Image& shot) { return !Shows(shot, kMessage, kMessageFill); }).width, 0u);
    ASSERT_TRUE(ClickWhenUp(kCampOk)) << "the camp's OK does not answer";
    MoveTo(kAside);
    ASSERT_GT(WaitFor(PixelIs(kSea, kSeaFill)).width, 0u) << "OK leads to no map";

    EndProgram();
    if (HasFatalFailure()) return;
    SProfileList players;
    ASSERT_TRUE(ReadProfileFile(ProfilePath(), players));
    ASSERT_TRUE(players.profiles.contains(u"Ann"));
    const SPlayerProfile& ann = players.profiles.at(u"Ann");
    EXPECT_EQ(ann.money, 350);
    EXPECT_EQ(ann.progress.at(1).levelStates[1], 3);
    EXPECT_EQ(ann.slots, (std::vector<SIntPair>{{1, 1}, {0, 1}, {0, 2}, {}, {}, {}}));
}

}  // namespace
