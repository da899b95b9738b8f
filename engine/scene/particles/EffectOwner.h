#pragma once
// What the particle actions read of the scene instance that shows their
// effect, reached through the system's weak owner handle. Every query
// answers false (or does nothing) once the instance is gone or when the
// system has none.

#include "engine/render/math/Vector.h"

namespace TarnEngine::Effects {

class ParticleSystem;
struct Particle;

// The instance's own position (its x and y in its parent).
bool GetEffectPosition(const ParticleSystem& system, TPoint<float>& out);
// The instance's position in global coordinates.
bool GetEffectGlobalPosition(const ParticleSystem& system, TPoint<float>& out);
// Puts the particle on a random opaque pixel of the image that is the first
// child of the instance's parent (the image centre after 150 misses); false,
// leaving the particle alone, when there is no such image.
bool ScatterOnOwnerImage(const ParticleSystem& system, Particle& particle);

}  // namespace TarnEngine::Effects
