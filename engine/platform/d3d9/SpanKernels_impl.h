#pragma once
// The span routines' bodies, built once per instruction set: every file that
// includes this gets copies of its own (internal linkage), so a wider build
// never replaces the baseline one. Pixels go through registers as 16-bit
// lanes: two per SSE2 register, four per AVX2 register where the including
// file defines TARNENGINE_SPAN_AVX2 (the last pixels of a span then go two and
// one at a time; the commonest spans have a four-pixel loop of their own there,
// SteadyRow). Only intrinsics and plain C++ here: a standard template
// instantiated in the wider build could be taken by the linker for the
// baseline one as well.

#include "engine/platform/d3d9/Span_impl.h"

#include <immintrin.h>

#include <cstddef>
#include <cstring>

namespace TarnEngine::Platform::D3D9 {
namespace {

// 16-bit lane arithmetic on two pixels (SSE2).
struct Narrow {
    using V = __m128i;
    static V Splat(int value) { return _mm_set1_epi16(static_cast<int16_t>(value)); }
    // Four lanes repeated for every pixel.
    static V Pixel(int a, int b, int c, int d) {
        auto w = [](int value) { return static_cast<int16_t>(value); };
        return _mm_setr_epi16(w(a), w(b), w(c), w(d), w(a), w(b), w(c), w(d));
    }
    static V Add(V a, V b) { return _mm_add_epi16(a, b); }
    static V Sub(V a, V b) { return _mm_sub_epi16(a, b); }
    static V Mul(V a, V b) { return _mm_mullo_epi16(a, b); }
    static V Or(V a, V b) { return _mm_or_si128(a, b); }
    static V And(V a, V b) { return _mm_and_si128(a, b); }
    static V AndNot(V a, V b) { return _mm_andnot_si128(a, b); }  // ~a & b
    static V Xor(V a, V b) { return _mm_xor_si128(a, b); }
    static V Shift8(V a) { return _mm_srli_epi16(a, 8); }
    static V Greater(V a, V b) { return _mm_cmpgt_epi16(a, b); }
    static V Equal(V a, V b) { return _mm_cmpeq_epi16(a, b); }
    static V Alpha(V a) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(a, 0xFF), 0xFF); }
};

#ifdef TARNENGINE_SPAN_AVX2
// The same on four pixels (AVX2).
struct Wide {
    using V = __m256i;
    static V Splat(int value) { return _mm256_set1_epi16(static_cast<int16_t>(value)); }
    static V Pixel(int a, int b, int c, int d) {
        __m128i two = Narrow::Pixel(a, b, c, d);
        return _mm256_set_m128i(two, two);
    }
    static V Add(V a, V b) { return _mm256_add_epi16(a, b); }
    static V Sub(V a, V b) { return _mm256_sub_epi16(a, b); }
    static V Mul(V a, V b) { return _mm256_mullo_epi16(a, b); }
    static V Or(V a, V b) { return _mm256_or_si256(a, b); }
    static V And(V a, V b) { return _mm256_and_si256(a, b); }
    static V AndNot(V a, V b) { return _mm256_andnot_si256(a, b); }
    static V Xor(V a, V b) { return _mm256_xor_si256(a, b); }
    static V Shift8(V a) { return _mm256_srli_epi16(a, 8); }
    static V Greater(V a, V b) { return _mm256_cmpgt_epi16(a, b); }
    static V Equal(V a, V b) { return _mm256_cmpeq_epi16(a, b); }
    static V Alpha(V a) {
        return _mm256_shuffle_epi8(a, _mm256_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15, 6, 7, 6, 7,
                                                        6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15));
    }
    static bool AllSet(V a) { return _mm256_movemask_epi8(a) == -1; }
};
#endif

// round(x / 255) for 0 <= x <= 65025, exact.
template <class Ops>
typename Ops::V Div255(typename Ops::V x) {
    x = Ops::Add(x, Ops::Splat(128));
    return Ops::Shift8(Ops::Add(x, Ops::Shift8(x)));
}

class Texels {
public:
    explicit Texels(const SpanTexture& texture)
        : m_bits(texture.bits),
          m_pitch(texture.pitch),
          m_maskU(texture.wrapU ? texture.width - 1 : -1),
          m_lastU(texture.width - 1),
          m_maskV(texture.wrapV ? texture.height - 1 : -1),
          m_lastV(texture.height - 1) {}

    // Wrapping masks the index into range; clamping leaves the mask open and pins the ends.
    static int32_t Fix(int32_t index, int32_t mask, int32_t last) {
        index &= mask;
        return index < 0 ? 0 : (index > last ? last : index);
    }
    int32_t Column(int32_t x) const { return Fix(x, m_maskU, m_lastU); }
    // Whether texels x and x + 1 both lie inside a row.
    bool PairInside(int32_t x) const { return static_cast<uint32_t>(x) < static_cast<uint32_t>(m_lastU); }
    // Texels x and x + 1 of the row, wrapped or clamped, the first in the low half.
    long long Pair(const uint8_t* row, int32_t x) const {
        long long two;
        if (PairInside(x)) {
            std::memcpy(&two, row + static_cast<size_t>(x) * 4, 8);
            return two;
        }
        return static_cast<uint32_t>(At(row, Column(x))) |
               static_cast<long long>(static_cast<uint32_t>(At(row, Column(x + 1)))) << 32;
    }
#ifdef TARNENGINE_SPAN_AVX2
    // Column, for four texel indices at once.
    __m128i Columns(__m128i x) const {
        x = _mm_and_si128(x, _mm_set1_epi32(m_maskU));
        return _mm_min_epi32(_mm_max_epi32(x, _mm_setzero_si128()), _mm_set1_epi32(m_lastU));
    }
#endif
    float Width() const { return static_cast<float>(m_lastU + 1); }
    float Height() const { return static_cast<float>(m_lastV + 1); }
    const uint8_t* Row(int32_t y) const { return m_bits + static_cast<size_t>(Fix(y, m_maskV, m_lastV)) * m_pitch; }
    static int32_t At(const uint8_t* row, int32_t column) {
        int32_t texel;
        std::memcpy(&texel, row + static_cast<size_t>(column) * 4, 4);
        return texel;
    }

private:
    const uint8_t* m_bits;
    size_t m_pitch;
    int32_t m_maskU, m_lastU, m_maskV, m_lastV;
};

inline int32_t FloorToInt(float value) {
    auto truncated = static_cast<int32_t>(value);
    return value < static_cast<float>(truncated) ? truncated - 1 : truncated;
}

// Point sampling along a span, each pixel's texel worked out as the general path does; the texel row is
// looked up once when it is the same all along the span. Texels come in the low four lanes.
class PointSampler {
public:
    // An idle sampler (of a span that samples otherwise) does nothing.
    [[gnu::always_inline]] PointSampler(const Texels& texels, const SpanInput& span, bool active)
        : m_texels(texels), m_span(span), m_x(span.x), m_width(texels.Width()), m_height(texels.Height()) {
        if (active && span.vDdx == 0.0f) m_row = RowAt(m_x);
    }

    [[gnu::always_inline]] __m128i Next() {
        const uint8_t* row = m_row ? m_row : RowAt(m_x);
        float u = (m_span.uRow + m_span.uDdx * (static_cast<float>(m_x) - m_span.refX)) * m_span.w;
        ++m_x;
        int32_t texel = Texels::At(row, m_texels.Column(FloorToInt(u * m_width)));
        return _mm_unpacklo_epi8(_mm_cvtsi32_si128(texel), _mm_setzero_si128());
    }

private:
    const uint8_t* RowAt(int32_t x) const {
        float v = (m_span.vRow + m_span.vDdx * (static_cast<float>(x) - m_span.refX)) * m_span.w;
        return m_texels.Row(FloorToInt(v * m_height));
    }

    Texels m_texels;  // by value: a walk whose parts refer to each other is not kept in registers
    const SpanInput& m_span;
    int32_t m_x;
    float m_width, m_height;
    const uint8_t* m_row = nullptr;
};

// Bilinear filtering along a span: the four texels around each point weighted by 8-bit fractions, as blue,
// green, red and alpha 32-bit lanes with 15 fraction bits. Rows are looked up once when the span keeps to
// one texel row position, and a texel pair wholly inside the texture is read in one load.
class LinearSampler {
public:
    // An idle sampler (of a span that samples otherwise) does nothing.
    [[gnu::always_inline]] LinearSampler(const Texels& texels, const SpanInput& span, bool active)
        : m_texels(texels), m_u(span.u), m_v(span.v), m_du(span.du), m_dv(span.dv) {
        if (active) SetRows();
    }

    [[gnu::always_inline]] __m128i Next() {
        if (m_dv != 0) SetRows();
        auto x = static_cast<int32_t>(m_u >> 32);
        // Rounded to 1/256; a full 256 leans wholly on the second texel.
        int32_t fu = static_cast<int32_t>(((static_cast<uint64_t>(m_u) >> 23) & 0x1FF) + 1) >> 1;
        m_u += m_du;
        m_v += m_dv;
        __m128i top, bottom;
        if (m_texels.PairInside(x)) {
            top = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(m_row0 + static_cast<size_t>(x) * 4));
            bottom = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(m_row1 + static_cast<size_t>(x) * 4));
        } else {
            int32_t x0 = m_texels.Column(x), x1 = m_texels.Column(x + 1);
            top = _mm_unpacklo_epi32(_mm_cvtsi32_si128(Texels::At(m_row0, x0)), _mm_cvtsi32_si128(Texels::At(m_row0, x1)));
            bottom = _mm_unpacklo_epi32(_mm_cvtsi32_si128(Texels::At(m_row1, x0)),
                                        _mm_cvtsi32_si128(Texels::At(m_row1, x1)));
        }
        // Lane pairs hold (left, right) of one channel, so that madd weighs and adds them.
        const __m128i zero = _mm_setzero_si128();
        top = _mm_unpacklo_epi8(_mm_unpacklo_epi8(top, _mm_srli_si128(top, 4)), zero);
        bottom = _mm_unpacklo_epi8(_mm_unpacklo_epi8(bottom, _mm_srli_si128(bottom, 4)), zero);
        __m128i down = _mm_add_epi16(_mm_mullo_epi16(top, m_upper), _mm_mullo_epi16(bottom, m_lower));
        return _mm_madd_epi16(_mm_srli_epi16(down, 1), _mm_set1_epi32((fu << 16) | (256 - fu)));
    }

private:
    void SetRows() {
        auto y = static_cast<int32_t>(m_v >> 32);
        int32_t fv = static_cast<int32_t>(((static_cast<uint64_t>(m_v) >> 23) & 0x1FF) + 1) >> 1;
        m_row0 = m_texels.Row(y);
        m_row1 = m_texels.Row(y + 1);
        m_upper = _mm_set1_epi16(static_cast<int16_t>(256 - fv));
        m_lower = _mm_set1_epi16(static_cast<int16_t>(fv));
    }

    Texels m_texels;
    int64_t m_u, m_v, m_du, m_dv;
    const uint8_t* m_row0 = nullptr;
    const uint8_t* m_row1 = nullptr;
    __m128i m_upper{}, m_lower{};
};

// Two filtered texels as 16-bit lanes.
inline __m128i PackTexels(__m128i first, __m128i second) {
    const __m128i half = _mm_set1_epi32(1 << 14);
    return _mm_packs_epi32(_mm_srai_epi32(_mm_add_epi32(first, half), 15),
                           _mm_srai_epi32(_mm_add_epi32(second, half), 15));
}

template <class Ops>
class SpanShader {
public:
    using V = typename Ops::V;

    SpanShader(const SpanMode& mode, uint16_t z)
        : m_textureOr(Ops::Pixel(mode.textureOr[0], mode.textureOr[1], mode.textureOr[2], mode.textureOr[3])),
          m_diffuseOr(Ops::Pixel(mode.diffuseOr[0], mode.diffuseOr[1], mode.diffuseOr[2], mode.diffuseOr[3])),
          m_alphaLanes(Ops::Pixel(0, 0, 0, -1)),
          m_outOr(Ops::Pixel(0, 0, 0, mode.targetAlpha ? 0 : 255)),
          m_low(Ops::Splat(mode.alphaLow - 1)),
          m_high(Ops::Splat(mode.alphaHigh + 1)),
          m_z(Ops::Splat(z ^ 0x8000)),
          m_less(Ops::Splat(mode.depthLess ? -1 : 0)),
          m_equal(Ops::Splat(mode.depthEqual ? -1 : 0)),
          m_greater(Ops::Splat(mode.depthGreater ? -1 : 0)),
          m_test(mode.alphaLow > 0 || mode.alphaHigh < 255),
          m_forcedAlpha(!mode.targetAlpha),
          m_addAlpha(mode.addAlpha),
          m_depth(mode.depthTest),
          m_depthWrite(mode.depthTest && mode.depthWrite) {}

    bool Depth() const { return m_depth; }
    // Whether written pixels get an alpha of 255 (a target without alpha).
    bool ForcedAlpha() const { return m_forcedAlpha; }
    bool DepthWrite() const { return m_depthWrite; }

    // The stored depths, each spread over its pixel's four lanes, compared with the incoming one.
    V DepthPass(V spread) const {
        spread = Ops::Xor(spread, Ops::Splat(-0x8000));
        V less = Ops::And(Ops::Greater(spread, m_z), m_less);
        V equal = Ops::And(Ops::Equal(m_z, spread), m_equal);
        V greater = Ops::And(Ops::Greater(m_z, spread), m_greater);
        return Ops::Or(Ops::Or(less, equal), greater);
    }

    // The stage result: the texel times the diffuse colour, each with its forced lanes.
    [[gnu::always_inline]] V Source(V texel, V diffuse) const {
        return Div255<Ops>(Ops::Mul(Ops::Or(texel, m_textureOr), Ops::Or(diffuse, m_diffuseOr)));
    }
    // The same where the diffuse colour (with its forced lanes) is 255 in every lane: the texel as it is.
    V WhiteSource(V texel) const { return Ops::Or(texel, m_textureOr); }
    // Whether a constant diffuse colour leaves texels as they are.
    bool White(V diffuse) const { return Ops::AllSet(Ops::Equal(Ops::Or(diffuse, m_diffuseOr), Ops::Splat(255))); }

    // The source blended over the target, before the tests and the target's alpha rules.
    template <SpanBlend Blend>
    [[gnu::always_inline]] static V Blended(V source, V alpha, V dest) {
        if constexpr (Blend == SpanBlend::Alpha) {
            V inverse = Ops::Sub(Ops::Splat(255), alpha);
            return Div255<Ops>(Ops::Add(Ops::Mul(source, alpha), Ops::Mul(dest, inverse)));
        } else if constexpr (Blend == SpanBlend::Additive) {
            return Ops::Add(Div255<Ops>(Ops::Mul(source, alpha)), dest);
        } else if constexpr (Blend == SpanBlend::Keep) {
            return dest;
        }
        return source;
    }

    // The blended pixels as a target without added alpha keeps them, where they pass their tests.
    template <SpanBlend Blend>
    [[gnu::always_inline]] V Written(V source, V alpha, V dest) const {
        return Ops::Or(Blended<Blend>(source, alpha, dest), m_outOr);
    }
    // Where the alpha test passes.
    V AlphaPass(V alpha) const { return Ops::And(Ops::Greater(alpha, m_low), Ops::Greater(m_high, alpha)); }
    // `out` where the tests passed, the target's pixel elsewhere.
    static V Select(V pass, V out, V dest) { return Ops::Or(Ops::And(pass, out), Ops::AndNot(pass, dest)); }

    // The shaded pixels; `pass` comes in as the depth test's and leaves with the alpha test's folded in.
    template <SpanBlend Blend>
    [[gnu::always_inline]] V Shade(V texel, V diffuse, V dest, V& pass) const {
        V source = Source(texel, diffuse);
        V alpha = Ops::Alpha(source);
        V out = Blended<Blend>(source, alpha, dest);
        if (m_addAlpha) out = Ops::Or(Ops::AndNot(m_alphaLanes, out), Ops::And(m_alphaLanes, Ops::Add(source, dest)));
        out = Ops::Or(out, m_outOr);
        if (m_test) pass = Ops::And(pass, AlphaPass(alpha));
        if (m_test || m_depth) out = Select(pass, out, dest);
        return out;
    }

    // Where the pixels passed both tests the incoming depth, elsewhere the stored one, over each pixel's lanes.
    V KeptDepth(V spread, V pass) const {
        return Ops::Or(Ops::And(pass, Ops::Xor(m_z, Ops::Splat(-0x8000))), Ops::AndNot(pass, spread));
    }

private:
    V m_textureOr, m_diffuseOr, m_alphaLanes, m_outOr, m_low, m_high, m_z, m_less, m_equal, m_greater;
    bool m_test, m_forcedAlpha, m_addAlpha, m_depth, m_depthWrite;
};

// Diffuse bytes from 16.16 fixed point, stepping along the span.
class Diffuse {
public:
    [[gnu::always_inline]] explicit Diffuse(const SpanInput& span) {
        m_constant = true;
        for (int i = 0; i < 4; ++i) {
            m_color[i] = span.color[i];
            m_step[i] = span.colorStep[i];
            m_constant = m_constant && m_step[i] == 0;
        }
        __m128i one = Current();
        m_pair = _mm_unpacklo_epi64(one, one);
    }
    bool Constant() const { return m_constant; }
    __m128i Pair() const { return m_pair; }
    // This pixel's colour in the low four lanes; Next also steps to the following pixel.
    __m128i Current() const {
        int16_t bytes[4];
        for (int i = 0; i < 4; ++i) {
            int32_t value = (m_color[i] + 0x8000) >> 16;
            bytes[i] = static_cast<int16_t>(value < 0 ? 0 : (value > 255 ? 255 : value));
        }
        return _mm_setr_epi16(bytes[0], bytes[1], bytes[2], bytes[3], 0, 0, 0, 0);
    }
    __m128i Next() {
        __m128i color = Current();
        for (int i = 0; i < 4; ++i) m_color[i] += m_step[i];
        return color;
    }

private:
    int32_t m_color[4], m_step[4];
    bool m_constant;
    __m128i m_pair;
};

// Two stored depths (in the low 32 bits), each spread over its pixel's four lanes.
inline __m128i SpreadDepths(__m128i two) {
    __m128i doubled = _mm_unpacklo_epi16(two, two);
    return _mm_unpacklo_epi32(doubled, doubled);
}

// The sampler of a walk of the kind; spans without a texture keep an idle one.
template <SpanSample Sample>
struct SamplerFor {
    using Type = PointSampler;
};
template <>
struct SamplerFor<SpanSample::Linear> {
    using Type = LinearSampler;
};

// Where a span's pixels come from, one after another: texels, diffuse colours, targets and depths.
template <SpanSample Sample>
class SpanWalk {
public:
    [[gnu::always_inline]] explicit SpanWalk(const SpanInput& span)
        : m_sampler(Texels(span.texture), span, Sample != SpanSample::None && !span.texelRun),
          m_diffuse(span),
          m_run(span.texelRun) {}

    // The next two pixels' texels as 16-bit lanes.
    [[gnu::always_inline]] __m128i TexelPair() {
        const __m128i zero = _mm_setzero_si128();
        if (m_run) {
            __m128i two = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(m_run)), zero);
            m_run += 2;
            return two;
        }
        __m128i first = Texel();
        __m128i second = Texel();
        if constexpr (Sample == SpanSample::Linear) return PackTexels(first, second);
        return _mm_unpacklo_epi64(first, second);
    }
    [[gnu::always_inline]] __m128i TexelOne() {
        if (m_run) return _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int32_t>(*m_run++)), _mm_setzero_si128());
        __m128i one = Texel();
        if constexpr (Sample == SpanSample::Linear) one = PackTexels(one, one);
        return one;
    }
    [[gnu::always_inline]] __m128i DiffusePair() {
        if (m_diffuse.Constant()) return m_diffuse.Pair();
        __m128i first = m_diffuse.Next();
        return _mm_unpacklo_epi64(first, m_diffuse.Next());
    }
    __m128i DiffuseOne() { return m_diffuse.Constant() ? m_diffuse.Pair() : m_diffuse.Next(); }

private:
    // One texel in the low four lanes (linear: as 32-bit lanes, for PackTexels).
    [[gnu::always_inline]] __m128i Texel() {
        if constexpr (Sample == SpanSample::None) return _mm_setzero_si128();
        return m_sampler.Next();
    }

    typename SamplerFor<Sample>::Type m_sampler;
    Diffuse m_diffuse;
    const uint32_t* m_run;
};

// Whether the span's pixels are its texels as they are, but for lanes forced to 0xFF (`mask`): a run of
// texels, no tests, no blending, and a diffuse colour that changes nothing.
inline bool PlainCopy(const SpanMode& mode, const SpanInput& span, uint32_t& mask) {
    if (!span.texelRun || mode.blend != SpanBlend::None || mode.depthTest || mode.alphaLow > 0 ||
        mode.alphaHigh < 255) {
        return false;
    }
    mask = mode.targetAlpha ? 0 : 0xFF000000u;
    for (int lane = 0; lane < 4; ++lane) {
        bool white = span.colorStep[lane] == 0 && ((span.color[lane] + 0x8000) >> 16) >= 255;
        if (!white && mode.diffuseOr[lane] == 0) return false;
        mask |= static_cast<uint32_t>(mode.textureOr[lane]) << (8 * lane);
    }
    return true;
}

// The span's pixels one after another (on AVX2 four at a time), whatever the mode asks.
template <SpanSample Sample, SpanBlend Blend>
void WalkSpan(const SpanMode& mode, const SpanInput& span) {
    const __m128i zero = _mm_setzero_si128();
    SpanWalk<Sample> walk(span);
    uint32_t* pixel = span.dest;
    uint16_t* depth = span.depth;
    int32_t left = span.count;
#ifdef TARNENGINE_SPAN_AVX2
    const SpanShader<Wide> wide(mode, span.z);
    for (; left >= 4; left -= 4, pixel += 4) {
        __m128i low = walk.TexelPair();
        __m256i texels = _mm256_set_m128i(walk.TexelPair(), low);
        __m128i lowColors = walk.DiffusePair();
        __m256i colors = _mm256_set_m128i(walk.DiffusePair(), lowColors);
        __m256i dest = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pixel)));
        __m256i pass = _mm256_set1_epi16(-1), stored = _mm256_setzero_si256();
        if (wide.Depth()) {
            __m128i four = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(depth));
            stored = _mm256_set_m128i(SpreadDepths(_mm_srli_si128(four, 4)), SpreadDepths(four));
            pass = wide.DepthPass(stored);
        }
        __m256i out = wide.Shade<Blend>(texels, colors, dest, pass);
        __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(out, out), 0x08);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pixel), _mm256_castsi256_si128(packed));
        if (wide.DepthWrite()) {
            __m256i kept = wide.KeptDepth(stored, pass);
            depth[0] = static_cast<uint16_t>(_mm256_extract_epi16(kept, 0));
            depth[1] = static_cast<uint16_t>(_mm256_extract_epi16(kept, 4));
            depth[2] = static_cast<uint16_t>(_mm256_extract_epi16(kept, 8));
            depth[3] = static_cast<uint16_t>(_mm256_extract_epi16(kept, 12));
        }
        if (depth) depth += 4;
    }
#endif
    const SpanShader<Narrow> narrow(mode, span.z);
    for (; left >= 2; left -= 2, pixel += 2) {
        __m128i texels = walk.TexelPair();
        __m128i colors = walk.DiffusePair();
        __m128i dest = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(pixel)), zero);
        __m128i pass = _mm_set1_epi16(-1), stored = zero;
        if (narrow.Depth()) {
            int32_t two;
            std::memcpy(&two, depth, 4);
            stored = SpreadDepths(_mm_cvtsi32_si128(two));
            pass = narrow.DepthPass(stored);
        }
        __m128i out = narrow.Shade<Blend>(texels, colors, dest, pass);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(pixel), _mm_packus_epi16(out, out));
        if (narrow.DepthWrite()) {
            __m128i kept = narrow.KeptDepth(stored, pass);
            depth[0] = static_cast<uint16_t>(_mm_extract_epi16(kept, 0));
            depth[1] = static_cast<uint16_t>(_mm_extract_epi16(kept, 4));
        }
        if (depth) depth += 2;
    }
    if (left > 0) {
        __m128i texel = walk.TexelOne();
        __m128i colors = walk.DiffuseOne();
        __m128i dest = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int32_t>(*pixel)), zero);
        __m128i pass = _mm_set1_epi16(-1), stored = zero;
        if (narrow.Depth()) {
            stored = SpreadDepths(_mm_cvtsi32_si128(*depth));
            pass = narrow.DepthPass(stored);
        }
        __m128i out = narrow.Shade<Blend>(texel, colors, dest, pass);
        *pixel = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(out, out)));
        if (narrow.DepthWrite()) *depth = static_cast<uint16_t>(_mm_extract_epi16(narrow.KeptDepth(stored, pass), 0));
    }
}

#ifdef TARNENGINE_SPAN_AVX2
// Spans of one diffuse colour without added alpha whose texels come as a run, point-sampled along one texel
// row, or filtered (turned sprites too): sprites, backgrounds, text, panels, masks and particles, most of what
// a frame draws. Their pixels go four at a time through a loop of their own, to the values the walk gives them.
class SteadyRow {
public:
    template <SpanSample Sample>
    static bool Takes(const SpanMode& mode, const SpanInput& span) {
        bool texels = span.texelRun || Sample == SpanSample::Linear ||
                      (Sample == SpanSample::Point && span.vDdx == 0.0f);
        bool takes = texels && !mode.addAlpha;
        for (int lane = 0; lane < 4; ++lane) takes = takes && span.colorStep[lane] == 0;
        return takes;
    }

    template <SpanSample Sample, SpanBlend Blend>
    static void Shade(const SpanMode& mode, const SpanInput& span) {
        bool alphaTest = mode.alphaLow > 0 || mode.alphaHigh < 255;
        if (mode.depthTest) {
            if (alphaTest) Tint<Sample, Blend, true, true>(mode, span);
            else Tint<Sample, Blend, false, true>(mode, span);
        } else {
            if (alphaTest) Tint<Sample, Blend, true, false>(mode, span);
            else Tint<Sample, Blend, false, false>(mode, span);
        }
    }

private:
    template <SpanSample Sample, SpanBlend Blend, bool AlphaTest, bool DepthTest>
    static void Tint(const SpanMode& mode, const SpanInput& span) {
        const SpanShader<Wide> shader(mode, span.z);
        const __m256i diffuse = _mm256_broadcastsi128_si256(Diffuse(span).Pair());
        if (shader.White(diffuse)) {
            Run<Sample, Blend, AlphaTest, DepthTest>(shader, span,
                                                     [&shader](__m256i texels) { return shader.WhiteSource(texels); });
        } else {
            Run<Sample, Blend, AlphaTest, DepthTest>(
                shader, span, [&shader, diffuse](__m256i texels) { return shader.Source(texels, diffuse); });
        }
    }

    template <SpanSample Sample, SpanBlend Blend, bool AlphaTest, bool DepthTest, class Source>
    [[gnu::always_inline]] static void Run(const SpanShader<Wide>& shader, const SpanInput& span, Source source) {
        if (span.texelRun) {
            auto next = [run = span.texelRun](int32_t i, int32_t count, __m128i kept) {
                auto* at = reinterpret_cast<const int*>(run + i);
                return _mm256_cvtepu8_epi16(count == 4 ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(at))
                                                       : _mm_maskload_epi32(at, kept));
            };
            Each<Blend, AlphaTest, DepthTest>(shader, span, source, next);
        } else if constexpr (Sample == SpanSample::Point) {
            Pointed<Blend, AlphaTest, DepthTest>(shader, span, source);
        } else {
            Filtered<Blend, AlphaTest, DepthTest>(shader, span, source);
        }
    }

    // Point sampling along one texel row: each pixel's column worked out as PointSampler does, four at once
    // in single precision (the same operations in the same order); the pixels beyond the span sample
    // columns of their own, inside the row.
    template <SpanBlend Blend, bool AlphaTest, bool DepthTest, class Source>
    [[gnu::always_inline]] static void Pointed(const SpanShader<Wide>& shader, const SpanInput& span,
                                               Source source) {
        const Texels texels(span.texture);
        const float v = (span.vRow + span.vDdx * (static_cast<float>(span.x) - span.refX)) * span.w;
        const uint8_t* row = texels.Row(FloorToInt(v * texels.Height()));
        const __m128 refX = _mm_set1_ps(span.refX), uDdx = _mm_set1_ps(span.uDdx), uRow = _mm_set1_ps(span.uRow);
        const __m128 w = _mm_set1_ps(span.w), width = _mm_set1_ps(texels.Width());
        auto next = [=, x = _mm_add_epi32(_mm_set1_epi32(span.x), _mm_setr_epi32(0, 1, 2, 3))](int32_t, int32_t,
                                                                                             __m128i) mutable {
            const __m128 u = _mm_mul_ps(_mm_add_ps(uRow, _mm_mul_ps(uDdx, _mm_sub_ps(_mm_cvtepi32_ps(x), refX))), w);
            x = _mm_add_epi32(x, _mm_set1_epi32(4));
            alignas(16) int32_t columns[4];
            _mm_store_si128(reinterpret_cast<__m128i*>(columns),
                            texels.Columns(_mm_cvttps_epi32(_mm_floor_ps(_mm_mul_ps(u, width)))));
            return _mm256_cvtepu8_epi16(_mm_setr_epi32(Texels::At(row, columns[0]), Texels::At(row, columns[1]),
                                                       Texels::At(row, columns[2]), Texels::At(row, columns[3])));
        };
        Each<Blend, AlphaTest, DepthTest>(shader, span, source, next);
    }

    // Shades the span four pixels at a time, texels(first, count, kept) giving the texels of the pixels from
    // `first` on as 16-bit lanes (`count` of them, fewer than four at the end: `kept` has their lanes set).
    template <SpanBlend Blend, bool AlphaTest, bool DepthTest, class Source, class Texels4>
    [[gnu::always_inline]] static void Each(const SpanShader<Wide>& shader, const SpanInput& span, Source source,
                                            Texels4 texels) {
        uint32_t* pixel = span.dest;
        for (int32_t i = 0; i < span.count; i += 4, pixel += 4) {
            const int32_t count = span.count - i < 4 ? span.count - i : 4;
            // A last group of fewer than four pixels reads and writes only the span's.
            const __m128i kept = _mm_cmpgt_epi32(_mm_set1_epi32(count), _mm_setr_epi32(0, 1, 2, 3));
            auto* at = reinterpret_cast<int*>(pixel);
            __m256i pass = _mm256_set1_epi16(-1), depths = _mm256_setzero_si256();
            if constexpr (DepthTest) {
                uint16_t four[4] = {0, 0, 0, 0};
                std::memcpy(four, span.depth + i, static_cast<size_t>(count) * 2);
                const __m128i loaded = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(four));
                depths = _mm256_set_m128i(SpreadDepths(_mm_srli_si128(loaded, 4)), SpreadDepths(loaded));
                pass = shader.DepthPass(depths);
            }
            if constexpr (Blend == SpanBlend::Keep) {
                // Colours stay; a target without alpha takes 255 where the pixels pass (masks, depth-only drawing).
                if constexpr (AlphaTest) {
                    pass = _mm256_and_si256(pass, shader.AlphaPass(Wide::Alpha(source(texels(i, count, kept)))));
                }
                if (shader.ForcedAlpha()) KeepWithAlpha(at, count, kept, pass);
            } else {
                const __m128i stored =
                    count == 4 ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)) : _mm_maskload_epi32(at, kept);
                const __m256i dest = _mm256_cvtepu8_epi16(stored);
                const __m256i shaded = source(texels(i, count, kept));
                const __m256i alpha = Wide::Alpha(shaded);
                __m256i out = shader.Written<Blend>(shaded, alpha, dest);
                if constexpr (AlphaTest) pass = _mm256_and_si256(pass, shader.AlphaPass(alpha));
                if constexpr (AlphaTest || DepthTest) out = SpanShader<Wide>::Select(pass, out, dest);
                const __m128i packed =
                    _mm256_castsi256_si128(_mm256_permute4x64_epi64(_mm256_packus_epi16(out, out), 0x08));
                if (count == 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(at), packed);
                else _mm_maskstore_epi32(at, kept, packed);
            }
            if constexpr (DepthTest) {
                if (shader.DepthWrite()) {
                    const __m256i written = shader.KeptDepth(depths, pass);
                    const uint16_t four[4] = {static_cast<uint16_t>(_mm256_extract_epi16(written, 0)),
                                              static_cast<uint16_t>(_mm256_extract_epi16(written, 4)),
                                              static_cast<uint16_t>(_mm256_extract_epi16(written, 8)),
                                              static_cast<uint16_t>(_mm256_extract_epi16(written, 12))};
                    std::memcpy(span.depth + i, four, static_cast<size_t>(count) * 2);
                }
            }
        }
    }

    // Alpha 255 into the pixels that passed (`pass` over each pixel's four 16-bit lanes), colours as they were.
    [[gnu::always_inline]] static void KeepWithAlpha(int* at, int32_t count, __m128i kept, __m256i pass) {
        const __m128i passed = _mm256_castsi256_si128(_mm256_permute4x64_epi64(_mm256_packs_epi16(pass, pass), 0x08));
        const __m128i alpha = _mm_and_si128(passed, _mm_set1_epi32(static_cast<int>(0xFF000000u)));
        if (_mm_testz_si128(alpha, alpha)) return;
        if (count == 4) {
            auto* four = reinterpret_cast<__m128i*>(at);
            _mm_storeu_si128(four, _mm_or_si128(_mm_loadu_si128(four), alpha));
        } else {
            _mm_maskstore_epi32(at, kept, _mm_or_si128(_mm_maskload_epi32(at, kept), alpha));
        }
    }

    template <SpanBlend Blend, bool AlphaTest, bool DepthTest, class Source>
    [[gnu::always_inline]] static void Filtered(const SpanShader<Wide>& shader, const SpanInput& span,
                                                Source source) {
        const Texels texels(span.texture);
        // The rows and their weights as LinearSampler sets them for the first pixel (for every pixel of a span
        // along one texel row).
        auto y = static_cast<int32_t>(span.v >> 32);
        int32_t fv = static_cast<int32_t>(((static_cast<uint64_t>(span.v) >> 23) & 0x1FF) + 1) >> 1;
        const uint8_t* top = texels.Row(y);
        const uint8_t* bottom = texels.Row(y + 1);
        const __m256i upper = _mm256_set1_epi16(static_cast<int16_t>(256 - fv));
        const __m256i lower = _mm256_set1_epi16(static_cast<int16_t>(fv));
        const int64_t du = span.du;
        const int64_t dv = span.dv;
        // Along one texel row, the pixels whose texel pairs lie inside it, [inside, outside): their coordinates
        // are in [0, end). The coordinates move one way along the span, so these pixels are consecutive.
        const auto end = static_cast<uint64_t>(texels.Width() - 1.0f) << 32;
        auto within = [&](int32_t i) { return static_cast<uint64_t>(span.u + du * i) < end; };
        int32_t inside = 0, outside = dv == 0 ? span.count : 0;
        while (inside < outside && !within(inside)) ++inside;
        while (outside > inside && !within(outside - 1)) --outside;

        const __m256i stride = _mm256_set1_epi64x(4 * du);
        auto next = [=, u = span.u, v = span.v,
                     us = _mm256_add_epi64(_mm256_set1_epi64x(span.u), _mm256_setr_epi64x(0, du, 2 * du, 3 * du))](
                        int32_t i, int32_t count, __m128i) mutable {
            // The horizontal weights as LinearSampler works them out, one per 64-bit lane.
            __m256i fu = _mm256_and_si256(_mm256_srli_epi64(us, 23), _mm256_set1_epi64x(0x1FF));
            fu = _mm256_srli_epi64(_mm256_add_epi64(fu, _mm256_set1_epi64x(1)), 1);
            const __m256i weights =
                _mm256_or_si256(_mm256_slli_epi64(fu, 16), _mm256_sub_epi64(_mm256_set1_epi64x(256), fu));
            // Pixels 0 and 2 are filtered in one register, 1 and 3 in the other (each pixel's texel pairs in
            // the low half of a 128-bit lane), so that the in-lane pack puts them in order.
            __m256i topEven, topOdd, bottomEven, bottomOdd;
            __m256i upperEven = upper, upperOdd = upper, lowerEven = lower, lowerOdd = lower;
            if (count == 4 && i >= inside && i + 4 <= outside) {
                auto pairs = [](const uint8_t* row, int64_t first, int64_t second) {
                    auto pair = [row](int64_t at) {
                        long long texels;
                        std::memcpy(&texels, row + static_cast<size_t>(at >> 32) * 4, 8);
                        return _mm256_set1_epi64x(texels);
                    };
                    return _mm256_blend_epi32(pair(first), pair(second), 0xF0);
                };
                topEven = pairs(top, u, u + 2 * du);
                topOdd = pairs(top, u + du, u + 3 * du);
                bottomEven = pairs(bottom, u, u + 2 * du);
                bottomOdd = pairs(bottom, u + du, u + 3 * du);
            } else {
                // Pixel by pixel, as LinearSampler takes them: texel pairs across the row's ends, wrapped or
                // clamped, and in a turned span (which crosses texel rows) each pixel's rows and vertical weight
                // of its own. The pixels beyond the span repeat its last one.
                long long pairs[2][4];
                int16_t vertical[4] = {};
                for (int k = 0; k < 4; ++k) {
                    const int64_t at = k < count ? k : count - 1;
                    const uint8_t* rows[2] = {top, bottom};
                    if (dv != 0) {
                        const int64_t pixelV = v + dv * at;
                        const auto y = static_cast<int32_t>(pixelV >> 32);
                        vertical[k] = static_cast<int16_t>(
                            static_cast<int32_t>(((static_cast<uint64_t>(pixelV) >> 23) & 0x1FF) + 1) >> 1);
                        rows[0] = texels.Row(y);
                        rows[1] = texels.Row(y + 1);
                    }
                    const auto x = static_cast<int32_t>((u + du * at) >> 32);
                    pairs[0][k] = texels.Pair(rows[0], x);
                    pairs[1][k] = texels.Pair(rows[1], x);
                }
                topEven = _mm256_setr_epi64x(pairs[0][0], 0, pairs[0][2], 0);
                topOdd = _mm256_setr_epi64x(pairs[0][1], 0, pairs[0][3], 0);
                bottomEven = _mm256_setr_epi64x(pairs[1][0], 0, pairs[1][2], 0);
                bottomOdd = _mm256_setr_epi64x(pairs[1][1], 0, pairs[1][3], 0);
                if (dv != 0) {
                    auto split = [](int16_t low, int16_t high) {
                        return _mm256_set_m128i(_mm_set1_epi16(high), _mm_set1_epi16(low));
                    };
                    const auto inverse = [](int16_t weight) { return static_cast<int16_t>(256 - weight); };
                    lowerEven = split(vertical[0], vertical[2]);
                    lowerOdd = split(vertical[1], vertical[3]);
                    upperEven = split(inverse(vertical[0]), inverse(vertical[2]));
                    upperOdd = split(inverse(vertical[1]), inverse(vertical[3]));
                    v += 4 * dv;
                }
            }
            u += 4 * du;
            us = _mm256_add_epi64(us, stride);
            const __m256i even =
                Filter(topEven, bottomEven, upperEven, lowerEven, _mm256_shuffle_epi32(weights, 0x00));
            const __m256i odd = Filter(topOdd, bottomOdd, upperOdd, lowerOdd, _mm256_shuffle_epi32(weights, 0xAA));
            return _mm256_packs_epi32(even, odd);
        };
        Each<Blend, AlphaTest, DepthTest>(shader, span, source, next);
    }

    // Two pixels' texels filtered as LinearSampler::Next and PackTexels do, one pixel per 128-bit lane (its
    // top and bottom texel pairs in the lane's low half), as 32-bit lanes.
    [[gnu::always_inline]] static __m256i Filter(__m256i top, __m256i bottom, __m256i upper, __m256i lower,
                                                 __m256i weights) {
        // Each lane's texel pair as (left, right) of each channel side by side in 16-bit lanes.
        const __m256i spread = _mm256_setr_epi8(0, -1, 4, -1, 1, -1, 5, -1, 2, -1, 6, -1, 3, -1, 7, -1, 0, -1, 4, -1,
                                                1, -1, 5, -1, 2, -1, 6, -1, 3, -1, 7, -1);
        top = _mm256_shuffle_epi8(top, spread);
        bottom = _mm256_shuffle_epi8(bottom, spread);
        const __m256i mixed = _mm256_add_epi16(_mm256_mullo_epi16(top, upper), _mm256_mullo_epi16(bottom, lower));
        const __m256i sum = _mm256_madd_epi16(_mm256_srli_epi16(mixed, 1), weights);
        return _mm256_srai_epi32(_mm256_add_epi32(sum, _mm256_set1_epi32(1 << 14)), 15);
    }
};
#endif

template <SpanSample Sample, SpanBlend Blend>
void ShadeSpan(const SpanMode& mode, const SpanInput& span) {
    if constexpr (Blend == SpanBlend::None) {
        uint32_t mask;
        if (PlainCopy(mode, span, mask)) {
            for (int32_t i = 0; i < span.count; ++i) span.dest[i] = span.texelRun[i] | mask;
            return;
        }
    }
#ifdef TARNENGINE_SPAN_AVX2
    if (Sample != SpanSample::None && SteadyRow::Takes<Sample>(mode, span)) {
        SteadyRow::Shade<Sample, Blend>(mode, span);
        return;
    }
#endif
    WalkSpan<Sample, Blend>(mode, span);
}

template <SpanSample Sample>
constexpr SpanRoutine kByBlend[4] = {ShadeSpan<Sample, SpanBlend::None>, ShadeSpan<Sample, SpanBlend::Alpha>,
                                     ShadeSpan<Sample, SpanBlend::Additive>, ShadeSpan<Sample, SpanBlend::Keep>};

constexpr SpanRoutines kRoutines{{
    {kByBlend<SpanSample::None>[0], kByBlend<SpanSample::None>[1], kByBlend<SpanSample::None>[2],
     kByBlend<SpanSample::None>[3]},
    {kByBlend<SpanSample::Point>[0], kByBlend<SpanSample::Point>[1], kByBlend<SpanSample::Point>[2],
     kByBlend<SpanSample::Point>[3]},
    {kByBlend<SpanSample::Linear>[0], kByBlend<SpanSample::Linear>[1], kByBlend<SpanSample::Linear>[2],
     kByBlend<SpanSample::Linear>[3]},
}};

}  // namespace
}  // namespace TarnEngine::Platform::D3D9
