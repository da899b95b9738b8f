#pragma once
// Random floats for the scene and the particle effects, drawn from the
// engine's global generator so that a run's effects follow its seed.

#include "engine/core/base/Random.h"

namespace TarnEngine {

// x * u with u drawn anew from the global generator, 0 <= u < 1.
inline float RandomFloat(float x) { return RandomGenerator::Global().Scale(x); }

// a + u * (b - a) with u drawn anew from the global generator.
inline float RandomFloatRange(float a, float b) { return RandomGenerator::Global().Range(a, b); }

}  // namespace TarnEngine
