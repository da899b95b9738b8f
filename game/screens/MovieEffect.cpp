/*
 * Shows the particle effect that has the same name as the movie's own definition. SetName makes
 * the movie its own event handler, and OnLoad then creates the effect.
 */
#include "game/screens/MovieEffect.h"

#include "engine/core/lua/LuaObject.h"
#include "game/core/framework/AnimName.h"

using namespace TarnEngine;

TARN_IMPLEMENT_INSTANCE_CLASS(MovieEffect, Instance_Movie, u"MovieEffect", &MovieEffect::RegisterLua)
TARN_IMPLEMENT_LUA_CLASS(MovieEffect)

namespace {

constexpr char16_t kNoUpdateSuffix[] = u"noupdate";
constexpr float kWarmUpSeconds = 1.0f;

bool EndsWith(const WString& text, std::u16string_view suffix) {
    // The length test comes first, since a shorter text would make the subtraction wrap around.
    return text.size() >= suffix.size() && std::u16string_view(text).substr(text.size() - suffix.size()) == suffix;
}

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
    // Runs the effect one second ahead, so it appears already in motion; a name ending in
    // "noupdate" starts from its beginning.
    if (effect && !EndsWith(effectName, kNoUpdateSuffix)) effect->UpdateParticles(kWarmUpSeconds);
}
