#pragma once
// Random floats for the scene and the particle effects, drawn from the
// engine's global generator so that a run's effects follow its seed.

namespace TarnEngine {

// x * u with u drawn anew from the global generator, 0 <= u < 1.
float RandomFloat(float x);

// a + u * (b - a) with u drawn anew from the global generator.
float RandomFloatRange(float a, float b);

}  // namespace TarnEngine
