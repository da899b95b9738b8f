/*
 * Replaces a placed movie by a running particle effect. SetName makes the object its own event
 * handler, and OnLoad then creates the effect under the definition's name and may run it ahead.
 */
#include "game/screens/movies/MovieEffect.h"

#include "engine/core/lua/LuaObject.h"
#include "game/core/framework/AnimName.h"

using namespace TarnEngine;

TARN_IMPLEMENT_INSTANCE_CLASS(MovieEffect, Instance_Movie, u"MovieEffect", &MovieEffect::RegisterLua)
TARN_IMPLEMENT_LUA_CLASS(MovieEffect)

namespace {

constexpr char16_t kNoUpdateSuffix[] = u"noupdate";
constexpr float kWarmUpSeconds = 1.0f;

}  // namespace

void MovieEffect::RegisterLua() {
    RegisterPlainLuaClass<MovieEffect>("MovieEffect", Instance_Movie::LuaClassName());
}

void MovieEffect::SetName(const WString& name) {
    Instance_Movie::SetName(name);
    SetEventHandler(this);
}

void MovieEffect::OnLoad(WeakRef<Instance_Base>) {
    const WString& effectName = GetDefinitionName();
    Instance_Base* effect = CreateParticleEffect(effectName, MakeAnimName(), 0.0f, 0.0f).Get();
    // The effect is tested first because creation can yield nothing, for instance for an unknown
    // name.
    if (effect && !effectName.EndsWith(kNoUpdateSuffix)) effect->UpdateParticles(kWarmUpSeconds);
}
