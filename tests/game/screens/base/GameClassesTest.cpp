/*
 * Checks that the list of game classes, the engine's class registry and the Lua state agree on
 * each listed class and its parent. The first tests need only the registry: they look classes up
 * by name, create objects and cast them. The Lua tests first initialize a LuaMgr, which registers
 * the Lua classes, and then compare ancestor sets read from the class tables and create objects by
 * script.
 */
#include "game/screens/base/GameClasses.h"

#include <memory>
#include <set>
#include <string>

#include "engine/core/lua/LuaMgr.h"
#include "game/screens/base/ConfirmExitScreen.h"
#include "game/screens/base/ScreenTestSupport.h"
#include "game/screens/controls/CCheckBoxControl.h"

// A game class whose Lua class is registered only with the Lua state.
class LateLuaTestScreen : public PausebleScreen {
    TARN_DECLARE_CLASS(LateLuaTestScreen)
    TARN_DECLARE_LUA_CLASS(LateLuaTestScreen)

public:
    // The parent's Lua name is read when this function runs, so the parent has to be registered
    // with Lua by then.
    static void RegisterLua() {
        TarnEngine::RegisterPlainLuaClass<LateLuaTestScreen>("LateLuaTestScreen", PausebleScreen::LuaClassName());
    }
};

TARN_IMPLEMENT_INSTANCE_CLASS(LateLuaTestScreen, PausebleScreen, u"LateLuaTestScreen", &LateLuaTestScreen::RegisterLua)
TARN_IMPLEMENT_LUA_CLASS(LateLuaTestScreen)

namespace ScreenTesting {
namespace {

struct ObjectDeleter {
    void operator()(RObject* object) const { delete object; }
};
using Owned = std::unique_ptr<RObject, ObjectDeleter>;

// The caller owns the new object. A temporary Owned deletes it at the end of the full expression,
// so the tests compare a cast of it with null and do not keep the pointer.
Owned Make(const char* name) { return Owned(RClass::CreateByName(name)); }

// The names of the Lua class's ancestors ("__parents" of its class table).
std::set<std::string> LuaAncestors(lua_State* L, const char* className) {
    // Each push is matched by a pop, so the Lua stack is left as it was found. A class without a
    // table gives an empty set.
    std::set<std::string> names;
    lua_getfield(L, LUA_REGISTRYINDEX, className);
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, "__parents");
        if (lua_istable(L, -1)) {
            lua_pushnil(L);
            while (lua_next(L, -2) != 0) {
                // Drops the value and leaves the key on top, where the next lua_next call expects
                // it.
                lua_pop(L, 1);
                // The type is tested first because lua_tostring would turn a number key into a
                // string in place and so confuse lua_next.
                if (lua_type(L, -1) == LUA_TSTRING) names.insert(lua_tostring(L, -1));
            }
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return names;
}

TEST(GameClassesTest, EveryListedClassIsRegisteredUnderItsParentAfterIt) {
    std::set<std::string> seen;
    for (const SGameClassEntry& entry : GetGameClassList()) {
        SCOPED_TRACE(entry.name);
        const RClass* cls = RClass::FindClass(entry.name);
        ASSERT_NE(cls, nullptr);
        const RClass* parent = RClass::FindClass(entry.parent);
        ASSERT_NE(parent, nullptr);
        EXPECT_EQ(cls->GetParent(), parent);
        ASSERT_NE(entry.luaParent, nullptr);
        EXPECT_EQ(std::string(entry.parent), entry.luaParent);
        // A game parent comes earlier in the list.
        const bool gameParent = IsKindOf<PausebleScreen>(Make(entry.parent).get()) ||
                                std::string(entry.parent) == "CButtonControl";
        // An engine parent such as Screen is not a kind of PausebleScreen, so it need not appear
        // in the list.
        if (gameParent) {
            EXPECT_TRUE(seen.contains(entry.parent));
        }
        // Added after the check, so a class that named itself as its parent would fail.
        seen.insert(entry.name);
        EXPECT_NE(Make(entry.name), nullptr);
    }
}

// The pairs try a descendant, which is accepted, and an ancestor or outsider, which is not: a
// Screen is no PausebleScreen, though each PausebleScreen is a Screen. A null object casts to
// null.
TEST(GameClassesTest, CastsAcceptTheClassAndItsDescendantsOnly) {
    EXPECT_NE(DynamicCast<DialogScreen>(Make("ConfirmExitScreen").get()), nullptr);
    EXPECT_EQ(DynamicCast<DialogScreen>(Make("PausebleScreen").get()), nullptr);
    EXPECT_EQ(DynamicCast<DialogScreen>(nullptr), nullptr);
    EXPECT_NE(DynamicCast<PausebleScreen>(Make("MessageBoxScreen").get()), nullptr);
    EXPECT_EQ(DynamicCast<PausebleScreen>(Make("Screen").get()), nullptr);
    EXPECT_NE(DynamicCast<CButtonControl>(Make("CCheckBoxControl").get()), nullptr);
    EXPECT_EQ(DynamicCast<CButtonControl>(Make("Button").get()), nullptr);
    EXPECT_NE(DynamicCast<FadeChanger>(Make("FadeChanger").get()), nullptr);
    EXPECT_EQ(DynamicCast<FadeChanger>(Make("Instance_Movie").get()), nullptr);
}

class GameClassesLuaTest : public SceneTest {};

TEST_F(GameClassesLuaTest, LuaClassNamesReadNameEmptyUntilTheLuaStateRegistersThem) {
    ASSERT_STREQ(LateLuaTestScreen::LuaClassName(), "name_empty");
    LuaMgr lua;
    ASSERT_TRUE(lua.Initialize());
    EXPECT_STREQ(LateLuaTestScreen::LuaClassName(), "LateLuaTestScreen");
    ASSERT_TRUE(Import(MovieXml("box", 1, 30, "")));
    // Pushes the root object, which lua_setglobal then pops and names, so that the scripts below
    // can create children under it.
    Root().PushLua(lua.GetState());
    lua_setglobal(lua.GetState(), "root");
    for (const SGameClassEntry& entry : GetGameClassList()) {
        SCOPED_TRACE(entry.name);
        auto* cls = DynamicCast<RInstanceClass>(RClass::FindClass(entry.name));
        ASSERT_NE(cls, nullptr);
        EXPECT_TRUE(cls->IsLuaRegistered());
        // A script makes one by class name and reaches its engine ancestors' methods.
        const std::string made = std::string("o_") + entry.name;
        // For a class X the script makes a child "o_X" from the "box" movie and also calls
        // Make('X'). The outcome goes through tostring because lua_tostring gives null for a
        // boolean.
        const std::string script = "local o = root:CreateInstanceCustom('box', '" + made + "', '" + entry.name +
                                   "') result = tostring(Make('" + entry.name +
                                   "') ~= nil and o ~= nil and o.SetVisible ~= nil)";
        ASSERT_TRUE(lua.DoString(FromUtf8(script)));
        lua_getglobal(lua.GetState(), "result");
        EXPECT_STREQ(lua_tostring(lua.GetState(), -1), "true");
        lua_pop(lua.GetState(), 1);
        // Finding the child from C++ shows that the script's object really joined the scene, with
        // the class asked for and not the movie's own.
        Instance_Base* object = Root().GetChildByName(FromUtf8(made)).Get();
        ASSERT_NE(object, nullptr);
        EXPECT_STREQ(object->GetClass()->GetName(), entry.name);
        EXPECT_STREQ(object->GetLuaClassName(), entry.name);
        ASSERT_NE(entry.luaParent, nullptr);
        // The Lua parent is the direct one: the class's ancestors are its parent's and the parent.
        std::set<std::string> expected = LuaAncestors(lua.GetState(), entry.luaParent);
        // With B under A under Screen, B's set must be A's ancestors, Screen among them, plus A.
        // Registering B directly under Screen would leave A out and fail.
        expected.insert(entry.luaParent);
        EXPECT_EQ(LuaAncestors(lua.GetState(), entry.name), expected);
    }
}

// The C++ casts and the Lua ancestors must give the same answer: a Screen, but neither a
// PausebleScreen nor a DialogScreen.
TEST_F(GameClassesLuaTest, TheSocialDialogIsRegisteredAsAPlainScreenForScriptsAndCasts) {
    LuaMgr lua;
    ASSERT_TRUE(lua.Initialize());
    const std::set<std::string> ancestors = LuaAncestors(lua.GetState(), "FBScreen");
    EXPECT_TRUE(ancestors.contains("Screen"));
    EXPECT_FALSE(ancestors.contains("DialogScreen"));
    EXPECT_FALSE(ancestors.contains("PausebleScreen"));
    const Owned social = Make("FBScreen");
    EXPECT_EQ(DynamicCast<PausebleScreen>(social.get()), nullptr);
    EXPECT_EQ(DynamicCast<DialogScreen>(social.get()), nullptr);
    EXPECT_NE(DynamicCast<Screen>(social.get()), nullptr);
}

}  // namespace
}  // namespace ScreenTesting
