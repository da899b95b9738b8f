/*
 * Runs whole engines against a game and an observer that write down the calls they get, and checks
 * start-up, shutdown, frame steps, pausing and drawing. An engine is driven either by Initialize
 * and then single StepFrame or PumpMessages calls, or by Run, which goes through to shutdown
 * itself and needs a close request or a failed start to end. Time comes from a manual clock, so
 * the test decides when a step falls due. Singletons and the message queue are shared by the
 * process, so tests that build further engines clear the queue after each.
 */
#include "engine/core/app/EngineManager.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/core/app/RenderWindow.h"
#include "engine/core/config/PreferenceFileStore.h"
#include "engine/core/config/XmlDocumentCache.h"
#include "engine/core/console/Console.h"
#include "engine/core/fs/FileSystem.h"
#include "engine/core/lua/LuaMgr.h"
#include "engine/core/resource/ResourceCache.h"
#include "engine/core/sound/ISoundManager.h"
#include "engine/core/text/StringTable.h"
#include "engine/core/time/TimeManager.h"
#include "engine/core/time/Timers.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Window.h"
#include "engine/render/Renderer.h"
#include "engine/render/d3d9/DirectXDevice.h"
#include "engine/render/gl/OpenGLDevice.h"
#include "support/ScratchUserFolders.h"

namespace TarnEngine {
namespace {

using Calls = std::vector<std::string>;

// Keeps the engine's calls by name, so that a test can compare the whole sequence. The hooks run
// inside the call, after it is recorded, and let a test act in the middle of Run. The two flags
// are the answers the engine gets.
class RecordingGame : public ITarnGame {
public:
    bool Start() override {
        calls.push_back("Start");
        // An empty std::function throws when called, so an unset hook has to be skipped.
        if (onStart) onStart();
        return startResult;
    }
    // The engine goes on whatever loading answers.
    bool LoadData() override {
        calls.push_back("LoadData");
        return false;
    }
    bool OnCloseRequest() override {
        calls.push_back("OnCloseRequest");
        return acceptClose;
    }
    void OnResume() override { calls.push_back("OnResume"); }
    void OnSuspend() override { calls.push_back("OnSuspend"); }
    // None of the expected lists contains this call; recording it makes an unexpected one break
    // the comparison.
    void Reserved(int32_t, int32_t) override { calls.push_back("Reserved"); }
    void Shutdown() override { calls.push_back("Shutdown"); }
    void OnFrame() override {
        calls.push_back("OnFrame");
        if (onFrame) onFrame();
    }

    Calls calls;
    bool startResult = true;
    bool acceptClose = true;
    std::function<void()> onStart;
    std::function<void()> onFrame;
};

// Records start-up steps and destroyed services in the order they are reported. Answering false
// for a step makes the start fail there.
class RecordingObserver : public IEngineObserver {
public:
    bool OnStartupStep(StartupStep step) override {
        // Recorded before the answer, so a refused step is still the last entry.
        steps.push_back(step);
        if (onStep) onStep(step);
        // An empty failAt differs from every step, so the start then goes through.
        return step != failAt;
    }
    void OnServiceDestroyed(EngineService service) override { destroyed.push_back(service); }
    void OnFrameDrawn() override { ++framesDrawn; }

    std::vector<StartupStep> steps;
    std::vector<EngineService> destroyed;
    int framesDrawn = 0;
    std::optional<StartupStep> failAt;
    std::function<void(StartupStep)> onStep;
};

// The order in which a full start reports its steps. The failure test expects a prefix of this
// list, so a new step has to be entered at its true place.
const std::vector<StartupStep> kAllSteps = {
    StartupStep::WorkingFolder,   StartupStep::Logger,         StartupStep::RemoteSession,
    StartupStep::FatalHandlers,   StartupStep::CrashReporting, StartupStep::XmlCache,
    StartupStep::FileSystem,      StartupStep::StringTable,    StartupStep::SingleInstance,
    StartupStep::EngineOptions,   StartupStep::Preferences,    StartupStep::LuaManager,
    StartupStep::Console,         StartupStep::UserInterface,  StartupStep::ScreenManager, StartupStep::MainWindow,     StartupStep::FrameClock,
    StartupStep::ResourceCache,   StartupStep::Permissions,    StartupStep::Display,
    StartupStep::MeshModelFactory, StartupStep::Sound,         StartupStep::Timers,
    StartupStep::EffectTemplates, StartupStep::StartupComplete,
    StartupStep::LoadData,        StartupStep::Started,        StartupStep::SplashScreens,
    StartupStep::GameStart,
    StartupStep::ReportOptions,
};

// The order of destruction, not of creation: the string table goes first although the logger, the
// XML cache and the file system were made before it. A start that fails early is expected to
// destroy the same sequence with the services not yet made left out.
const std::vector<EngineService> kAllServices = {
    EngineService::StringTable,    EngineService::UserInterface,     EngineService::ScreenManager,     EngineService::Console,
    EngineService::LuaManager,     EngineService::EffectTemplates,   EngineService::FrameClock,        EngineService::TimerInstanceList,
    EngineService::SoundManager,
    EngineService::ResourceCache,  EngineService::MeshModelFactory,  EngineService::Renderer,          EngineService::XmlCache,
    EngineService::FileSystem,     EngineService::PreferenceStore,   EngineService::TimerScheduler,
    EngineService::TimeManager,    EngineService::Window,            EngineService::Logger,
    EngineService::SingleInstance,
};

// Every service but the last one made.
std::vector<EngineService> ServicesBeforeEffectTemplates() {
    std::vector<EngineService> services = kAllServices;
    std::erase(services, EngineService::EffectTemplates);
    return services;
}

// Built on the source folder's path, so it does not depend on the directory the test runs in. An
// empty name gives the fixtures folder itself.
WString FixtureFolder(const char* name) {
    return FromUtf8(std::string(QUARNEL_SOURCE_DIR "/tests/engine/core/app/fixtures/") + name);
}

// Windows destroyed by earlier engines leave their quit messages behind.
void DiscardMessages() {
    // The messages are taken and dropped without reaching a window. A quit message left in the
    // queue would end the next engine's loop before its first frame.
    Platform::WindowMessage message;
    while (Platform::PeekMessage()) Platform::GetMessage(message);
}

// Delivers the waiting messages to their windows without running a frame; it also stops once
// GetMessage answers false.
void DispatchMessages() {
    Platform::WindowMessage message;
    while (Platform::PeekMessage() && Platform::GetMessage(message)) Platform::DispatchMessage(message);
}

// Only one engine of a game may run per user: test processes running side by
// side each start a game of their own.
const WString& UniqueGameName() {
    // Chosen once per process: an engine and the preference stores that tests open beside it must
    // use the same name to reach the same files.
    static const WString name = [] {
        std::random_device random;
        return WString::Format(u"EngineTest%u%u", random(), random());
    }();
    return name;
}

// Engines under test draw through OpenGL, the device this program has.
STarnGameInitParams TestParams(const char* folder = "opengl") {
    STarnGameInitParams params;
    params.name = UniqueGameName();
    params.title = u"EngineTest";
    params.width = 1024;
    params.height = 768;
    // The fixture folder decides the configuration a test runs with, such as the drawing device or
    // the pause on lost focus.
    params.dataFolder = FixtureFolder(folder);
    return params;
}

// Holds one engine that is not started yet; each test starts it with Start, Initialize or Run, or
// leaves it alone and builds others.
class EngineManagerTest : public testing::Test {
protected:
    EngineManagerTest() {
        DiscardMessages();
        engine.SetObserver(&observer);
    }
    ~EngineManagerTest() override {
        // Shut down here, while the game and observer it calls still exist. Some tests have
        // already shut the engine down, so a second Shutdown must be allowed.
        engine.Shutdown();
        DiscardMessages();
    }

    // ASSERT_TRUE returns from the function it stands in, which therefore has to return void.
    void Start(const char* folder = "opengl") { ASSERT_TRUE(engine.Initialize(TestParams(folder), &game)); }

    // Members are destroyed in reverse order, so the folders, clock, game and observer are made
    // before the engine and outlive it.
    TestSupport::ScratchUserFolders userFolders;
    Platform::ManualClock clock;
    RecordingGame game;
    RecordingObserver observer;
    EngineManager engine{true};
};

// A start cut off at any step must take down exactly what it had built. Failing at the string
// table, for example, destroys the string table, XML cache, file system and logger. Steps such as
// RemoteSession or Permissions make no service, so their rows repeat the list of the row before.
TEST_F(EngineManagerTest, FailingStepShutsDownOnlyWhatExistsInOrder) {
    using S = EngineService;
    const struct {
        StartupStep step;
        std::vector<EngineService> destroyed;
        // Shutdown appears in no row: a game whose start did not complete is not told to shut
        // down, even if its Start has run.
        Calls gameCalls;
    } cases[] = {
        {StartupStep::WorkingFolder, {}, {}},
        {StartupStep::Logger, {S::Logger}, {}},
        {StartupStep::RemoteSession, {S::Logger}, {}},
        {StartupStep::FatalHandlers, {S::Logger}, {}},
        {StartupStep::CrashReporting, {S::Logger}, {}},
        {StartupStep::XmlCache, {S::XmlCache, S::Logger}, {}},
        {StartupStep::FileSystem, {S::XmlCache, S::FileSystem, S::Logger}, {}},
        {StartupStep::StringTable, {S::StringTable, S::XmlCache, S::FileSystem, S::Logger}, {}},
        {StartupStep::SingleInstance, {S::StringTable, S::XmlCache, S::FileSystem, S::Logger, S::SingleInstance}, {}},
        {StartupStep::EngineOptions, {S::StringTable, S::XmlCache, S::FileSystem, S::Logger, S::SingleInstance}, {}},
        {StartupStep::Preferences,
         {S::StringTable, S::XmlCache, S::FileSystem, S::PreferenceStore, S::Logger, S::SingleInstance}, {}},
        {StartupStep::LuaManager,
         {S::StringTable, S::LuaManager, S::XmlCache, S::FileSystem, S::PreferenceStore, S::Logger,
          S::SingleInstance},
         {}},
        {StartupStep::Console,
         {S::StringTable, S::Console, S::LuaManager, S::XmlCache, S::FileSystem, S::PreferenceStore, S::Logger,
          S::SingleInstance},
         {}},
        {StartupStep::UserInterface,
         {S::StringTable, S::UserInterface, S::Console, S::LuaManager, S::XmlCache, S::FileSystem, S::PreferenceStore,
          S::Logger, S::SingleInstance},
         {}},
        {StartupStep::ScreenManager,
         {S::StringTable, S::UserInterface, S::ScreenManager, S::Console, S::LuaManager, S::XmlCache, S::FileSystem,
          S::PreferenceStore, S::Logger, S::SingleInstance},
         {}},
        {StartupStep::MainWindow,
         {S::StringTable, S::UserInterface, S::ScreenManager, S::Console, S::LuaManager, S::XmlCache, S::FileSystem, S::PreferenceStore, S::Window,
          S::Logger, S::SingleInstance},
         {}},
        {StartupStep::FrameClock,
         {S::StringTable, S::UserInterface, S::ScreenManager, S::Console, S::LuaManager, S::FrameClock, S::XmlCache, S::FileSystem, S::PreferenceStore,
          S::Window, S::Logger, S::SingleInstance},
         {}},
        {StartupStep::ResourceCache,
         {S::StringTable, S::UserInterface, S::ScreenManager, S::Console, S::LuaManager, S::FrameClock, S::ResourceCache, S::XmlCache, S::FileSystem,
          S::PreferenceStore, S::Window, S::Logger, S::SingleInstance},
         {}},
        {StartupStep::Permissions,
         {S::StringTable, S::UserInterface, S::ScreenManager, S::Console, S::LuaManager, S::FrameClock, S::ResourceCache, S::XmlCache, S::FileSystem,
          S::PreferenceStore, S::Window, S::Logger, S::SingleInstance},
         {}},
        {StartupStep::Display,
         {S::StringTable, S::UserInterface, S::ScreenManager, S::Console, S::LuaManager, S::FrameClock, S::ResourceCache, S::Renderer, S::XmlCache,
          S::FileSystem, S::PreferenceStore, S::Window, S::Logger, S::SingleInstance},
         {}},
        {StartupStep::MeshModelFactory,
         {S::StringTable, S::UserInterface, S::ScreenManager, S::Console, S::LuaManager, S::FrameClock, S::ResourceCache, S::MeshModelFactory,
          S::Renderer, S::XmlCache, S::FileSystem, S::PreferenceStore, S::Window, S::Logger, S::SingleInstance},
         {}},
        {StartupStep::Sound,
         {S::StringTable, S::UserInterface, S::ScreenManager, S::Console, S::LuaManager, S::FrameClock, S::SoundManager, S::ResourceCache,
          S::MeshModelFactory, S::Renderer, S::XmlCache, S::FileSystem,
          S::PreferenceStore, S::Window, S::Logger, S::SingleInstance},
         {}},
        {StartupStep::Timers, ServicesBeforeEffectTemplates(), {}},
        {StartupStep::EffectTemplates, kAllServices, {}},
        {StartupStep::StartupComplete, kAllServices, {}},
        {StartupStep::LoadData, kAllServices, {"LoadData"}},
        {StartupStep::Started, kAllServices, {"LoadData"}},
        {StartupStep::SplashScreens, kAllServices, {"LoadData"}},
        {StartupStep::GameStart, kAllServices, {"LoadData", "Start"}},
        {StartupStep::ReportOptions, kAllServices, {"LoadData", "Start"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.step));
        RecordingGame failingGame;
        RecordingObserver failingObserver;
        failingObserver.failAt = c.step;
        EngineManager failingEngine(true);
        failingEngine.SetObserver(&failingObserver);

        EXPECT_FALSE(failingEngine.Run(TestParams(), &failingGame));

        // The added one includes the refused step itself: for Logger, second in the list, the
        // first two steps are expected. Each row's step must be in kAllSteps, or the iterator
        // would pass the end.
        const auto reached = std::find(kAllSteps.begin(), kAllSteps.end(), c.step) + 1;
        EXPECT_EQ(failingObserver.steps, std::vector<StartupStep>(kAllSteps.begin(), reached));
        EXPECT_EQ(failingObserver.destroyed, c.destroyed);
        EXPECT_EQ(failingGame.calls, c.gameCalls);
        // A failed run must leave neither a window nor a pointer to the game behind.
        EXPECT_EQ(failingEngine.GetRenderWindow(), nullptr);
        EXPECT_EQ(failingEngine.GetGame(), nullptr);
        DiscardMessages();
    }
}

// Without its folder the game would run silently without its data.
TEST_F(EngineManagerTest, FolderThatCannotBeEnteredStopsStartUpWithItsMessage) {
    STarnGameInitParams params = TestParams();
    params.dataFolder = FixtureFolder("no such folder");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(engine.Initialize(params, &game));
    // Fetching the text also ends the capture, so failures from here on print as usual.
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_NE(printed.find("The game's folder \""), std::string::npos) << printed;
    // The last part is the system's own wording for a path that does not exist.
    EXPECT_NE(printed.find("no such folder\" cannot be entered: No such file or directory"), std::string::npos)
        << printed;
    EXPECT_NE(printed.find("the start failed at entering the working folder"), std::string::npos) << printed;
    // The start fails before even its first step is reported, so neither observer nor game hears
    // of it.
    EXPECT_TRUE(observer.steps.empty());
    EXPECT_TRUE(game.calls.empty());
}

TEST_F(EngineManagerTest, GameRefusingToStartFailsTheRun) {
    // Start's answer counts, unlike LoadData's, which is false in every run here.
    game.startResult = false;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(engine.Run(TestParams(), &game));
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_NE(printed.find("engine: the start failed at the game start"), std::string::npos) << printed;
    EXPECT_EQ(game.calls, (Calls{"LoadData", "Start"}));
    // Everything had been built by then, so the full list is destroyed although the game gets no
    // Shutdown call.
    EXPECT_EQ(observer.destroyed, kAllServices);
}

TEST_F(EngineManagerTest, RunEndsWhenTheGameAcceptsTheCloseRequest) {
    Platform::WindowHandle window = Platform::WindowHandle::None;
    game.onStart = [&] {
        // Taken while the window exists, to show after the run that it is gone.
        window = engine.GetRenderWindow()->GetHandle();
        engine.RequestClose();
    };

    EXPECT_TRUE(engine.Run(TestParams(), &game));

    // No OnFrame in between: the request made during Start is served before a first frame runs.
    EXPECT_EQ(game.calls, (Calls{"LoadData", "Start", "OnCloseRequest", "Shutdown"}));
    EXPECT_EQ(observer.steps, kAllSteps);
    EXPECT_EQ(observer.destroyed, kAllServices);
    EXPECT_FALSE(Platform::IsWindow(window));
}

TEST_F(EngineManagerTest, ConsoleExitClosesTheWindowThroughTheGame) {
    // The console command has to take the same path as a close request, so the game is asked first
    // and the call list matches the one above.
    game.onStart = [&] { engine.GetConsole()->Execute(u"exit", false); };

    EXPECT_TRUE(engine.Run(TestParams(), &game));

    EXPECT_EQ(game.calls, (Calls{"LoadData", "Start", "OnCloseRequest", "Shutdown"}));
}

// The global's text, or "(none)".
std::string LuaGlobalText(const char* name) {
    lua_State* L = LuaMgr::GetInstance()->GetState();
    lua_getglobal(L, name);
    const char* text = lua_tostring(L, -1);
    // Copied before the pop: once the value is off the stack, Lua may collect the string. A nil
    // global gives a null pointer and so "(none)".
    std::string result = text ? text : "(none)";
    lua_pop(L, 1);
    return result;
}

TEST_F(EngineManagerTest, ScriptServicesLiveFromStartUpToShutdown) {
    Start();
    ASSERT_NE(LuaMgr::GetInstance(), nullptr);
    ASSERT_NE(StringTable::GetInstance(), nullptr);
    ASSERT_NE(engine.GetConsole(), nullptr);
    // One line tests two things scripts rely on: the translation function turns the marked text
    // into Hello, and the constant SYSTEM_TIME adds its value 0, giving Hello0.
    engine.GetConsole()->Execute(u"lua.dostring greeting = TranslateString('|T|Hello') .. SYSTEM_TIME", false);
    EXPECT_EQ(LuaGlobalText("greeting"), "Hello0");
    engine.Shutdown();
    // The singletons must be cleared at shutdown, not merely left unused.
    EXPECT_EQ(LuaMgr::GetInstance(), nullptr);
    EXPECT_EQ(StringTable::GetInstance(), nullptr);
    EXPECT_EQ(engine.GetConsole(), nullptr);
}

TEST_F(EngineManagerTest, DemoScriptRunsFromThePackedDemoData) {
    const std::string program = QUARNEL_PROGRAM;
    STarnGameInitParams params = TestParams();
    // Everything before the last slash: /a/b/program gives /a/b, so the engine works in the folder
    // where the program stands.
    params.dataFolder = FromUtf8(program.substr(0, program.rfind('/')));
    ASSERT_TRUE(engine.Initialize(params, &game));
    engine.GetConsole()->Execute(u"lua.dofile demo.lua", false);
    EXPECT_EQ(LuaGlobalText("DemoGreeting"), "Welcome to Quarnel");
}

TEST_F(EngineManagerTest, SystemPreferencesAreReadAtStartAndWrittenAtExit) {
    // While no engine runs, the store works through a file system of its own.
    {
        FileSystemManager files;
        PreferenceFileStore store(UniqueGameName());
        ASSERT_TRUE(SaveSystemPreferences(store, {false, true, false, true, true, false}));
    }
    STarnGameInitParams params = TestParams();
    // A layout that fits the offscreen display, so the stored window holds.
    params.width = 640;
    params.height = 480;
    params.fullscreenAllowed = true;
    // The stored set asks for VSync, so this shows that the game's parameters win over the
    // preference.
    params.vsyncAllowed = false;
    // Stays empty if Start never runs, and the comparison below then fails.
    std::optional<SystemPreferences> running;
    game.onStart = [&] {
        // Read inside the run, because Run has shut the engine down by the time it returns.
        running = engine.GetPreferences();
        EXPECT_FALSE(engine.IsFullscreen());
        engine.RequestClose();
    };

    EXPECT_TRUE(engine.Run(params, &game));

    // VSync is not allowed; everything else as stored.
    EXPECT_EQ(running, (SystemPreferences{false, true, false, false, true, false}));
    // The engine's own file system and store ended with the run, so reading back needs new ones.
    FileSystemManager files;
    PreferenceFileStore store(UniqueGameName());
    // The software-device choice is not kept.
    EXPECT_EQ(LoadSystemPreferences(store, nullptr, {}, {}), (SystemPreferences{false, true, false, false, false, false}));
}

TEST_F(EngineManagerTest, SoundFollowsItsPreferenceAndExitKeepsWhatTheSoundManagerEndsWith) {
    const struct {
        bool stored;
        // The rows where this differs from the stored value show that exit saves the sound
        // manager's last state and not the preference read at the start.
        bool switchedTo;
    } cases[] = {{true, true}, {false, false}, {false, true}, {true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "stored " << c.stored << ", switched to " << c.switchedTo);
        {
            // The inner block ends this file system and store before the engine makes its own.
            FileSystemManager files;
            PreferenceFileStore store(UniqueGameName());
            ASSERT_TRUE(SaveSystemPreferences(store, {false, false, c.stored, false, false, false}));
        }
        RecordingGame soundGame;
        EngineManager soundEngine(true);
        std::optional<bool> enabledAtStart;
        soundGame.onStart = [&] {
            enabledAtStart = ISoundManager::GetInstance()->IsEnabled();
            ISoundManager::GetInstance()->SetEnabled(c.switchedTo);
            soundEngine.RequestClose();
        };

        EXPECT_TRUE(soundEngine.Run(TestParams(), &soundGame));

        // An optional that was never filled equals neither true nor false, so a run that skipped
        // Start fails here.
        EXPECT_EQ(enabledAtStart, c.stored);
        FileSystemManager files;
        PreferenceFileStore store(UniqueGameName());
        EXPECT_EQ(LoadSystemPreferences(store, nullptr, {}, {}).audioEnabled, c.switchedTo);
        DiscardMessages();
    }
}

TEST_F(EngineManagerTest, ContentIsReadThroughTheSystemSourcesOfTheWorkingFolder) {
    // This fixture provides a source called System, through which the file opens by its bare name.
    Start("mounted");
    FileSystemManager* files = FileSystemManager::GetInstance();
    ASSERT_NE(files, nullptr);
    EXPECT_TRUE(files->HasSource(u"System"));
    EXPECT_TRUE(files->Open(u"hello.TXT"));
    engine.Shutdown();
    EXPECT_EQ(FileSystemManager::GetInstance(), nullptr);
}

TEST_F(EngineManagerTest, ConfigurationServicesLiveFromStartUpToShutdown) {
    Start("pause_on_lost_focus");
    // On in this fixture but off in "opengl", as the test of paused windows shows, so the folder's
    // configuration was really read.
    EXPECT_TRUE(engine.GetOptions().pauseOnLostFocus);
    ASSERT_NE(XmlDocumentCache::GetInstance(), nullptr);
    EXPECT_TRUE(XmlDocumentCache::GetInstance()->GetDocument(u"engine.xml"));
    ASSERT_NE(PreferenceFileStore::GetInstance(), nullptr);
    EXPECT_EQ(PreferenceFileStore::GetInstance()->GetGameName(), UniqueGameName());
    EXPECT_NE(ResourceCache::GetInstance(), nullptr);
    engine.Shutdown();
    EXPECT_EQ(XmlDocumentCache::GetInstance(), nullptr);
    EXPECT_EQ(PreferenceFileStore::GetInstance(), nullptr);
    EXPECT_EQ(ResourceCache::GetInstance(), nullptr);
}

TEST_F(EngineManagerTest, MainWindowHasTheLayoutSizeAndIsShown) {
    Start();
    const Platform::WindowHandle window = engine.GetRenderWindow()->GetHandle();
    int width = 0;
    int height = 0;
    // Measures the drawing area, so borders and title bar do not count towards the 1024 by 768.
    ASSERT_TRUE(Platform::GetClientSize(window, width, height));
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(height, 768);
    EXPECT_TRUE(Platform::IsWindowVisible(window));
}

TEST_F(EngineManagerTest, WindowTitleIsTranslated) {
    STarnGameInitParams params = TestParams();
    // The mark |T| sends the title through the string table, and the window shows the text without
    // it.
    params.title = u"|T|Translated Title";
    ASSERT_TRUE(engine.Initialize(params, &game));
    EXPECT_EQ(Platform::GetWindowTitle(engine.GetRenderWindow()->GetHandle()), "Translated Title");
}

TEST_F(EngineManagerTest, CloseRefusedByTheGameKeepsTheLoopRunning) {
    Start();
    game.acceptClose = false;
    // Ends the loop from within the first frame; with the close refused, PumpMessages would
    // otherwise not return. That OnFrame follows OnCloseRequest in the list shows the loop went
    // on.
    game.onFrame = [&] { engine.Quit(); };
    engine.RequestClose();

    engine.PumpMessages();

    EXPECT_EQ(game.calls, (Calls{"LoadData", "Start", "OnCloseRequest", "OnFrame"}));
    // Quit ends only the loop, so the window is still there.
    EXPECT_TRUE(engine.GetRenderWindow()->IsValid());
}

// A termination signal that arrives while a frame runs, however long that
// frame takes, is served as soon as the frame ends: no further frame runs.
TEST_F(EngineManagerTest, ATerminationSignalDuringASlowFrameEndsTheLoopAtTheEndOfThatFrame) {
    Start();
    game.onFrame = [&] {
        // By default this signal ends the process, so the test can pass only if the start has
        // installed a handler.
        std::raise(SIGTERM);
        clock.AdvanceMs(60000);  // the frame took a minute
    };
    // Makes the first step due, so that the loop gets to run a frame.
    clock.AdvanceMs(50);

    engine.PumpMessages();  // returns once the close request has asked the loop to end

    // After a minute many steps are overdue, yet the close request has to be served before any of
    // them.
    EXPECT_EQ(std::count(game.calls.begin(), game.calls.end(), "OnFrame"), 1);
}

TEST_F(EngineManagerTest, StepWithoutDueStepSleepsAndDrawsNothing) {
    Start();
    const uint64_t sleptBefore = clock.GetSleptMs();

    // The clock has not moved since the start, so no step is due and the call gives up 1 ms
    // instead of spinning.
    engine.StepFrame(true);

    EXPECT_EQ(clock.GetSleptMs() - sleptBefore, 1u);
    EXPECT_EQ(observer.framesDrawn, 0);
    EXPECT_EQ(game.calls, (Calls{"LoadData", "Start"}));
}

TEST_F(EngineManagerTest, DueFullStepUpdatesOnceAndDrawsWithoutSleeping) {
    Start();
    // Three steps behind: still one update per frame step.
    clock.AdvanceMs(50);
    const uint64_t sleptBefore = clock.GetSleptMs();

    engine.StepFrame(true);

    EXPECT_EQ(clock.GetSleptMs(), sleptBefore);
    EXPECT_EQ(observer.framesDrawn, 1);
    EXPECT_EQ(game.calls, (Calls{"LoadData", "Start", "OnFrame"}));
    // 50 ms would hold three steps of 16 ms, yet game time stands at 16: the backlog is not worked
    // off within one call.
    EXPECT_EQ(TimeManager::GetInstance()->GetChannel(GAME_TIME)->current, 16u);
}

// Collects the ids of the timers that fire. The test uses the time channels' numbers as ids, so
// the list tells which channel ran.
class RecordingTimers : public Timer2 {
public:
    void OnTimer(int32_t id) override { fired.push_back(id); }
    std::vector<int32_t> fired;
};

TEST_F(EngineManagerTest, StepThatIsNotFullLeavesGameTimeTimersAndFrameOut) {
    Start();
    RecordingTimers timers;
    timers.SetTimer(SYSTEM_TIME, 0.001f, false, SYSTEM_TIME);
    // Both delays are shorter than one step, so this timer stays silent only because its channel
    // stands still.
    timers.SetTimer(GAME_TIME, 0.001f, false, GAME_TIME);
    // Enough for one step, by which a running channel moves forward 16.
    clock.AdvanceMs(17);

    // A step that is not full still advances system time and draws, but leaves out game time and
    // the game's OnFrame.
    engine.StepFrame(false);

    EXPECT_EQ(timers.fired, std::vector<int32_t>{SYSTEM_TIME});
    EXPECT_EQ(TimeManager::GetInstance()->GetChannel(SYSTEM_TIME)->current, 16u);
    EXPECT_EQ(TimeManager::GetInstance()->GetChannel(GAME_TIME)->current, 0u);
    EXPECT_EQ(game.calls, (Calls{"LoadData", "Start"}));
    EXPECT_EQ(observer.framesDrawn, 1);
}

TEST_F(EngineManagerTest, PausedWindowGetsNoUpdateAndIsMuted) {
    using M = Platform::WindowMessageType;
    const struct {
        const char* what;
        const char* folder;
        // The last two rows activate the window first, so that it has a focus to lose.
        std::vector<M> messages;
        // Also decides the sound: a window that gets no updates must be muted, one that does must
        // not.
        bool updates;
    } cases[] = {
        {"minimised", "opengl", {M::Minimize}, false},
        {"restored again", "opengl", {M::Minimize, M::Restore}, true},
        {"inactive with pause on lost focus", "pause_on_lost_focus", {M::Activate, M::Deactivate}, false},
        {"inactive without pause on lost focus", "opengl", {M::Activate, M::Deactivate}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingGame pausedGame;
        RecordingObserver pausedObserver;
        EngineManager pausedEngine(true);
        pausedEngine.SetObserver(&pausedObserver);
        ASSERT_TRUE(pausedEngine.Initialize(TestParams(c.folder), &pausedGame));
        const Platform::WindowHandle window = pausedEngine.GetRenderWindow()->GetHandle();
        // Each message reaches the window and the following step's focus check.
        for (M message : c.messages) {
            Platform::PostMessage(window, message);
            DispatchMessages();
            pausedEngine.StepFrame(true);
        }
        // The step that counts is the one after this, once 17 ms have made it due.
        clock.AdvanceMs(17);

        pausedEngine.StepFrame(true);

        EXPECT_EQ(pausedObserver.framesDrawn, c.updates ? 1 : 0);
        EXPECT_EQ(std::count(pausedGame.calls.begin(), pausedGame.calls.end(), "OnFrame"), c.updates ? 1 : 0);
        EXPECT_EQ(ISoundManager::GetInstance()->IsMuted(), !c.updates);
        // The next row starts an engine under the same game name, of which only one may run.
        pausedEngine.Shutdown();
        DiscardMessages();
    }
}

class RecordingSoundHandler : public IAudioCallbackHandler {
public:
    // Keeps the name and not the weak reference, which may be empty by the time the test looks.
    void OnSoundFinished(WeakRef<ISound> sound) override { finished.push_back(sound->GetName()); }
    std::vector<WString> finished;
};

TEST_F(EngineManagerTest, EveryUpdateTellsSoundHandlersAboutFinishedSounds) {
    Start("sound");
    ISoundManager* sounds = ISoundManager::GetInstance();
    ASSERT_NE(sounds, nullptr);
    RecordingSoundHandler handler;
    sounds->AddAudioCallbackHandler(&handler);
    const WeakRef<ISound> blip = sounds->PlayFile(u"blip.wav", true);
    ASSERT_TRUE(blip);
    // Stopping finishes the sound at once, but the handler hears of it only from the next update.
    blip->Stop();
    clock.AdvanceMs(17);

    // Even a step that is not full must pass finished sounds on.
    engine.StepFrame(false);

    EXPECT_EQ(handler.finished, std::vector<WString>{u"blip.wav"});
    // The handler lives on this test's stack and ends before the fixture shuts the engine down;
    // left registered, it would leave the sound manager a dangling pointer.
    sounds->RemoveAudioCallbackHandler(&handler);
}

TEST_F(EngineManagerTest, SoundCommandsRunThroughTheConsole) {
    Start("sound");
    Console* console = engine.GetConsole();
    ASSERT_NE(console, nullptr);

    console->Execute(u"audio.playsound missing", false);
    console->Execute(u"audio.setenabled 0", false);

    ASSERT_FALSE(console->GetPrintBuffer().empty());
    // Read after both commands, so the last line also shows that setenabled printed nothing.
    EXPECT_EQ(console->GetPrintBuffer().back(), u"Sound missing doesn't exist.");
    EXPECT_FALSE(ISoundManager::GetInstance()->IsEnabled());
}

TEST_F(EngineManagerTest, SuspendedStepOnlySleepsUntilActivated) {
    Start();
    engine.SetSuspended(true);
    clock.AdvanceMs(17);
    const uint64_t sleptBefore = clock.GetSleptMs();

    engine.StepFrame(true);

    // A suspended step sleeps 200 ms where an idle one sleeps 1, and it draws nothing although a
    // step was due.
    EXPECT_EQ(clock.GetSleptMs() - sleptBefore, 200u);
    EXPECT_EQ(observer.framesDrawn, 0);
    engine.OnActivated();
    EXPECT_FALSE(engine.IsSuspended());
}

TEST_F(EngineManagerTest, ActivationBeforeStartedChangesNothing) {
    // Hooks into the LoadData step, which is reported before Started, to send activation events in
    // the middle of the start.
    observer.onStep = [&](StartupStep step) {
        if (step != StartupStep::LoadData) return;
        engine.OnDeactivated();
        engine.SetSuspended(true);
        engine.OnActivated();
        EXPECT_FALSE(engine.IsActive());
        EXPECT_TRUE(engine.IsSuspended());
    };
    Start();
    // The early deactivation reached the game, but the early activation did not: there is no
    // OnResume. OnSuspend comes after LoadData because the step is reported once loading has
    // returned.
    EXPECT_EQ(game.calls, (Calls{"LoadData", "OnSuspend", "Start"}));

    engine.OnActivated();

    EXPECT_TRUE(engine.IsActive());
    EXPECT_FALSE(engine.IsSuspended());
    // The same call now takes effect, clears the suspension and resumes the game.
    EXPECT_EQ(game.calls, (Calls{"LoadData", "OnSuspend", "Start", "OnResume"}));
}

TEST_F(EngineManagerTest, DeactivationSuspendsTheGameOnceWhileTheRendererIsReady) {
    Start();
    // The game is told of a deactivation only while the renderer is ready, so this has to hold
    // first.
    ASSERT_TRUE(Renderer::GetInstance()->IsReady());

    engine.OnDeactivated();
    // The engine is already inactive, so the repeated call must not suspend the game again.
    engine.OnDeactivated();

    EXPECT_EQ(game.calls, (Calls{"LoadData", "Start", "OnSuspend"}));
}

TEST_F(EngineManagerTest, ActivationResynchronisesTheClockSoInactiveTimeIsNotCaughtUp) {
    Start();
    engine.OnDeactivated();
    clock.AdvanceMs(5000);

    engine.OnActivated();
    // Activation has set the clock to the present, so nothing is due here. Without that, the 5000
    // ms spent inactive would make this call draw a second frame.
    engine.StepFrame(true);

    EXPECT_EQ(observer.framesDrawn, 1) << "only the frame the activation shows at once";
}

TEST_F(EngineManagerTest, StartWithoutOpenGLInTheOptionsDrawsThroughDirect3D) {
    // No "engine.xml": the default device.
    ASSERT_TRUE(engine.Initialize(TestParams(""), &game));
    Renderer* renderer = Renderer::GetInstance();
    ASSERT_NE(renderer, nullptr);
    // The cast gives null for any other device class, so this checks the actual type behind the
    // renderer.
    EXPECT_NE(dynamic_cast<DirectXDevice*>(renderer->GetDevice()), nullptr);
    int width = 0;
    int height = 0;
    renderer->GetResolution(width, height);
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(height, 768);
    // Drawing one empty frame shows that the device works and was not merely created.
    ASSERT_TRUE(renderer->BeginFrame());
    renderer->EndFrame();
    engine.Shutdown();
    EXPECT_EQ(Renderer::GetInstance(), nullptr);
}

TEST_F(EngineManagerTest, DisplayDrawsThroughOpenGLClearingToTheBackgroundColour) {
    STarnGameInitParams params = TestParams();
    // Written as alpha, red, green, blue: FF, 33, 66, 99.
    params.backgroundColour = 0xFF336699;
    ASSERT_TRUE(engine.Initialize(params, &game));
    Renderer* renderer = Renderer::GetInstance();
    ASSERT_NE(renderer, nullptr);
    EXPECT_NE(dynamic_cast<OpenGLDevice*>(renderer->GetDevice()), nullptr);
    int width = 0;
    int height = 0;
    renderer->GetResolution(width, height);
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(height, 768);

    ASSERT_TRUE(renderer->BeginFrame());
    uint8_t pixel[4] = {};
    // Reads the middle of the 1024 by 768 picture, between BeginFrame and EndFrame. With nothing
    // drawn yet, the pixel holds the colour BeginFrame cleared to.
    glReadPixels(512, 384, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    renderer->EndFrame();

    // GL_RGBA puts red first, so the bytes come in the order 33, 66, 99; alpha is not checked.
    EXPECT_EQ(pixel[0], 0x33);
    EXPECT_EQ(pixel[1], 0x66);
    EXPECT_EQ(pixel[2], 0x99);
    engine.Shutdown();
    EXPECT_EQ(Renderer::GetInstance(), nullptr);
}

}  // namespace
}  // namespace TarnEngine
