/*
 * Turns a curve's text into keys normalised to an argument and a value range, then evaluates them
 * linearly or as piecewise cubics. Parse and SetConstant replace the keys and finish with
 * UpdateConstant, which caches the value of a one-key curve and rebuilds the cubic segments. Code
 * that changes the keys must do likewise, or evaluation uses stale coefficients.
 */
#include "engine/scene/particles/HermiteCurve.h"

#include <algorithm>
#include <cmath>

namespace TarnEngine::Effects {

namespace {

// Two or three decimal numbers separated by ','; missing ones read as 0.
template <size_t N>
void ReadNumbers(const WString& text, float (&out)[N]) {
    std::vector<WString> parts;
    text.Split(parts, u',', false, -1);
    for (size_t i = 0; i < N; ++i) out[i] = i < parts.size() ? float(WStringToFloat(parts[i])) : 0.0f;
}

FloatRange ReadRange(const WString& text) {
    float numbers[2];
    ReadNumbers(text, numbers);
    return {numbers[0], numbers[1]};
}

}  // namespace

// Fields are the leading "1", kind, repeat flag, key count, argument range, value range, then one
// field per key. A rejected text leaves the curve unchanged, because the check precedes every
// assignment.
bool HermiteCurve::Parse(const WString& text) {
    std::vector<WString> fields;
    text.Split(fields, u';', false, -1);
    if (fields.size() < 6 || fields[0] != u"1") return false;
    m_hermite = fields[1].size() == 7 && WStrNICmp(fields[1].c_str(), u"hermite", 7) == 0;
    m_repeating = fields[2] == u"1";
    const int32_t declared = WStringToInt(fields[3]);
    m_argumentRange = ReadRange(fields[4]);
    m_valueRange = ReadRange(fields[5]);
    // The smaller of the declared and the present count wins: 3 declared with 8 fields gives 2
    // keys, and a negative count gives none.
    const size_t count = std::min<size_t>(declared > 0 ? size_t(declared) : 0, fields.size() - 6);
    m_keys.clear();
    for (size_t i = 0; i < count; ++i) {
        float numbers[3];
        ReadNumbers(fields[6 + i], numbers);
        // The slope is stored as read, so it must already be in normalised units.
        m_keys.push_back({m_argumentRange.Normalize(numbers[0], true), m_valueRange.Normalize(numbers[1], true),
                          numbers[2]});
    }
    UpdateConstant();
    return true;
}

void HermiteCurve::UpdateConstant() {
    m_constantFlag = m_keys.size() == 1;
    if (m_constantFlag) m_constant = m_valueRange.Lerp(m_keys[0].y, true);
    PrepareSegments();
}

void HermiteCurve::SetConstant(float value, bool widen) {
    // Widening comes before normalising so that the value survives the round trip: 5 in a range of
    // 0 to 1 widens it to 0 to 5, is stored as 1 and reads back as 5.
    if (widen) {
        m_valueRange.min = std::min(m_valueRange.min, value);
        m_valueRange.max = std::max(m_valueRange.max, value);
    }
    m_keys.assign(1, CurveKey{0.0f, m_valueRange.Normalize(value, true), 0.0f});
    UpdateConstant();
}

// Newton divided differences over the doubled nodes x0, x0, x1, x1: the cubic
// through both keys with their slopes. Keys at the same argument make a
// segment that holds the first key's value instead of dividing by zero.
void HermiteCurve::PrepareSegments() {
    m_segments.clear();
    if (!m_hermite || m_keys.size() < 2) return;
    for (size_t i = 0; i + 1 < m_keys.size(); ++i) {
        const CurveKey& a = m_keys[i];
        const CurveKey& b = m_keys[i + 1];
        const float h = b.x - a.x;
        if (h == 0.0f) {
            // A segment is pushed even here, because segment i must stay paired with keys i and i
            // + 1.
            m_segments.push_back({a.y, 0.0f, 0.0f, 0.0f});
            continue;
        }
        const float s = (b.y - a.y) / h;
        const float c2 = (s - a.t) / h;
        m_segments.push_back({a.y, a.t, c2, ((b.t - s) / h - c2) / h});
    }
}

float HermiteCurve::InterpolateLinear(float u) const {
    for (size_t k = 0; k + 1 < m_keys.size(); ++k) {
        const CurveKey& a = m_keys[k];
        const CurveKey& b = m_keys[k + 1];
        // The half-open test also skips keys at equal arguments, so the division never sees a zero
        // width.
        if (a.x <= u && u < b.x) return a.y + (u - a.x) / (b.x - a.x) * (b.y - a.y);
    }
    return m_keys.back().y;
}

// A u before the first key extrapolates the first segment.
float HermiteCurve::InterpolateHermite(float u) const {
    if (m_segments.empty()) return 0.0f;
    for (size_t i = 0; i < m_segments.size(); ++i) {
        if (u < m_keys[i + 1].x) {
            const Segment& c = m_segments[i];
            const float d = u - m_keys[i].x;
            // The last term vanishes at both keys. For keys (0, 0) and (1, 1) with zero slopes, c2
            // is 1 and c3 is -2, so u = 0.5 gives 0.25 + 0.25 = 0.5.
            return c.c0 + c.c1 * d + c.c2 * d * d + c.c3 * d * d * (u - m_keys[i + 1].x);
        }
    }
    return m_keys.back().y;
}

float HermiteCurve::EvaluateKeys(float argument) const {
    float u = m_argumentRange.Normalize(argument, !m_repeating);
    if (m_repeating) {
        // Negative and NaN arguments go to the start instead of wrapping. Past the end the
        // fraction is kept, so 2.5 becomes 0.5 and exactly 1 starts the next round at 0.
        if (!(u > 0.0f)) u = 0.0f;
        u -= std::floor(u);
        if (!(u < 1.0f)) u = 0.0f;  // infinities and values that round up to 1
    }
    const float v = m_hermite ? InterpolateHermite(u) : InterpolateLinear(u);
    return m_valueRange.Lerp(v, true);
}

}  // namespace TarnEngine::Effects
