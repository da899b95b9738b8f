/*
 * Keeps Lua values reachable from native code under light-userdata keys, in the registry or in the
 * weak-value table that a registry slot holds. These entries are read and written raw, so no
 * metamethod runs, and storing nil removes one. GetFieldProtected instead does an ordinary read
 * that may run metamethods, so it goes through SafeCall.
 */
#include "engine/core/lua/LuaRef.h"

namespace TarnEngine {

namespace {

// Stores the value at the index in the table at tableIndex under the key.
void SetKeyed(lua_State* L, int tableIndex, int index, const void* key) {
    // Both indices must be absolute or pseudo-indices, since the key pushed here shifts what a
    // negative index names.
    lua_pushlightuserdata(L, const_cast<void*>(key));
    lua_pushvalue(L, index);
    lua_rawset(L, tableIndex);
}

void PushKeyed(lua_State* L, int tableIndex, const void* key) {
    lua_pushlightuserdata(L, const_cast<void*>(key));
    lua_rawget(L, tableIndex);
}

int ReadField(lua_State* L) {
    lua_gettable(L, 1);
    return 1;
}

}  // namespace

void _LuaStrongRef::Push(lua_State* L, const void* key) { PushKeyed(L, LUA_REGISTRYINDEX, key); }

void _LuaStrongRef::Set(lua_State* L, int index, const void* key) {
    SetKeyed(L, LUA_REGISTRYINDEX, lua::AbsIndex(L, index), key);
}

void _LuaStrongRef::Clear(lua_State* L, const void* key) {
    lua_pushlightuserdata(L, const_cast<void*>(key));
    lua_pushnil(L);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

void _LuaWeakRef::Push(lua_State* L, const void* key) {
    lua::PushRegistrySlot(L, lua::RegistrySlot::WeakValues);
    if (lua_istable(L, -1)) {
        PushKeyed(L, lua_gettop(L), key);
        lua_remove(L, -2);
    }
    // Otherwise the nil read from the registry stands for the value.
}

void _LuaWeakRef::Set(lua_State* L, int index, const void* key) {
    // Made absolute before the table is pushed; otherwise the -1 that Clear passes would name the
    // table and not its nil.
    index = lua::AbsIndex(L, index);
    lua::PushRegistrySlot(L, lua::RegistrySlot::WeakValues);
    if (lua_istable(L, -1)) SetKeyed(L, lua_gettop(L), index, key);
    lua_pop(L, 1);
}

void _LuaWeakRef::Clear(lua_State* L, const void* key) {
    lua_pushnil(L);
    Set(L, -1, key);
    lua_pop(L, 1);
}

namespace lua {

void GetFieldProtected(lua_State* L, int index, const char* name) {
    index = AbsIndex(L, index);
    lua_pushcfunction(L, &ReadField);
    lua_pushvalue(L, index);
    lua_pushstring(L, name);
    if (!SafeCall(L, 2, 1)) lua_pushnil(L);
}

}  // namespace lua
}  // namespace TarnEngine
