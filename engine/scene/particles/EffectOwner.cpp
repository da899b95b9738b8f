#include "engine/scene/particles/EffectOwner.h"

namespace TarnEngine::Effects {

bool GetEffectPosition(const ParticleSystem&, TPoint<float>&) { return false; }

bool GetEffectGlobalPosition(const ParticleSystem&, TPoint<float>&) { return false; }

bool ScatterOnOwnerImage(const ParticleSystem&, Particle&) { return false; }

}  // namespace TarnEngine::Effects
