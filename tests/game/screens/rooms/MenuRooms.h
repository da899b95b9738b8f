#pragma once
// The demo game in process on the manual clock, on its main menu, with what
// the menu's rooms tests share: the open screens by name, the menu's buttons,
// clicks and frames of one length.

#include <gtest/gtest.h>

#include "engine/scene/widgets/ScreenManager.h"
#include "game/core/data/GameData.h"
#include "game/screens/base/ScreenTestSupport.h"
#include "game/screens/controls/CButtonControl.h"
#include "game/screens/rooms/MainMenuScreen.h"
#include "support/DemoGame.h"

namespace RoomsTesting {

using namespace TarnEngine;

constexpr int kFrameMs = 33;

class MenuRoomsTest : public testing::Test {
protected:
    // With a player, the menu asks for none. The frames let the menu fade in.
    explicit MenuRoomsTest(const WString& player = {}, bool fullscreenAllowed = false, bool openGL = false)
        : demo(openGL, {}, 1024, 768, fullscreenAllowed) {
        if (!player.empty()) {
            Data().CreatePlayer(player, true);
            Data().SelectPlayer(player, true);
        }
        demo.Frames(40, kFrameMs);
    }

    static CGameData& Data() { return *CGameData::GetInstance(); }
    static ScreenManager& Screens() { return *ScreenManager::GetInstance(); }
    // The open screen of that instance name, as the class; null when none is open.
    template <class T>
    static T* Open(const char16_t* name) {
        return TestSupport::FindOpenScreen<T>(name);
    }
    static MainMenuScreen* Menu() { return Open<MainMenuScreen>(u"MainMenuScreen"); }
    static CButtonControl* MenuButton(const char16_t* name) {
        MainMenuScreen* menu = Menu();
        return menu ? DynamicCast<CButtonControl>(menu->GetChildByName(WString(u"PanelBottom.") + name).Get())
                    : nullptr;
    }
    static void Click(CButtonControl* button) { ScreenTesting::ClickButton(button); }
    void Frames(int count) { demo.Frames(count, kFrameMs); }

    TestSupport::DemoGame demo;
};

}  // namespace RoomsTesting
