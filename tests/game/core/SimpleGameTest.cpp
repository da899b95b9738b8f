/*
 * Checks how SimpleGame drives the game clock, how it answers a close request and what state it
 * reaches when a whole engine starts it on the demo data. The clock tests create a TimeManager and
 * a game, call PauseClock, OnSuspend or OnResume, and read the outcome back from the paused flag
 * of the GAME_TIME channel. The demo tests start an engine in SetUp, then look at the Lua globals
 * and data tables that start-up filled. The desktop fixture has to write its setting before that
 * start for it to take effect.
 */
#include "game/core/SimpleGame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <regex>
#include <string>

#include "engine/core/console/Console.h"
#include "engine/core/lua/LuaMgr.h"
#include "engine/core/time/TimeManager.h"
#include "engine/platform/Window.h"
#include "game/core/data/GameDataFiles.h"
#include "game/screens/controls/CButtonControl.h"
#include "support/ScratchUserFolders.h"

namespace {

using TarnEngine::GAME_TIME;
using TarnEngine::TimeManager;

// SimpleGame is never handed the manager, so this flag also shows that the game reached the one
// the test created. The tests declare the manager before the game, so it is destroyed after it.
bool GameTimePaused(const TimeManager& timeManager) { return timeManager.GetChannel(GAME_TIME)->paused; }

// Pauses are counted: the steps take the count through 1, 2, 1 and 0, and game time runs again
// only at 0. A plain on/off flag would fail at the third step.
TEST(SimpleGameTest, NestedClockPausesResumeGameTimeOnlyAtTheLastResume) {
    TimeManager timeManager;
    SimpleGame game;
    const struct {
        bool pause;
        bool pausedAfter;
    } steps[] = {{true, true}, {true, true}, {false, true}, {false, false}};
    for (const auto& step : steps) {
        game.PauseClock(step.pause);
        EXPECT_EQ(GameTimePaused(timeManager), step.pausedAfter);
    }
}

// Suspending is a state, not a count: two suspends take one pause between them, so a single resume
// must bring the clock back. If both had counted, one pause would be left over here.
TEST(SimpleGameTest, SuspendPausesGameTimeOnceUntilResumed) {
    TimeManager timeManager;
    SimpleGame game;
    game.OnSuspend();
    game.OnSuspend();
    EXPECT_TRUE(game.IsSuspended());
    EXPECT_TRUE(GameTimePaused(timeManager));

    game.OnResume();

    EXPECT_FALSE(game.IsSuspended());
    EXPECT_FALSE(GameTimePaused(timeManager));
}

// The game's own pause makes the count 1, the suspend 2 and the resume 1 again, so the clock must
// still stand.
TEST(SimpleGameTest, SuspendKeepsAPauseTakenByTheGameItself) {
    TimeManager timeManager;
    SimpleGame game;
    game.PauseClock(true);
    game.OnSuspend();
    game.OnResume();
    EXPECT_TRUE(GameTimePaused(timeManager));
}

// A resume that no suspend came before must not give back a pause it did not take, or the game's
// own pause would be lost.
TEST(SimpleGameTest, ResumeWithoutSuspendChangesNothing) {
    TimeManager timeManager;
    SimpleGame game;
    game.PauseClock(true);
    game.OnResume();
    EXPECT_TRUE(GameTimePaused(timeManager));
}

// The count must not fall below zero. If the first call left it at -1, the following pause would
// only bring it to 0 and game time would go on running.
TEST(SimpleGameTest, ClockResumeWithoutAPauseDoesNotSwallowTheNextPause) {
    TimeManager timeManager;
    SimpleGame game;
    game.PauseClock(false);
    EXPECT_FALSE(GameTimePaused(timeManager));
    game.PauseClock(true);
    EXPECT_TRUE(GameTimePaused(timeManager));
    game.PauseClock(false);
    EXPECT_FALSE(GameTimePaused(timeManager));
}

// The game's first screen fades in from black: a splash screen of the demo that faded out to another
// colour would leave the window in that colour while the game loads.
TEST(SimpleGameTest, TheDemosSplashScreensFadeOutToTheBlackTheGameFadesInFrom) {
    std::ifstream file(QUARNEL_SOURCE_DIR "/demo/loose/SplashScreens.xml");
    const std::string list{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    // The word boundary keeps the pattern from matching a longer element name that merely starts
    // with Splash. The closing quote in the second pattern makes the value all zeros, so 0x0000ff
    // does not pass as black.
    const std::regex splash("<Splash\\b[^>]*>");
    const std::regex black("\\bcolor=\"0x0+\"");
    int splashes = 0;
    for (auto found = std::sregex_iterator(list.begin(), list.end(), splash); found != std::sregex_iterator(); ++found) {
        ++splashes;
        // Without a colour a splash fades out to white.
        EXPECT_TRUE(std::regex_search(found->str(), black)) << found->str();
    }
    // A list that is missing or cannot be read gives an empty string and no matches; without this
    // check the test would then pass having looked at nothing.
    EXPECT_GT(splashes, 0);
}

TEST(SimpleGameTest, WindowClosesWhenNoScreenIsOpen) {
    SimpleGame game;
    EXPECT_TRUE(game.OnCloseRequest());
}

// The game started on the packed demo data, as the program starts it.
class SimpleGameOnDemoDataTest : public testing::Test {
protected:
    // The data folder is the program's own folder, cut from its path at the last slash. The random
    // numbers in the name keep test processes that run side by side from starting engines of the
    // same name.
    void SetUp() override {
        const std::string program = QUARNEL_PROGRAM;
        TarnEngine::STarnGameInitParams params;
        std::random_device random;
        params.name = TarnEngine::WString::Format(u"SimpleGameTest%u%u", random(), random());
        params.title = u"SimpleGameTest";
        params.width = 1024;
        params.height = 768;
        params.dataFolder = TarnEngine::FromUtf8(program.substr(0, program.rfind('/')));
        // The quit message an earlier engine of this process posted as its
        // window went would end this one's splash screens.
        TarnEngine::Platform::WindowMessage left;
        while (TarnEngine::Platform::PeekMessage()) TarnEngine::Platform::GetMessage(left);
        // A failure here skips the test body, but TearDown still runs, so Shutdown also has to
        // cope with an engine that did not start.
        ASSERT_TRUE(engine.Initialize(params, &game));
    }
    void TearDown() override { engine.Shutdown(); }

    // Wraps the expression in tostring, so numbers, booleans and nil all come back as text; a
    // global that was never set reads "nil". The text is copied before the pop, because Lua's
    // pointer is good only while the value is on the stack.
    static std::string LuaGlobal(const char* expression) {
        lua_State* L = TarnEngine::LuaMgr::GetInstance()->GetState();
        const std::string chunk = std::string("return tostring(") + expression + ")";
        if (luaL_dostring(L, chunk.c_str()) != 0) return "(error)";
        std::string result = lua_tostring(L, -1);
        lua_pop(L, 1);
        return result;
    }

    // The order matters: members are destroyed from the last to the first, so the engine goes
    // before the game it was given, and the scratch folders outlast both.
    TestSupport::ScratchUserFolders userFolders;
    SimpleGame game;
    TarnEngine::EngineManager engine{true};
};

TEST_F(SimpleGameOnDemoDataTest, StartUpScriptsRunWithTheEngineGlobals) {
    EXPECT_EQ(LuaGlobal("StartupGreeting"), "Welcome to Quarnel");
    EXPECT_EQ(LuaGlobal("type(StartupTime)"), "number");
    EXPECT_EQ(LuaGlobal("StartupRoll >= 0 and StartupRoll <= 1"), "true");
}

// The registration is asserted first, so a script that never ran is told apart from a command that
// failed. The argument has to travel from the console line into Lua, where the script stores it.
TEST_F(SimpleGameOnDemoDataTest, ConsoleFunctionRegisteredByAStartUpScriptRuns) {
    ASSERT_EQ(LuaGlobal("DemoCommandsRegistered"), "true");
    engine.GetConsole()->Execute(u"demo.echo hello", false);
    EXPECT_EQ(LuaGlobal("DemoEcho"), "hello");
}

TEST_F(SimpleGameOnDemoDataTest, DemoGameDataAndAnUnnamedPlayerAreLoadedAtStart) {
    EXPECT_EQ(GetLevelData().levels.size(), 17u);
    EXPECT_NE(FindLevel(u"Stage2_2"), nullptr);
    EXPECT_NE(FindLevel(u"KeyExit_2"), nullptr);
    EXPECT_NE(FindLevel(u"TileTest_1"), nullptr);
    EXPECT_NE(FindLevel(u"Boss_2"), nullptr);
    EXPECT_NE(FindLevel(u"Frenzy_1"), nullptr);
    EXPECT_NE(FindLevel(u"EQT_Trap_1"), nullptr);
    EXPECT_FLOAT_EQ(GetGameData().settings.at(28).value, 45.0f);
    EXPECT_FLOAT_EQ(GetGameData().settings.at(17).value, 150.0f);
    EXPECT_EQ(GetGameData().equipment.at(1).var1Values, (std::vector<float>{2, 3, 5, 8}));
    // The first level's tutorial starts at help 39.
    ASSERT_GE(GetGameData().helpSteps.size(), 40u);
    EXPECT_EQ(GetGameData().helpSteps[39].script, "Stage1_1");
    const CGameData* gameData = CGameData::GetInstance();
    ASSERT_NE(gameData, nullptr);
    // Chapter 2 brings the quest objects one level each, chapter 3 the vines.
    EXPECT_EQ(gameData->stageLists.at(2),
              (std::vector<TarnEngine::WString>{u"Stage2_1", u"Stage2_2", u"Stage2_3", u"Stage2_4"}));
    EXPECT_EQ(gameData->stageLists.at(3), (std::vector<TarnEngine::WString>{u"Stage3_1"}));
    // The board's test levels stay out of the chapters' stage lists.
    EXPECT_EQ(gameData->stageLists.at(1), (std::vector<TarnEngine::WString>{u"Stage1_1"}));
    // Three journal pages: two of the first chapter, one of the second.
    EXPECT_EQ(gameData->stageLists.at(12), (std::vector<TarnEngine::WString>{u"Stage1_2", u"Stage1_3", u"Stage2_5"}));
    // Runs parallel to the journal page list above and counts chapters from 0: Stage1_2 and
    // Stage1_3 give 0, Stage2_5 gives 1.
    EXPECT_EQ(gameData->journalChapters, (std::vector<int32_t>{0, 0, 1}));
    EXPECT_TRUE(gameData->GetCurrentPlayerName().empty());
}

// The desktop names a double-click time of 0.3 s in the user's GTK settings.
class SimpleGameOnADesktopTest : public SimpleGameOnDemoDataTest {
protected:
    void SetUp() override {
        const std::filesystem::path folder = std::filesystem::path(getenv("XDG_CONFIG_HOME")) / "gtk-3.0";
        std::filesystem::create_directories(folder);
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the engine starts.
        std::ofstream(folder / "settings.ini") << "[Settings]\ngtk-double-click-time=300\n";
        SimpleGameOnDemoDataTest::SetUp();
    }
    void TearDown() override {
        SimpleGameOnDemoDataTest::TearDown();
        // The double-click time outlives the engine, so it is put back for the tests that follow
        // in this process.
        SetDoubleClickTime(kFallbackDoubleClickTime);
    }
};

// GTK gives the time in milliseconds and the game keeps seconds: 300 becomes 0.3.
TEST_F(SimpleGameOnADesktopTest, TheButtonsCountDoubleClicksWithinTheDesktopsDoubleClickTime) {
    EXPECT_FLOAT_EQ(GetDoubleClickTime(), 0.3f);
}

}  // namespace
