/*
 * Keeps the records and working values of a system's particles, drives its templates and draws
 * what is alive. Records and states come from free lists first and from new blocks only when these
 * are empty, and a generation number in each record tells handles whether their particle still
 * lives. Updating, auto-emission and drawing all walk the templates in list order, so that order
 * decides which particles lie on top.
 */
#include "engine/scene/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Renderer.h"
#include "engine/render/device/RenderMaterial.h"
#include "engine/scene/particles/actions/RPfxActionBase.h"

namespace TarnEngine::Effects {

namespace {

bool NamesEqualIgnoringCase(const WString& a, const WString& b) {
    return a.size() == b.size() && WStrNICmp(a.c_str(), b.c_str(), a.size()) == 0;
}

// NaN counts as 0.
uint32_t ChannelByte(float value) {
    // The fraction is cut off, so 0.5 gives 127.5 and then 127.
    const float scaled = value * 255.0f;
    if (!(scaled > 0.0f)) return 0;
    return scaled < 255.0f ? uint32_t(scaled) : 255u;
}

}  // namespace

// --- ParticleSystem ---

ParticleSystem::ParticleSystem() = default;

// Templates first: they return their particles to the pool, whose records
// give back their action states before everything is freed.
ParticleSystem::~ParticleSystem() { m_templates.clear(); }

ParticleTemplate* FindRootTemplate(const ParticleSystem& system) {
    for (const auto& entry : system.GetTemplates()) {
        if (entry->IsAutoEmit()) return entry.get();
    }
    return nullptr;
}

ParticleTemplate* ParticleSystem::FindTemplate(const WString& name) const {
    for (const auto& entry : m_templates) {
        if (NamesEqualIgnoringCase(entry->GetName(), name)) return entry.get();
    }
    return nullptr;
}

Particle* ParticleSystem::AllocateParticle(float lifetime, Particle* parent) {
    if (IsFull()) return nullptr;
    Particle* particle;
    if (!m_freeParticles.empty()) {
        particle = m_freeParticles.back();
        m_freeParticles.pop_back();
    } else {
        // Blocks are filled in order: record 1024 opens the second block and is its entry 0. The
        // growing vector moves only the block pointers, so particle pointers stay valid.
        if (m_particlesMade % kBlockSize == 0) m_particleBlocks.push_back(std::make_unique<Particle[]>(kBlockSize));
        particle = &m_particleBlocks.back()[m_particlesMade % kBlockSize];
        ++m_particlesMade;
    }
    // The reset below overwrites the head of the state list, so states still linked have to go
    // back to the pool first.
    ReleaseStates(particle);
    // The generation has to survive the reset. A fresh record goes from 0 to 1 and is alive, its
    // death makes it 2, and the next spawn 3, so a handle set at 1 never matches again.
    const uint32_t generation = particle->generation + 1;
    *particle = Particle{};
    particle->generation = generation;
    particle->parent.Set(parent);
    particle->lifetime = lifetime;
    particle->scaleX = particle->scaleY = 1.0f;
    particle->red = particle->green = particle->blue = particle->alpha = 1.0f;
    ++m_liveCount;
    return particle;
}

// Call this once for each live particle: a second call would make the generation odd again and
// pool the record twice. The list of the phase is not touched here.
void ParticleSystem::FreeParticle(Particle* particle) {
    ReleaseStates(particle);
    particle->phase = nullptr;
    ++particle->generation;
    --m_liveCount;
    m_freeParticles.push_back(particle);
}

void ParticleSystem::ReleaseStates(Particle* particle) {
    while (ParticleActionState* state = particle->states) {
        particle->states = state->next;
        state->next = m_freeStates;
        m_freeStates = state;
    }
}

ParticleActionState* ParticleSystem::GetActionState(Particle* particle, const RPfxActionBase* action, uint32_t key,
                                                    float startValue) {
    // The particle's states form a short linked list searched from the newest on. When the pair is
    // found its value is returned as it stands and the starting value is ignored. The pointer
    // holds until the particle's states are released.
    for (ParticleActionState* state = particle->states; state; state = state->next) {
        if (state->action == action && state->key == key) return state;
    }
    ParticleActionState* state = m_freeStates;
    if (state) {
        m_freeStates = state->next;
    } else {
        if (m_statesMade % kBlockSize == 0) m_stateBlocks.push_back(std::make_unique<ParticleActionState[]>(kBlockSize));
        state = &m_stateBlocks.back()[m_statesMade % kBlockSize];
        ++m_statesMade;
    }
    *state = ParticleActionState{particle->states, action, key, startValue};
    particle->states = state;
    return state;
}

bool ParticleSystem::Update(float dt) {
    // A template's update may spawn into any template, later ones included.
    for (const auto& entry : m_templates) entry->Update(dt);
    return m_liveCount > 0;
}

void ParticleSystem::AutoEmit() {
    for (const auto& entry : m_templates) {
        // A refused spawn gives null, which leaves the template's handle empty.
        if (entry->IsAutoEmit()) entry->SetAutoEmitParticle(entry->SpawnParticle(nullptr, 0.0f));
    }
}

// --- Drawing ---

uint32_t ParticleColor(const Particle& particle, float alpha) {
    return ChannelByte(particle.alpha * alpha) << 24 | ChannelByte(particle.red) << 16 |
           ChannelByte(particle.green) << 8 | ChannelByte(particle.blue);
}

namespace {

// Points are taken as row vectors, so the leftmost matrix acts first. The registration point moves
// to the origin, scale and rotation act around it, and it ends at the particle's position. With
// registration (16, 16), scale 2, no rotation and position (100, 100), the image point (0, 0)
// lands at (68, 68).
void ParticleMatrix(const ParticleTemplate& owner, const Particle& particle, Matrix3& out) {
    Matrix3 registration;
    registration.MakeTranslation(-float(owner.GetRegistrationX()), -float(owner.GetRegistrationY()));
    Matrix3 scale;
    scale.m[0][0] = particle.scaleX;
    scale.m[1][1] = particle.scaleY;
    const float c = std::cos(particle.rotation);
    const float s = std::sin(particle.rotation);
    Matrix3 rotation;
    rotation.m[0][0] = c;
    rotation.m[0][1] = s;
    rotation.m[1][0] = -s;
    rotation.m[1][1] = c;
    // The order matters for uneven scales: scaling first stretches along the image's own axes,
    // rotating first along those of the effect.
    const Matrix3& first = owner.IsScaleBeforeRotate() ? scale : rotation;
    const Matrix3& second = owner.IsScaleBeforeRotate() ? rotation : scale;
    Matrix3 partial;
    Matrix3::Multiply(partial, registration, first);
    Matrix3::Multiply(out, partial, second);
    // The position is added last, so the particle's own scale and rotation do not affect it.
    out.m[2][0] += particle.x;
    out.m[2][1] += particle.y;
}

}  // namespace

void ParticleSystem::Render(const Matrix3& world, float alpha, int32_t materialFlags) const {
    Renderer* renderer = Renderer::GetInstance();
    if (!renderer) return;
    for (const auto& entry : m_templates) {
        const std::vector<ParticleImage>& images = entry->GetImages();
        if (images.empty()) continue;
        RenderMaterial material;
        material.word = (entry->IsAdditive() ? eMaterialAdditive : eMaterialAlpha) | materialFlags;
        material.filtering = 1;
        for (const auto& phase : entry->GetPhases()) {
            for (const Particle* particle : phase->particles) {
                // The index wraps around, so index 5 with three images shows image 2. Templates
                // without images were skipped above, so the divisor is never zero.
                const ParticleImage& image = images[particle->imageIndex % images.size()];
                Matrix3 local, placed, transform;
                ParticleMatrix(*entry, *particle, local);
                Matrix3::Multiply(placed, local, world);
                // The image's own matrix acts first, then the particle's, then the node's, so
                // particle positions are in the node's space.
                Matrix3::Multiply(transform, image.textureMatrix, placed);
                material.texture = image.texture;
                renderer->DrawQuad(material, transform, image.source, ParticleColor(*particle, alpha), true);
            }
        }
    }
}

}  // namespace TarnEngine::Effects
