// Updates a large particle system (about 40000 live sparks, streamed from one
// emitter, each running a creation action and five phase actions) and, in the
// same run, a plain structure-of-arrays loop that does the same arithmetic
// itself: its own inline curves, random draws and rotations, survivors copied
// down field by field. What the engine spends beyond the plain loop is its
// bookkeeping (particle records, phase lists, action calls). Both run in
// rounds, alternately, in steady state; the fastest round of each counts. The
// last line is "ratio particle_update_vs_plain_loop <ours / plain>
// (bookkeeping <ns> ns per particle)".
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/core/config/XmlNode.h"
#include "engine/scene/particles/HermiteCurve.h"
#include "engine/scene/particles/ParticleSystem.h"

using namespace TarnEngine;
using namespace TarnEngine::Effects;

namespace {

constexpr float kDt = 1.0f / 60.0f;
// Only the plain arrays' starting size uses this figure. Both sides emit at the rate written in
// the curve text, 20000 a second, so a new rate has to go into Curves and kEffect as well.
constexpr float kRate = 20000.0f;
// Must equal the lifetime="2" of the spark template, or the two sides carry different numbers of
// live sparks.
constexpr float kLifetime = 2.0f;
// 120 steps of 1/60 s are 2 s, one whole spark lifetime, so each round replaces about the full
// population once.
constexpr int kFramesPerRound = 120;
constexpr int kRounds = 7;

// The curves of the effect text below, read for the plain side.
struct Curves {
    HermiteCurve velocityAngle, velocityAngleRand, velocityMagnitude, velocityMagnitudeRand;
    // gravityAngleRand, gravityMagnitudeRand and spinRand stay as constructed, because the effect
    // text gives those actions no such elements. They are still evaluated and drawn for on the
    // plain side.
    HermiteCurve gravityAngle, gravityAngleRand, gravityMagnitude, gravityMagnitudeRand;
    HermiteCurve red, green, blue;
    HermiteCurve opacity;
    HermiteCurve spin, spinRand;
    HermiteCurve scale;
    HermiteCurve rate;

    // Each string repeats the one in kEffect character for character. A change to one side alone
    // makes the two updates do different arithmetic and the ratio loses its meaning.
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

// The emitter's lifetime of 1000000 outlasts the 990 steps, 16.5 s, that the program runs. The
// spark's layers 0 to 4 list its five phase actions in the order in which PlainSparks::Phase does
// them.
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

// A curve as a plain loop keeps it: the ranges and the normalised keys in
// fixed arrays, Hermite segments prepared, evaluated inline.
struct PlainCurve {
    // Further keys would be left out by the constructor; the longest curve here, green, has three.
    static constexpr int kMaxKeys = 4;
    float argumentMin = 0.0f, argumentScale = 0.0f, valueMin = 0.0f, valueSpan = 0.0f, constant = 0.0f;
    int count = 0;
    bool hermite = false;
    float x[kMaxKeys] = {}, y[kMaxKeys] = {};
    float c0[kMaxKeys] = {}, c1[kMaxKeys] = {}, c2[kMaxKeys] = {}, c3[kMaxKeys] = {};

    explicit PlainCurve(const HermiteCurve& curve) {
        const auto& keys = curve.GetKeys();
        const FloatRange& arguments = curve.GetArgumentRange();
        const FloatRange& values = curve.GetValueRange();
        count = int(std::min<size_t>(keys.size(), kMaxKeys));
        hermite = curve.IsHermite();
        argumentMin = arguments.min;
        // A range of no width gets scale 0, so each argument maps to 0 instead of dividing by
        // zero.
        argumentScale = arguments.max != arguments.min ? 1.0f / (arguments.max - arguments.min) : 0.0f;
        valueMin = values.min;
        valueSpan = values.max - values.min;
        // A curve with a single key has no segment to search, so its value is worked out once here
        // and the call operator returns it directly.
        constant = count == 1 ? values.Lerp(keys[0].y, true) : 0.0f;
        for (int i = 0; i < count; ++i) {
            x[i] = keys[i].x;
            y[i] = keys[i].y;
        }
        // Newton form of the cubic through both keys with their tangents. For h = 1, y from 0 to 1
        // and both tangents 0, slope is 1, c2 is 1 and c3 is -2; at d = 0.5 that gives 0.25 + 0.25
        // = 0.5. A segment without width gets zero coefficients.
        for (int i = 0; i + 1 < count; ++i) {
            const float h = x[i + 1] - x[i];
            const float slope = h != 0.0f ? (y[i + 1] - y[i]) / h : 0.0f;
            c0[i] = y[i];
            c1[i] = keys[i].t;
            c2[i] = h != 0.0f ? (slope - keys[i].t) / h : 0.0f;
            c3[i] = h != 0.0f ? ((keys[i + 1].t - slope) / h - c2[i]) / h : 0.0f;
        }
    }

    // Maps the argument to 0..1, finds its segment and scales the result back. With arguments 0 to
    // 2, values 0 to 255 and linear keys (0, 1) and (1, 0.235), argument 1 gives u = 0.5, v =
    // 0.618 and about 157.5.
    float operator()(float argument) const {
        if (count == 1) return constant;
        if (count == 0) return valueMin;
        const float u = Clamp01((argument - argumentMin) * argumentScale);
        // Stands when no segment matches, that is, when u is at or past the last key.
        float v = y[count - 1];
        for (int i = 0; i + 1 < count; ++i) {
            // The first key beyond u ends the segment. With keys in ascending order, a later
            // segment of no width is never picked, since any u below its end was already caught by
            // the one before.
            if (u < x[i + 1]) {
                const float d = u - x[i];
                v = hermite ? c0[i] + c1[i] * d + c2[i] * d * d + c3[i] * d * d * (u - x[i + 1])
                            : y[i] + d / (x[i + 1] - x[i]) * (y[i + 1] - y[i]);
                break;
            }
        }
        // A Hermite segment can overshoot its keys; the clamp keeps the result inside the value
        // range.
        return valueMin + valueSpan * Clamp01(v);
    }
};

// The engine's lagged XOR generator with a state of its own, inline.
class PlainRandom {
public:
    // The seed is fixed, so the plain side makes the same draws in every run. The multiplication
    // wraps at 32 bits by the rules of unsigned arithmetic.
    PlainRandom() {
        uint32_t seed = 12345u;
        for (uint32_t& word : m_words) {
            seed = seed * 1664525u + 1013904223u;
            word = seed;
        }
    }
    uint32_t Next() {
        // The mask wraps the index only because the state has 64 words, a power of two. The word
        // three places ahead was last written 61 draws ago, so each draw combines those of 64 and
        // 61 draws before.
        m_index = (m_index + 1) & 63;
        m_words[m_index] ^= m_words[(m_index + 3) & 63];
        return m_words[m_index];
    }
    // -spread to +spread.
    float Offset(float spread) { return 2.0f * spread * float(Next()) * kTwoToMinus32 - spread; }
    // Equal bounds return a but still advance the generator, which Phase relies on to keep the
    // cost of a draw whose spread is zero.
    float Range(float a, float b) { return a + float(Next()) * (b - a) * kTwoToMinus32; }

private:
    static constexpr float kTwoToMinus32 = 2.3283064365386963e-10f;
    uint32_t m_words[64];
    int m_index = 0;
};

// Degrees to radians as the actions turn them.
float Radians(float degrees) { return degrees * 3.1415925f / 180.0f; }

// The same sparks as plain arrays, updated by one loop that does the
// actions' arithmetic itself and copies each survivor down field by field.
class PlainSparks {
public:
    explicit PlainSparks(const Curves& curves)
        : m_velocityAngle(curves.velocityAngle),
          m_velocityAngleRand(curves.velocityAngleRand),
          m_velocityMagnitude(curves.velocityMagnitude),
          m_velocityMagnitudeRand(curves.velocityMagnitudeRand),
          m_gravityAngle(curves.gravityAngle),
          m_gravityAngleRand(curves.gravityAngleRand),
          m_gravityMagnitude(curves.gravityMagnitude),
          m_gravityMagnitudeRand(curves.gravityMagnitudeRand),
          m_redCurve(curves.red),
          m_greenCurve(curves.green),
          m_blueCurve(curves.blue),
          m_opacity(curves.opacity),
          m_spin(curves.spin),
          m_spinRand(curves.spinRand),
          m_scale(curves.scale),
          m_rate(curves.rate) {
        // 20000 * 2 * 2 = 80000 slots, twice the steady population, so Spawn does not have to grow
        // the arrays while they are timed.
        Reserve(size_t(kRate * kLifetime * 2.0f));
    }

    void Update(float dt) {
        // The emitter first: its new sparks are updated in the same frame.
        m_emitterAge += dt;
        const float interval = 1.0f / m_rate(m_emitterAge);
        // The due time carries over between frames, so fractions are not lost: at 0.00005 s apart,
        // a step of 1/60 s holds 333.3 sparks, and some frames emit one more than others.
        while (m_nextEmission <= m_emitterAge) {
            Spawn(dt);
            m_nextEmission += interval;
        }
        size_t kept = 0;
        for (size_t i = 0; i < m_count; ++i) {
            m_age[i] += dt;
            // A dead spark is dropped by not advancing kept; the next survivor overwrites its
            // slot.
            if (m_lifetime[i] <= m_age[i]) continue;
            // Has to come before the integration, which uses the acceleration set here. Velocity
            // is then advanced before position, so the position moves with the new velocity.
            Phase(i, m_age[i], dt);
            m_vx[i] += dt * m_ax[i];
            m_vy[i] += dt * m_ay[i];
            m_x[i] += dt * m_vx[i];
            m_y[i] += dt * m_vy[i];
            // As kept never passes i, no unread spark is overwritten. All sparks live equally
            // long, so the dead ones are at the front, and in steady state a frame that loses any
            // moves all its survivors. A new field has to be added here and in Reserve.
            if (kept != i) {
                m_age[kept] = m_age[i];
                m_lifetime[kept] = m_lifetime[i];
                m_x[kept] = m_x[i];
                m_y[kept] = m_y[i];
                m_vx[kept] = m_vx[i];
                m_vy[kept] = m_vy[i];
                m_ax[kept] = m_ax[i];
                m_ay[kept] = m_ay[i];
                m_rotation[kept] = m_rotation[i];
                m_red[kept] = m_red[i];
                m_green[kept] = m_green[i];
                m_blue[kept] = m_blue[i];
                m_alpha[kept] = m_alpha[i];
                m_scaleOf[kept] = m_scaleOf[i];
            }
            ++kept;
        }
        m_count = kept;
    }

    size_t GetCount() const { return m_count; }

private:
    // Resizes rather than reserves, so that slots past m_count can be written by index; Spawn
    // reads the size of m_age as the capacity.
    void Reserve(size_t capacity) {
        for (std::vector<float>* field : {&m_age, &m_lifetime, &m_x, &m_y, &m_vx, &m_vy, &m_ax, &m_ay, &m_rotation,
                                          &m_red, &m_green, &m_blue, &m_alpha, &m_scaleOf}) {
            field->resize(capacity);
        }
    }

    void Spawn(float dt) {
        if (m_count == m_age.size()) Reserve(m_count * 2);
        const size_t i = m_count++;
        m_age[i] = 0.0f;
        m_lifetime[i] = kLifetime;
        // The rotation must be cleared because Phase adds to it, and the slot may still hold a
        // dead spark's values.
        m_x[i] = m_y[i] = m_ax[i] = m_ay[i] = m_rotation[i] = 0.0f;
        const float a = m_velocityAngle(0.0f) + m_random.Offset(m_velocityAngleRand(0.0f));
        const float m = m_velocityMagnitude(0.0f) + m_random.Offset(m_velocityMagnitudeRand(0.0f));
        // Angle 0 points to negative y and 90 to positive x: with m = 100, an angle of 90 gives vx
        // = 100 and vy about 0.
        m_vx[i] = m * std::sin(Radians(a));
        m_vy[i] = -m * std::cos(Radians(a));
        // Fills in colour, opacity and scale, which are not set above. Update then runs Phase
        // again in the same frame, so a new spark is turned twice in its first frame.
        Phase(i, 0.0f, dt);
    }

    // Makes five random draws per call, for the gravity's angle and magnitude, the opacity, the
    // spin and the scale, even where the spread is zero.
    void Phase(size_t i, float t, float dt) {
        const float a = m_gravityAngle(t) + m_random.Offset(m_gravityAngleRand(t));
        const float m = m_gravityMagnitude(t) + m_random.Offset(m_gravityMagnitudeRand(t));
        m_ax[i] = m * std::sin(Radians(a));
        m_ay[i] = -m * std::cos(Radians(a));
        const float k = 1.0f / 255.0f;
        m_red[i] = m_redCurve(t) * k;
        m_green[i] = m_greenCurve(t) * k;
        m_blue[i] = m_blueCurve(t) * k;
        float opacity = m_opacity(t) * k;
        // Adds nothing, as both bounds are zero, but the draw and the multiplication stay part of
        // the measured work.
        opacity += m_random.Range(0.0f, 0.0f) * opacity;
        m_alpha[i] = Clamp01(opacity);
        // The curve gives degrees per second and is scaled by dt; the random part is added per
        // call, unscaled.
        m_rotation[i] += Radians(m_spin(t) * dt + m_random.Offset(m_spinRand(t)));
        m_scaleOf[i] = m_scale(t) + m_random.Range(0.0f, 0.0f);
    }

    const PlainCurve m_velocityAngle, m_velocityAngleRand, m_velocityMagnitude, m_velocityMagnitudeRand;
    const PlainCurve m_gravityAngle, m_gravityAngleRand, m_gravityMagnitude, m_gravityMagnitudeRand;
    const PlainCurve m_redCurve, m_greenCurve, m_blueCurve;
    const PlainCurve m_opacity, m_spin, m_spinRand, m_scale, m_rate;
    PlainRandom m_random;
    float m_emitterAge = 0.0f;
    // On the same clock as m_emitterAge; starting at 0, it makes the first spark due in the first
    // update.
    float m_nextEmission = 0.0f;
    size_t m_count = 0;
    // Index i is the same spark in every array, and only the first m_count entries are live.
    std::vector<float> m_age, m_lifetime, m_x, m_y, m_vx, m_vy, m_ax, m_ay, m_rotation, m_red, m_green, m_blue,
        m_alpha, m_scaleOf;
};

// Returns the seconds of all the frames together; callers divide by the frame count.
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
    // 150 steps are 2.5 s, half a second more than a lifetime, so the plain side's count has
    // stopped climbing too.
    TimeFrames(150, [&] { plain.Update(kDt); });

    double bestOurs = 1e9, bestPlain = 1e9;
    for (int round = 0; round < kRounds; ++round) {
        // The sides take turns within a round, so a slow spell of the machine tends to reach both.
        bestOurs = std::min(bestOurs, TimeFrames(kFramesPerRound, [&] { ours->Update(kDt); }));
        bestPlain = std::min(bestPlain, TimeFrames(kFramesPerRound, [&] { plain.Update(kDt); }));
    }
    const double oursFrame = bestOurs / kFramesPerRound;
    const double plainFrame = bestPlain / kFramesPerRound;
    // The emitter is one of the live particles.
    const double sparks = std::max(1, ours->GetLiveCount() - 1);
    // The counts show whether both sides carried the same load; ours includes the emitter.
    std::printf("live particles: ours %d, plain %zu\n", ours->GetLiveCount(), plain.GetCount());
    std::printf("frame update: ours %.3f ms, plain %.3f ms\n", oursFrame * 1e3, plainFrame * 1e3);
    // Both bests cover 120 frames, so their ratio is also that of one frame. With 3 ms against 2
    // ms and 40000 sparks, the bookkeeping is 25 ns per particle; it comes out negative if ours is
    // the faster.
    std::printf("ratio particle_update_vs_plain_loop %.3f (bookkeeping %.1f ns per particle)\n", bestOurs / bestPlain,
                (oursFrame - plainFrame) / sparks * 1e9);
    return 0;
}
