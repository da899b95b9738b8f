#pragma once
// What movies need of particle effects, supplied by the particle module:
// a started copy of a named effect as a node ready to be placed, and the
// holds that effect nuggets put on a new effect. Until a provider is set,
// movies create no particle effects.

#include "engine/core/base/Referenced.h"
#include "engine/core/base/StringT.h"

namespace TarnEngine {

class Instance_Base;

class IParticleEffectProvider {
public:
    virtual ~IParticleEffectProvider() = default;
    // A node running a fresh copy of the effect (loaded on first use), not
    // yet placed; null when the effect cannot be loaded.
    virtual Ref<Instance_Base> CreateEffect(const WString& effectName) = 0;
    // The effect emits nothing until a script releases it.
    virtual void Hold(Instance_Base& effect) = 0;
    // The effect starts after that many seconds of game time.
    virtual void HoldFor(Instance_Base& effect, float seconds) = 0;
};

// The provider in use, or null; the particle module sets it and clears it.
IParticleEffectProvider* GetParticleEffectProvider();
void SetParticleEffectProvider(IParticleEffectProvider* provider);

}  // namespace TarnEngine
