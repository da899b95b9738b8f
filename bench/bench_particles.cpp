// Updates a large particle system (about 40000 live sparks, streamed from one
// emitter, each running a creation action and five phase actions) and, in the
// same run, a plain structure-of-arrays loop that does the same arithmetic
// with the same curves and random draws. Both run in rounds, alternately, in
// steady state; the fastest round of each counts. The last line is
// "ratio particle_update_vs_plain_loop <ours / plain>".
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <vector>

#include "engine/core/config/XmlNode.h"
#include "engine/render/math/RandomFloat.h"
#include "engine/render/math/Vector.h"
#include "engine/scene/particles/HermiteCurve.h"
#include "engine/scene/particles/ParticleSystem.h"
#include "engine/scene/particles/actions/RPfxActionBase.h"

using namespace TarnEngine;
using namespace TarnEngine::Effects;

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr float kRate = 20000.0f;
constexpr float kLifetime = 2.0f;
constexpr int kFramesPerRound = 120;
constexpr int kRounds = 7;

// The curves of the spark's actions, shared by both sides.
struct Curves {
    HermiteCurve velocityAngle, velocityAngleRand, velocityMagnitude, velocityMagnitudeRand;
    HermiteCurve gravityAngle, gravityAngleRand, gravityMagnitude, gravityMagnitudeRand;
    HermiteCurve red, green, blue;
    HermiteCurve opacity;
    HermiteCurve spin, spinRand;
    HermiteCurve scale;
    HermiteCurve rate;

    Curves() {
        velocityAngle.Parse(u"1;linear;0;1;0,1;0,1;0,0,0");
        velocityAngleRand.Parse(u"1;linear;0;1;0,1;0,180;0,180,0");
        velocityMagnitude.Parse(u"1;linear;0;1;0,1;0,200;0,100,0");
        velocityMagnitudeRand.Parse(u"1;linear;0;1;0,1;0,100;0,30,0");
        gravityAngle.Parse(u"1;linear;0;1;0,1;0,180;0,180,0");
        gravityMagnitude.Parse(u"1;linear;0;1;0,1;0,100;0,50,0");
        red.Parse(u"1;linear;0;2;0,2;0,255;0,255,0;2,60,0");
        green.Parse(u"1;hermite;0;3;0,2;0,255;0,200,0;1,120,0;2,20,0");
        blue.Parse(u"1;linear;0;2;0,2;0,255;0,40,0;2,200,0");
        opacity.Parse(u"1;linear;0;2;0,2;0,255;0,255,0;2,0,0");
        spin.Parse(u"1;linear;0;1;0,1;0,360;0,90,0");
        scale.Parse(u"1;linear;0;2;0,2;0,1;0,1,0;2,0.2,0");
        rate.Parse(u"1;linear;0;1;0,1;0,100000;0,20000,0");
    }
};

const char* kEffect = R"(<ParticleEffect>
<Template name="emitter" autoemit="true" lifetime="1000000">
  <BehaviorItem><Action><StreamEmitterAction><ParticleType>spark</ParticleType>
    <Rate>1;linear;0;1;0,1;0,100000;0,20000,0</Rate></StreamEmitterAction></Action></BehaviorItem>
</Template>
<Template name="spark" lifetime="2">
  <BehaviorItem event="creation"><Action><SetVelocityAction>
    <Angle>1;linear;0;1;0,1;0,1;0,0,0</Angle><AngleRand>1;linear;0;1;0,1;0,180;0,180,0</AngleRand>
    <Magnitude>1;linear;0;1;0,1;0,200;0,100,0</Magnitude><MagnitudeRand>1;linear;0;1;0,1;0,100;0,30,0</MagnitudeRand>
  </SetVelocityAction></Action></BehaviorItem>
  <BehaviorItem layer="0"><Action><GravityAction>
    <Angle>1;linear;0;1;0,1;0,180;0,180,0</Angle><Magnitude>1;linear;0;1;0,1;0,100;0,50,0</Magnitude>
  </GravityAction></Action></BehaviorItem>
  <BehaviorItem layer="1"><Action><SetColorRGBAction>
    <Red>1;linear;0;2;0,2;0,255;0,255,0;2,60,0</Red><Green>1;hermite;0;3;0,2;0,255;0,200,0;1,120,0;2,20,0</Green>
    <Blue>1;linear;0;2;0,2;0,255;0,40,0;2,200,0</Blue><Range>255</Range>
  </SetColorRGBAction></Action></BehaviorItem>
  <BehaviorItem layer="2"><Action><SetOpacityAction>
    <Opacity>1;linear;0;2;0,2;0,255;0,255,0;2,0,0</Opacity><Range>255</Range>
  </SetOpacityAction></Action></BehaviorItem>
  <BehaviorItem layer="3"><Action><SpinRotationAction>
    <Spin>1;linear;0;1;0,1;0,360;0,90,0</Spin>
  </SpinRotationAction></Action></BehaviorItem>
  <BehaviorItem layer="4"><Action><SetScaleAction>
    <Scale>1;linear;0;2;0,2;0,1;0,1,0;2,0.2,0</Scale>
  </SetScaleAction></Action></BehaviorItem>
</Template>
</ParticleEffect>)";

// The same sparks as plain arrays.
class PlainSparks {
public:
    explicit PlainSparks(const Curves& curves)
        : m_curves(curves),
          m_fields{&m_age, &m_lifetime, &m_x,   &m_y,     &m_vx,   &m_vy,    &m_ax,
                   &m_ay,  &m_rotation, &m_red, &m_green, &m_blue, &m_alpha, &m_scale} {}

    void Update(float dt) {
        // The emitter first: its new sparks are updated in the same frame.
        m_emitterAge += dt;
        const float interval = 1.0f / m_curves.rate.Evaluate(m_emitterAge);
        while (m_nextEmission <= m_emitterAge) {
            Spawn(dt);
            m_nextEmission += interval;
        }
        size_t kept = 0;
        for (size_t i = 0; i < m_count; ++i) {
            m_age[i] += dt;
            if (m_lifetime[i] <= m_age[i]) continue;
            Phase(i, m_age[i], dt);
            m_vx[i] += dt * m_ax[i];
            m_vy[i] += dt * m_ay[i];
            m_x[i] += dt * m_vx[i];
            m_y[i] += dt * m_vy[i];
            Move(kept++, i);
        }
        m_count = kept;
    }

    size_t GetCount() const { return m_count; }

private:
    void Spawn(float dt) {
        const size_t i = m_count++;
        for (std::vector<float>* field : m_fields) {
            if (field->size() < m_count) field->resize(m_count);
        }
        m_age[i] = 0.0f;
        m_lifetime[i] = kLifetime;
        m_x[i] = m_y[i] = m_ax[i] = m_ay[i] = m_rotation[i] = 0.0f;
        const float a = m_curves.velocityAngle.Evaluate(0.0f) + RandomOffset(m_curves.velocityAngleRand.Evaluate(0.0f));
        const float m =
            m_curves.velocityMagnitude.Evaluate(0.0f) + RandomOffset(m_curves.velocityMagnitudeRand.Evaluate(0.0f));
        TPoint<float> v;
        Rotate2D(v, TPoint<float>{0.0f, -m}, DegreesToRadians(a));
        m_vx[i] = v.x;
        m_vy[i] = v.y;
        Phase(i, 0.0f, dt);
    }

    void Phase(size_t i, float t, float dt) {
        m_ax[i] = 0.0f;
        m_ay[i] = 0.0f;
        const float a = m_curves.gravityAngle.Evaluate(t) + RandomOffset(m_curves.gravityAngleRand.Evaluate(t));
        const float m = m_curves.gravityMagnitude.Evaluate(t) + RandomOffset(m_curves.gravityMagnitudeRand.Evaluate(t));
        TPoint<float> force;
        Rotate2D(force, TPoint<float>{0.0f, -m}, DegreesToRadians(a));
        m_ax[i] += force.x;
        m_ay[i] += force.y;
        const float k = 1.0f / 255.0f;
        m_red[i] = m_curves.red.Evaluate(t) * k;
        m_green[i] = m_curves.green.Evaluate(t) * k;
        m_blue[i] = m_curves.blue.Evaluate(t) * k;
        float opacity = m_curves.opacity.Evaluate(t) / 255.0f;
        opacity += RandomDispersion(0.0f) * opacity;
        m_alpha[i] = ClampF(opacity, 0.0f, 1.0f);
        m_rotation[i] += DegreesToRadians(m_curves.spin.Evaluate(t) * dt + RandomOffset(m_curves.spinRand.Evaluate(t)));
        m_scale[i] = m_curves.scale.Evaluate(t) + RandomDispersion(0.0f);
    }

    void Move(size_t to, size_t from) {
        if (to == from) return;
        for (std::vector<float>* field : m_fields) (*field)[to] = (*field)[from];
    }

    const Curves& m_curves;
    float m_emitterAge = 0.0f;
    float m_nextEmission = 0.0f;
    size_t m_count = 0;
    std::vector<float> m_age, m_lifetime, m_x, m_y, m_vx, m_vy, m_ax, m_ay, m_rotation, m_red, m_green, m_blue,
        m_alpha, m_scale;
    std::array<std::vector<float>*, 14> m_fields;
};

template <class Step>
double TimeFrames(int frames, Step step) {
    const auto start = std::chrono::steady_clock::now();
    for (int frame = 0; frame < frames; ++frame) step();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main() {
    XmlNode effect;
    if (!effect.Parse(kEffect, false)) return 1;
    ParticleSystem prototype;
    prototype.Load(effect);
    const std::unique_ptr<ParticleSystem> ours = prototype.Clone();
    ours->AutoEmit();
    const Curves curves;
    PlainSparks plain(curves);

    // Into steady state: every spark of the first lifetime has died.
    TimeFrames(150, [&] { ours->Update(kDt); });
    TimeFrames(150, [&] { plain.Update(kDt); });

    double bestOurs = 1e9, bestPlain = 1e9;
    for (int round = 0; round < kRounds; ++round) {
        bestOurs = std::min(bestOurs, TimeFrames(kFramesPerRound, [&] { ours->Update(kDt); }));
        bestPlain = std::min(bestPlain, TimeFrames(kFramesPerRound, [&] { plain.Update(kDt); }));
    }
    std::printf("live particles: ours %d, plain %zu\n", ours->GetLiveCount(), plain.GetCount());
    std::printf("frame update: ours %.3f ms, plain %.3f ms\n", bestOurs / kFramesPerRound * 1e3,
                bestPlain / kFramesPerRound * 1e3);
    std::printf("ratio particle_update_vs_plain_loop %.3f\n", bestOurs / bestPlain);
    return 0;
}
