#pragma once
// Fixtures for the particle tests: effects and actions built from XML text,
// constant curve texts and a seeded global random generator.

#include <memory>
#include <string>

#include "engine/core/config/XmlNode.h"
#include "engine/scene/particles/ParticleSystem.h"
#include "engine/scene/particles/actions/RPfxActionBase.h"

namespace TarnEngine::Effects::Testing {

// The XML text's root element; fails the test when it does not parse.
std::unique_ptr<XmlNode> ParseXml(const std::string& text);
// A system loaded from a "ParticleEffect" text.
std::unique_ptr<ParticleSystem> LoadEffectText(const std::string& text);
// The action its element text names ("<GravityAction>...</GravityAction>"), loaded.
std::unique_ptr<RPfxActionBase, void (*)(RPfxActionBase*)> MakeAction(const std::string& element);
// The curve text of a constant value.
std::string Constant(float value);
// The curve text of a straight line from `from` to `to` over arguments 0..length.
std::string Line(float from, float to, float length);
// Restarts the engine's global generator at a fixed seed.
void SeedRandom();

}  // namespace TarnEngine::Effects::Testing
