/*
 * Passes the bounds straight to the global generator; no random state is kept here.
 */
#include "engine/render/math/RandomFloat.h"

#include "engine/core/base/Random.h"

namespace TarnEngine {

float RandomFloat(float x) { return RandomGenerator::Global().Scale(x); }

float RandomFloatRange(float a, float b) { return RandomGenerator::Global().Range(a, b); }

}  // namespace TarnEngine
