#pragma once
// The curve value of the particle actions: keys with a shared argument range
// and value range, joined by straight lines or cubic Hermite segments and
// optionally repeating, read from the short text form of the effect files.
// Keys are kept normalised to 0..1 within the ranges.

#include <vector>

#include "engine/core/base/StringT.h"

namespace TarnEngine::Effects {

// NaN counts as below the range.
inline float Clamp01(float value) {
    if (!(value > 0.0f)) return 0.0f;
    return value < 1.0f ? value : 1.0f;
}

// Inline, as every particle evaluates several curves in every frame.
struct FloatRange {
    float min = 0.0f;
    float max = 1.0f;

    // (value - min) / (max - min), limited to 0..1 when clamp is set. An empty
    // range (min equal to max) gives 0.
    float Normalize(float value, bool clamp) const {
        const float span = max - min;
        const float t = span != 0.0f ? (value - min) / span : 0.0f;
        return clamp ? Clamp01(t) : t;
    }
    // min + (max - min) * t, with t first limited to 0..1 when clamp is set.
    float Lerp(float t, bool clamp) const { return min + (max - min) * (clamp ? Clamp01(t) : t); }
};

struct CurveKey {
    float x = 0.0f;  // normalised argument
    float y = 0.0f;  // normalised value
    float t = 0.0f;  // slope in normalised units
};

class HermiteCurve {
public:
    HermiteCurve() = default;
    HermiteCurve(FloatRange argumentRange, FloatRange valueRange)
        : m_argumentRange(argumentRange), m_valueRange(valueRange) {}

    // Reads "1;kind;repeat;N;amin,amax;vmin,vmax;x,y,t;...". False, leaving the
    // curve as it was, when the text has fewer than six fields or the version
    // field is not "1". A key count above the key fields present reads the keys
    // present; missing numbers read as 0.
    bool Parse(const WString& text);
    // Recomputes the one-key constant and the Hermite segments from the keys.
    void UpdateConstant();
    // Makes the curve the single key of the value; widen grows the value range
    // to include it, otherwise the value is clamped into the range.
    void SetConstant(float value, bool widen);

    // The curve at the argument: the constant for a one-key curve, the value
    // minimum for a curve without keys; never NaN for a finite argument.
    float Evaluate(float argument) const {
        if (m_constantFlag) return m_constant;
        if (m_keys.empty()) return m_valueRange.min;
        return EvaluateKeys(argument);
    }

    const std::vector<CurveKey>& GetKeys() const { return m_keys; }
    const FloatRange& GetArgumentRange() const { return m_argumentRange; }
    const FloatRange& GetValueRange() const { return m_valueRange; }
    bool IsHermite() const { return m_hermite; }
    bool IsRepeating() const { return m_repeating; }
    bool IsConstant() const { return m_constantFlag; }

private:
    struct Segment {
        float c0, c1, c2, c3;
    };
    float EvaluateKeys(float argument) const;
    float InterpolateLinear(float u) const;
    float InterpolateHermite(float u) const;
    void PrepareSegments();

    std::vector<CurveKey> m_keys;
    // Prepared with the keys, so evaluation never writes.
    std::vector<Segment> m_segments;
    FloatRange m_argumentRange;
    FloatRange m_valueRange;
    float m_constant = 0.0f;
    bool m_hermite = false;
    bool m_repeating = false;
    bool m_constantFlag = false;
};

}  // namespace TarnEngine::Effects
