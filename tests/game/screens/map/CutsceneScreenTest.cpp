#include "game/screens/map/CutsceneScreen.h"

#include "engine/core/sound/SoundTestSupport.h"
#include "engine/platform/SharedLibrary.h"
#include "game/core/data/UsageEvents.h"
#include "game/screens/base/FadeChanger.h"
#include "game/screens/map/CutsceneTestSupport.h"

namespace ScreenTesting {
namespace {

// A scene of that many tenths of a second whose timeline stops on its last
// frame, with its cue labels as (frame, label).
std::string SceneXml(const std::string& name, int frames, const std::vector<std::pair<int, std::string>>& cues = {}) {
    std::string inner;
    for (const auto& [frame, label] : cues) {
        inner += "<Label name=\"" + label + "\" frame=\"" + std::to_string(frame) + "\"/>";
    }
    inner += "<Event frame=\"" + std::to_string(frames - 1) + "\" type=\"stop\"/>";
    inner += TrackXml("place", "leaf", 0, frames);
    return MovieXml(name, frames, 10, inner);
}

class CutsceneScreenTest : public ScreenSoundsWorldTest {
protected:
    CutsceneScreenTest() {
        WriteSeconds("long.wav", 2.0);
        WriteSeconds("short.wav", 0.3);
        WriteSeconds("half.wav", 0.5);
        WriteSeconds("music.wav", 5.0);
        std::string sounds = "<ClassDef name=\"VoiceOvers\"/><ClassDef name=\"Music\"/>"
                             "<Sound name=\"voice_long\" source=\"long.wav\" class=\"VoiceOvers\"/>"
                             "<Sound name=\"voice_short\" source=\"short.wav\" class=\"VoiceOvers\"/>"
                             "<Sound name=\"bell\" source=\"long.wav\"/>"
                             "<Sound name=\"wind\" source=\"half.wav\"/>";
        for (const char* music : {"CutScene_1", "CutScene_2", "CutScene_7", "CutScene_11", "CutScene_12"}) {
            sounds += std::string("<Sound name=\"") + music + "\" source=\"music.wav\" class=\"Music\"/>";
        }
        EXPECT_TRUE(world.Define(sounds));

        const std::string screen = TrackXml("SkipButton", "btn", 0, 1, 2);
        EXPECT_TRUE(Import(
            MovieXml("btn", 2, 30, "") + MovieXml("leaf", 1, 30, "") +
            MovieXml("DarkFade", 1, 30, "<Label name=\"hide\" frame=\"0\"/>") +
            MovieXml("CutSceneScreen", 1, 30, screen) + MovieXml("IntroScreen", 1, 30, screen) +
            MovieXml("BareCutSceneScreen", 1, 30, "") +
            SceneXml("CutScene_1_1", 30) + SceneXml("CutScene_2_1", 30) + SceneXml("CutScene_12_1", 30) +
            SceneXml("CutScene_3_1", 10) + SceneXml("CutScene_3_2_nofade", 10) + SceneXml("CutScene_3_3", 10) +
            SceneXml("CutScene_4_1", 10, {{0, "voice_long"}}) + SceneXml("CutScene_4_2", 10, {{0, "voice_short"}}) +
            SceneXml("CutScene_4_3", 10) +
            SceneXml("CutScene_5_1", 10, {{0, "bell"}, {2, "wind_nostop"}}) + SceneXml("CutScene_5_2", 10) +
            SceneXml("CutScene_5_3", 10, {{2, "wind_stop"}}) + SceneXml("CutScene_5_4", 10) +
            SceneXml("CutScene_11_1", 30) + SceneXml("CutScene_11_14", 10)));
        SetClass("btn", "CButtonControl");
        // As in the game's data: made of its own class, the dark fade is a screen transition.
        SetClass("DarkFade", "FadeChanger");
        SetClass("CutSceneScreen", "CutsceneScreen");
        SetClass("BareCutSceneScreen", "CutsceneScreen");
        SetClass("IntroScreen", "IntroScreen");
    }
    ~CutsceneScreenTest() override { CancelFade(); }

    // The screen made as a transition makes it, under its own name, given the argument, and loaded.
    CutsceneScreen* Play(const std::string& argument, const char16_t* definition = u"CutSceneScreen",
                         const char16_t* name = u"") {
        auto* screen = DynamicCast<CutsceneScreen>(screens.CreateScreen(definition, name, false, true).Get());
        if (!screen) return nullptr;
        screen->OnMessage(u"OnLoad", FromUtf8(argument));
        Tick();
        return screen;
    }
    static std::string SceneName(const CutsceneScreen& screen) {
        Instance_Movie* scene = screen.GetScene();
        return scene ? ToUtf8(scene->GetName()) : std::string();
    }
    // Frames until the scene changes, at most `limit`; how many it took (limit + 1 when it did not).
    int TicksUntilNextScene(const CutsceneScreen& screen, int limit) {
        const std::string before = SceneName(screen);
        for (int tick = 1; tick <= limit; ++tick) {
            Tick();
            if (SceneName(screen) != before) return tick;
        }
        return limit + 1;
    }
    // The highest opacity of the screen's dark fade over that many frames.
    float DarkestOver(const CutsceneScreen& screen, int ticks) {
        float darkest = 0.0f;
        for (int tick = 0; tick < ticks; ++tick) {
            Tick();
            if (Instance_Movie* fade = screen.GetDarkFade()) darkest = std::max(darkest, fade->GetOpacity());
        }
        return darkest;
    }
    void ClickSkip(CutsceneScreen& screen) { ClickButton(screen.GetSkipButton()); }
    // A press on the screen at the layout point.
    void PressAt(CutsceneScreen& screen, float x, float y) {
        MouseAt(x, y);
        screen.OnMouseDown(screen.GetWeakRef(), eMouseLeft);
    }
    bool Playing(const char16_t* sound) { return !world.sounds.FindSound(sound).IsNull(); }
    static void CancelFade() {
        if (FadeChanger* fade = GetRunningFadeChanger()) fade->Delete();
        ResetRunningFade();
    }
};

TEST_F(CutsceneScreenTest, TheArgumentNamesTheCutsceneAndItsFirstScene) {
    struct Case {
        const char* argument;
        const char* scene;
        int32_t number;
    };
    const Case cases[] = {{"CutScene_11|14", "CutScene_11_14", 11}, {"CutScene_11", "CutScene_11_1", 11},
                          {"CutScene_11|0", "CutScene_11_1", 11}, {"CutScene_11|-3", "CutScene_11_1", 11},
                          {"CutScene_3|2", "CutScene_3_2_nofade", 3}};
    int made = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        const WString name = u"Case" + FromUtf8(std::to_string(++made));
        CutsceneScreen* screen = Play(c.argument, u"CutSceneScreen", name.c_str());
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(SceneName(*screen), c.scene);
        EXPECT_EQ(screen->GetCutsceneNumber(), c.number);
    }
}

TEST_F(CutsceneScreenTest, TheFirstSceneFadesInAndANoFadeSceneIsEnteredWithoutTheFadeEitherWay) {
    CutsceneScreen* screen = Play("CutScene_3");
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(SceneName(*screen), "CutScene_3_1");
    ASSERT_NE(screen->GetDarkFade(), nullptr);
    // No darkening step before the first scene: it starts dark and clears.
    EXPECT_GT(screen->GetDarkFade()->GetOpacity(), 0.5f);
    Tick(3);
    EXPECT_EQ(screen->GetDarkFade()->GetOpacity(), 0.0f);

    EXPECT_LE(TicksUntilNextScene(*screen, 12), 12);
    EXPECT_EQ(SceneName(*screen), "CutScene_3_2_nofade");
    EXPECT_EQ(screen->GetDarkFade()->GetOpacity(), 0.0f);
    // The switch from the "_nofade" scene to the next fades again.
    EXPECT_EQ(DarkestOver(*screen, 8), 0.0f);
    EXPECT_GT(DarkestOver(*screen, 6), 0.9f);
    EXPECT_EQ(SceneName(*screen), "CutScene_3_3");
}

TEST_F(CutsceneScreenTest, ASceneEndsWhenBothItsTimelineAndItsVoiceOverHaveEnded) {
    CutsceneScreen* screen = Play("CutScene_4");
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->GetCurrentVoiceOver(), nullptr);
    // The voice-over (2 s) outlasts the timeline (1 s): the last frame stays on screen.
    Tick(15);
    EXPECT_EQ(SceneName(*screen), "CutScene_4_1");
    EXPECT_EQ(screen->GetScene()->GetFrame(), 9);
    EXPECT_LE(TicksUntilNextScene(*screen, 10), 10);
    EXPECT_EQ(SceneName(*screen), "CutScene_4_2");
    // A voice-over (0.3 s) shorter than the timeline: the scene ends at the timeline's stop, not before.
    const int ticks = TicksUntilNextScene(*screen, 20);
    EXPECT_GE(ticks, 10);
    EXPECT_LE(ticks, 14);
    EXPECT_EQ(SceneName(*screen), "CutScene_4_3");
}

TEST_F(CutsceneScreenTest, ANoStopLoopOutlivesItsSceneUntilItsStopCue) {
    CutsceneScreen* screen = Play("CutScene_5");
    ASSERT_NE(screen, nullptr);
    Tick(3);
    EXPECT_TRUE(Playing(u"bell"));
    EXPECT_TRUE(Playing(u"wind"));
    TicksUntilNextScene(*screen, 15);
    ASSERT_EQ(SceneName(*screen), "CutScene_5_2");
    // The plain cue faded out with its scene; the loop (0.5 s long) plays on.
    Tick(8);
    EXPECT_FALSE(Playing(u"bell"));
    EXPECT_TRUE(Playing(u"wind"));
    TicksUntilNextScene(*screen, 15);
    ASSERT_EQ(SceneName(*screen), "CutScene_5_3");
    EXPECT_TRUE(Playing(u"wind"));
    Tick(8);
    EXPECT_FALSE(Playing(u"wind"));
}

TEST_F(CutsceneScreenTest, DuringAFadeOnlyTheSkipButtonActs) {
    CutsceneScreen* screen = Play("CutScene_3");
    ASSERT_NE(screen, nullptr);
    CButtonControl* skip = screen->GetSkipButton();
    ASSERT_NE(skip, nullptr);
    AddLeaf(*skip, "face", 200, 40);
    float left = 0, top = 0, right = 0, bottom = 0;
    skip->GetBounds(left, top, right, bottom, true);
    // The first scene is still clearing: a press elsewhere is dropped.
    PressAt(*screen, 100, 100);
    Tick(4);
    EXPECT_EQ(SceneName(*screen), "CutScene_3_1");
    // Once clear, a press elsewhere moves on (to the "_nofade" scene at once), but not one on the skip button.
    PressAt(*screen, left + 5, top + 5);
    EXPECT_EQ(SceneName(*screen), "CutScene_3_1");
    PressAt(*screen, 100, 100);
    Tick();
    EXPECT_EQ(SceneName(*screen), "CutScene_3_2_nofade");
    // The next press starts a fade; the skip button works inside it.
    PressAt(*screen, 100, 100);
    Tick();
    EXPECT_GT(screen->GetDarkFade()->GetOpacity(), 0.0f);
    ClickSkip(*screen);
    FadeChanger* leaving = GetRunningFadeChanger();
    ASSERT_NE(leaving, nullptr);
    EXPECT_EQ(leaving->GetTargetName(), u"MapScreen");
    EXPECT_EQ(screen->GetPause(), kPauseCovered);
    EXPECT_FALSE(skip->IsEnabled());
}

TEST_F(CutsceneScreenTest, EachCutsceneLeadsToItsNextScreen) {
    struct Case {
        const char* cutscene;
        const char16_t* definition;
        const char16_t* screen;
        const char16_t* argument;
    };
    const Case cases[] = {
        {"CutScene_11", u"CutSceneScreen", u"CutSceneScreen", u"CutScene_12"},
        {"CutScene_12", u"CutSceneScreen", u"credits", u""},
        {"CutScene_1", u"IntroScreen", u"MapScreen", u""},
        {"CutScene_2", u"CutSceneScreen", u"MapScreen", u""},
    };
    int made = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cutscene);
        const WString name = u"Case" + FromUtf8(std::to_string(++made));
        CutsceneScreen* screen = Play(c.cutscene, c.definition, name.c_str());
        ASSERT_NE(screen, nullptr);
        ClickSkip(*screen);
        FadeChanger* fade = GetRunningFadeChanger();
        ASSERT_NE(fade, nullptr);
        EXPECT_EQ(fade->GetLeaveName(), name);
        EXPECT_EQ(fade->GetTargetName(), c.screen);
        EXPECT_EQ(fade->GetLoadArgument(), c.argument);
        CancelFade();
    }
}

TEST_F(CutsceneScreenTest, OnlyCutscenesTwoToElevenHaveMusicAndItFadesOutAtTheEnd) {
    struct Case {
        const char16_t* cutscene;
        bool music;
    };
    const Case cases[] = {{u"CutScene_1", false}, {u"CutScene_2", true}, {u"CutScene_11", true}, {u"CutScene_12", false}};
    int made = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(ToUtf8(c.cutscene));
        const WString name = u"Case" + FromUtf8(std::to_string(++made));
        CutsceneScreen* screen = Play(ToUtf8(c.cutscene), u"CutSceneScreen", name.c_str());
        ASSERT_NE(screen, nullptr);
        // Faded in over a second, and out over a second.
        Tick(12);
        EXPECT_EQ(Playing(c.cutscene), c.music);
        ClickSkip(*screen);
        CancelFade();
        Tick(5);
        EXPECT_EQ(Playing(c.cutscene), c.music);
        Tick(7);
        EXPECT_FALSE(Playing(c.cutscene));
    }
}

TEST_F(CutsceneScreenTest, TheFirstSceneCountsFromOneAndAnyNumberBelowGivesTheFirst) {
    struct Case {
        const char16_t* argument;
        int32_t firstScene;
    };
    for (const Case& c : {Case{u"CutScene_3", 0}, Case{u"CutScene_3|1", 0}, Case{u"CutScene_3|4", 3},
                          Case{u"CutScene_3|0", 0}, Case{u"CutScene_3|-5", 0}, Case{u"CutScene_3|-2147483648", 0},
                          Case{u"CutScene_3|2147483647", 2147483646}}) {
        SCOPED_TRACE(TarnEngine::ToUtf8(c.argument).c_str());
        const CutsceneArgument parsed = ParseCutsceneArgument(c.argument);
        EXPECT_EQ(parsed.name, u"CutScene_3");
        EXPECT_EQ(parsed.firstScene, c.firstScene);
    }
}

TEST_F(CutsceneScreenTest, TheUsageDetailNamesTheIntroTheStageOrTheOutro) {
    struct Case {
        int32_t number;
        const char16_t* detail;
    };
    for (const Case& c : {Case{1, u"Intro"}, Case{2, u"Stage1"}, Case{7, u"Stage6"}, Case{11, u"Stage10"},
                          Case{12, u"Outro"}, Case{0, u"Outro"}}) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(GetCutsceneUsageDetail(c.number), c.detail);
    }
}

// The usage-reporting library's recording stand-in hears one end per
// cutscene: its completion, or its skipping, however often the skip arrives.
TEST_F(CutsceneScreenTest, ACutsceneReportsItsEndOnce) {
    const auto library = Platform::SharedLibrary::OpenInFolder(std::string(USAGE_RECORDER_DIR) + "/accept", "ZEPHClient.so");
    ASSERT_NE(library, nullptr);
    const auto clear = reinterpret_cast<void (*)()>(library->Find("UsageRecorder_Clear"));
    const auto log = reinterpret_cast<const char* (*)()>(library->Find("UsageRecorder_Log"));
    engine.GetUsageReport().Bind(std::string(USAGE_RECORDER_DIR) + "/accept", 0);
    UsageEvents usage;
    struct Case {
        const char* cutscene;
        bool skip;
        const char* heard;
    };
    const Case cases[] = {{"CutScene_3", false, "(0,p0,completecutscene,Stage2,-1)"},
                          {"CutScene_1", true, "(0,p0,skipcutscene,Intro,-1)"},
                          {"CutScene_12", true, "(0,p0,skipcutscene,Outro,-1)"},
                          {"CutScene_7", false, "(0,p0,completecutscene,Stage6,-1)"}};
    int made = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cutscene);
        clear();
        const WString name = u"Case" + FromUtf8(std::to_string(++made));
        CutsceneScreen* screen = Play(c.cutscene, u"CutSceneScreen", name.c_str());
        ASSERT_NE(screen, nullptr);
        if (c.skip) {
            screen->OnButtonClick(screen->GetSkipButton());
            screen->OnButtonClick(screen->GetSkipButton());
        } else {
            for (int tick = 0; tick < 60 && !GetRunningFadeChanger(); ++tick) Tick();
        }
        ASSERT_NE(GetRunningFadeChanger(), nullptr);
        const std::string heard = log();
        const size_t at = heard.find(c.heard);
        EXPECT_NE(at, std::string::npos) << heard;
        EXPECT_EQ(heard.find("cutscene,", heard.find("cutscene,") + 1), std::string::npos) << heard;
        CancelFade();
    }
}

// The transition that opened the screen still runs while the screen can end
// (it has no scenes, or the skip button is pressed as the picture clears):
// the screen's own transition then starts once that one has finished.
TEST_F(CutsceneScreenTest, ACutsceneEndingInsideItsOpeningFadeLeavesOnceThatFadeHasEnded) {
    struct Case {
        const char* what;
        const char16_t* cutscene;
        bool skip;
    };
    for (const Case& c : {Case{"no scenes", u"CutScene_9", false}, Case{"skipped", u"CutScene_3", true}}) {
        SCOPED_TRACE(c.what);
        FadeChanger* opening = StartDarkFade(u"", u"CutSceneScreen", nullptr, false, c.cutscene);
        ASSERT_NE(opening, nullptr);
        const WeakRef<Instance_Base> openingAlive(opening);
        CutsceneScreen* screen = nullptr;
        for (int tick = 0; tick < 20 && !(screen && screen->GetDarkFade()); ++tick) {
            Tick();
            screen = TestSupport::FindOpenScreen<CutsceneScreen>(u"CutSceneScreen");
        }
        ASSERT_NE(screen, nullptr);
        ASSERT_EQ(GetRunningFadeChanger(), opening);
        if (c.skip) ClickSkip(*screen);
        // Until a fade other than the opening one runs. The opening fade is told by its weak
        // reference: once it is freed, the leaving fade may be made at its address.
        for (int tick = 0; tick < 20 && GetRunningFadeChanger() == openingAlive.Get(); ++tick) Tick();
        EXPECT_FALSE(openingAlive);
        FadeChanger* leaving = GetRunningFadeChanger();
        ASSERT_NE(leaving, nullptr);
        EXPECT_EQ(leaving->GetLeaveName(), u"CutSceneScreen");
        EXPECT_EQ(leaving->GetTargetName(), u"MapScreen");
        // It runs its course: the cutscene screen is closed and no other leave follows.
        Tick(15);
        EXPECT_EQ(GetRunningFadeChanger(), nullptr);
        EXPECT_EQ(TestSupport::FindOpenScreen<CutsceneScreen>(u"CutSceneScreen"), nullptr);
    }
}

TEST_F(CutsceneScreenTest, TheCutsceneCountsAsSeenWhenItsNameArrives) {
    game.GetCurrentProfile().firstTime[kFirstTimeCutScene] = {u"CutScene_4", u"CutScene_5"};
    auto* screen = DynamicCast<CutsceneScreen>(screens.CreateScreen(u"CutSceneScreen", u"", false, true).Get());
    ASSERT_NE(screen, nullptr);
    screen->OnMessage(u"OnShow", u"CutScene_5");
    screen->OnMessage(u"OnLoad", u"CutScene_4|2");
    EXPECT_EQ(game.GetCurrentProfile().firstTime[kFirstTimeCutScene], std::vector<WString>{u"CutScene_5"});
    // Saved with it.
    game.LoadProfiles();
    EXPECT_EQ(game.GetCurrentProfile().firstTime[kFirstTimeCutScene], std::vector<WString>{u"CutScene_5"});
}

TEST_F(CutsceneScreenTest, ThePausedScreenHearsNothingAndItsSceneAndSkipButtonStandStill) {
    CutsceneScreen* screen = Play("CutScene_3");
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->GetScene(), nullptr);
    screen->SetPause(kPauseCovered);
    EXPECT_EQ(screen->GetEventHandler(), nullptr);
    EXPECT_TRUE(screen->GetScene()->GetPaused());
    EXPECT_FALSE(screen->GetSkipButton()->IsEnabled());
    screen->SetPause(kPauseNone);
    EXPECT_EQ(screen->GetEventHandler(), screen);
    EXPECT_FALSE(screen->GetScene()->GetPaused());
    EXPECT_TRUE(screen->GetSkipButton()->IsEnabled());
}

TEST_F(CutsceneScreenTest, TheScreensDarkFadeIsAPlainMovieBehindTheSkipButton) {
    CutsceneScreen* screen = Play("CutScene_3");
    ASSERT_NE(screen, nullptr);
    Instance_Movie* fade = screen->GetDarkFade();
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(DynamicCast<FadeChanger>(fade), nullptr);
    EXPECT_EQ(GetRunningFadeChanger(), nullptr);
    EXPECT_EQ(fade->GetCurrentLabel(), u"hide");
    const std::vector<Instance_Base*>& order = screen->GetRenderOrder();
    const auto at = [&order](const Instance_Base* node) { return std::find(order.begin(), order.end(), node) - order.begin(); };
    EXPECT_EQ(at(fade) + 1, at(screen->GetSkipButton()));
    EXPECT_EQ(at(screen->GetScene()) + 1, at(fade));
}

// No argument, a first scene past the largest number, or a cutscene not made:
// no scene, so the cutscene ends at its load, without music; later presses
// look for no further scene.
TEST_F(CutsceneScreenTest, ACutsceneWithoutScenesEndsAtOnce) {
    struct Case {
        const char* argument;
        const char16_t* definition;
        const char16_t* name;
    };
    for (const Case& c : {Case{"", u"BareCutSceneScreen", u"Bare"}, Case{"CutScene_3|2147483647", u"CutSceneScreen", u"Past"},
                          Case{"CutScene_3|99999999999", u"CutSceneScreen", u"Beyond"},
                          Case{"CutScene_7", u"CutSceneScreen", u"Unmade"}}) {
        SCOPED_TRACE(c.argument);
        CutsceneScreen* screen = Play(c.argument, c.definition, c.name);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->GetScene(), nullptr);
        FadeChanger* fade = GetRunningFadeChanger();
        ASSERT_NE(fade, nullptr);
        EXPECT_EQ(fade->GetTargetName(), u"MapScreen");
        EXPECT_EQ(screen->GetPause(), kPauseCovered);
        CancelFade();
        screen->SetPause(kPauseNone);
        PressAt(*screen, 100, 100);
        EXPECT_FALSE(screen->PlayNextScene());
        EXPECT_EQ(GetRunningFadeChanger(), nullptr);
        // No music outlives the cutscene.
        Tick(3);
        EXPECT_FALSE(Playing(u"CutScene_7"));
    }
}

}  // namespace
}  // namespace ScreenTesting
