// The Lua class "Instance_Effect": target point, particle selection and
// steering, live count and recolouring. A method whose node is gone, or whose
// arguments are missing or of the wrong kind, does nothing and returns nothing.

#include "engine/core/lua/LuaArgs.h"
#include "engine/core/lua/LuaClass.h"
#include "engine/scene/particles/Instance_Effect.h"

namespace TarnEngine {

namespace {

// Stack slot 1 is the object the method was called on, so script arguments start at slot 2.
// Callers must test the result for null before using it.
Instance_Effect* SelfEffect(lua_State* L) { return GetLuaObject<Instance_Effect>(L, 1).Get(); }

// A template name: a string or number, never nil.
bool TemplateName(lua_State* L, WString& name, int index) {
    // The nil test runs first, so GetArg never gets to convert an absent name.
    return !lua_isnoneornil(L, index) && lua::GetArg(L, name, index);
}

// Both coordinates are read before the effect is touched, so a bad y also leaves the old x in
// place.
int SetTargetPositionLua(lua_State* L) {
    Instance_Effect* effect = SelfEffect(L);
    float x = 0.0f, y = 0.0f;
    if (effect && lua::GetArg(L, x, 2) && lua::GetArg(L, y, 3)) effect->SetTargetPosition(x, y);
    return 0;
}

// Moves the target along one axis by passing the current y back in; with the target at (3, 7), an
// x of 10 gives (10, 7).
int SetTargetXLua(lua_State* L) {
    Instance_Effect* effect = SelfEffect(L);
    float x = 0.0f;
    if (effect && lua::GetArg(L, x, 2)) effect->SetTargetPosition(x, effect->GetTargetY());
    return 0;
}

int SetTargetYLua(lua_State* L) {
    Instance_Effect* effect = SelfEffect(L);
    float y = 0.0f;
    if (effect && lua::GetArg(L, y, 2)) effect->SetTargetPosition(effect->GetTargetX(), y);
    return 0;
}

// The returned int tells Lua how many values were pushed. With 0, a script that assigns the call's
// result gets nil, which it can tell apart from a coordinate of 0.
int GetTargetXLua(lua_State* L) {
    Instance_Effect* effect = SelfEffect(L);
    return effect ? lua::PushResult(L, effect->GetTargetX()) : 0;
}

int GetTargetYLua(lua_State* L) {
    Instance_Effect* effect = SelfEffect(L);
    return effect ? lua::PushResult(L, effect->GetTargetY()) : 0;
}

// Selecting comes before steering: the two SetSelectedParticle methods take no particle argument
// and work on whatever the effect has selected. The result of the selection goes back to the
// script.
int SelectRootParticleLua(lua_State* L) {
    Instance_Effect* effect = SelfEffect(L);
    return effect ? lua::PushResult(L, effect->SelectRootParticle()) : 0;
}

int SelectAutoEmitParticleLua(lua_State* L) {
    Instance_Effect* effect = SelfEffect(L);
    WString name;
    if (!effect || !TemplateName(L, name, 2)) return 0;
    return lua::PushResult(L, effect->SelectAutoEmitParticle(name));
}

// The relative flag has no default here: a call with only x and y moves nothing.
int SetSelectedParticlePositionLua(lua_State* L) {
    Instance_Effect* effect = SelfEffect(L);
    float x = 0.0f, y = 0.0f;
    bool relative = false;
    if (effect && lua::GetArg(L, x, 2) && lua::GetArg(L, y, 3) && lua::GetArg(L, relative, 4)) {
        effect->SetSelectedParticlePosition(x, y, relative);
    }
    return 0;
}

// Works on the effect's current selection, like the position setter, but takes no relative flag.
int SetSelectedParticleVelocityLua(lua_State* L) {
    Instance_Effect* effect = SelfEffect(L);
    float vx = 0.0f, vy = 0.0f;
    if (effect && lua::GetArg(L, vx, 2) && lua::GetArg(L, vy, 3)) effect->SetSelectedParticleVelocity(vx, vy);
    return 0;
}

int GetLiveParticleCountLua(lua_State* L) {
    Instance_Effect* effect = SelfEffect(L);
    return effect ? lua::PushResult(L, effect->GetLiveParticleCount()) : 0;
}

// Addresses particles by template name, so it needs no earlier selection. The colour is read as
// one unsigned 32-bit number, not as separate channels.
int SetParticleColorLua(lua_State* L) {
    Instance_Effect* effect = SelfEffect(L);
    WString name;
    uint32_t color = 0;
    if (effect && TemplateName(L, name, 2) && lua::GetArg(L, color, 3)) {
        effect->SetParticleColor(name, color);
    }
    return 0;
}

}  // namespace

// Binds the script-visible names to the functions above; renaming a string here breaks scripts
// that call it. Instance_Base is added as the parent class, so only the effect's own methods are
// listed. The description is filled in completely before RegisterLuaClass receives it.
void Instance_Effect::RegisterLua() {
    LuaClassInfo info(LuaClassName(), "Instance_Effect", lua::EngineState());
    info.AddParent(Instance_Base::LuaClassName());
    info.AddMethod("SetTargetPosition", &SetTargetPositionLua);
    info.AddMethod("SetTargetX", &SetTargetXLua);
    info.AddMethod("SetTargetY", &SetTargetYLua);
    info.AddMethod("GetTargetX", &GetTargetXLua);
    info.AddMethod("GetTargetY", &GetTargetYLua);
    info.AddMethod("SelectRootParticle", &SelectRootParticleLua);
    info.AddMethod("SelectAutoEmitParticle", &SelectAutoEmitParticleLua);
    info.AddMethod("SetSelectedParticlePosition", &SetSelectedParticlePositionLua);
    info.AddMethod("SetSelectedParticleVelocity", &SetSelectedParticleVelocityLua);
    info.AddMethod("GetLiveParticleCount", &GetLiveParticleCountLua);
    info.AddMethod("SetParticleColor", &SetParticleColorLua);
    info.SetConstructor(&lua::ConstructorThunk<Instance_Effect>);
    RegisterLuaClass(info);
}

}  // namespace TarnEngine
