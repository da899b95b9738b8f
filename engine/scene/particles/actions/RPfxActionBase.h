#pragma once
// The particle action contract: every behaviour of a particle (emission,
// motion, forces, rotation, scale, colour, opacity, images, sounds) is an
// object of a class derived from RPfxActionBase, created by class name from an
// effect file, owned by one particle template and run by the particle system
// on one particle at a time. One action object serves every particle of its
// template, so what must persist per particle lives in the particle's action
// states. Also here: the readers of action parameters and the random and
// angle helpers the actions share.

#include <algorithm>
#include <cstdint>

#include "engine/core/base/RObject.h"
#include "engine/core/base/StringT.h"
#include "engine/render/math/Polygon.h"
#include "engine/render/math/RandomFloat.h"
#include "engine/scene/particles/ParticleSystem.h"

namespace TarnEngine {
class XmlNode;
}

namespace TarnEngine::Effects {

class HermiteCurve;

enum class TimeSource : int32_t { Self = 0, Emitter = 1 };

class RPfxActionBase : public RObject {
    TARN_DECLARE_CLASS(RPfxActionBase)

    ~RPfxActionBase() override = default;

    // Reads the action's parameters from its element; the base reads "TimeSource".
    virtual bool Load(const XmlNode& node);
    // Runs the action on one particle at action time t, frame step dt.
    virtual void Update(Particle& particle, float time, float dt);
    // Copies the parameters into another action of the same class; the owner
    // template stays the caller's to set.
    virtual void CopyTo(RPfxActionBase& other) const;
    // True for actions that only configure their template while it loads.
    virtual bool IsTemplateSetting() const { return false; }
    // Called once after the owner template is loaded; the action is deleted next.
    virtual void ApplyToTemplate() {}

    const WString& GetLabel() const { return m_label; }
    void SetLabel(const WString& label) { m_label = label; }
    ParticleTemplate* GetOwner() const { return m_owner; }
    void SetOwner(ParticleTemplate* owner) { m_owner = owner; }
    // The owner template's system, or null.
    ParticleSystem* GetSystem() const;
    int32_t GetIndex() const { return m_index; }
    void SetIndex(int32_t index) { m_index = index; }
    float GetStartTime() const { return m_startTime; }
    void SetStartTime(float time) { m_startTime = time; }
    TimeSource GetTimeSource() const { return m_timeSource; }
    int32_t GetLayer() const { return m_layer; }
    void SetLayer(int32_t layer) { m_layer = layer; }

private:
    WString m_label;
    ParticleTemplate* m_owner = nullptr;
    int32_t m_index = -1;
    float m_startTime = 0.0f;
    TimeSource m_timeSource = TimeSource::Self;
    int32_t m_layer = 0;
};

// Declares the usual members of a concrete action class.
#define TARN_DECLARE_PFX_ACTION(X)                                \
    TARN_DECLARE_CLASS(X)                                         \
    bool Load(const ::TarnEngine::XmlNode& node) override;        \
    void Update(Particle& particle, float time, float dt) override; \
    void CopyTo(RPfxActionBase& other) const override;

// --- Parameters: child elements of the action element whose text is the value ---

// "true" or "false" exactly; anything else keeps the default.
bool ReadBoolParameter(const XmlNode& node, std::u16string_view name, bool defaultValue);
// A decimal number; absent or empty text keeps the default.
float ReadFloatParameter(const XmlNode& node, std::u16string_view name, float defaultValue);
// A signed number with automatic base; absent or empty text keeps the default.
int32_t ReadIntParameter(const XmlNode& node, std::u16string_view name, int32_t defaultValue);
// A curve text; absent, empty or unreadable text keeps the curve as it is.
void ReadCurveParameter(const XmlNode& node, std::u16string_view name, HermiteCurve& curve);
// The text of the child, or empty; present tells whether the child exists.
WString ReadTextParameter(const XmlNode& node, std::u16string_view name, bool* present = nullptr);

struct ParameterWord {
    const char16_t* word;
    int32_t value;
};
// The value of the listed word the text equals exactly; otherwise the default.
// The polylines of a "Spline" text: parts separated by '|', each an optional
// prefix up to ':' (containing "closed" for a closed outline) and points
// "x,y" separated by ';'. Only polylines of two or more points are kept.
std::vector<Polygon2f> ParseSplineText(const WString& text);

template <size_t N>
int32_t ReadWordParameter(const XmlNode& node, std::u16string_view name, const ParameterWord (&words)[N],
                          int32_t defaultValue) {
    const WString text = ReadTextParameter(node, name);
    for (const ParameterWord& entry : words) {
        if (text == entry.word) return entry.value;
    }
    return defaultValue;
}

// --- Shared arithmetic ---

// Degrees to radians with the single-precision pi the effect files were made with.
inline float DegreesToRadians(float degrees) { return degrees * 3.1415925f / 180.0f; }
inline float ClampF(float x, float lo, float hi) { return std::min(std::max(x, lo), hi); }
// Into [0, 360]; 360 itself stays.
float WrapDegrees360(float degrees);
// A value in [-spread, spread).
inline float RandomOffset(float spread) { return RandomFloat(2.0f * spread) - spread; }
// A value in [-dispersion, dispersion).
inline float RandomDispersion(float dispersion) { return RandomFloatRange(-dispersion, dispersion); }
// 0 .. n - 1 for n > 0.
int32_t RandomInt(int32_t n);
// a .. b - 1 for a < b; a for equal bounds.
int32_t RandomIntRange(int32_t a, int32_t b);

inline float ParentAge(const Particle& particle) {
    const Particle* parent = particle.parent.Get();
    return parent ? parent->age : 0.0f;
}

// The time an action receives when a particle is spawned or dies: the
// parent's age for actions that follow the emitter while the parent lives, else 0.
inline float EventActionTime(const RPfxActionBase& action, const Particle& particle) {
    return action.GetTimeSource() == TimeSource::Emitter ? ParentAge(particle) : 0.0f;
}

// The time an action receives in a phase update: the parent's age as above,
// or the particle's own age since the action's phase began.
inline float PhaseActionTime(const RPfxActionBase& action, const Particle& particle) {
    return action.GetTimeSource() == TimeSource::Emitter ? ParentAge(particle) : particle.age - action.GetStartTime();
}

}  // namespace TarnEngine::Effects
