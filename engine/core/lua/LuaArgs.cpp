/*
 * Moves single values between the Lua stack and C++ types. Readers test the Lua type first and
 * write their output after the test has passed, which is what keeps it unchanged on failure; they
 * leave the number of stack slots as it was. Pushers add one value and return 1, so a Lua C
 * function can return their result directly as its result count.
 */
#include "engine/core/lua/LuaArgs.h"

#include <algorithm>
#include <limits>

#include "engine/core/base/Numeric.h"

namespace TarnEngine {

int PushWideStringToLua(lua_State* L, const WString& s) {
    const AString bytes = ToUtf8(s);
    if (bytes.empty()) lua_pushnil(L);
    else lua_pushlstring(L, bytes.data(), bytes.size());
    return 1;
}

int PushStringToLua(lua_State* L, const AString& s) {
    lua_pushlstring(L, s.data(), s.size());
    return 1;
}

namespace lua {

namespace {

// Tests the actual type, so nil, booleans and an absent argument are refused before a text
// conversion is tried.
bool IsStringOrNumber(lua_State* L, int index) {
    const int type = lua_type(L, index);
    return type == LUA_TSTRING || type == LUA_TNUMBER;
}

}  // namespace

int GetFloat(lua_State* L, float& out, int index) {
    if (!lua_isnumber(L, index)) return 0;
    out = static_cast<float>(lua_tonumber(L, index));
    return 1;
}

int GetInt(lua_State* L, int32_t& out, int index) {
    if (!lua_isnumber(L, index)) return 0;
    out = TruncateClamped<int32_t>(lua_tonumber(L, index));
    return 1;
}

int GetByte(lua_State* L, uint8_t& out, int index) {
    int32_t value = 0;
    if (!GetInt(L, value, index)) return 0;
    // Clamping comes before masking: 300 gives 44 and -1 gives 255, but 5000000000 is first
    // clamped to 2147483647 and so gives 255.
    out = static_cast<uint8_t>(value & 0xFF);
    return 1;
}

int GetWord(lua_State* L, uint32_t& out, int index) {
    if (!lua_isnumber(L, index)) return 0;
    // The 64-bit step holds both the signed and the unsigned 32-bit range, so clamping happens
    // before narrowing. -1 becomes 0xFFFFFFFF, 5000000000 also 0xFFFFFFFF, and -5000000000 becomes
    // 0x80000000.
    const int64_t value = std::clamp<int64_t>(TruncateClamped<int64_t>(lua_tonumber(L, index)),
                                              std::numeric_limits<int32_t>::min(),
                                              std::numeric_limits<uint32_t>::max());
    out = static_cast<uint32_t>(value);
    return 1;
}

int GetBool(lua_State* L, bool& out, int index) {
    // Switches on the actual type, so a numeric string such as "1" fails here although GetInt
    // accepts it.
    switch (lua_type(L, index)) {
    case LUA_TBOOLEAN: out = lua_toboolean(L, index) != 0; return 1;
    case LUA_TNUMBER: out = lua_tonumber(L, index) != 0; return 1;
    default: return 0;
    }
}

int GetString(lua_State* L, const char*& out, int index) {
    if (lua_isnil(L, index)) {
        out = nullptr;
        return 1;
    }
    if (!IsStringOrNumber(L, index)) return 0;
    // lua_tostring turns a number into a string in its stack slot, so a later type test on that
    // slot sees a string. This must not be done to a key during a lua_next walk.
    out = lua_tostring(L, index);
    return 1;
}

int GetString(lua_State* L, AString& out, int index) {
    if (!IsStringOrNumber(L, index)) return 0;
    size_t length = 0;
    // The explicit length keeps zero bytes inside the text.
    const char* bytes = lua_tolstring(L, index, &length);
    out.assign(bytes, length);
    return 1;
}

int GetString(lua_State* L, WString& out, int index) {
    if (lua_isnil(L, index)) {
        out.clear();
        return 1;
    }
    if (!IsStringOrNumber(L, index)) return 0;
    out = UTF8ToWide(lua_tostring(L, index));
    return 1;
}

int PushFloat(lua_State* L, float value) {
    lua_pushnumber(L, value);
    return 1;
}

int PushInt(lua_State* L, int32_t value) {
    lua_pushinteger(L, value);
    return 1;
}

int PushBool(lua_State* L, bool value) {
    lua_pushboolean(L, value);
    return 1;
}

namespace {

int PushXY(lua_State* L, lua_Number x, lua_Number y) {
    lua_createtable(L, 0, 2);
    lua_pushnumber(L, x);
    lua_setfield(L, -2, "x");
    lua_pushnumber(L, y);
    lua_setfield(L, -2, "y");
    return 1;
}

}  // namespace

int PushPoint(lua_State* L, float x, float y) { return PushXY(L, x, y); }

// Skips PushPoint's float parameters, which would round large coordinates: 16777217 would arrive
// as 16777216.
int PushPointInt(lua_State* L, int32_t x, int32_t y) { return PushXY(L, x, y); }

int PushChar(lua_State* L, char c) {
    lua_pushlstring(L, &c, c ? 1 : 0);
    return 1;
}

}  // namespace lua
}  // namespace TarnEngine
