/*
 * Runs one particle system inside a scene node: updates advance it, rendering draws it between the
 * two canvas passes, and the steering calls change its target, colours or selected particle. A
 * selection call has to come before the calls that set a particle's position or velocity, as these
 * act on the current selection and do nothing once that particle has died. A timed pause lasts
 * until the tick of the latest timer it started, or until the pause flag is cleared directly.
 */
#include "engine/scene/particles/Instance_Effect.h"

#include "engine/scene/particles/actions/AppearanceActions.h"

namespace TarnEngine {

using Effects::Particle;
using Effects::ParticleSystem;
using Effects::ParticleTemplate;

TARN_IMPLEMENT_INSTANCE_CLASS(Instance_Effect, Instance_Base, u"Effect", &Instance_Effect::RegisterLua)
TARN_IMPLEMENT_LUA_CLASS(Instance_Effect)

namespace {

// The mask bits of a material word; the blending kind comes from each template.
constexpr int32_t kMaskFlags = eMaterialMaskedIn | eMaterialMaskClear | eMaterialMaskedOut | eMaterialMask;

}  // namespace

Instance_Effect::Instance_Effect() = default;

Instance_Effect::~Instance_Effect() {
    // The timer was added with this node as its listener, so a pending one is taken off the list
    // before the node goes.
    if (m_pauseTimer) {
        if (TimerInstanceList* timers = TimerInstanceList::GetInstance()) timers->RemoveTimer(m_pauseTimer.Get());
    }
}

// The selection points into the old system's particles, so it goes with it.
void Instance_Effect::SetEffect(std::unique_ptr<ParticleSystem> system) {
    m_selected.Clear();
    m_system = std::move(system);
    if (m_system) m_system->SetOwner(WeakRef<Instance_Effect>(this));
}

bool Instance_Effect::UpdateParticles(float seconds) {
    if (m_paused) return true;
    return m_system && m_system->Update(seconds);
}

void Instance_Effect::PauseFor(float seconds) {
    TimerInstanceList* timers = TimerInstanceList::GetInstance();
    if (!timers) return;
    m_pauseTimer = timers->AddTimer(seconds, this);
    // Without a timer nothing would end the pause, so the flag is set only when one was made.
    if (m_pauseTimer) m_paused = true;
}

void Instance_Effect::OnTimer(const Ref<TimerInstance>& timer) {
    // Only the latest timer ends the pause. After PauseFor(2) and at once PauseFor(5), the tick of
    // the first timer no longer matches and is ignored, and the effect resumes with the second.
    if (!m_pauseTimer || timer.Get() != m_pauseTimer.Get()) return;
    m_paused = false;
    if (TimerInstanceList* timers = TimerInstanceList::GetInstance()) timers->RemoveTimer(m_pauseTimer.Get());
    m_pauseTimer = nullptr;
}

int32_t Instance_Effect::GetLiveParticleCount() const { return m_system ? m_system->GetLiveCount() : 0; }

void Instance_Effect::SetTargetPosition(float x, float y) {
    if (m_system) m_system->SetTargetPosition(x, y);
}

float Instance_Effect::GetTargetX() const { return m_system ? m_system->GetTargetX() : 0.0f; }

float Instance_Effect::GetTargetY() const { return m_system ? m_system->GetTargetY() : 0.0f; }

bool Instance_Effect::SelectRootParticle() {
    const ParticleTemplate* root = m_system ? Effects::FindRootTemplate(*m_system) : nullptr;
    m_selected.Set(root ? root->GetAutoEmitParticle() : nullptr);
    return m_selected.Get() != nullptr;
}

bool Instance_Effect::SelectAutoEmitParticle(const WString& templateName) {
    const ParticleTemplate* found = m_system ? m_system->FindTemplate(templateName) : nullptr;
    m_selected.Set(found ? found->GetAutoEmitParticle() : nullptr);
    return m_selected.Get() != nullptr;
}

void Instance_Effect::SetSelectedParticlePosition(float x, float y, bool relative) {
    Particle* particle = m_selected.Get();
    if (!particle) return;
    if (relative) {
        // Only the translation is taken off, not rotation or scale: with the node at (100, 50),
        // the point (130, 70) becomes (30, 20).
        const Matrix3& local = GetLocalMatrix();
        x -= local.m[2][0];
        y -= local.m[2][1];
    }
    particle->x = x;
    particle->y = y;
}

void Instance_Effect::SetSelectedParticleVelocity(float vx, float vy) {
    if (Particle* particle = m_selected.Get()) {
        particle->vx = vx;
        particle->vy = vy;
    }
}

void Instance_Effect::SetParticleColor(const WString& templateName, uint32_t color) {
    ParticleTemplate* found = m_system ? m_system->FindTemplate(templateName) : nullptr;
    auto* action = found ? DynamicCast<Effects::RPfxSetColorRGBAction>(found->FindAction(u"color")) : nullptr;
    if (!action) return;
    // The colour 0xFF8000 gives the constants 255, 128 and 0. As the curves are not widened, each
    // constant is clamped into the value range its curve already has.
    action->GetRed().SetConstant(float((color >> 16) & 0xFF), false);
    action->GetGreen().SetConstant(float((color >> 8) & 0xFF), false);
    action->GetBlue().SetConstant(float(color & 0xFF), false);
}

void Instance_Effect::Render(const Matrix3& parentMatrix, float parentOpacity) {
    Matrix3 world;
    float opacity = 0.0f;
    // Without a system the node draws nothing, its canvas passes included.
    if (!m_system || !BeginRender(parentMatrix, parentOpacity, world, opacity)) return;
    RenderCanvas(world, 0);
    m_system->Render(world, opacity, m_material & kMaskFlags);
    RenderCanvas(world, 1);
}

void Instance_Effect::CalculateBounds(Point corners[4]) {
    corners[0] = {1000000.0f, 1000000.0f};
    corners[1] = {1000000.0f, -1000000.0f};
    corners[2] = {-1000000.0f, 1000000.0f};
    corners[3] = {-1000000.0f, -1000000.0f};
}

// The copy's system keeps no owner: actions that look for their node find none.
void Instance_Effect::CopyFrom(const WeakRef<Instance_Base>& source) {
    Instance_Base::CopyFrom(source);
    m_selected.Clear();
    const auto* effect = dynamic_cast<const Instance_Effect*>(source.Get());
    if (effect && effect->m_system) {
        m_system = effect->m_system->Clone();
        // A clone starts without particles, so the auto-emit templates have to spawn theirs here
        // before there is anything to update, draw or select.
        m_system->AutoEmit();
    } else {
        m_system.reset();
    }
}

}  // namespace TarnEngine
