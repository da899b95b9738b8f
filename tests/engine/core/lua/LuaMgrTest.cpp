/*
 * Runs a script manager against script files held in memory and checks what its C++ calls and the
 * globals it gives to Lua do with them. A test first adds files under the mapped path
 * ("script\\good.luc"), then names them the way callers do ("good.lua"), through the manager or
 * from Lua code, and reads the outcome back from Lua globals. The recorded list of opened paths
 * shows how a name was mapped, or that it was refused before any file was opened. The last test
 * builds managers of its own, because it checks what carries over from one Lua state to the next.
 */
#include "engine/core/lua/LuaMgr.h"

#include <gtest/gtest.h>

#include <string>

#include "LuaTestSupport.h"
#include "TestClasses.h"
#include "engine/core/lua/Preprocessor.h"
#include "engine/core/time/TimeManager.h"
#include "engine/platform/Clock.h"

using namespace TarnEngine;
using namespace TarnEngine::Testing;

namespace {

int Answer(lua_State* L) { return lua::PushInt(L, 42); }

// Registers the function during static initialisation, before a manager exists. The comma
// expression gives the call an initialiser to run in.
[[maybe_unused]] const bool answerAdded = (lua::AddGlobalFunction("test.nested.Answer", &Answer), true);

}  // namespace

using LuaMgrTest = LuaTest;

TEST_F(LuaMgrTest, ScriptNamesMapBelowTheScriptFolder) {
    struct Case {
        const char16_t* name;
        const char16_t* path;
    };
    const Case cases[] = {
        {u"menus/main.lua", u"script\\menus\\main.luc"},
        {u"plain", u"script\\plain"},
        {u"a.lua.lua", u"script\\a.luc.luc"},
        {u"sub\\x.luc", u"script\\sub\\x.luc"},
    };
    for (const Case& c : cases) {
        // No file was added, so the load fails, but the file source records a path before looking
        // it up, which exposes the mapped name.
        EXPECT_FALSE(manager.LoadScript(c.name));
        ASSERT_FALSE(files.Requests().empty());
        EXPECT_EQ(files.Requests().back(), WString(c.path));
    }
}

TEST_F(LuaMgrTest, NamesThatLeaveTheScriptFolderAreRefusedUnread) {
    // This is the path that plain mapping of "../secret.lua" would reach, so a name that slipped
    // through would run the file and set the global.
    files.Add(u"script\\..\\secret.luc", "leaked = true");
    for (const char16_t* name : {u"../secret.lua", u"a/../../secret.lua", u"c:/secret.lua", u"C:secret.lua"}) {
        EXPECT_FALSE(manager.ExecuteFile(name));
    }
    ASSERT_EQ(Run("ExecFile('../secret.lua'); IncludeScript('../secret.lua')"), "");
    EXPECT_TRUE(files.Requests().empty());
    EXPECT_EQ(Eval("leaked"), "nil");
}

TEST_F(LuaMgrTest, ExecuteFileRunsTheFileAsItIs) {
    files.Add(u"script\\good.luc", "ran = (ran or 0) + 1\nreturn SYSTEM_TIME");
    files.Add(u"script\\broken.luc", "ran = ");
    files.Add(u"script\\throws.luc", "error('no')");
    EXPECT_TRUE(manager.ExecuteFile(u"good.lua"));
    EXPECT_FALSE(manager.ExecuteFile(u"broken.lua"));
    EXPECT_FALSE(manager.ExecuteFile(u"throws.lua"));
    EXPECT_FALSE(manager.ExecuteFile(u"missing.lua"));
    // The good file ran once; the broken one does not compile, so its assignment never happens.
    EXPECT_EQ(Eval("ran"), "1");
    EXPECT_EQ(Eval("ExecFile('good.lua')"), "nil") << "files are not preprocessed";
}

TEST_F(LuaMgrTest, ScriptGlobalsRunFiles) {
    files.Add(u"script\\pair.luc", "return 1, 2");
    files.Add(u"script\\include.luc", "included = true");
    EXPECT_EQ(Eval("ExecFile('pair.lua')"), "1, 2");
    // Counting results tells "no values" from nil: a call that returned nil would give 1 here.
    EXPECT_EQ(Eval("select('#', ExecFile('missing.lua')), select('#', ExecFile()), select('#', ExecFile(5))"),
              "0, 0, 0");
    ASSERT_EQ(Run("IncludeScript('include.lua'); IncludeScript(nil); IncludeScript({})"), "");
    EXPECT_EQ(Eval("included"), "true");
}

TEST_F(LuaMgrTest, ScriptFolderRunsEveryScriptInIt) {
    files.Add(u"script\\menus\\a.luc", "order = (order or '') .. 'a'");
    files.Add(u"script\\menus\\b.luc", "error('b fails')");
    files.Add(u"script\\menus\\c.luc", "order = order .. 'c'");
    files.Add(u"script\\menus\\notes.txt", "order = order .. 'n'");
    files.Add(u"script\\menus\\deeper\\d.luc", "order = order .. 'd'");
    EXPECT_FALSE(manager.IncludeScriptFolder(u"menus")) << "one of them failed";
    // The error in b does not stop c, the text file does not match, and the subfolder is not
    // entered. The two later runs of "deeper" add one 'd' each, which makes "acdd".
    EXPECT_EQ(Eval("order"), "ac");
    EXPECT_TRUE(manager.IncludeScriptFolder(u"menus/deeper"));
    EXPECT_FALSE(manager.IncludeScriptFolder(u"empty"));
    EXPECT_FALSE(manager.IncludeScriptFolder(u"menus/../menus"));
    ASSERT_EQ(Run("IncludeScriptFolder('menus/deeper'); IncludeScriptFolder(); IncludeScriptFolder({})"), "");
    EXPECT_EQ(Eval("order"), "acdd");
}

TEST_F(LuaMgrTest, ScriptFolderRunsInNameOrderIgnoringCase) {
    files.Add(u"script\\order\\c.luc", "order = order .. 'c'");
    files.Add(u"script\\order\\B.luc", "order = order .. 'B'");
    files.Add(u"script\\order\\a.luc", "order = (order or '') .. 'a'");
    // By character code 'B' sorts before 'a', and running B.luc first would fail, since it appends
    // to an order that a.luc has yet to create.
    EXPECT_TRUE(manager.IncludeScriptFolder(u"order"));
    EXPECT_EQ(Eval("order"), "aBc");
}

TEST_F(LuaMgrTest, TextIsPreprocessedBeforeItRuns) {
    // GAME_TIME becomes 1, so the line reads (1 + 1) * 2, which is 4; without the parentheses in
    // the macro it would be 3.
    EXPECT_TRUE(manager.DoString(u"#define TWICE(x) (x) * 2\nvalue = TWICE(GAME_TIME + 1)"));
    EXPECT_EQ(Eval("value"), "4");
    EXPECT_FALSE(manager.DoString(u"#error"));
    EXPECT_FALSE(manager.DoString(u"value ="));
    EXPECT_FALSE(manager.DoString(u"error('no')"));
    EXPECT_EQ(Eval("ExecString('return SYSTEM_TIME, GAME_TIME')"), "0, 1");
    EXPECT_EQ(Eval("select('#', ExecString('#endif')), select('#', ExecString('error()')), select('#', ExecString({}))"),
              "0, 0, 0");
}

TEST_F(LuaMgrTest, ClassMacrosBuildAScriptClass) {
    const MacroMap& system = Preprocessor::GetSystemMacros();
    for (const char* name : {"_clType", "_clParent", "_clMember", "_clEnd"}) EXPECT_TRUE(system.count(name)) << name;
    ASSERT_TRUE(manager.DoString(uR"(
        _clType(Dial)
        _clParent(TestWidget)
        _clMember(Dial).Turn = function(self) self:SetCount(self:GetCount() + 1) end
        _clEnd(Dial)
        dial = Make('Dial')()
        dial:Turn()
    )"));
    Ref<TestWidget> dial(ObjectOf<TestWidget>("dial"));
    ASSERT_TRUE(dial);
    // A new TestWidget counts 7, and the one Turn adds 1 through the inherited methods.
    EXPECT_EQ(dial->GetCount(), 8);
    EXPECT_EQ(Eval("getmetatable(dial).__index.__type, __type"), "Dial, nil");
}

TEST_F(LuaMgrTest, RandomGlobalsStayInTheirRanges) {
    // Equal bounds leave one possible result, so a random function can be compared exactly.
    EXPECT_EQ(Eval("rand2(1, 1), frand2(2.5, 2.5)"), "1, 2.5");
    EXPECT_EQ(Eval("frand() >= 0 and frand() <= 1"), "true");
    EXPECT_EQ(Eval("select('#', rand2(1)), select('#', frand2('a', 1)), select('#', log('text'))"), "0, 0, 0");
}

TEST_F(LuaMgrTest, TimeGlobalsReadTheChannels) {
    EXPECT_EQ(Eval("GetTime(0), GetFrameTime(1)"), "0, 0") << "no time manager yet";
    Platform::ManualClock clock;
    TimeManager time;
    for (int i = 0; i < 10; ++i) {
        clock.AdvanceMs(16);
        time.UpdateClampedTime();
        time.UpdateChannel(SYSTEM_TIME);
    }
    // Ten steps of 16 ms make 0.160 s in total with a last frame of 0.016 s. Channel 1 was not
    // updated and channels 5 and -1 do not exist, so they all read 0.
    EXPECT_EQ(Eval("string.format('%.3f %.3f', GetTime(0), GetFrameTime(0)), GetTime(1), GetTime(5), GetFrameTime(-1)"),
              "0.160 0.016, 0, 0, 0");
    EXPECT_EQ(Eval("select('#', GetTime()), select('#', GetFrameTime('x'))"), "0, 0");
}

TEST_F(LuaMgrTest, ManagerTableIsAGlobal) {
    EXPECT_EQ(ObjectOf<LuaMgr>("LuaMgr"), &manager);
    EXPECT_EQ(Eval("getmetatable(LuaMgr).__index.__type"), "LuaMgr");
}

TEST(LuaMgrLifetimeTest, EveryNewStateGetsTheClassesAndGlobalFunctionsAgain) {
    // The second round shows that registrations are not used up by the first state: a new manager
    // installs them again.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        LuaMgr manager;
        ASSERT_TRUE(manager.Initialize());
        EXPECT_EQ(EvalLua(manager.GetState(), "test.nested.Answer(), type(GetRegistryInfo('TestButton').__index.Press)"),
                  "42, function");
    }
    EXPECT_EQ(lua::EngineState(), nullptr);
}
