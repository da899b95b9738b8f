/*
 * Answers questions about the node showing a particle system by resolving the weak owner handle
 * anew in each call, so a system may outlive its node. The position queries write their output
 * only on success, while scattering climbs to the parent movie and down to its first child.
 */
#include "engine/scene/particles/EffectOwner.h"

#include "engine/core/base/Numeric.h"
#include "engine/scene/image/Instance_Image.h"
#include "engine/scene/movie/Instance_Movie.h"
#include "engine/scene/particles/Instance_Effect.h"
#include "engine/scene/particles/actions/RPfxActionBase.h"

namespace TarnEngine::Effects {

void ParticleSystem::SetOwner(const WeakRef<Instance_Effect>& owner) { m_owner = owner; }

bool GetEffectPosition(const ParticleSystem& system, TPoint<float>& out) {
    const Instance_Effect* effect = system.GetOwner().Get();
    if (effect) out = effect->GetPosition();
    return effect != nullptr;
}

bool GetEffectGlobalPosition(const ParticleSystem& system, TPoint<float>& out) {
    Instance_Effect* effect = system.GetOwner().Get();
    if (effect) out = effect->GetGlobalPosition();
    return effect != nullptr;
}

bool ScatterOnOwnerImage(const ParticleSystem& system, Particle& particle) {
    Instance_Effect* effect = system.GetOwner().Get();
    Instance_Movie* parent = effect ? effect->GetParent().Get() : nullptr;
    Instance_Image* image = parent ? DynamicCast<Instance_Image>(parent->GetChild(0).Get()) : nullptr;
    if (!image) return false;
    // Sampling uses whole pixels in the image's own coordinates, the ones HitTestLocal takes;
    // scale is applied only to the accepted point.
    const int32_t width = TruncateClamped<int32_t>(image->GetWidth(true));
    const int32_t height = TruncateClamped<int32_t>(image->GetHeight(true));
    for (int attempt = 0; attempt < 150; ++attempt) {
        const int32_t x = RandomIntRange(0, width);
        const int32_t y = RandomIntRange(0, height);
        if (image->HitTestLocal(float(x), float(y))) {
            particle.x = float(x) * image->GetScaleX();
            particle.y = float(y) * image->GetScaleY();
            return true;
        }
    }
    // The capped search ends here for a mostly transparent image. Width 64 at scale 2 gives x =
    // 64.
    particle.x = image->GetScaleX() * float(width) * 0.5f;
    particle.y = image->GetScaleY() * float(height) * 0.5f;
    return true;
}

}  // namespace TarnEngine::Effects
