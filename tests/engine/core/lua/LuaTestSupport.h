#pragma once
// A running Lua manager for the binding tests, with script files held in
// memory, and helpers that run Lua code and show results as text.

#include <gtest/gtest.h>

#include <string>

#include "MemoryScripts.h"
#include "engine/core/lua/LuaMgr.h"

namespace TarnEngine::Testing {

// Runs the code (not preprocessed); the error message, or empty on success.
inline std::string RunLua(lua_State* L, const std::string& code) {
    const int top = lua_gettop(L);
    std::string error;
    if (luaL_loadstring(L, code.c_str()) != 0 || lua_pcall(L, 0, 0, 0) != 0) {
        const char* message = lua_tostring(L, -1);
        error = message ? message : "(error)";
    }
    lua_settop(L, top);
    return error;
}

// The results of "return <expression>" through tostring, joined with ", ";
// "error: ..." when it fails.
inline std::string EvalLua(lua_State* L, const std::string& expression) {
    const int top = lua_gettop(L);
    const std::string code = "return " + expression;
    if (luaL_loadstring(L, code.c_str()) != 0 || lua_pcall(L, 0, LUA_MULTRET, 0) != 0) {
        std::string error = std::string("error: ") + lua_tostring(L, -1);
        lua_settop(L, top);
        return error;
    }
    std::string text;
    for (int i = top + 1; i <= lua_gettop(L); ++i) {
        lua_getglobal(L, "tostring");
        lua_pushvalue(L, i);
        lua_call(L, 1, 1);
        if (i > top + 1) text += ", ";
        text += lua_tostring(L, -1);
        lua_pop(L, 1);
    }
    lua_settop(L, top);
    return text;
}

// A manager with its state, as the engine runs it.
class LuaTest : public ::testing::Test {
protected:
    LuaTest() {
        EXPECT_TRUE(manager.Initialize());
        L = manager.GetState();
    }
    ~LuaTest() override { EXPECT_EQ(lua_gettop(L), 0) << "a test left values on the stack"; }

    std::string Run(const std::string& code) { return RunLua(L, code); }
    std::string Eval(const std::string& expression) { return EvalLua(L, expression); }
    void CollectGarbage() { lua_gc(L, LUA_GCCOLLECT, 0); }

    // Gives the object a table (of the named class, or its own) and stores it in a global.
    template <class T>
    void Publish(T& object, const char* global, const char* className = nullptr) {
        ASSERT_TRUE(object.CreateLuaTable(className));
        ASSERT_TRUE(object.PushTable());
        lua_setglobal(L, global);
    }
    // The live object behind the global's table, or null.
    template <class T>
    T* ObjectOf(const char* global) {
        lua_getglobal(L, global);
        T* object = GetLuaObject<T>(L, -1).Get();
        lua_pop(L, 1);
        return object;
    }

    ScriptFileSystem fileSystem;
    MemoryScripts& files = fileSystem.Scripts();
    LuaMgr manager;
    lua_State* L = nullptr;
};

}  // namespace TarnEngine::Testing
