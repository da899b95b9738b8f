/*
 * Turns the child elements of an action's XML element into typed values and supplies the angle and
 * random helpers. The typed readers all fetch their text through ReadTextParameter, which looks
 * only at direct children and returns empty text for a missing child. They hold no state, so a
 * class default survives when the caller passes the current field as the default, as Load does.
 * CopyTo carries over the base fields except the owner.
 */
#include "engine/scene/particles/actions/RPfxActionBase.h"

#include <algorithm>
#include <cmath>

#include "engine/core/base/Numeric.h"
#include "engine/core/config/XmlNode.h"
#include "engine/render/math/RandomFloat.h"
#include "engine/scene/particles/HermiteCurve.h"

namespace TarnEngine::Effects {

TARN_IMPLEMENT_ABSTRACT_CLASS(RPfxActionBase, RObject)

namespace {

// The first child of exactly that name.
const XmlNode* Parameter(const XmlNode& node, std::u16string_view name) {
    for (const auto& child : node.GetChildren()) {
        if (child->GetName() == name) return child.get();
    }
    return nullptr;
}

}  // namespace

bool RPfxActionBase::Load(const XmlNode& node) {
    static constexpr ParameterWord kSources[] = {{u"Self", int32_t(TimeSource::Self)},
                                                 {u"Emitter", int32_t(TimeSource::Emitter)}};
    // The current value is the default, so an absent or unknown word leaves the time source as it
    // was. An override of Load that skips this base call would ignore the element's "TimeSource".
    m_timeSource = TimeSource(ReadWordParameter(node, u"TimeSource", kSources, int32_t(m_timeSource)));
    return true;
}

void RPfxActionBase::Update(Particle&, float, float) {}

void RPfxActionBase::CopyTo(RPfxActionBase& other) const {
    other.m_index = m_index;
    other.m_label = m_label;
    other.m_startTime = m_startTime;
    other.m_timeSource = m_timeSource;
    other.m_layer = m_layer;
}

ParticleSystem* RPfxActionBase::GetSystem() const { return m_owner ? m_owner->GetSystem() : nullptr; }

// --- Parameters ---

WString ReadTextParameter(const XmlNode& node, std::u16string_view name, bool* present) {
    const XmlNode* child = Parameter(node, name);
    // An existing child with empty text reports true here, while the number and curve readers
    // treat that same empty text as absent.
    if (present) *present = child != nullptr;
    return child ? child->GetValue() : WString();
}

bool ReadBoolParameter(const XmlNode& node, std::u16string_view name, bool defaultValue) {
    const WString text = ReadTextParameter(node, name);
    if (text == u"true") return true;
    if (text == u"false") return false;
    return defaultValue;
}

float ReadFloatParameter(const XmlNode& node, std::u16string_view name, float defaultValue) {
    const WString text = ReadTextParameter(node, name);
    return text.empty() ? defaultValue : float(WStringToFloat(text));
}

int32_t ReadIntParameter(const XmlNode& node, std::u16string_view name, int32_t defaultValue) {
    const WString text = ReadTextParameter(node, name);
    return text.empty() ? defaultValue : WStringToInt(text);
}

void ReadCurveParameter(const XmlNode& node, std::u16string_view name, HermiteCurve& curve) {
    const WString text = ReadTextParameter(node, name);
    if (!text.empty()) curve.Parse(text);
}

std::vector<Polygon2f> ParseSplineText(const WString& text) {
    std::vector<Polygon2f> result;
    std::vector<WString> parts;
    text.Split(parts, u'|', true, -1);
    for (const WString& part : parts) {
        if (part.empty()) continue;
        const size_t colon = part.find(u':');
        // The word counts only in front of the first colon. "closed:0,0;10,0;10,10" gives four
        // points, the last one repeating 0,0.
        const bool closed = colon != WString::npos && part.Left(colon).Find(u"closed") != WString::npos;
        const WString list = colon == WString::npos ? part : part.Mid(colon + 1, WString::npos);
        std::vector<WString> pieces;
        list.Split(pieces, u';', true, -1);
        Polygon2f points;
        for (const WString& piece : pieces) {
            std::vector<WString> numbers;
            // A piece that does not split into exactly two numbers is dropped, and its neighbours
            // are then joined directly.
            if (piece.empty() || piece.Split(numbers, u',', false, -1) != 2) continue;
            points.push_back({float(WStringToFloat(numbers[0])), float(WStringToFloat(numbers[1]))});
        }
        // The outline is closed before the size test, so the repeated point counts towards the two
        // that are required.
        if (closed && !points.empty()) points.push_back(points.front());
        if (points.size() >= 2) result.push_back(std::move(points));
    }
    return result;
}

// --- Arithmetic ---

// Whole turns come off at once (exactly, through fmod), so a huge angle never
// loops; the ends land where repeated steps of 360 would: 720 stays 360, -360
// becomes 0.
float WrapDegrees360(float degrees) {
    // Infinity has no remainder (fmod would return NaN), so every non-finite angle becomes 0.
    if (!std::isfinite(degrees)) return 0.0f;
    if (degrees < 0.0f) {
        // fmod keeps the sign of its first argument, so the rest lies above -360 and at most 0:
        // -450 leaves -90, which becomes 270. The zero test also turns a negative zero into plain
        // 0.
        const float rest = std::fmod(degrees, 360.0f);
        return rest == 0.0f ? 0.0f : rest + 360.0f;
    }
    if (degrees > 360.0f) {
        // 450 leaves 90, while 720 leaves 0 and is reported as 360.
        const float rest = std::fmod(degrees, 360.0f);
        return rest == 0.0f ? 360.0f : rest;
    }
    return degrees;
}

int32_t RandomInt(int32_t n) { return TruncateClamped<int32_t>(RandomFloat(float(n))); }

int32_t RandomIntRange(int32_t a, int32_t b) { return TruncateClamped<int32_t>(RandomFloatRange(float(a), float(b))); }

}  // namespace TarnEngine::Effects
