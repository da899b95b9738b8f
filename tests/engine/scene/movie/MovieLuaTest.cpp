/*
 * Drives movies from Lua scripts and checks that script and engine see the same scene. A test
 * builds its movies by import or in code, hands script text to Run, and then compares either the
 * script's answer or the state of the C++ objects. Globals and handlers set by one script stay for
 * the next within a test, while locals end with their text, so later scripts look their movie up
 * again by path. Deletions and load callbacks wait for an update, so the point where a test calls
 * Update is part of what it checks.
 */
#include "engine/core/lua/LuaMgr.h"
#include "engine/scene/SceneTestSupport.h"

namespace TarnEngine::Testing {
namespace {

// A Lua state with the root movie as the global "root".
class MovieLuaTest : public SceneTest {
protected:
    MovieLuaTest() {
        EXPECT_TRUE(lua.Initialize());
        Root().PushLua(lua.GetState());
        lua_setglobal(lua.GetState(), "root");
    }
    // Runs the text and answers the global "result" as a string ("nil" when unset).
    std::string Run(const char16_t* text) {
        EXPECT_TRUE(lua.DoString(text)) << ToUtf8(text);
        lua_State* L = lua.GetState();
        // The global is not cleared between calls, so a script that sets no result answers with
        // the one before it.
        lua_getglobal(L, "result");
        const char* value = lua_tostring(L, -1);
        // Copied before the pop, since Lua owns the characters. Numbers convert to text, but nil,
        // booleans and tables all give null here and read as "nil".
        std::string out = value ? value : "nil";
        lua_pop(L, 1);
        return out;
    }

    LuaMgr lua;
};

TEST_F(MovieLuaTest, ScriptsCreateChildrenAndFindThemByPath) {
    ASSERT_TRUE(Import(MovieXml("box", 5, 30, "<Label name=\"open\" frame=\"2\"/>")));
    EXPECT_EQ(Run(u"local box = root:CreateInstance('box', 'box') result = box:GetNumFrames()"), "5");
    EXPECT_EQ(Run(u"result = root:GetChildByName('box'):FindFrameFromLabel('open')"), "2");
    EXPECT_EQ(Run(u"result = root:GetChildByName('box'):FindFrameFromLabel('shut')"), "-1");
    EXPECT_EQ(Run(u"result = root:GetChildByName('box.none')"), "nil");
    EXPECT_EQ(Run(u"result = root:GetChild(0):GetName()"), "box");
    EXPECT_EQ(Run(u"result = root:GetChildByName('box'):GetFrameInfo(2).s_label"), "open");
    EXPECT_EQ(Run(u"result = #root:GetChildren()"), "1");
}

TEST_F(MovieLuaTest, ScriptDeletingAChildRemovesItAtTheEndOfTheUpdate) {
    AddMovie(Root(), "doomed");
    Run(u"root:GetChildByName('doomed'):Delete()");
    // The child leaves the list at once but stays pending until the next update.
    EXPECT_EQ(Root().GetNumChildren(), 0);
    EXPECT_EQ(Root().GetPendingCount(), 1u);
    Root().Update(0.1f);
    EXPECT_EQ(Root().GetPendingCount(), 0u);
}

TEST_F(MovieLuaTest, UpdateCallsTheScriptOnlyWhenEnabledAndLoadAfterTheFirstUpdate) {
    ASSERT_TRUE(Import(MovieXml("box", 5, 30, "")));
    Run(u"calls = '' local box = root:CreateInstance('box', 'box')"
        u" function box:OnUpdate(dt) calls = calls .. 'U' end"
        u" function box:OnLoad() calls = calls .. 'L' end");
    // The handlers were added after the movie was made, and OnLoad still runs because it waits for
    // this update. No U appears, as update calls are off until a script enables them.
    Root().Update(0.1f);
    EXPECT_EQ(Run(u"result = calls"), "L");
    Run(u"root:GetChildByName('box'):SetOnUpdateEnabled(true)");
    Root().Update(0.1f);
    EXPECT_EQ(Run(u"result = calls"), "LU");
}

TEST_F(MovieLuaTest, MultiplierChangedInAFrameCallbackRescalesTheRestOfTheStep) {
    ASSERT_TRUE(Import(MovieXml("run", 100, 10, "<Event frame=\"0\" type=\"play\"/>")));
    Run(u"local m = root:CreateInstance('run', 'run')"
        u" function m:OnFrameChanged(frame) if frame == 1 then self:SetFrameMultiplier(2) end end");
    Instance_Movie* movie = Root().FindChildMovie(u"run");
    movie->Update(0.35f);  // 3.5 frames at speed 1: after frame 1 the remaining 2.5 become 5
    // One frame at speed 1 plus five at speed 2.
    EXPECT_EQ(movie->GetFrame(), 6);
    EXPECT_NEAR(movie->GetFrameAccumulator(), 0.0f, 1e-4f);
}

TEST_F(MovieLuaTest, MovieDeletingItselfFromItsUnloadHandlerUnloadsOnce) {
    AddMovie(Root(), "leaving");
    Run(u"unloads = 0 local m = root:GetChildByName('leaving')"
        u" function m:OnUnload() unloads = unloads + 1 self:Delete() end");
    // This deletion runs the handler, whose own Delete must not start a second unload.
    Run(u"root:GetChildByName('leaving'):Delete()");
    Root().Update(0.1f);
    EXPECT_EQ(Run(u"result = unloads"), "1");
    EXPECT_EQ(Root().GetNumChildren(), 0);
    EXPECT_EQ(Root().GetPendingCount(), 0u);
}

TEST_F(MovieLuaTest, MovieRegistersItselfForTheKeysOfTheWholeProgram) {
    AddMovie(Root(), "listener");
    // Registering twice must count once, or the key would be reported as "6565".
    Run(u"keys = '' local m = root:GetChildByName('listener')"
        u" function m:OnKeyDown(key) keys = keys .. key end"
        u" m:AddAsGlobalHandler() m:AddAsGlobalHandler()");
    ui.OnKeyDown(65);
    EXPECT_EQ(Run(u"result = keys"), "65");
}

TEST_F(MovieLuaTest, CloningItselfOrAnAncestorGivesNil) {
    Instance_Movie* outer = AddMovie(Root(), "outer");
    AddMovie(*outer, "inner");
    // Needs tostring, because Run would report a returned movie as "nil" too.
    EXPECT_EQ(Run(u"local o = root:GetChildByName('outer') result = tostring(o:CreateCloneInstance(o, 'copy'))"),
              "nil");
    EXPECT_EQ(Run(u"local i = root:GetChildByName('outer.inner')"
                  u" result = tostring(i:CreateCloneInstance(root:GetChildByName('outer'), 'copy'))"),
              "nil");
    EXPECT_EQ(Run(u"result = tostring(root:GetChildByName('outer.inner'):CreateCloneInstance(root, 'copy'))"), "nil");
    // The refused clones must leave nothing behind: inner is still the only child.
    EXPECT_EQ(outer->GetNumChildren(), 1);
    EXPECT_EQ(Run(u"local o = root:GetChildByName('outer')"
                  u" result = root:CreateCloneInstance(o, 'twin'):GetChildByName('inner'):GetName()"),
              "inner");
}

}  // namespace
}  // namespace TarnEngine::Testing
