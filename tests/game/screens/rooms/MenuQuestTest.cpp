// The menu's quest button on definitions written here: the intro, or a
// cutscene a finished chapter left pending, plays only when the data has its
// screen; without it the quest goes straight to the map and the cutscene stays
// pending for data that has it.

#include "game/core/data/GameData.h"
#include "game/screens/base/ScreenTestSupport.h"
#include "game/screens/rooms/MainMenuScreen.h"

namespace ScreenTesting {
namespace {

class MenuQuestTest : public GameScreenTest {
protected:
    MenuQuestTest() {
        EXPECT_TRUE(Import(MovieXml("DarkFade", 1, 30, "") + MovieXml("quest_button", 1, 30, "") +
                           MovieXml("PanelBottom", 1, 30, TrackXml("QuestModeButton", "quest_button", 0, 1)) +
                           MovieXml("MainMenuScreen", 1, 30, TrackXml("PanelBottom", "PanelBottom", 0, 1))));
        SetClass("DarkFade", "FadeChanger");
        SetClass("quest_button", "CButtonControl");
        SetClass("MainMenuScreen", "MainMenuScreen");
        data.CreatePlayer(u"Ann", false);
        data.SelectPlayer(u"Ann", false);
        menu = DynamicCast<MainMenuScreen>(screens.CreateScreen(u"MainMenuScreen", u"", false, true).Get());
        Frames(2);
    }

    // The quest button's transition: its target and argument; the transition is dropped again.
    std::pair<WString, WString> Quest() {
        if (!menu) return {};
        ClickButton(DynamicCast<CButtonControl>(menu->GetChildByName(u"PanelBottom.QuestModeButton").Get()));
        FadeChanger* fade = GetRunningFadeChanger();
        if (!fade) return {u"(none)", u""};
        std::pair<WString, WString> leave{fade->GetTargetName(), fade->GetLoadArgument()};
        screens.GetRoot()->RemoveChildByName(u"DarkFade");
        ResetRunningFade();
        menu->SetPause(kPauseNone);
        return leave;
    }
    std::vector<WString>& Pending() { return data.GetCurrentProfile().firstTime[kFirstTimeCutScene]; }

    CGameData data;
    MainMenuScreen* menu = nullptr;
};

TEST_F(MenuQuestTest, TheIntroAndAPendingCutscenePlayOnlyWhenTheDataHasTheirScreens) {
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Pending(), std::vector<WString>{u"Intro"});
    EXPECT_EQ(Quest(), (std::pair<WString, WString>{u"MapScreen", u""}));
    EXPECT_EQ(Pending(), std::vector<WString>{u"Intro"});

    EXPECT_TRUE(Import(MovieXml("IntroScreen", 1, 30, "")));
    EXPECT_EQ(Quest(), (std::pair<WString, WString>{u"IntroScreen", u"CutScene_1"}));
    EXPECT_TRUE(Pending().empty());

    Pending() = {u"CutScene_2"};
    EXPECT_EQ(Quest(), (std::pair<WString, WString>{u"MapScreen", u""}));
    EXPECT_TRUE(Import(MovieXml("CutSceneScreen", 1, 30, "")));
    EXPECT_EQ(Quest(), (std::pair<WString, WString>{u"CutSceneScreen", u"CutScene_2"}));
    EXPECT_EQ(Pending(), std::vector<WString>{u"CutScene_2"});
}

}  // namespace
}  // namespace ScreenTesting
