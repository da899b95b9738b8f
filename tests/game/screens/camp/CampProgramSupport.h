#pragma once
// The camp in the built program under an X server of the test's own: the
// layout places and colours its tests look at, and the road to it from the
// menu through the quest map.

#include "support/PreparedProfile.h"
#include "support/ProgramUnderX.h"

namespace TestSupport {

// A box whose probe is the point (x, y) of the layout.
constexpr Box At(int x, int y) { return {x - 10, y - 10, 20, 20}; }

// The map's sea and its camp button; the camp's list back and the trap's first level icon.
constexpr Box kSea{480, 620, 20, 20};
constexpr Box kMapCampButton{205, 698, 200, 44};
constexpr Box kListBack = At(25, 300);
constexpr Box kTrapLevel1 = At(75, 135);
// Where the mouse covers nothing the tests look at.
constexpr Box kAside{-120, 800, 4, 4};
constexpr uint32_t kSeaFill = 0x143C78;
constexpr uint32_t kListFill = 0x281E14;
constexpr uint32_t kTrapColour = 0xC83C32;

class CampProgramTestBase : public ProgramUnderXTest {
protected:
    // Writes the player "Ann" as the function sets her up, with no intro
    // before the map and no help in the camp.
    template <class Setup>
    void PrepareAnn(Setup setup) {
        PreparedProfile prepared;
        ASSERT_TRUE(prepared.DataRead());
        SPlayerProfile& ann = prepared.AddPlayer(u"Ann");
        setup(ann);
        ann.firstTime[kFirstTimeCutScene].clear();
        ann.firstTime[kFirstTimeModes].clear();
        ASSERT_TRUE(prepared.WriteInto(runtime.UserFolders()));
    }
    // A click once the button shows its hovered face.
    bool ClickWhenUp(const Box& button) {
        if (!HoverUntil(button, kButtonOver)) return false;
        Mouse({"click", "1"});
        return true;
    }
    // From the menu's quest button to the map and its camp button, until the camp's list shows.
    void OpenCampFromMenu() {
        ASSERT_GT(WaitFor(PixelIs(kMenuBack, kMenuFill), std::chrono::seconds(240)).width, 0u) << "no menu";
        ASSERT_TRUE(ClickWhenUp(kQuestButton)) << "the menu's quest button does not answer";
        MoveTo(kAside);
        ASSERT_GT(WaitFor(PixelIs(kSea, kSeaFill)).width, 0u) << "the quest leads to no map";
        ASSERT_TRUE(ClickWhenUp(kMapCampButton)) << "the map's camp button does not answer";
        MoveTo(kAside);
        ASSERT_GT(WaitFor(PixelIs(kListBack, kListFill)).width, 0u) << "the camp shows no list";
    }
};

}  // namespace TestSupport
