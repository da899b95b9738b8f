/*
 * Turns parameters read from XML into a particle's rotation, scale, colour, opacity and image, and
 * into sounds. Load fills an action's fields, CopyTo duplicates them into another action of the
 * same class, and Update samples the curves and writes the result into the particle. Actions run
 * one after another on the same particle, so a later one that sets a field replaces what an
 * earlier one wrote, while spin and relative rotation build on it. Most keep nothing between
 * updates; spin offsets live in the action, and frame timing lives in the particle system.
 */
#include "engine/scene/particles/actions/AppearanceActions.h"

#include <cmath>

#include "engine/core/app/EngineManager.h"
#include "engine/core/base/Numeric.h"
#include "engine/core/config/XmlNode.h"
#include "engine/core/sound/ISound.h"
#include "engine/core/sound/ISoundManager.h"
#include "engine/render/math/Color.h"
#include "engine/scene/particles/EffectOwner.h"

namespace TarnEngine::Effects {

TARN_IMPLEMENT_CLASS(RPfxSetRotationAction, RPfxActionBase)
TARN_IMPLEMENT_CLASS(RPfxSpinRotationAction, RPfxActionBase)
TARN_IMPLEMENT_CLASS(RPfxAlignRotationToVelocityAction, RPfxActionBase)
TARN_IMPLEMENT_CLASS(RPfxSetScaleAction, RPfxActionBase)
TARN_IMPLEMENT_CLASS(RPfxSetUniformScaleAction, RPfxActionBase)
TARN_IMPLEMENT_CLASS(RPfxSetScaleFromVelocityAction, RPfxActionBase)
TARN_IMPLEMENT_CLASS(RPfxSetOpacityAction, RPfxActionBase)
TARN_IMPLEMENT_CLASS(RPfxSetColorRGBAction, RPfxActionBase)
TARN_IMPLEMENT_CLASS(RPfxSetColorHSVAction, RPfxActionBase)
TARN_IMPLEMENT_CLASS(RPfxSetImageListFrameAction, RPfxActionBase)
TARN_IMPLEMENT_CLASS(RPfxSetFamilyImageListAction, RPfxActionBase)
TARN_IMPLEMENT_CLASS(RPfxPlaySoundAction, RPfxActionBase)

namespace {

// The enum values pass through ReadWordParameter as int32_t and are cast back in Load. They also
// serve as bit masks in Mirrored, where Always (3) has both bits set.
constexpr ParameterWord kInversions[] = {{u"never", int32_t(ScaleInversion::Never)},
                                         {u"whenpositive", int32_t(ScaleInversion::WhenPositive)},
                                         {u"whennegative", int32_t(ScaleInversion::WhenNegative)},
                                         {u"always", int32_t(ScaleInversion::Always)}};

float Mirrored(float scale, ScaleInversion inversion, float velocity) {
    const int32_t bits = int32_t(inversion);
    // A velocity of 0 passes both tests, so WhenPositive and WhenNegative both mirror a particle
    // at rest. With WhenPositive, scale 2 becomes -2 at velocity 0 or 5 and stays 2 at velocity
    // -5.
    const bool mirror = ((bits & 1) != 0 && velocity >= 0.0f) || ((bits & 2) != 0 && velocity <= 0.0f);
    return mirror ? -scale : scale;
}

// The layout space's width, which sound panning spans.
float LayoutWidth() {
    const EngineManager* engine = EngineManager::GetInstance();
    const int32_t width = engine ? engine->GetInitParams().width : 0;
    // The fallback covers a missing engine and a width of 0 or less, so the pan calculation always
    // divides by a positive number.
    return width > 0 ? float(width) : 1024.0f;
}

}  // namespace

// --- Rotation ---

bool RPfxSetRotationAction::Load(const XmlNode& node) {
    // When the base part fails, no parameter of this class is read. The flag below passes its
    // current value as the fallback for a missing parameter.
    if (!RPfxActionBase::Load(node)) return false;
    ReadCurveParameter(node, u"Angle", m_angle);
    ReadCurveParameter(node, u"AngleRand", m_angleRand);
    m_relativeRotation = ReadBoolParameter(node, u"RelativeRotation", m_relativeRotation);
    return true;
}

void RPfxSetRotationAction::CopyTo(RPfxActionBase& other) const {
    RPfxActionBase::CopyTo(other);
    // The cast is unchecked, so the caller must pass an action of this same class. The other
    // CopyTo methods here rely on the same rule.
    auto& copy = static_cast<RPfxSetRotationAction&>(other);
    copy.m_angle = m_angle;
    copy.m_angleRand = m_angleRand;
    copy.m_relativeRotation = m_relativeRotation;
}

void RPfxSetRotationAction::Update(Particle& particle, float time, float) {
    // Curves and jitter are in degrees, the particle's field in radians. The jitter is drawn anew
    // at each update, so a nonzero AngleRand makes the particle shake for as long as the action
    // runs.
    float rotation = DegreesToRadians(m_angle.Evaluate(time) + RandomOffset(m_angleRand.Evaluate(time)));
    // The angle is added once per update and is not scaled by dt: an angle of 5 turns the particle
    // by 15 degrees over three updates, however long they take.
    if (m_relativeRotation) rotation += particle.rotation;
    particle.rotation = rotation;
}

bool RPfxSpinRotationAction::Load(const XmlNode& node) {
    if (!RPfxActionBase::Load(node)) return false;
    ReadCurveParameter(node, u"Spin", m_spin);
    ReadCurveParameter(node, u"SpinRand", m_spinRand);
    m_spinInitRand = ReadFloatParameter(node, u"SpinInitRand", m_spinInitRand);
    return true;
}

// Each effect instance starts without offsets.
void RPfxSpinRotationAction::CopyTo(RPfxActionBase& other) const {
    RPfxActionBase::CopyTo(other);
    auto& copy = static_cast<RPfxSpinRotationAction&>(other);
    copy.m_spin = m_spin;
    copy.m_spinRand = m_spinRand;
    copy.m_spinInitRand = m_spinInitRand;
}

// The jitter of "SpinRand" is degrees per update, not per second. Offsets are
// kept per record: a reused record finds the offset drawn for an earlier particle.
void RPfxSpinRotationAction::Update(Particle& particle, float time, float dt) {
    float offset = 0.0f;
    // With no initial spread the map is left alone and gets no entries.
    if (m_spinInitRand != 0.0f) {
        // try_emplace inserts only when the record has no entry yet, so the random offset is drawn
        // once and the later updates reuse it.
        const auto [entry, added] = m_initialOffsets.try_emplace(&particle, 0.0f);
        if (added) entry->second = RandomOffset(m_spinInitRand);
        offset = entry->second;
    }
    // With spin 90, offset 10 and dt 0.1 the steady part is 10 degrees for this update; the jitter
    // is then added without dt.
    const float turn = (m_spin.Evaluate(time) + offset) * dt + RandomOffset(m_spinRand.Evaluate(time));
    particle.rotation += DegreesToRadians(turn);
}

bool RPfxAlignRotationToVelocityAction::Load(const XmlNode& node) { return RPfxActionBase::Load(node); }

void RPfxAlignRotationToVelocityAction::CopyTo(RPfxActionBase& other) const { RPfxActionBase::CopyTo(other); }

// A particle at rest keeps its rotation.
void RPfxAlignRotationToVelocityAction::Update(Particle& particle, float, float) {
    const float speed = std::sqrt(particle.vx * particle.vx + particle.vy * particle.vy);
    // This form also rejects a NaN speed, and it keeps the divisions below from dividing by zero.
    if (!(speed > 0.0f)) return;
    // The added quarter turn makes rotation 0 stand for movement towards negative y: velocity (0,
    // -1) gives -pi/2 + pi/2 = 0, and velocity (1, 0) gives pi/2.
    particle.rotation = std::atan2(particle.vy / speed, particle.vx / speed) + 1.570796251296997f;
}

// --- Scale ---

bool RPfxSetScaleAction::Load(const XmlNode& node) {
    if (!RPfxActionBase::Load(node)) return false;
    ReadCurveParameter(node, u"Scale", m_scale);
    m_dispersion = ReadFloatParameter(node, u"Dispersion", m_dispersion);
    return true;
}

void RPfxSetScaleAction::CopyTo(RPfxActionBase& other) const {
    RPfxActionBase::CopyTo(other);
    auto& copy = static_cast<RPfxSetScaleAction&>(other);
    copy.m_scale = m_scale;
    copy.m_dispersion = m_dispersion;
}

void RPfxSetScaleAction::Update(Particle& particle, float time, float) {
    // One random draw serves both axes, so the particle changes size but keeps its proportions.
    const float scale = m_scale.Evaluate(time) + RandomDispersion(m_dispersion);
    particle.scaleX = scale;
    particle.scaleY = scale;
}

bool RPfxSetUniformScaleAction::Load(const XmlNode& node) {
    if (!RPfxActionBase::Load(node)) return false;
    ReadCurveParameter(node, u"ScaleX", m_scaleX);
    ReadCurveParameter(node, u"ScaleY", m_scaleY);
    m_dispersionX = ReadFloatParameter(node, u"DispersionX", m_dispersionX);
    m_dispersionY = ReadFloatParameter(node, u"DispersionY", m_dispersionY);
    return true;
}

void RPfxSetUniformScaleAction::CopyTo(RPfxActionBase& other) const {
    RPfxActionBase::CopyTo(other);
    auto& copy = static_cast<RPfxSetUniformScaleAction&>(other);
    copy.m_scaleX = m_scaleX;
    copy.m_scaleY = m_scaleY;
    copy.m_dispersionX = m_dispersionX;
    copy.m_dispersionY = m_dispersionY;
}

void RPfxSetUniformScaleAction::Update(Particle& particle, float time, float) {
    // Each axis has its own draw, so nonzero dispersions change the proportions from one update to
    // the next.
    particle.scaleX = m_scaleX.Evaluate(time) + RandomDispersion(m_dispersionX);
    particle.scaleY = m_scaleY.Evaluate(time) + RandomDispersion(m_dispersionY);
}

bool RPfxSetScaleFromVelocityAction::Load(const XmlNode& node) {
    if (!RPfxActionBase::Load(node)) return false;
    ReadCurveParameter(node, u"XScaleForSpeed", m_xScaleForSpeed);
    ReadCurveParameter(node, u"YScaleForSpeed", m_yScaleForSpeed);
    // The current value is handed in as the fallback, so the setting stays Never unless the node
    // supplies a word.
    m_xInversion = ScaleInversion(ReadWordParameter(node, u"XInversion", kInversions, int32_t(m_xInversion)));
    m_yInversion = ScaleInversion(ReadWordParameter(node, u"YInversion", kInversions, int32_t(m_yInversion)));
    return true;
}

void RPfxSetScaleFromVelocityAction::CopyTo(RPfxActionBase& other) const {
    RPfxActionBase::CopyTo(other);
    auto& copy = static_cast<RPfxSetScaleFromVelocityAction&>(other);
    copy.m_xScaleForSpeed = m_xScaleForSpeed;
    copy.m_yScaleForSpeed = m_yScaleForSpeed;
    copy.m_xInversion = m_xInversion;
    copy.m_yInversion = m_yInversion;
}

void RPfxSetScaleFromVelocityAction::Update(Particle& particle, float, float) {
    // The curves are looked up by speed, not by time. Both axes use the full speed, while
    // mirroring looks at one component each: velocity (3, -4) samples both curves at 5, then tests
    // 3 for x and -4 for y.
    const float speed = std::sqrt(particle.vx * particle.vx + particle.vy * particle.vy);
    particle.scaleX = Mirrored(m_xScaleForSpeed.Evaluate(speed), m_xInversion, particle.vx);
    particle.scaleY = Mirrored(m_yScaleForSpeed.Evaluate(speed), m_yInversion, particle.vy);
}

// --- Opacity and colour ---

bool RPfxSetOpacityAction::Load(const XmlNode& node) {
    if (!RPfxActionBase::Load(node)) return false;
    ReadCurveParameter(node, u"Opacity", m_opacity);
    m_range = ReadFloatParameter(node, u"Range", m_range);
    m_dispersion = ReadFloatParameter(node, u"Dispersion", m_dispersion);
    return true;
}

void RPfxSetOpacityAction::CopyTo(RPfxActionBase& other) const {
    RPfxActionBase::CopyTo(other);
    auto& copy = static_cast<RPfxSetOpacityAction&>(other);
    copy.m_opacity = m_opacity;
    copy.m_range = m_range;
    copy.m_dispersion = m_dispersion;
}

void RPfxSetOpacityAction::Update(Particle& particle, float time, float) {
    float opacity = m_opacity.Evaluate(time);
    // A range of 0 or less skips the division, so the curve value is then taken as it is.
    if (m_range > 0.0f) opacity /= m_range;
    // Dispersion is relative to the opacity: a curve value of 50 with range 100 gives 0.5, and a
    // draw of 0.2 raises that to 0.6. An opacity of 0 therefore stays 0 whatever is drawn.
    opacity += RandomDispersion(m_dispersion) * opacity;
    particle.alpha = ClampF(opacity, 0.0f, 1.0f);
}

bool RPfxSetColorRGBAction::Load(const XmlNode& node) {
    if (!RPfxActionBase::Load(node)) return false;
    ReadCurveParameter(node, u"Red", m_red);
    ReadCurveParameter(node, u"Green", m_green);
    ReadCurveParameter(node, u"Blue", m_blue);
    m_range = ReadFloatParameter(node, u"Range", m_range);
    return true;
}

void RPfxSetColorRGBAction::CopyTo(RPfxActionBase& other) const {
    RPfxActionBase::CopyTo(other);
    auto& copy = static_cast<RPfxSetColorRGBAction&>(other);
    copy.m_red = m_red;
    copy.m_green = m_green;
    copy.m_blue = m_blue;
    copy.m_range = m_range;
}

// The channels are not clamped here; drawing clamps them.
void RPfxSetColorRGBAction::Update(Particle& particle, float time, float) {
    // With range 255 a curve value of 51 becomes 0.2. A range of 0 or less counts as 1, which also
    // avoids dividing by zero.
    const float k = m_range > 0.0f ? 1.0f / m_range : 1.0f;
    particle.red = m_red.Evaluate(time) * k;
    particle.green = m_green.Evaluate(time) * k;
    particle.blue = m_blue.Evaluate(time) * k;
}

bool RPfxSetColorHSVAction::Load(const XmlNode& node) {
    if (!RPfxActionBase::Load(node)) return false;
    ReadCurveParameter(node, u"Hue", m_hue);
    ReadCurveParameter(node, u"Saturation", m_saturation);
    ReadCurveParameter(node, u"Value", m_value);
    m_hueDispersion = ReadFloatParameter(node, u"HueDispersion", m_hueDispersion);
    m_satDispersion = ReadFloatParameter(node, u"SatDispersion", m_satDispersion);
    m_valDispersion = ReadFloatParameter(node, u"ValDispersion", m_valDispersion);
    return true;
}

void RPfxSetColorHSVAction::CopyTo(RPfxActionBase& other) const {
    RPfxActionBase::CopyTo(other);
    auto& copy = static_cast<RPfxSetColorHSVAction&>(other);
    copy.m_hue = m_hue;
    copy.m_saturation = m_saturation;
    copy.m_value = m_value;
    copy.m_hueDispersion = m_hueDispersion;
    copy.m_satDispersion = m_satDispersion;
    copy.m_valDispersion = m_valDispersion;
}

void RPfxSetColorHSVAction::Update(Particle& particle, float time, float) {
    const float dh = RandomDispersion(m_hueDispersion);
    const float ds = RandomDispersion(m_satDispersion);
    const float dv = RandomDispersion(m_valDispersion);
    // Hue is an angle, so it wraps: 350 with a draw of 20 ends at 10. Saturation and value have
    // real ends and are clamped instead. Here the dispersions are absolute amounts, unlike the
    // relative one for opacity.
    const Hsv hsv{WrapDegrees360(m_hue.Evaluate(time) + dh), ClampF(m_saturation.Evaluate(time) + ds, 0.0f, 1.0f),
                  ClampF(m_value.Evaluate(time) + dv, 0.0f, 1.0f)};
    Rgb rgb;
    HsvToRgb(hsv, rgb);
    particle.red = rgb.r;
    particle.green = rgb.g;
    particle.blue = rgb.b;
}

// --- Images ---

bool RPfxSetImageListFrameAction::Load(const XmlNode& node) {
    if (!RPfxActionBase::Load(node)) return false;
    bool present = false;
    const WString sequence = ReadTextParameter(node, u"FrameSequence", &present);
    // Only a parameter that is present replaces the sequence; without it the earlier frames stay.
    // The text is a comma-separated list, so "0,1,2" gives three frames.
    if (present) {
        std::vector<WString> parts;
        sequence.Split(parts, u',', true, -1);
        m_frameSequence.clear();
        for (const WString& part : parts) m_frameSequence.push_back(WStringToUInt(part));
    }
    ReadCurveParameter(node, u"Rate", m_rate);
    return true;
}

void RPfxSetImageListFrameAction::CopyTo(RPfxActionBase& other) const {
    RPfxActionBase::CopyTo(other);
    auto& copy = static_cast<RPfxSetImageListFrameAction&>(other);
    copy.m_frameSequence = m_frameSequence;
    copy.m_rate = m_rate;
}

// No catching up: a change happens at the first update at least 1 / rate
// after the previous one. A rate of 0 stops after the first frame.
void RPfxSetImageListFrameAction::Update(Particle& particle, float time, float) {
    // Leaving here also keeps the modulo below from dividing by zero.
    if (m_frameSequence.empty()) return;
    ParticleSystem* system = GetSystem();
    if (!system) return;
    // Two values are kept per particle and action: slot 0 holds the age at which the next change
    // is due, slot 1 the number of changes so far. Slot 0 starts at the current age, so the first
    // update shows a frame at once.
    ParticleActionState* next = system->GetActionState(&particle, this, 0, particle.age);
    ParticleActionState* counter = system->GetActionState(&particle, this, 1, 0.0f);
    if (next->value > particle.age) return;
    // The modulo loops the sequence: with frames 4, 7, 9 and a counter of 4, index 4 % 3 = 1
    // selects frame 7.
    particle.imageIndex = m_frameSequence[TruncateClamped<uint32_t>(counter->value) % m_frameSequence.size()];
    counter->value += 1.0f;
    // The wait is measured from the current age, not from the earlier due time: at age 0.25 and
    // rate 10 the next change is due at 0.35. A rate of 0 gives infinity, which no age reaches.
    next->value = particle.age + 1.0f / m_rate.Evaluate(time);
}

bool RPfxSetFamilyImageListAction::Load(const XmlNode& node) {
    if (!RPfxActionBase::Load(node)) return false;
    for (const auto& child : node.GetChildren()) {
        // Only the first ImageNames child counts, because the loop ends after it. Its names
        // replace the current list, and children with other names are skipped.
        if (child->GetName() != u"ImageNames") continue;
        m_imageNames.clear();
        for (const auto& item : child->GetChildren()) {
            if (item->GetName() == u"ImageName") m_imageNames.push_back(ReadTextParameter(*item, u"Image"));
        }
        break;
    }
    return true;
}

void RPfxSetFamilyImageListAction::CopyTo(RPfxActionBase& other) const {
    RPfxActionBase::CopyTo(other);
    static_cast<RPfxSetFamilyImageListAction&>(other).m_imageNames = m_imageNames;
}

// Nothing happens per particle, since this action does its work on the whole template in
// ApplyToTemplate.
void RPfxSetFamilyImageListAction::Update(Particle&, float, float) {}

void RPfxSetFamilyImageListAction::ApplyToTemplate() {
    ParticleTemplate* owner = GetOwner();
    if (!owner) return;
    // The old images go first, then the names are added in list order. An empty list therefore
    // just clears the template's images.
    owner->ClearImages();
    for (const WString& name : m_imageNames) owner->AddImage(name);
}

// --- Sound ---

bool RPfxPlaySoundAction::Load(const XmlNode& node) {
    if (!RPfxActionBase::Load(node)) return false;
    m_pan = ReadBoolParameter(node, u"Pan", m_pan);
    bool present = false;
    const WString name = ReadTextParameter(node, u"SoundName", &present);
    // Testing presence rather than text lets an empty SoundName replace an earlier name, after
    // which Update plays nothing.
    if (present) m_soundName = name;
    return true;
}

void RPfxPlaySoundAction::CopyTo(RPfxActionBase& other) const {
    RPfxActionBase::CopyTo(other);
    auto& copy = static_cast<RPfxPlaySoundAction&>(other);
    copy.m_pan = m_pan;
    copy.m_soundName = m_soundName;
}

// Pans from -0.5 at the layout's left edge to +0.5 at its right edge.
void RPfxPlaySoundAction::Update(Particle& particle, float, float) {
    ISoundManager* sounds = ISoundManager::GetInstance();
    if (m_soundName.empty() || !sounds) return;
    // The sound is started before panning is considered, so it plays even when Pan is off or no
    // system is set.
    const WeakRef<ISound> sound = sounds->PlaySound(m_soundName, false, false);
    const ParticleSystem* system = GetSystem();
    if (!sound || !m_pan || !system) return;
    float x = particle.x;
    TPoint<float> placed;
    // The effect's global position is added to the particle's x when it can be found; otherwise x
    // is used alone.
    if (GetEffectGlobalPosition(*system, placed)) x += placed.x;
    // For a width of 1024, x 768 gives 0.25. The result is not clamped here, so x 1280, beyond the
    // right edge, gives 0.75. The pan is set once and does not follow the particle afterwards.
    sound->SetPan(x / LayoutWidth() - 0.5f);
}

}  // namespace TarnEngine::Effects
