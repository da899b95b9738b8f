#include "engine/core/lua/LuaObject.h"

namespace TarnEngine {

template class LuaBaseSubclass<LuaStrongObject>;
template class LuaBaseSubclass<LuaWeakObject>;

namespace {
// Both records carry the same name: a lookup by name finds the one entered
// last, the Lua object class.
[[maybe_unused]] const bool strongRegistered = RClass::RegisterAtStartup(&LuaSubclass::StaticClass);
[[maybe_unused]] const bool weakRegistered = RClass::RegisterAtStartup(&LuaBaseClass::StaticClass);
}  // namespace

}  // namespace TarnEngine
