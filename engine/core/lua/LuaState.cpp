#include "engine/core/lua/LuaState.h"

#include "engine/core/lua/LuaClass.h"

namespace TarnEngine {

namespace {

// One distinct address per registry slot.
const char g_slotKeys[4] = {};

const void* SlotKey(lua::RegistrySlot slot) { return &g_slotKeys[static_cast<int>(slot)]; }

// Errors outside any protected call end the process, as the Lua library
// does after the panic function returns; the binding writes no message.
int SilentPanic(lua_State*) { return 0; }

// Leaves the error value as it is: a failed call leaves no trace beyond its result.
int PassErrorThrough(lua_State* L) { return 1; }

}  // namespace

LuaStateLink* LuaStateLink::Find(lua_State* L) {
    lua::PushRegistrySlot(L, lua::RegistrySlot::StateLink);
    auto* link = static_cast<LuaStateLink*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return link;
}

namespace lua {

void PushRegistrySlot(lua_State* L, RegistrySlot slot) {
    lua_pushlightuserdata(L, const_cast<void*>(SlotKey(slot)));
    lua_rawget(L, LUA_REGISTRYINDEX);
}

void SetRegistrySlot(lua_State* L, RegistrySlot slot) {
    lua_pushlightuserdata(L, const_cast<void*>(SlotKey(slot)));
    lua_insert(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

lua_State* OpenState() {
    lua_State* L = luaL_newstate();
    if (!L) return nullptr;
    lua_atpanic(L, &SilentPanic);
    luaL_openlibs(L);

    auto* link = new LuaStateLink(L);
    link->AddRef();
    lua_pushlightuserdata(L, link);
    SetRegistrySlot(L, RegistrySlot::StateLink);
    lua_pushcfunction(L, &PassErrorThrough);
    SetRegistrySlot(L, RegistrySlot::MessageHandler);
    InstallBinding(L);
    return L;
}

void CloseState(lua_State* L) {
    if (!L) return;
    // Holders that outlive the state, and finalisers that run while it
    // closes, must not reach into it.
    if (LuaStateLink* link = LuaStateLink::Find(L)) {
        lua_pushnil(L);
        SetRegistrySlot(L, RegistrySlot::StateLink);
        link->DecRef();
    }
    lua_close(L);
}

bool SafeCall(lua_State* L, int argCount, int resultCount) {
    const int handlerIndex = lua_gettop(L) - argCount;
    PushRegistrySlot(L, RegistrySlot::MessageHandler);
    lua_insert(L, handlerIndex);
    const bool ok = lua_pcall(L, argCount, resultCount, handlerIndex) == 0;
    if (!ok) lua_pop(L, 1);
    lua_remove(L, handlerIndex);
    return ok;
}

}  // namespace lua
}  // namespace TarnEngine
