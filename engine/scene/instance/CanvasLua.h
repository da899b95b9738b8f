#pragma once
// The "Canvas..." methods of every node's Lua class.

#include "engine/core/lua/LuaClass.h"

namespace TarnEngine {

void AddCanvasMethods(LuaClassInfo& info);

}  // namespace TarnEngine
