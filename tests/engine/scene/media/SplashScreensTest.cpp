/*
 * Checks splash screens at two levels. The first tests drive a SplashHandler by hand: they give it
 * a bool, call OnUpdated with empty data and read the phase, the overlay opacity and the number of
 * updates until the bool turns true. Each update counts as a sixtieth of a second, whatever the
 * real time. The later tests write a data folder, start an EngineManager on it and watch through
 * an IEngineObserver, which has to be set before start-up because it also posts the quit message
 * that ends the run early.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "engine/core/app/EngineManager.h"
#include "engine/core/app/SplashHandler.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Window.h"
#include "engine/scene/image/Instance_Image.h"
#include "engine/scene/movie/Instance_Movie.h"
#include "engine/scene/ui/UserInterface.h"
#include "support/QuietGame.h"
#include "support/ScratchUserFolders.h"
#include "tests/engine/core/fs/FsTestSupport.h"
#include "tools/media/TheoraClipWriter.h"

namespace TarnEngine::Testing {
namespace {

// Updates until the handler marks the splash done; the count, or -1 past the limit.
int UpdatesUntilDone(SplashHandler& handler, const bool& done, int limit = 10000) {
    // Counting from 1 makes the result the number of OnUpdated calls, including the one that
    // finished the splash. `done` refers to the bool the handler holds a pointer to, so it is read
    // again after each call.
    for (int updates = 1; updates <= limit; ++updates) {
        handler.OnUpdated({});
        if (done) return updates;
    }
    return -1;
}

TEST(SplashHandlerTest, AnImageFadesWaitsAndFadesOutByUpdateCountAlone) {
    struct Case {
        float fade, wait;
        int updates;
    };
    // The phases add up at 60 updates a second: 0.5 s, 2 s and 0.5 s give 30 + 120 + 30 = 180, and
    // the phase changes add an update or so, which the tolerance of 2 absorbs. Without a fade, a
    // wait of 1 s gives about 60 + 2.
    const Case cases[] = {
        {0.5f, 2.0f, 181},  // about three seconds of steps
        {0.0f, 1.0f, 62},   // no fade at all
        {-3.0f, 0.5f, 32},  // a negative fade counts as none
        {0.25f, 0.0f, 32},
    };
    for (const Case& c : cases) {
        bool done = false;
        SplashHandler handler(&done, c.fade, c.wait, false, true, {});
        EXPECT_NEAR(UpdatesUntilDone(handler, done), c.updates, 2) << c.fade << " " << c.wait;
    }
}

TEST(SplashHandlerTest, TimesThatWouldNeverEndCountAsNone) {
    for (float time : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        bool done = false;
        SplashHandler handler(&done, time, time, false, false, {});
        EXPECT_GT(UpdatesUntilDone(handler, done, 100), 0);
    }
}

TEST(SplashHandlerTest, TheOverlayOpacityFollowsThePhases) {
    bool done = false;
    SplashHandler handler(&done, 0.5f, 1.0f, false, true, {});
    EXPECT_FLOAT_EQ(handler.GetOverlayOpacity(), 1.0f);
    // 15 updates are 0.25 s, half of the fade, so the opacity has dropped from 1 to 0.5. The next
    // 20 make 35 in all, past the 30 of the fade-in and well inside the 1 s wait.
    for (int i = 0; i < 15; ++i) handler.OnUpdated({});
    EXPECT_NEAR(handler.GetOverlayOpacity(), 0.5f, 0.01f);
    for (int i = 0; i < 20; ++i) handler.OnUpdated({});
    EXPECT_EQ(handler.GetPhase(), SplashHandler::eShowing);
    EXPECT_FLOAT_EQ(handler.GetOverlayOpacity(), 0.0f);
}

TEST(SplashHandlerTest, OnlyClicksAndKeysSkipAndOnlyWhenAllowed) {
    struct Case {
        int32_t type;
        bool skippable;
        bool skips;
    };
    const Case cases[] = {
        {eEventMouseDown, true, true}, {eEventKeyDown, true, true}, {eEventKeyUp, true, true},
        {eEventMouseUp, true, false},  {eEventMouseDown, false, false}, {eEventKeyDown, false, false},
    };
    for (const Case& c : cases) {
        bool done = false;
        SplashHandler handler(&done, 0.5f, 2.0f, false, c.skippable, {});
        // 40 updates lie between the end of the fade-in at about 30 and the end of the wait at
        // about 150, so a move to eFadeOut can only come from the event.
        for (int i = 0; i < 40; ++i) handler.OnUpdated({});
        ASSERT_EQ(handler.GetPhase(), SplashHandler::eShowing);
        handler.OnEvent(Event_Base(c.type));
        EXPECT_EQ(handler.GetPhase() == SplashHandler::eFadeOut, c.skips) << c.type << " " << c.skippable;
    }
}

// Together with the next test this brackets the moment from which a key counts: 0.083 s into the
// fade-in is too early, 0.2 s is late enough.
TEST(SplashHandlerTest, AKeyInTheFirstTenthOfTheFadeInIsIgnored) {
    bool done = false;
    SplashHandler handler(&done, 0.5f, 2.0f, false, true, {});
    for (int i = 0; i < 5; ++i) handler.OnUpdated({});  // 0.083 s
    handler.OnEvent(Event_Key(eEventKeyDown, 32));
    EXPECT_EQ(handler.GetPhase(), SplashHandler::eFadeIn);
}

TEST(SplashHandlerTest, ASkipLaterInTheFadeInFadesOutFromTheLevelReached) {
    bool done = false;
    SplashHandler handler(&done, 0.5f, 2.0f, false, true, {});
    for (int i = 0; i < 12; ++i) handler.OnUpdated({});  // 0.2 s
    // After 0.2 s of a 0.5 s fade the opacity is 1 - 0.4 = 0.6. The fade-out has to start at that
    // level, without a jump, and so takes 12 updates plus one to finish.
    const float level = handler.GetOverlayOpacity();
    handler.OnEvent(Event_Key(eEventKeyDown, 32));
    EXPECT_EQ(handler.GetPhase(), SplashHandler::eFadeOut);
    EXPECT_FLOAT_EQ(handler.GetOverlayOpacity(), level);
    EXPECT_NEAR(UpdatesUntilDone(handler, done), 13, 1);  // the way back from 0.2 s
}

TEST(SplashHandlerTest, AVideoSplashEndsOneFadeAfterItsVideoStops) {
    bool done = false;
    // The wait of 100 s would take 6000 updates, so a count near 62 shows that a video splash
    // ignores it: the fade-in, one update that finds the video stopped, and the fade-out.
    SplashHandler handler(&done, 0.5f, 100.0f, true, true, {});
    // Without a container there is no video to wait for: it has stopped.
    EXPECT_NEAR(UpdatesUntilDone(handler, done), 30 + 1 + 31, 2);
}

TEST(SplashHandlerTest, TheVideoScaleNeverDividesByZeroOrTurnsNegative) {
    struct Case {
        int32_t width, height;
        float scaleX, scaleY;
    };
    const Case cases[] = {
        {512, 392, 2.0f, 2.0f},  // 8 rows of padding
        {512, 8, 2.0f, 96.0f},   // too small for padding: the whole height
        {512, 4, 2.0f, 192.0f},
        {0, 392, 1.0f, 1.0f},
        {512, 0, 1.0f, 1.0f},
        {-5, -5, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        float x = 0.0f, y = 0.0f;
        // The scale is the layout size over the video size, with 8 rows of padding taken off a
        // tall enough video: 768 / (392 - 8) = 2. At 8 rows that would divide by zero, so the
        // whole height counts, 768 / 8 = 96. A size of zero or less on either axis gives 1 for
        // both.
        SplashVideoScale(1024, 768, c.width, c.height, x, y);
        EXPECT_FLOAT_EQ(x, c.scaleX) << c.width << "x" << c.height;
        EXPECT_FLOAT_EQ(y, c.scaleY) << c.width << "x" << c.height;
    }
}

// --- In the engine ---

// Remembers whether the engine started it.
class StartedGame : public QuietGame {
public:
    bool Start() override {
        started = true;
        return true;
    }
    bool started = false;
};

// Posts the quit message when the engine has started, just before its splash screens.
class QuitBeforeSplash : public IEngineObserver {
public:
    bool OnStartupStep(StartupStep step) override {
        if (step == StartupStep::Started && quit) Platform::PostQuitMessage();
        if (step == StartupStep::SplashScreens) splashStepRan = true;
        return true;
    }
    void OnServiceDestroyed(EngineService) override {}
    void OnFrameDrawn() override {}
    bool quit = true;
    bool splashStepRan = false;
};

class SplashEngineTest : public ::testing::Test {
protected:
    SplashEngineTest() {
        const std::filesystem::path demo = QUARNEL_SOURCE_DIR "/demo/";
        folder.Write("data/engine.xml", std::string("<Engine><OpenGL/></Engine>"));
        folder.Write("for_fading.png", ReadAll(demo / "loose/for_fading.png"));
        folder.Write("data/splash.png", ReadAll(demo / "media/splash.png"));
        // The first entry names a file that is not written and the second has no source, so a run
        // to the end has to get past both. The third is kept short, 0.1 s for each phase.
        folder.Write("SplashScreens.xml",
                     std::string("<SplashScreens><Splash src=\"missing.png\"/><Splash/>"
                                 "<Splash src=\"splash.png\" fadetime=\"0.1\" waittime=\"0.1\"/></SplashScreens>"));
        params.name = WString::Format(u"SplashTest%u", std::random_device()());
        params.title = u"SplashTest";
        params.width = 1024;
        params.height = 768;
        params.dataFolder = FromUtf8(folder.Path().string());
        engine.SetObserver(&observer);
    }
    ~SplashEngineTest() override {
        // The queue is emptied after the shutdown, so that a quit message left over from this test
        // does not end the start-up of the next one.
        engine.Shutdown();
        Platform::WindowMessage message;
        while (Platform::PeekMessage()) Platform::GetMessage(message);
    }
    static Bytes ReadAll(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }

    ScratchFolder folder;
    TestSupport::ScratchUserFolders userFolders;
    Platform::ManualClock clock;
    STarnGameInitParams params;
    StartedGame game;
    QuitBeforeSplash observer;
    EngineManager engine{true};
};

TEST_F(SplashEngineTest, QuittingDuringASplashEndsStartUpWithoutStartingTheGame) {
    EXPECT_FALSE(engine.Initialize(params, &game));
    EXPECT_TRUE(observer.splashStepRan);
    EXPECT_FALSE(game.started);
}

TEST_F(SplashEngineTest, AQuitDuringTheSplashScreensIsARunThatEndedWell) {
    // Run reports success for the same quit that makes Initialize return false: Initialize answers
    // whether the game may go on, Run whether the run ended well.
    EXPECT_TRUE(engine.Run(params, &game));
    EXPECT_TRUE(observer.splashStepRan);
    EXPECT_FALSE(game.started);
}

// Notes where the video splash's picture lies on the first frame drawn with
// its video, then quits.
class VideoSplashWatcher : public IEngineObserver {
public:
    bool OnStartupStep(StartupStep) override { return true; }
    void OnServiceDestroyed(EngineService) override {}
    void OnFrameDrawn() override {
        Instance_Movie* root = GetUIRoot().Get();
        auto* container = root ? DynamicCast<Instance_Movie>(root->GetNamedChild(u"SplashScreenContainer").Get()) : nullptr;
        auto* picture = container ? DynamicCast<Instance_Image>(container->GetNamedChild(u"SplashScreen").Get()) : nullptr;
        // Frames drawn before the container, the picture or its video exists are passed over.
        // `seen` keeps the values of the first frame that qualifies and stops a second quit
        // message.
        if (seen || !picture || !picture->GetImageSource()) return;
        seen = true;
        position = picture->GetPosition();
        scaleX = picture->GetScaleX();
        scaleY = picture->GetScaleY();
        Platform::PostQuitMessage();
    }
    bool seen = false;
    Instance_Base::Point position;
    float scaleX = 0.0f, scaleY = 0.0f;
};

TEST_F(SplashEngineTest, AVideoSplashFillsTheLayoutFromItsTopLeftCorner) {
    // The picture that carries the frames is smaller than the layout, so
    // centring it would show.
    folder.Write("for_video.png", ReadAll(QUARNEL_SOURCE_DIR "/demo/media/splash.png"));
    // In the 1024 x 768 layout this size scales by 1024 / 64 = 16 across and 768 / (48 - 8) = 19.2
    // down, so swapped axes would show.
    const MediaTool::ClipLayout clip{64, 48};
    folder.Write("data/splash.ogv", MediaTool::EncodeTheoraClip(clip, MediaTool::DemoColourFrames(clip, 30)));
    folder.Write("SplashScreens.xml",
                 std::string("<SplashScreens><Splash src=\"splash.ogv\" isVideo=\"true\" color=\"0x102030\"/>"
                             "</SplashScreens>"));
    VideoSplashWatcher watcher;
    engine.SetObserver(&watcher);
    EXPECT_TRUE(engine.Run(params, &game));
    ASSERT_TRUE(watcher.seen);
    EXPECT_EQ(watcher.position.x, 0.0f);
    EXPECT_EQ(watcher.position.y, 0.0f);
    float scaleX = 0.0f, scaleY = 0.0f;
    SplashVideoScale(1024, 768, 64, 48, scaleX, scaleY);
    EXPECT_FLOAT_EQ(watcher.scaleX, scaleX);
    EXPECT_FLOAT_EQ(watcher.scaleY, scaleY);
}

TEST_F(SplashEngineTest, SplashScreensRunToTheirEndAndTheGameStarts) {
    // The observer quits by default, so this has to be turned off before Initialize for the splash
    // screens to play out.
    observer.quit = false;
    ASSERT_TRUE(engine.Initialize(params, &game));
    EXPECT_TRUE(game.started);
    EXPECT_FALSE(engine.IsSplashRunning());
    Instance_Movie* root = GetUIRoot().Get();
    ASSERT_NE(root, nullptr);
    EXPECT_FALSE(root->GetNamedChild(u"SplashScreenContainer").Get());
}

}  // namespace
}  // namespace TarnEngine::Testing
