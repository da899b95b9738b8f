// The demo's cutscenes and questions in the game run in process on the
// manual clock: a new player's quest button plays the intro, whose second
// scene follows without a fade and whose skip button leaves for the quest
// map; the questions are made of their classes with both answers.

#include "game/screens/base/FadeChanger.h"
#include "game/screens/level/InGameTimedScreen.h"
#include "game/screens/level/SkipTutorialScreen.h"
#include "game/screens/level/TimedScreen.h"
#include "game/screens/map/CutsceneScreen.h"
#include "game/screens/rooms/MenuRooms.h"

namespace {

using namespace TarnEngine;

class CutscenesDemoTest : public RoomsTesting::MenuRoomsTest {
protected:
    CutscenesDemoTest() : MenuRoomsTest(u"Ann") {}

    static std::string SceneName(const CutsceneScreen& screen) {
        Instance_Movie* scene = screen.GetScene();
        return scene ? ToUtf8(scene->GetName()) : std::string();
    }
    // Frames until the screen shows that scene, at most `limit`; whether it did.
    bool UntilScene(const CutsceneScreen& screen, const std::string& name, int limit) {
        for (int frame = 0; frame < limit && SceneName(screen) != name; ++frame) Frames(1);
        return SceneName(screen) == name;
    }
};

TEST_F(CutscenesDemoTest, TheQuestButtonPlaysTheIntroWhoseSkipButtonLeavesForTheMap) {
    ASSERT_TRUE(demo.started);
    ASSERT_NE(Menu(), nullptr);
    ASSERT_TRUE(Data().TestFirstTimeList(kFirstTimeCutScene, u"Intro", false));
    Click(MenuButton(u"QuestModeButton"));
    IntroScreen* intro = nullptr;
    for (int frame = 0; frame < 60 && !intro; ++frame) {
        Frames(1);
        intro = Open<IntroScreen>(u"IntroScreen");
    }
    ASSERT_NE(intro, nullptr);
    EXPECT_FALSE(Data().TestFirstTimeList(kFirstTimeCutScene, u"Intro", false));
    ASSERT_TRUE(UntilScene(*intro, "CutScene_1_1", 30));
    ASSERT_NE(intro->GetSkipButton(), nullptr);
    // The first scene's voice-over outlasts its five seconds; the second scene comes without a fade.
    // The frames allowed leave a margin over the five seconds for the intro's own start.
    ASSERT_TRUE(UntilScene(*intro, "CutScene_1_2_nofade", 450));
    ASSERT_NE(intro->GetDarkFade(), nullptr);
    EXPECT_EQ(intro->GetDarkFade()->GetOpacity(), 0.0f);
    Click(intro->GetSkipButton());
    FadeChanger* fade = GetRunningFadeChanger();
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->GetLeaveName(), u"IntroScreen");
    EXPECT_EQ(fade->GetTargetName(), u"MapScreen");
    Frames(45);
    EXPECT_EQ(Open<IntroScreen>(u"IntroScreen"), nullptr);
}

TEST_F(CutscenesDemoTest, TheSecondCutsceneStartsItsMusic) {
    ASSERT_TRUE(demo.started);
    ASSERT_NE(StartDarkFade(u"MainMenuScreen", u"CutSceneScreen", Menu(), false, u"CutScene_2"), nullptr);
    CutsceneScreen* cutscene = nullptr;
    for (int frame = 0; frame < 60 && !cutscene; ++frame) {
        Frames(1);
        cutscene = Open<CutsceneScreen>(u"CutSceneScreen");
    }
    ASSERT_NE(cutscene, nullptr);
    ASSERT_TRUE(UntilScene(*cutscene, "CutScene_2_1", 30));
    EXPECT_TRUE(Data().IsSoundPlaying(u"CutScene_2"));
}

TEST_F(CutscenesDemoTest, TheQuestionsAreMadeOfTheirClassesWithBothAnswers) {
    ASSERT_TRUE(demo.started);
    struct Case {
        const char16_t* name;
        std::function<bool(DialogScreen*)> isOfClass;
    };
    const Case cases[] = {
        {u"TimedScreen", [](DialogScreen* d) { return DynamicCast<TimedScreen>(d) != nullptr; }},
        {u"InGameTimedScreen", [](DialogScreen* d) { return DynamicCast<InGameTimedScreen>(d) != nullptr; }},
        {u"DialogConfirmSkipTutorial", [](DialogScreen* d) { return DynamicCast<SkipTutorialScreen>(d) != nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToUtf8(c.name));
        auto* dialog = DynamicCast<ConfirmDialogScreen>(OpenDialog(c.name, nullptr, {}));
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(c.isOfClass(dialog));
        Frames(5);
        EXPECT_NE(dialog->GetYesButton(), nullptr);
        EXPECT_NE(dialog->GetNoButton(), nullptr);
        Screens().CloseScreen(c.name, false);
        Frames(20);
    }
}

}  // namespace
