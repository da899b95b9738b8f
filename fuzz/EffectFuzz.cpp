// Loads the input as an effect file and runs a clone of it for a few frames:
// whatever the file says, loading, cloning and running must stay bounded and
// the live count must stay within the system's limit.
#include <cstdint>
#include <cstdlib>

#include "engine/core/config/XmlNode.h"
#include "engine/scene/particles/ParticleSystem.h"

using namespace TarnEngine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::unique_ptr<XmlNode> root = ParseXmlBytes(data, size, false, u"fuzz input");
    if (!root) return 0;
    Effects::ParticleSystem prototype;
    prototype.Load(*root);
    const std::unique_ptr<Effects::ParticleSystem> system = prototype.Clone();
    system->SetTargetPosition(10.0f, 20.0f);
    system->AutoEmit();
    const float steps[] = {1.0f / 60.0f, 0.0f, 0.5f, 1.0f / 60.0f};
    for (float dt : steps) {
        system->Update(dt);
        if (system->GetLiveCount() < 0 || system->GetLiveCount() > Effects::ParticleSystem::kMaxLiveParticles) {
            std::abort();
        }
    }
    return 0;
}
