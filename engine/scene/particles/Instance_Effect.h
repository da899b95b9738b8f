#pragma once
// The scene node that shows one particle effect. It owns one particle system
// (a clone from the effect template library), advances it with its movie
// unless it is paused, draws it with its own transform, opacity and mask
// flags, and lets Lua move the effect's target point, select a particle and
// steer it, and recolour particles.

#include <cstdint>
#include <memory>

#include "engine/core/time/TimerInstance.h"
#include "engine/scene/instance/Instance_Base.h"
#include "engine/scene/particles/ParticleSystem.h"

namespace TarnEngine {

class Instance_Effect : public Instance_Base, public ITimerListener {
    TARN_DECLARE_CLASS(Instance_Effect)
    TARN_DECLARE_LUA_CLASS(Instance_Effect)

public:
    Instance_Effect();
    // Drops the pause timer and deletes the system.
    ~Instance_Effect() override;

    // Takes the system (may be null), deleting the previous one and the
    // particle selection; a system's owner becomes this node.
    void SetEffect(std::unique_ptr<Effects::ParticleSystem> system);
    Effects::ParticleSystem* GetEffect() const { return m_system.get(); }

    // Advances the system; true while it has live particles. A paused effect
    // answers true without advancing, an effect without a system false.
    bool UpdateParticles(float seconds) override;
    // Pauses for that many seconds of game time (below 0.0001 s: not at all).
    void PauseFor(float seconds);
    // Pauses until further notice, or resumes.
    void SetPaused(bool paused) { m_paused = paused; }
    bool IsPaused() const { return m_paused; }
    // Ends a timed pause when its timer ticks, once.
    void OnTimer(const Ref<TimerInstance>& timer) override;
    int32_t GetLiveParticleCount() const;

    // The effect's target point, which new particles copy; ignored without a system.
    void SetTargetPosition(float x, float y);
    float GetTargetX() const;
    float GetTargetY() const;
    // Selects the auto-emitted particle of the first auto-emit template, or
    // of the named template; true when a live particle is selected.
    bool SelectRootParticle();
    bool SelectAutoEmitParticle(const WString& templateName);
    // Moves the selected particle while it lives; relative takes off the
    // node's own translation.
    void SetSelectedParticlePosition(float x, float y, bool relative);
    void SetSelectedParticleVelocity(float vx, float vy);
    // Makes the colour action labelled "color" of the named template a
    // constant 0xRRGGBB colour, given in the curves' own value units (0..255).
    void SetParticleColor(const WString& templateName, uint32_t color);

    // The canvas's first pass, the particles, then its second pass.
    void Render(const Matrix3& parentMatrix, float parentOpacity) override;
    // The copy runs a fresh clone of the source's system, already auto-emitted,
    // with no particle selected.
    void CopyFrom(const WeakRef<Instance_Base>& source) override;

    static void RegisterLua();

protected:
    // An effect lies inside every view and test area.
    void CalculateBounds(Point corners[4]) override;

private:
    Ref<TimerInstance> m_pauseTimer;
    std::unique_ptr<Effects::ParticleSystem> m_system;
    Effects::ParticleHandle m_selected;
    bool m_paused = false;
};

}  // namespace TarnEngine
