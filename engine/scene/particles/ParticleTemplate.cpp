/*
 * Takes particles through a template's life cycle: creation actions, one phase after another, then
 * destruction actions. SpawnParticle lists a new particle in the first phase, Update ages and
 * moves the listed ones and passes them on to later phases, and KillParticle returns the record to
 * the system. An action may kill the particle it runs on, so the record's generation is compared
 * after each action and a changed one ends the work on that record.
 */
#include <algorithm>

#include "engine/scene/particles/ParticleSystem.h"
#include "engine/scene/particles/actions/RPfxActionBase.h"

namespace TarnEngine::Effects {

namespace {

// Counts the spawns in progress, so nested spawning stays bounded.
class SpawnDepth {
public:
    explicit SpawnDepth(int32_t& depth) : m_depth(++depth) {}
    ~SpawnDepth() { --m_depth; }
    SpawnDepth(const SpawnDepth&) = delete;
    SpawnDepth& operator=(const SpawnDepth&) = delete;

private:
    int32_t& m_depth;
};

}  // namespace

ParticleTemplate::ParticleTemplate(ParticleSystem* owner) : m_system(owner) {
    m_creation.owner = this;
    m_destruction.owner = this;
}

ParticleTemplate::~ParticleTemplate() {
    ReleaseParticles();
    for (RPfxActionBase* action : m_actions) action->Delete();
}

void ParticleTemplate::ReleaseParticles() {
    for (const auto& phase : m_phases) {
        for (Particle* particle : phase->particles) {
            // While UpdatePhase runs, a departed particle stays in its old list until the final
            // resize, so an entry is freed only if its particle still belongs to this phase.
            if (particle->phase == phase.get()) m_system->FreeParticle(particle);
        }
        phase->particles.clear();
    }
}

RPfxActionBase* ParticleTemplate::FindAction(const WString& label) const {
    for (RPfxActionBase* action : m_actions) {
        const WString& own = action->GetLabel();
        // Without the size test, an action labelled "Spin" would match a search for "SpinFast",
        // since only the first four characters are compared.
        if (own.size() == label.size() && WStrNICmp(own.c_str(), label.c_str(), own.size()) == 0) return action;
    }
    return nullptr;
}

Particle* ParticleTemplate::SpawnParticle(Particle* parent, float dt) {
    if (m_phases.empty() || !m_system->CanSpawn()) return nullptr;
    SpawnDepth depth(m_system->m_spawnDepth);
    Particle* particle = m_system->AllocateParticle(m_lifetime, parent);
    if (!particle) return nullptr;
    if (parent) {
        particle->x = parent->x;
        particle->y = parent->y;
    }
    particle->targetX = m_system->GetTargetX();
    particle->targetY = m_system->GetTargetY();
    const uint32_t generation = particle->generation;
    // These run before the particle is in a phase list, so one killed here needs no list cleanup.
    for (RPfxActionBase* action : m_creation.actions) {
        action->Update(*particle, EventActionTime(*action, *particle), dt);
        if (particle->generation != generation) return nullptr;
    }
    BehaviorPhase& first = *m_phases.front();
    particle->phase = &first;
    first.particles.push_back(particle);
    for (RPfxActionBase* action : first.actions) {
        action->Update(*particle, EventActionTime(*action, *particle), dt);
        if (particle->generation != generation) {
            // Killed at birth: its record may already serve another particle,
            // so it must not stay listed.
            auto listed = std::find(first.particles.rbegin(), first.particles.rend(), particle);
            // For a list A, B, P the search from the back finds P first. next(listed).base() is
            // the forward iterator to P itself, while listed.base() would point past it.
            if (listed != first.particles.rend()) first.particles.erase(std::next(listed).base());
            return nullptr;
        }
    }
    return particle;
}

void ParticleTemplate::KillParticle(Particle* particle, float dt) {
    // A destruction action that kills its particle again must not start over.
    if (particle->dying || !particle->IsAlive()) return;
    particle->dying = true;
    const uint32_t generation = particle->generation;
    for (RPfxActionBase* action : m_destruction.actions) {
        action->Update(*particle, EventActionTime(*action, *particle), dt);
        // The record was already freed during the action; freeing it here could hit the particle
        // that uses it now.
        if (particle->generation != generation) return;
    }
    m_system->FreeParticle(particle);
}

void ParticleTemplate::Update(float dt) {
    for (size_t index = 0; index < m_phases.size(); ++index) UpdatePhase(index, dt);
}

bool ParticleTemplate::RunPhaseActions(const BehaviorPhase& phase, Particle* particle, float dt) {
    const uint32_t generation = particle->generation;
    // Acceleration starts from zero in each update, so what an action set last time does not carry
    // over.
    particle->ax = 0.0f;
    particle->ay = 0.0f;
    for (RPfxActionBase* action : phase.actions) {
        action->Update(*particle, PhaseActionTime(*action, *particle), dt);
        if (particle->generation != generation) return false;
    }
    return true;
}

// One pass over the phase's list that also compacts it: survivors keep their
// order, dead and departed particles drop out. Particles appended while the
// pass runs (spawned into this phase) are reached by the same pass.
void ParticleTemplate::UpdatePhase(size_t phaseIndex, float dt) {
    BehaviorPhase& phase = *m_phases[phaseIndex];
    BehaviorPhase* next = phaseIndex + 1 < m_phases.size() ? m_phases[phaseIndex + 1].get() : nullptr;
    std::vector<Particle*>& list = phase.particles;
    size_t kept = 0;
    // An index and a fresh size() stay valid when a spawn makes the list reallocate; an iterator
    // would not.
    for (size_t i = 0; i < list.size(); ++i) {
        Particle* particle = list[i];
        particle->age += dt;
        // Lifetime is tested before the phase end, so a particle that reaches both in one update
        // dies instead of moving on.
        if (particle->lifetime <= particle->age) {
            KillParticle(particle, dt);
            continue;
        }
        // With endTime 1, age 0.95 and dt 0.1 the age becomes 1.05, is set back to 0.95, and
        // reaches 1.05 again in the next phase's pass of the same Update.
        if (next && phase.endTime <= particle->age) {
            // The next phase's pass adds dt again.
            particle->age -= dt;
            particle->phase = next;
            next->particles.push_back(particle);
            continue;
        }
        if (!RunPhaseActions(phase, particle, dt)) continue;
        // Position uses the velocity just advanced: from rest, ax 10 and dt 0.1 give vx 1 and a
        // step of 0.1.
        particle->vx += dt * particle->ax;
        particle->vy += dt * particle->ay;
        particle->x += dt * particle->vx;
        particle->y += dt * particle->vy;
        list[kept++] = particle;
    }
    list.resize(kept);
}

}  // namespace TarnEngine::Effects
