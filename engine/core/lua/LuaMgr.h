#pragma once
// The engine's Lua manager: owns the single Lua state, registers every
// Lua-visible class once (parents first), the global functions and the
// script globals, and runs scripts. Script files are read through the script
// file reader (ScriptFiles.h); text given directly passes through the
// preprocessor first.

#include <lua.hpp>

#include "engine/core/base/Singleton.h"
#include "engine/core/console/IConsoleHandler.h"
#include "engine/core/lua/LuaObject.h"

namespace TarnEngine {

class LuaMgr : public Singleton<LuaMgr>, public LuaSubclass, public IConsoleHandler {
    TARN_DECLARE_LUA_CLASS(LuaMgr)

public:
    // Publishes the manager; there is no Lua state before Initialize.
    LuaMgr();
    // Disconnects its own table, closes the state, and forgets which classes
    // were registered, so a later state registers them again.
    ~LuaMgr() override;

    // Defines the class-building macros, creates the state and registers
    // everything; its own table becomes the global "LuaMgr". False when Lua
    // cannot create a state.
    bool Initialize();
    lua_State* GetState() const { return m_state; }

    // Compiles "script\\" + path (".lua" read as ".luc", '/' as '\\') as it
    // is, without the preprocessor, and leaves the chunk on the stack. False
    // when the name would leave the script folder, the file is missing or
    // does not compile.
    bool LoadScript(const WString& path);
    // LoadScript, then runs the chunk; false when either fails.
    bool ExecuteFile(const WString& path);
    // Runs every ".luc" file of "script\\" + folder in the order the file
    // system lists them; a failing file does not stop the others. True when
    // there was at least one and all ran.
    bool IncludeScriptFolder(const WString& folder);
    // Preprocesses the text (in the ANSI code page) and compiles it, leaving
    // the chunk on the stack; false when either fails.
    bool LoadString(const WString& text);
    // LoadString, then runs the chunk.
    bool DoString(const WString& text);
    // A full garbage-collection cycle.
    void CollectGarbage();

    // Registers "lua.dofile" (ExecuteFile), "lua.dostring" (DoString) and
    // "lua.collectgarbage" with the manager as their handler.
    void RegisterConsoleFunctions(Console& console);
    void HandleConsoleFunction(const ConsoleCall& call) override;

private:
    void RegisterScriptGlobals();

    lua_State* m_state = nullptr;
};

namespace lua {

// Adds a global function (a dotted name creates intermediate tables) that
// every state the manager creates gets; for static initialisers.
void AddGlobalFunction(const char* name, lua_CFunction function);

// The manager's script operations on the stack of L (the state or one of its threads).
bool LoadScript(lua_State* L, const WString& path);
bool ExecuteFile(lua_State* L, const WString& path);
bool IncludeScriptFolder(lua_State* L, const WString& folder);
bool LoadString(lua_State* L, const WString& text);

}  // namespace lua
}  // namespace TarnEngine
