/*
 * Builds XML nodes, particle systems and actions from text, writes curve texts and resets the
 * random state. LoadEffectText and MakeAction both go through ParseXml, whose expectation is
 * non-fatal, so a failed parse marks the test failed and loading goes on with the node as it is.
 * MakeAction returns null for an unknown class, and its deleter ends actions through Delete()
 * rather than a plain delete.
 */
#include "ParticleTestSupport.h"

#include <algorithm>
#include <sstream>

#include <gtest/gtest.h>

#include "engine/core/base/Random.h"
#include "engine/platform/CRandom.h"

namespace TarnEngine::Effects::Testing {

std::unique_ptr<XmlNode> ParseXml(const std::string& text) {
    auto node = std::make_unique<XmlNode>();
    EXPECT_TRUE(node->Parse(text, false)) << text;
    return node;
}

std::unique_ptr<ParticleSystem> LoadEffectText(const std::string& text) {
    auto system = std::make_unique<ParticleSystem>();
    system->Load(*ParseXml(text));
    return system;
}

std::unique_ptr<RPfxActionBase, void (*)(RPfxActionBase*)> MakeAction(const std::string& element) {
    const std::unique_ptr<XmlNode> node = ParseXml(element);
    // <GravityAction> asks for the class RPfxGravityAction.
    const AString className = "RPfx" + node->GetName().ToAnsi();
    RPfxActionBase* action = DynamicCast<RPfxActionBase>(RClass::CreateByName(className.c_str()));
    EXPECT_NE(action, nullptr) << className;
    if (action) action->Load(*node);
    return {action, [](RPfxActionBase* doomed) {
                if (doomed) doomed->Delete();
            }};
}

std::string Constant(float value) {
    std::ostringstream text;
    text << "1;linear;0;1;0,1;" << value << "," << value + 1.0f << ";0," << value << ",0";
    return text.str();
}

std::string Line(float from, float to, float length) {
    std::ostringstream text;
    // Line(5, 1, 2) gives 1;linear;0;2;0,2;1,5;0,5,0;2,1,0: the bounds are sorted, the points keep
    // their direction.
    text << "1;linear;0;2;0," << length << ";" << std::min(from, to) << "," << std::max(from, to) << ";0," << from
         << ",0;" << length << "," << to << ",0";
    return text.str();
}

// Seeding mixes into the words already there, so the generator starts empty.
void SeedRandom() {
    RandomGenerator::Global() = RandomGenerator();
    Platform::CrtSrand(1);
    RandomGenerator::Global().Seed();
}

}  // namespace TarnEngine::Effects::Testing
