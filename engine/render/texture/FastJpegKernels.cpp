#include "engine/render/texture/FastJpegKernels.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace TarnEngine {

namespace {

// The kernels are written once over a lane type, one float wide or four, so
// the scalar and the SSE2 sets cannot drift apart.
struct ScalarLanes {
    static constexpr int Width = 1;
    float v;

    static ScalarLanes Load(const float* p) { return {*p}; }
    static ScalarLanes Splat(float f) { return {f}; }
    void Store(float* p) const { *p = v; }
    friend ScalarLanes operator+(ScalarLanes a, ScalarLanes b) { return {a.v + b.v}; }
    friend ScalarLanes operator-(ScalarLanes a, ScalarLanes b) { return {a.v - b.v}; }
    friend ScalarLanes operator*(ScalarLanes a, ScalarLanes b) { return {a.v * b.v}; }
    friend ScalarLanes Clamp(ScalarLanes a) { return {std::min(std::max(a.v, 0.0f), 255.0f)}; }

    // Samples are clamped already; rounding is to nearest, ties to even, as the SSE2 conversion does.
    static uint32_t Round(ScalarLanes a) { return static_cast<uint32_t>(std::lrintf(a.v)); }
    static void StoreBgr(ScalarLanes b, ScalarLanes g, ScalarLanes r, uint32_t* out) {
        *out = Round(b) | Round(g) << 8 | Round(r) << 16 | 0xFF000000u;
    }
    static void StoreGrey(ScalarLanes y, uint32_t* out) { *out = Round(y) * 0x01010101u; }

    // out[c * stride + r] = in[r * 8 + c] for an 8 x 8 block.
    static void Transpose(const float* in, float* out, size_t stride) {
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 8; ++c) out[c * stride + r] = in[r * 8 + c];
    }

    static void Upsample(const float* in, float* out, int width, int height, int factorX, int factorY) {
        const int inWidth = width / factorX;
        for (int y = 0; y < height; ++y) {
            const float* src = in + (y / factorY) * inWidth;
            float* dst = out + y * width;
            for (int x = 0; x < width; ++x) dst[x] = src[x / factorX];
        }
    }
};

#if defined(__SSE2__)
struct Sse2Lanes {
    static constexpr int Width = 4;
    __m128 v;

    static Sse2Lanes Load(const float* p) { return {_mm_loadu_ps(p)}; }
    static Sse2Lanes Splat(float f) { return {_mm_set1_ps(f)}; }
    void Store(float* p) const { _mm_storeu_ps(p, v); }
    friend Sse2Lanes operator+(Sse2Lanes a, Sse2Lanes b) { return {_mm_add_ps(a.v, b.v)}; }
    friend Sse2Lanes operator-(Sse2Lanes a, Sse2Lanes b) { return {_mm_sub_ps(a.v, b.v)}; }
    friend Sse2Lanes operator*(Sse2Lanes a, Sse2Lanes b) { return {_mm_mul_ps(a.v, b.v)}; }
    friend Sse2Lanes Clamp(Sse2Lanes a) {
        return {_mm_min_ps(_mm_max_ps(a.v, _mm_setzero_ps()), _mm_set1_ps(255.0f))};
    }

    static void StoreBgr(Sse2Lanes b, Sse2Lanes g, Sse2Lanes r, uint32_t* out) {
        __m128i pixel = _mm_or_si128(_mm_cvtps_epi32(b.v), _mm_slli_epi32(_mm_cvtps_epi32(g.v), 8));
        pixel = _mm_or_si128(pixel, _mm_slli_epi32(_mm_cvtps_epi32(r.v), 16));
        pixel = _mm_or_si128(pixel, _mm_set1_epi32(int32_t(0xFF000000u)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), pixel);
    }
    static void StoreGrey(Sse2Lanes y, uint32_t* out) {
        const __m128i grey = _mm_cvtps_epi32(y.v);
        const __m128i pair = _mm_or_si128(grey, _mm_slli_epi32(grey, 8));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_or_si128(pair, _mm_slli_epi32(pair, 16)));
    }

    static void Transpose(const float* in, float* out, size_t stride) {
        for (int rows = 0; rows < 8; rows += 4) {
            for (int cols = 0; cols < 8; cols += 4) {
                __m128 r0 = _mm_loadu_ps(in + (rows + 0) * 8 + cols);
                __m128 r1 = _mm_loadu_ps(in + (rows + 1) * 8 + cols);
                __m128 r2 = _mm_loadu_ps(in + (rows + 2) * 8 + cols);
                __m128 r3 = _mm_loadu_ps(in + (rows + 3) * 8 + cols);
                _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
                _mm_storeu_ps(out + (cols + 0) * stride + rows, r0);
                _mm_storeu_ps(out + (cols + 1) * stride + rows, r1);
                _mm_storeu_ps(out + (cols + 2) * stride + rows, r2);
                _mm_storeu_ps(out + (cols + 3) * stride + rows, r3);
            }
        }
    }

    static void Upsample(const float* in, float* out, int width, int height, int factorX, int factorY) {
        const int inWidth = width / factorX;
        for (int y = 0; y < height; ++y) {
            const float* src = in + (y / factorY) * inWidth;
            float* dst = out + y * width;
            if (factorX == 1) {
                std::memcpy(dst, src, sizeof(float) * size_t(width));
                continue;
            }
            for (int x = 0; x < inWidth; x += 4) {
                const __m128 four = _mm_loadu_ps(src + x);
                _mm_storeu_ps(dst + 2 * x, _mm_unpacklo_ps(four, four));
                _mm_storeu_ps(dst + 2 * x + 4, _mm_unpackhi_ps(four, four));
            }
        }
    }
};
#endif

constexpr float LevelShift = 128.0f;

// One pass of the scaled (Arai-Agui-Nakajima) inverse DCT over V::Width
// neighbouring columns of an 8 x 8 block, rows 8 floats apart. The scaling it
// leaves out is folded into the dequantisation factors.
template <typename V, bool Clamped>
void IdctColumns(const float* in, float* out) {
    const V c0 = V::Load(in + 0 * 8), c1 = V::Load(in + 1 * 8), c2 = V::Load(in + 2 * 8), c3 = V::Load(in + 3 * 8);
    const V c4 = V::Load(in + 4 * 8), c5 = V::Load(in + 5 * 8), c6 = V::Load(in + 6 * 8), c7 = V::Load(in + 7 * 8);

    const V sum04 = c0 + c4, diff04 = c0 - c4;
    const V sum26 = c2 + c6;
    const V rot26 = (c2 - c6) * V::Splat(1.414213562f) - sum26;
    const V e0 = sum04 + sum26, e3 = sum04 - sum26;
    const V e1 = diff04 + rot26, e2 = diff04 - rot26;

    const V z13 = c5 + c3, z10 = c5 - c3, z11 = c1 + c7, z12 = c1 - c7;
    const V o7 = z11 + z13;
    const V rot = (z11 - z13) * V::Splat(1.414213562f);
    const V z5 = (z10 + z12) * V::Splat(1.847759065f);
    const V t10 = z12 * V::Splat(1.082392200f) - z5;
    const V t12 = z10 * V::Splat(-2.613125930f) + z5;
    const V o6 = t12 - o7;
    const V o5 = rot - o6;
    const V o4 = t10 + o5;

    const V results[8] = {e0 + o7, e1 + o6, e2 + o5, e3 - o4, e3 + o4, e2 - o5, e1 - o6, e0 - o7};
    for (int row = 0; row < 8; ++row) (Clamped ? Clamp(results[row]) : results[row]).Store(out + row * 8);
}

template <typename V>
void Idct(const float* coefficients, float* out, size_t stride) {
    alignas(16) float columns[64];
    alignas(16) float rows[64];
    for (int c = 0; c < 8; c += V::Width) IdctColumns<V, false>(coefficients + c, columns + c);
    V::Transpose(columns, rows, 8);
    // The DC term of each row reaches all eight outputs unscaled, so the
    // level shift is added there once.
    for (int c = 0; c < 8; c += V::Width) (V::Load(rows + c) + V::Splat(LevelShift)).Store(rows + c);
    for (int c = 0; c < 8; c += V::Width) IdctColumns<V, true>(rows + c, columns + c);
    V::Transpose(columns, out, stride);
}

template <typename V>
void ConvertColour(const float* y, const float* cb, const float* cr, int count, uint32_t* out) {
    const V centre = V::Splat(LevelShift);
    for (int i = 0; i < count; i += V::Width) {
        const V luma = V::Load(y + i);
        const V blueDiff = V::Load(cb + i) - centre;
        const V redDiff = V::Load(cr + i) - centre;
        const V blue = luma + blueDiff * V::Splat(1.772f);
        const V green = luma - blueDiff * V::Splat(0.34414f) - redDiff * V::Splat(0.71414f);
        const V red = luma + redDiff * V::Splat(1.402f);
        V::StoreBgr(Clamp(blue), Clamp(green), Clamp(red), out + i);
    }
}

template <typename V>
void ConvertGrey(const float* y, int count, uint32_t* out) {
    for (int i = 0; i < count; i += V::Width) V::StoreGrey(V::Load(y + i), out + i);
}

template <typename V>
constexpr FastJpegKernels MakeKernels() {
    return {&Idct<V>, &V::Upsample, &ConvertColour<V>, &ConvertGrey<V>};
}

constexpr FastJpegKernels Scalar = MakeKernels<ScalarLanes>();
#if defined(__SSE2__)
constexpr FastJpegKernels Sse2 = MakeKernels<Sse2Lanes>();
#endif

}  // namespace

const FastJpegKernels& ScalarJpegKernels() { return Scalar; }

const FastJpegKernels* Sse2JpegKernels() {
#if defined(__SSE2__)
    return &Sse2;
#else
    return nullptr;
#endif
}

void FastJpegDequantisation(const uint16_t quantisation[64], float factors[64]) {
    // Scale of the transform's frequency k: cos(k pi / 16) * sqrt(2), 1 for k = 0;
    // the 1/8 normalises the two passes.
    double scale[8];
    for (int k = 0; k < 8; ++k) scale[k] = k == 0 ? 1.0 : std::cos(k * M_PI / 16.0) * std::sqrt(2.0);
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col)
            factors[row * 8 + col] = static_cast<float>(quantisation[row * 8 + col] * scale[row] * scale[col] / 8.0);
}

float FastJpegDcSample(float dc) {
    return std::min(std::max(dc + LevelShift, 0.0f), 255.0f);
}

}  // namespace TarnEngine
