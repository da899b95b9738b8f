#pragma once
// Reading arguments from the Lua stack and pushing results. Every reader
// returns 1 on success and 0 on failure, leaving its output unchanged on
// failure. Strings cross into Lua as UTF-8 and come back as UTF-16.

#include <cstdint>

#include <lua.hpp>

#include "engine/core/base/StringT.h"

namespace TarnEngine {

// Pushes the text as UTF-8; an empty (or unconvertible) text is pushed as nil.
int PushWideStringToLua(lua_State* L, const WString& s);
// Pushes the bytes unchanged.
int PushStringToLua(lua_State* L, const AString& s);

namespace lua {

// A number or numeric string, as a 32-bit float.
int GetFloat(lua_State* L, float& out, int index);
// A number or numeric string, truncated toward zero; values beyond the
// 32-bit range become its nearest end.
int GetInt(lua_State* L, int32_t& out, int index);
// The low 8 bits of GetInt.
int GetByte(lua_State* L, uint8_t& out, int index);
// A 32-bit word such as an ARGB colour, truncated toward zero: numbers from
// -2^31 up to 2^32 keep their low 32 bits (0xFF000000 and -16777216 are the
// same word); beyond that range they become its nearest end, NaN 0.
int GetWord(lua_State* L, uint32_t& out, int index);
// A boolean, or a number (true when not 0); nil fails.
int GetBool(lua_State* L, bool& out, int index);
// nil gives null; a string or number gives its text (valid while the value
// stays on the stack); other types and an absent argument fail.
int GetString(lua_State* L, const char*& out, int index);
// A string or number only; nil fails.
int GetString(lua_State* L, AString& out, int index);
// A string or number converted from UTF-8; nil gives an empty string; other
// types and an absent argument fail.
int GetString(lua_State* L, WString& out, int index);

int PushFloat(lua_State* L, float value);
int PushInt(lua_State* L, int32_t value);
int PushBool(lua_State* L, bool value);
// A new table {x = x, y = y}.
int PushPoint(lua_State* L, float x, float y);
int PushPointInt(lua_State* L, int32_t x, int32_t y);
// A string of that one character; the character 0 gives an empty string.
int PushChar(lua_State* L, char c);

// The argument readers by type, for the method thunks.
inline int GetArg(lua_State* L, float& out, int index) { return GetFloat(L, out, index); }
inline int GetArg(lua_State* L, int32_t& out, int index) { return GetInt(L, out, index); }
inline int GetArg(lua_State* L, uint8_t& out, int index) { return GetByte(L, out, index); }
inline int GetArg(lua_State* L, uint32_t& out, int index) { return GetWord(L, out, index); }
inline int GetArg(lua_State* L, bool& out, int index) { return GetBool(L, out, index); }
inline int GetArg(lua_State* L, const char*& out, int index) { return GetString(L, out, index); }
inline int GetArg(lua_State* L, AString& out, int index) { return GetString(L, out, index); }
inline int GetArg(lua_State* L, WString& out, int index) { return GetString(L, out, index); }

// The result pushers by type.
inline int PushResult(lua_State* L, float value) { return PushFloat(L, value); }
inline int PushResult(lua_State* L, int32_t value) { return PushInt(L, value); }
inline int PushResult(lua_State* L, bool value) { return PushBool(L, value); }
inline int PushResult(lua_State* L, const AString& value) { return PushStringToLua(L, value); }
inline int PushResult(lua_State* L, const WString& value) { return PushWideStringToLua(L, value); }

}  // namespace lua
}  // namespace TarnEngine
