#pragma once
// The span routines' bodies in SSE2 intrinsics, built once per instruction set:
// every file that includes this gets copies of its own (internal linkage), so
// a wider build never replaces the baseline one. Two pixels go through one
// register as eight 16-bit lanes.

#include "engine/platform/d3d9/Span_impl.h"

#include <emmintrin.h>

#include <cstddef>
#include <cstring>

namespace TarnEngine::Platform::D3D9 {
namespace {

// round(x / 255) for 0 <= x <= 65025, exact.
inline __m128i Div255(__m128i x) {
    x = _mm_add_epi16(x, _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
}

inline __m128i Lanes(const uint16_t (&values)[4]) {
    return _mm_setr_epi16(static_cast<int16_t>(values[0]), static_cast<int16_t>(values[1]),
                          static_cast<int16_t>(values[2]), static_cast<int16_t>(values[3]),
                          static_cast<int16_t>(values[0]), static_cast<int16_t>(values[1]),
                          static_cast<int16_t>(values[2]), static_cast<int16_t>(values[3]));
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
    bool Present() const { return m_bits != nullptr; }
    // Whether texels x and x + 1 both lie inside a row.
    bool PairInside(int32_t x) const { return static_cast<uint32_t>(x) < static_cast<uint32_t>(m_lastU); }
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

// The texel under pixel x in the low four lanes.
[[gnu::always_inline]] inline __m128i PointTexel(const Texels& texels, const SpanInput& span, int32_t x) {
    float dx = static_cast<float>(x) - span.refX;
    float u = (span.uRow + span.uDdx * dx) * span.w, v = (span.vRow + span.vDdx * dx) * span.w;
    int32_t column = texels.Column(FloorToInt(u * texels.Width())), row = FloorToInt(v * texels.Height());
    return _mm_unpacklo_epi8(_mm_cvtsi32_si128(Texels::At(texels.Row(row), column)), _mm_setzero_si128());
}

// Bilinear filtering along a span: the four texels around each point weighted by 8-bit fractions, as blue,
// green, red and alpha 32-bit lanes with 15 fraction bits. Rows are looked up once when the span keeps to
// one texel row position, and a texel pair wholly inside the texture is read in one load.
class LinearSampler {
public:
    LinearSampler(const Texels& texels, const SpanInput& span)
        : m_texels(texels), m_u(span.u), m_v(span.v), m_du(span.du), m_dv(span.dv) {
        if (texels.Present()) SetRows();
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

    const Texels& m_texels;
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

class SpanShader {
public:
    explicit SpanShader(const SpanMode& mode)
        : m_textureOr(Lanes(mode.textureOr)),
          m_diffuseOr(Lanes(mode.diffuseOr)),
          m_alphaLanes(_mm_setr_epi16(0, 0, 0, -1, 0, 0, 0, -1)),
          m_outOr(mode.targetAlpha ? _mm_setzero_si128() : _mm_setr_epi16(0, 0, 0, 255, 0, 0, 0, 255)),
          m_low(_mm_set1_epi16(static_cast<int16_t>(mode.alphaLow - 1))),
          m_high(_mm_set1_epi16(static_cast<int16_t>(mode.alphaHigh + 1))),
          m_z(_mm_setzero_si128()),
          m_less(_mm_set1_epi16(mode.depthLess ? -1 : 0)),
          m_equal(_mm_set1_epi16(mode.depthEqual ? -1 : 0)),
          m_greater(_mm_set1_epi16(mode.depthGreater ? -1 : 0)),
          m_test(mode.alphaLow > 0 || mode.alphaHigh < 255),
          m_addAlpha(mode.addAlpha),
          m_depth(mode.depthTest),
          m_depthWrite(mode.depthTest && mode.depthWrite) {}

    bool Depth() const { return m_depth; }
    bool DepthWrite() const { return m_depthWrite; }
    void SetDepth(uint16_t z) { m_z = _mm_set1_epi16(static_cast<int16_t>(z ^ 0x8000)); }

    // Two stored depths, each spread over its pixel's four lanes, compared with the incoming one.
    __m128i DepthPass(__m128i stored) const {
        __m128i spread = _mm_unpacklo_epi16(stored, stored);
        spread = _mm_xor_si128(_mm_unpacklo_epi32(spread, spread), _mm_set1_epi16(-0x8000));
        __m128i less = _mm_and_si128(_mm_cmplt_epi16(m_z, spread), m_less);
        __m128i equal = _mm_and_si128(_mm_cmpeq_epi16(m_z, spread), m_equal);
        __m128i greater = _mm_and_si128(_mm_cmpgt_epi16(m_z, spread), m_greater);
        return _mm_or_si128(_mm_or_si128(less, equal), greater);
    }

    // The shaded pixels; `pass` comes in as the depth test's and leaves with the alpha test's folded in.
    template <SpanBlend Blend>
    [[gnu::always_inline]] __m128i Shade(__m128i texel, __m128i diffuse, __m128i dest, __m128i& pass) const {
        __m128i source =
            Div255(_mm_mullo_epi16(_mm_or_si128(texel, m_textureOr), _mm_or_si128(diffuse, m_diffuseOr)));
        __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(source, 0xFF), 0xFF);
        __m128i out = source;
        if constexpr (Blend == SpanBlend::Alpha) {
            __m128i inverse = _mm_sub_epi16(_mm_set1_epi16(255), alpha);
            out = Div255(_mm_add_epi16(_mm_mullo_epi16(source, alpha), _mm_mullo_epi16(dest, inverse)));
        } else if constexpr (Blend == SpanBlend::Additive) {
            out = _mm_add_epi16(Div255(_mm_mullo_epi16(source, alpha)), dest);
        } else if constexpr (Blend == SpanBlend::Keep) {
            out = dest;
        }
        if (m_addAlpha) {
            out = _mm_or_si128(_mm_andnot_si128(m_alphaLanes, out),
                               _mm_and_si128(m_alphaLanes, _mm_add_epi16(source, dest)));
        }
        out = _mm_or_si128(out, m_outOr);
        if (m_test) {
            pass = _mm_and_si128(pass, _mm_and_si128(_mm_cmpgt_epi16(alpha, m_low), _mm_cmplt_epi16(alpha, m_high)));
        }
        if (m_test || m_depth) out = _mm_or_si128(_mm_and_si128(pass, out), _mm_andnot_si128(pass, dest));
        return out;
    }

private:
    __m128i m_textureOr, m_diffuseOr, m_alphaLanes, m_outOr, m_low, m_high, m_z, m_less, m_equal, m_greater;
    bool m_test, m_addAlpha, m_depth, m_depthWrite;
};

// Diffuse bytes from 16.16 fixed point, stepping along the span.
class Diffuse {
public:
    explicit Diffuse(const SpanInput& span) {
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

template <SpanSample Sample, SpanBlend Blend>
void ShadeSpan(const SpanMode& mode, const SpanInput& span) {
    SpanShader shader(mode);
    shader.SetDepth(span.z);
    uint16_t* depth = span.depth;
    const __m128i all = _mm_set1_epi16(-1);
    // Where the pair passed both tests the incoming depth replaces the stored one.
    auto writeDepth = [&](__m128i stored, __m128i pass, int pixels) __attribute__((always_inline)) {
        __m128i spread = _mm_unpacklo_epi16(stored, stored);
        spread = _mm_unpacklo_epi32(spread, spread);
        __m128i kept = _mm_or_si128(_mm_and_si128(pass, _mm_set1_epi16(static_cast<int16_t>(span.z))),
                                    _mm_andnot_si128(pass, spread));
        depth[0] = static_cast<uint16_t>(_mm_extract_epi16(kept, 0));
        if (pixels == 2) depth[1] = static_cast<uint16_t>(_mm_extract_epi16(kept, 4));
    };
    const Texels texels(span.texture);
    const __m128i zero = _mm_setzero_si128();
    Diffuse diffuse(span);
    LinearSampler linear(texels, span);
    int32_t x = span.x;
    // One texel in the low four lanes (linear: as 32-bit lanes, for PackTexels).
    auto texel = [&]() __attribute__((always_inline)) {
        __m128i value = zero;
        if constexpr (Sample == SpanSample::Point) value = PointTexel(texels, span, x++);
        if constexpr (Sample == SpanSample::Linear) value = linear.Next();
        return value;
    };
    const uint32_t* run = span.texelRun;
    auto pair = [&](__m128i first, __m128i second) __attribute__((always_inline)) {
        if constexpr (Sample == SpanSample::Linear) return PackTexels(first, second);
        return _mm_unpacklo_epi64(first, second);
    };
    uint32_t* pixel = span.dest;
    int32_t left = span.count;
    for (; left >= 2; left -= 2, pixel += 2) {
        __m128i texels2;
        if (run) {
            texels2 = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(run)), zero);
            run += 2;
        } else {
            __m128i first = texel();
            __m128i second = texel();
            texels2 = pair(first, second);
        }
        __m128i colors = diffuse.Pair();
        if (!diffuse.Constant()) {
            __m128i one = diffuse.Next();
            colors = _mm_unpacklo_epi64(one, diffuse.Next());
        }
        __m128i dest = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(pixel)), zero);
        __m128i pass = all, stored = zero;
        if (shader.Depth()) {
            int32_t two;
            std::memcpy(&two, depth, 4);
            stored = _mm_cvtsi32_si128(two);
            pass = shader.DepthPass(stored);
        }
        __m128i out = shader.Shade<Blend>(texels2, colors, dest, pass);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(pixel), _mm_packus_epi16(out, out));
        if (shader.DepthWrite()) writeDepth(stored, pass, 2);
        if (depth) depth += 2;
    }
    if (left > 0) {
        __m128i one = run ? _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int32_t>(*run)), zero) : texel();
        if constexpr (Sample == SpanSample::Linear) one = PackTexels(one, one);
        __m128i colors = diffuse.Constant() ? diffuse.Pair() : diffuse.Next();
        __m128i dest = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int32_t>(*pixel)), zero);
        __m128i pass = all, stored = zero;
        if (shader.Depth()) {
            stored = _mm_cvtsi32_si128(*depth);
            pass = shader.DepthPass(stored);
        }
        __m128i out = shader.Shade<Blend>(one, colors, dest, pass);
        *pixel = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(out, out)));
        if (shader.DepthWrite()) writeDepth(stored, pass, 1);
    }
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
