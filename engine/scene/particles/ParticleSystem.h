#pragma once
// The run-time half of the particle effects. A ParticleSystem holds the
// particle templates of one effect file, the pool of particle records and the
// pool of per-particle action states. Each template owns its actions and cuts
// a particle's life into behaviour phases by age; every live particle sits in
// the particle list of exactly one phase of one template.
//
// Storage: particle records live in fixed-size blocks that never move, so
// handles and actions can hold plain pointers; a phase's list is a dense array
// of record pointers that the update walks front to back and compacts in the
// same pass, keeping list order. Freed records are reused most recently freed
// first and never go back to the heap while the system exists.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/base/Referenced.h"
#include "engine/core/base/StringT.h"
#include "engine/render/device/DeviceResources.h"
#include "engine/render/math/Matrix3.h"
#include "engine/render/math/Rect.h"

namespace TarnEngine {
class Instance_Effect;
class XmlNode;
}  // namespace TarnEngine

namespace TarnEngine::Effects {

class RPfxActionBase;
class ParticleTemplate;
class ParticleSystem;
struct BehaviorPhase;
struct Particle;

// A particle as it was when the handle was set; reads empty once that
// particle died, even when its record lives again as another particle.
class ParticleHandle {
public:
    // Null stores an empty handle.
    void Set(Particle* particle);
    void Clear() { m_particle = nullptr; }
    // The particle while it is the one the handle was set to, else null.
    Particle* Get() const;

private:
    Particle* m_particle = nullptr;
    uint32_t m_generation = 0;
};

// One working value an action keeps for one particle.
struct ParticleActionState {
    ParticleActionState* next = nullptr;
    const RPfxActionBase* action = nullptr;
    uint32_t key = 0;
    float value = 0.0f;
};

struct Particle {
    // The phase whose list holds the particle; null while pooled.
    BehaviorPhase* phase = nullptr;
    // Odd while the particle is alive; changes when it is spawned and when it dies.
    uint32_t generation = 0;
    ParticleHandle parent;
    float lifetime = 0.0f;
    float age = 0.0f;
    float x = 0.0f, y = 0.0f;
    float vx = 0.0f, vy = 0.0f;
    float ax = 0.0f, ay = 0.0f;
    float targetX = 0.0f, targetY = 0.0f;
    float rotation = 0.0f;
    float scaleX = 0.0f, scaleY = 0.0f;
    float red = 0.0f, green = 0.0f, blue = 0.0f, alpha = 0.0f;
    uint32_t imageIndex = 0;
    ParticleActionState* states = nullptr;
    // Set while its destruction actions run.
    bool dying = false;

    bool IsAlive() const { return (generation & 1u) != 0; }
};

inline void ParticleHandle::Set(Particle* particle) {
    m_particle = particle;
    m_generation = particle ? particle->generation : 0;
}

inline Particle* ParticleHandle::Get() const {
    return m_particle && m_particle->generation == m_generation ? m_particle : nullptr;
}

// One time window of a template: the actions active between two particle ages.
struct BehaviorPhase {
    ParticleTemplate* owner = nullptr;
    int32_t index = 0;
    float startTime = 0.0f;
    float endTime = 0.0f;
    // At most one per layer, in the order of the template's action list.
    std::vector<RPfxActionBase*> actions;
    std::vector<Particle*> particles;
};

// The end of every template's last phase: the float just below 2^127.
inline constexpr float kEndOfTime = 1.7014117e38f;

struct ParticleImage {
    WString name;
    Ref<IResourceTexture> texture;
    RectF source;
    Matrix3 textureMatrix;
};

// One "Template" element: what its particles live for, look like and run.
class ParticleTemplate {
public:
    explicit ParticleTemplate(ParticleSystem* owner);
    ParticleTemplate(const ParticleTemplate&) = delete;
    ParticleTemplate& operator=(const ParticleTemplate&) = delete;
    // Deletes the actions and returns every particle of the phases to the pool.
    ~ParticleTemplate();

    // Reads the attributes and behaviour items of a "Template" element.
    void Load(const XmlNode& node);
    // A copy of the settings, images and actions (cloned through their class
    // records) with phases of the same shape; no particles.
    std::unique_ptr<ParticleTemplate> Clone(ParticleSystem* owner) const;

    // The only way a particle is born: a new particle of this template, placed
    // at the parent's position, after its creation actions and first-phase
    // actions ran once. Null when the system refuses more particles or an
    // action killed the particle at once.
    Particle* SpawnParticle(Particle* parent, float dt);
    // Ages every particle, moves it on through the phases, runs the actions of
    // its phase and integrates its motion.
    void Update(float dt);
    // Runs the destruction actions, then returns the particle to the pool.
    void KillParticle(Particle* particle, float dt);
    // Appends the image of the named image definition when one can be made.
    void AddImage(const WString& definitionName);
    void ClearImages() { m_images.clear(); }
    // The first action whose label equals the given one ignoring case, or null.
    RPfxActionBase* FindAction(const WString& label) const;
    // The auto-emitted particle while it lives, else null.
    Particle* GetAutoEmitParticle() const { return m_autoEmitParticle.Get(); }
    void SetAutoEmitParticle(Particle* particle) { m_autoEmitParticle.Set(particle); }

    ParticleSystem* GetSystem() const { return m_system; }
    const WString& GetName() const { return m_name; }
    float GetLifetime() const { return m_lifetime; }
    bool IsAutoEmit() const { return m_autoEmit; }
    bool IsAdditive() const { return m_additive; }
    bool IsScaleBeforeRotate() const { return m_scaleBeforeRotate; }
    int32_t GetRegistrationX() const { return m_registrationX; }
    int32_t GetRegistrationY() const { return m_registrationY; }
    const std::vector<ParticleImage>& GetImages() const { return m_images; }
    const std::vector<RPfxActionBase*>& GetActions() const { return m_actions; }
    const std::vector<RPfxActionBase*>& GetCreationActions() const { return m_creation.actions; }
    const std::vector<RPfxActionBase*>& GetDestructionActions() const { return m_destruction.actions; }
    const std::vector<std::unique_ptr<BehaviorPhase>>& GetPhases() const { return m_phases; }

private:
    friend class ParticleSystem;
    struct BehaviorItem;

    void ReadAttributes(const XmlNode& node);
    void ReadItems(const XmlNode& node, std::vector<BehaviorItem>& items, std::vector<RPfxActionBase*>& settings);
    void SortActions();
    void BuildEventLists(const std::vector<BehaviorItem>& items);
    void BuildPhases(std::vector<BehaviorItem> items);
    void AppendPhase(float start, float end, std::vector<RPfxActionBase*> actions);
    void UpdatePhase(size_t phaseIndex, float dt);
    // Runs the phase's actions on the particle; false when one of them freed it.
    bool RunPhaseActions(const BehaviorPhase& phase, Particle* particle, float dt);
    void ReleaseParticles();

    ParticleSystem* m_system;
    WString m_name;
    float m_lifetime = 1.0f;
    int32_t m_registrationX = 0;
    int32_t m_registrationY = 0;
    bool m_autoEmit = false;
    bool m_additive = true;
    bool m_scaleBeforeRotate = true;
    std::vector<ParticleImage> m_images;
    // Owned, ascending layer.
    std::vector<RPfxActionBase*> m_actions;
    BehaviorPhase m_creation;
    BehaviorPhase m_destruction;
    std::vector<std::unique_ptr<BehaviorPhase>> m_phases;
    ParticleHandle m_autoEmitParticle;
};

class ParticleSystem {
public:
    // More live particles than this are refused, so a bad effect file cannot
    // exhaust memory.
    static constexpr int32_t kMaxLiveParticles = 1 << 18;
    // Spawns nested deeper than this (particles whose first actions spawn
    // particles whose first actions spawn ...) are refused.
    static constexpr int32_t kMaxSpawnDepth = 32;

    ParticleSystem();
    ParticleSystem(const ParticleSystem&) = delete;
    ParticleSystem& operator=(const ParticleSystem&) = delete;
    ~ParticleSystem();

    // Builds the templates of a "ParticleEffect" element; always true.
    bool Load(const XmlNode& effect);
    // A new system with clones of every template, no particles, no owner and target (0, 0).
    std::unique_ptr<ParticleSystem> Clone() const;

    // Advances every template by dt; true while particles live.
    bool Update(float dt);
    // Draws every live particle of the templates that have images.
    void Render(const Matrix3& world, float alpha, int32_t materialFlags) const;
    // Each auto-emit template spawns one parentless particle and keeps it.
    void AutoEmit();
    // The first template whose name equals the given one ignoring case, or null.
    ParticleTemplate* FindTemplate(const WString& name) const;

    // A pooled record reset for a spawn, or null when the live limit is reached.
    Particle* AllocateParticle(float lifetime, Particle* parent);
    // Returns the particle's record and action states to the pools.
    void FreeParticle(Particle* particle);
    // The particle's working value for (action, key), made with the starting
    // value on first request.
    ParticleActionState* GetActionState(Particle* particle, const RPfxActionBase* action, uint32_t key,
                                         float startValue);

    void SetOwner(const WeakRef<Instance_Effect>& owner);
    const WeakRef<Instance_Effect>& GetOwner() const { return m_owner; }
    float GetTargetX() const { return m_targetX; }
    float GetTargetY() const { return m_targetY; }
    void SetTargetPosition(float x, float y) {
        m_targetX = x;
        m_targetY = y;
    }
    int32_t GetLiveCount() const { return m_liveCount; }
    // The live limit is reached: spawning fails until particles die.
    bool IsFull() const { return m_liveCount >= kMaxLiveParticles; }
    // Whether a spawn now would be accepted: the system is not full and
    // spawns are not nested too deep.
    bool CanSpawn() const { return !IsFull() && m_spawnDepth < kMaxSpawnDepth; }
    const std::vector<std::unique_ptr<ParticleTemplate>>& GetTemplates() const { return m_templates; }

    // Moves the templates emitted by the "emitter" template behind the others.
    void OrderEmittedTemplates();

private:
    friend class ParticleTemplate;
    static constexpr size_t kBlockSize = 1024;

    void ReleaseStates(Particle* particle);

    WeakRef<Instance_Effect> m_owner;
    std::vector<std::unique_ptr<ParticleTemplate>> m_templates;
    std::vector<std::unique_ptr<Particle[]>> m_particleBlocks;
    size_t m_particlesMade = 0;
    std::vector<Particle*> m_freeParticles;
    std::vector<std::unique_ptr<ParticleActionState[]>> m_stateBlocks;
    size_t m_statesMade = 0;
    ParticleActionState* m_freeStates = nullptr;
    int32_t m_liveCount = 0;
    int32_t m_spawnDepth = 0;
    float m_targetX = 0.0f;
    float m_targetY = 0.0f;
};

// The first template with auto-emit set, or null.
ParticleTemplate* FindRootTemplate(const ParticleSystem& system);

// The particle's drawing colour as ARGB, its alpha scaled by the given one.
// Each channel is clamped to 0..1 before it becomes a byte, so values out of
// range (colour curves are not clamped) never spill into another channel.
uint32_t ParticleColor(const Particle& particle, float alpha);

}  // namespace TarnEngine::Effects
