#pragma once
// The camp on the demo data, in process on the manual clock: a player whose
// equipment, coins and slots each test sets, the camp opened through the
// dark fade as the other screens open it, and the mouse moved, pressed and
// released through the user interface as the window would.

#include <gtest/gtest.h>

#include "engine/scene/ui/UserInterface.h"
#include "game/screens/base/FadeChanger.h"
#include "game/screens/camp/CampData.h"
#include "game/screens/camp/CampScreen.h"
#include "game/screens/rooms/MenuRooms.h"

namespace CampTesting {

using namespace TarnEngine;

inline bool Shown(const Instance_Base* instance) { return instance && instance->GetVisible(); }

class CampTest : public RoomsTesting::MenuRoomsTest {
protected:
    // A new player, whose first-visit help is taken unless a test asks for it.
    explicit CampTest(bool firstVisit = false) : MenuRoomsTest(u"Ann") {
        if (!firstVisit) Data().TestFirstTimeList(kFirstTimeModes, u"Equipment", true);
    }

    static SPlayerProfile& Player() { return Data().GetCurrentProfile(); }
    static void SetLevel(int32_t level, int32_t id, int32_t state, float price = -1.0f) {
        SProgressEntry& progress = Player().progress[id];
        progress.levelStates.resize(kCampLevels);
        progress.levelStates[size_t(level)] = state;
        if (price >= 0.0f) {
            progress.prices.resize(kCampLevels);
            progress.prices[size_t(level)] = price;
        }
    }
    // Opens the camp from the menu with the argument and waits for the fade to end.
    CampScreen* OpenCamp(const WString& argument = {}) {
        StartDarkFade(u"MainMenuScreen", u"CampScreen", nullptr, false, argument);
        Frames(45);
        return Camp();
    }
    static CampScreen* Camp() { return Open<CampScreen>(u"CampScreen"); }

    // The mouse over the instance's origin (icons and slots are centred on theirs).
    static void MoveTo(Instance_Base* instance) {
        ASSERT_NE(instance, nullptr);
        const auto at = instance->GetGlobalPosition();
        MoveTo(int32_t(at.x), int32_t(at.y));
    }
    static void MoveTo(int32_t x, int32_t y) { UserInterface::GetInstance()->OnMouseMove(x, y); }
    static void Press(int32_t button = eMouseLeft) { UserInterface::GetInstance()->OnMouseDown(button, 0); }
    static void Release(int32_t button = eMouseLeft) { UserInterface::GetInstance()->OnMouseUp(button, 0); }
    // Press on the instance, move there in steps, release and let the copy land.
    void Drag(Instance_Base* from, Instance_Base* to) {
        MoveTo(from);
        Press();
        Frames(1);
        ASSERT_NE(to, nullptr);
        const auto end = to->GetGlobalPosition();
        MoveTo(int32_t(end.x) + 1, int32_t(end.y) + 1);
        Frames(3);
        Release();
        Frames(20);
    }
    void DragTo(Instance_Base* from, int32_t x, int32_t y) {
        MoveTo(from);
        Press();
        Frames(1);
        MoveTo(x, y);
        Frames(3);
        Release();
        Frames(20);
    }
    // A click where the mouse is, which drops an icon the camp picked up on
    // opening with a preselection before the mouse moved.
    void ClickInPlace() {
        Press();
        Release();
        Frames(20);
    }
    // Two clicks within the double-click time.
    void DoubleClick(Instance_Base* at) {
        MoveTo(at);
        for (int click = 0; click < 2; ++click) {
            Press();
            Release();
            Frames(1);
        }
        Frames(20);
    }

    static Instance_Movie* LevelIcon(CampScreen& camp, int32_t level, int32_t id) {
        return camp.GetEntryLevelMovie({level, id}).Get();
    }
    static CButtonControl* Slot(CampScreen& camp, int32_t slot) { return camp.GetPanel()->GetSlotButton(slot); }
};

}  // namespace CampTesting
