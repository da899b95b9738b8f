#pragma once
// A Lua state with the binding installed, the protected call used for every
// call into Lua, and the link through which native holders learn that the
// state is gone.

#include <lua.hpp>

#include "engine/core/base/Referenced.h"

namespace TarnEngine {

// Lives exactly as long as one state opened by lua::OpenState. Holders of Lua
// values keep a weak handle to it, so after the state closes they read null
// and touch nothing.
class LuaStateLink : public Referenced {
public:
    explicit LuaStateLink(lua_State* L) : m_state(L) {}
    lua_State* GetState() const { return m_state; }

    // The link of an open state made by lua::OpenState; null for any other state.
    static LuaStateLink* Find(lua_State* L);

private:
    lua_State* m_state;
};

namespace lua {

// A new state with every standard library, a silent panic function, the
// binding's registry objects and its global functions ("BuildType", "Make",
// "GCGuard", "GetRegistryInfo"). Null when Lua cannot allocate one.
lua_State* OpenState();
// Cuts every holder loose first, then closes the state (finalisers still run).
void CloseState(lua_State* L);

// Calls the function lying below its argCount arguments with a message
// handler underneath that adds nothing to the error. resultCount -1 keeps all
// results. On an error the error value is popped and false returned; the
// handler is removed in every case.
bool SafeCall(lua_State* L, int argCount, int resultCount);

// The Lua state of the engine's Lua manager; null while there is none.
lua_State* EngineState();

// Makes a stack index absolute; pseudo-indices stay as they are.
inline int AbsIndex(lua_State* L, int index) {
    return index < 0 && index > LUA_REGISTRYINDEX ? lua_gettop(L) + index + 1 : index;
}

// Registry slots of the binding, keyed by light userdata.
enum class RegistrySlot { StateLink, MessageHandler, WeakValues, WeakHandleMeta };
// Pushes the value kept in the slot (nil when the state has none).
void PushRegistrySlot(lua_State* L, RegistrySlot slot);
// Pops the value on top into the slot.
void SetRegistrySlot(lua_State* L, RegistrySlot slot);

}  // namespace lua
}  // namespace TarnEngine
