// The AVX2 set of the fast JPEG decoder's routines. This unit alone is built
// for AVX2 (see CMakeLists.txt), with floating-point contraction off so that
// no fused multiply-add changes a rounding; it is only called once the
// processor reports AVX2. It uses nothing from the standard library, whose
// inline functions built here could otherwise be linked into other units.
#include "engine/render/texture/FastJpegKernels.h"

#include "engine/render/texture/FastJpegKernels_impl.h"

#if defined(__AVX2__)
#include <immintrin.h>
#endif

namespace TarnEngine {

#if defined(__AVX2__)
namespace {

struct Avx2Lanes {
    static constexpr int Width = 8;
    __m256 v;

    static Avx2Lanes Load(const float* p) { return {_mm256_load_ps(p)}; }
    static Avx2Lanes Splat(float f) { return {_mm256_set1_ps(f)}; }
    static Avx2Lanes Dequantise(const int16_t* c, const float* f) {
        const __m256i wide = _mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(c)));
        return {_mm256_mul_ps(_mm256_cvtepi32_ps(wide), _mm256_load_ps(f))};
    }
    void Store(float* p) const { _mm256_store_ps(p, v); }
    friend Avx2Lanes operator+(Avx2Lanes a, Avx2Lanes b) { return {_mm256_add_ps(a.v, b.v)}; }
    friend Avx2Lanes operator-(Avx2Lanes a, Avx2Lanes b) { return {_mm256_sub_ps(a.v, b.v)}; }
    friend Avx2Lanes operator*(Avx2Lanes a, Avx2Lanes b) { return {_mm256_mul_ps(a.v, b.v)}; }

    static void Transpose(const Avx2Lanes (&in)[8], Avx2Lanes (&out)[8]) {
        __m256 t[8], u[8];
        #pragma GCC unroll 8
        for (int i = 0; i < 8; i += 2) {
            t[i] = _mm256_unpacklo_ps(in[i].v, in[i + 1].v);
            t[i + 1] = _mm256_unpackhi_ps(in[i].v, in[i + 1].v);
        }
        #pragma GCC unroll 8
        for (int i = 0; i < 8; i += 4) {
            u[i + 0] = _mm256_shuffle_ps(t[i], t[i + 2], _MM_SHUFFLE(1, 0, 1, 0));
            u[i + 1] = _mm256_shuffle_ps(t[i], t[i + 2], _MM_SHUFFLE(3, 2, 3, 2));
            u[i + 2] = _mm256_shuffle_ps(t[i + 1], t[i + 3], _MM_SHUFFLE(1, 0, 1, 0));
            u[i + 3] = _mm256_shuffle_ps(t[i + 1], t[i + 3], _MM_SHUFFLE(3, 2, 3, 2));
        }
        #pragma GCC unroll 8
        for (int i = 0; i < 4; ++i) {
            out[i].v = _mm256_permute2f128_ps(u[i], u[i + 4], 0x20);
            out[i + 4].v = _mm256_permute2f128_ps(u[i], u[i + 4], 0x31);
        }
    }

    // Each row clamped to 0..255 and truncated; values below zero need no
    // clamp, the conversion and the saturating packs take them to 0.
    static void StoreRows(const Avx2Lanes (&rows)[8], uint8_t* out, size_t stride) {
        const __m256 top = _mm256_set1_ps(255.0f);
        const auto whole = [&](int y) { return _mm256_cvttps_epi32(_mm256_min_ps(rows[y].v, top)); };
        const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
        #pragma GCC unroll 8
        for (int y = 0; y < 8; y += 4) {
            const __m256i words01 = _mm256_packs_epi32(whole(y), whole(y + 1));
            const __m256i words23 = _mm256_packs_epi32(whole(y + 2), whole(y + 3));
            // Per 128-bit half: four samples of each of the four rows; the permute joins the halves.
            const __m256i bytes = _mm256_permutevar8x32_epi32(_mm256_packus_epi16(words01, words23), order);
            const __m128i low = _mm256_castsi256_si128(bytes), high = _mm256_extracti128_si256(bytes, 1);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + (y + 0) * stride), low);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + (y + 1) * stride), _mm_unpackhi_epi64(low, low));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + (y + 2) * stride), high);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + (y + 3) * stride), _mm_unpackhi_epi64(high, high));
        }
    }
};

// The colour arithmetic of the scalar set on sixteen pixels at once; unpacking
// and packing both work within 128-bit halves, so the lanes keep their order.
[[gnu::always_inline]] inline void ConvertSixteen(__m256i y, __m256i cb, __m256i cr, uint8_t* out) {
    const __m256i centre = _mm256_set1_epi16(128);
    const __m256i blueDiff = _mm256_sub_epi16(cb, centre);
    const __m256i redDiff = _mm256_sub_epi16(cr, centre);
    const auto scaled = [](__m256i a, __m256i b, __m256i factors, __m256i half, int shift) {
        const __m256i low = _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi16(a, b), factors), half);
        const __m256i high = _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpackhi_epi16(a, b), factors), half);
        return _mm256_packs_epi32(_mm256_srai_epi32(low, shift), _mm256_srai_epi32(high, shift));
    };
    const __m256i half15 = _mm256_set1_epi32(1 << 14);
    const __m256i blue = scaled(blueDiff, blueDiff, _mm256_set1_epi32(29032 << 16 | 29033), half15, 15);
    const __m256i green = scaled(blueDiff, redDiff,
                                 _mm256_set1_epi32(int32_t(uint32_t(-GreenCrHalf) << 16 | uint16_t(-GreenCbHalf))), half15, 15);
    const __m256i red = scaled(_mm256_add_epi16(redDiff, redDiff), redDiff, _mm256_set1_epi32((Red - 2 * 32767) << 16 | 32767),
                               _mm256_set1_epi32(1 << 15), 16);
    const __m256i b = _mm256_add_epi16(y, blue), g = _mm256_add_epi16(y, green), r = _mm256_add_epi16(y, red);
    const __m256i blueGreen = _mm256_unpacklo_epi8(_mm256_packus_epi16(b, b), _mm256_packus_epi16(g, g));
    const __m256i redAlpha = _mm256_unpacklo_epi8(_mm256_packus_epi16(r, r), _mm256_set1_epi8(-1));
    const __m256i low = _mm256_unpacklo_epi16(blueGreen, redAlpha);   // pixels 0-3 and 8-11
    const __m256i high = _mm256_unpackhi_epi16(blueGreen, redAlpha);  // pixels 4-7 and 12-15
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_permute2x128_si256(low, high, 0x20));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 32), _mm256_permute2x128_si256(low, high, 0x31));
}

__m256i LoadSixteen(const uint8_t* p) {
    return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}

__m256i LoadEightDoubled(const uint8_t* p) {
    const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    return _mm256_cvtepu8_epi16(_mm_unpacklo_epi8(bytes, bytes));
}

// Eight samples (or four doubled) in the low half, as the last step of a row
// whose length is an odd multiple of eight.
__m256i LoadEight(const uint8_t* p) { return _mm256_cvtepu8_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))); }

__m256i LoadFourDoubled(const uint8_t* p) {
    const __m128i bytes = _mm_loadu_si32(p);
    return _mm256_cvtepu8_epi16(_mm_unpacklo_epi8(bytes, bytes));
}

void ConvertColourAvx2(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, int count, bool halfChroma, uint8_t* out) {
    int i = 0;
    for (; i + 16 <= count; i += 16, out += 64) {
        const __m256i luma = LoadSixteen(y + i);
        if (halfChroma) ConvertSixteen(luma, LoadEightDoubled(cb + i / 2), LoadEightDoubled(cr + i / 2), out);
        else ConvertSixteen(luma, LoadSixteen(cb + i), LoadSixteen(cr + i), out);
    }
    if (i == count) return;
    alignas(32) uint8_t last[64];
    if (halfChroma) ConvertSixteen(LoadEight(y + i), LoadFourDoubled(cb + i / 2), LoadFourDoubled(cr + i / 2), last);
    else ConvertSixteen(LoadEight(y + i), LoadEight(cb + i), LoadEight(cr + i), last);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_load_si256(reinterpret_cast<const __m256i*>(last)));
}

void ConvertGreyAvx2(const uint8_t* y, int count, uint8_t* out) {
    int i = 0;
    for (; i + 16 <= count; i += 16, out += 64) {
        const __m256i bytes = _mm256_permute4x64_epi64(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(y + i))),
                                                       _MM_SHUFFLE(1, 1, 0, 0));
        const __m256i pairs = _mm256_unpacklo_epi8(bytes, bytes);  // samples 0-7, then 8-15
        const __m256i low = _mm256_unpacklo_epi16(pairs, pairs);   // pixels 0-3 and 8-11
        const __m256i high = _mm256_unpackhi_epi16(pairs, pairs);  // pixels 4-7 and 12-15
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_permute2x128_si256(low, high, 0x20));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 32), _mm256_permute2x128_si256(low, high, 0x31));
    }
    if (i == count) return;
    const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(y + i));
    const __m128i pairs = _mm_unpacklo_epi8(bytes, bytes);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi16(pairs, pairs));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), _mm_unpackhi_epi16(pairs, pairs));
}

constexpr FastJpegKernels Avx2 = {&IdctBlock<Avx2Lanes, false>, &IdctBlock<Avx2Lanes, true>, &ConvertColourAvx2,
                                  &ConvertGreyAvx2};

}  // namespace
#endif

const FastJpegKernels* Avx2JpegKernels() {
#if defined(__AVX2__)
    return &Avx2;
#else
    return nullptr;
#endif
}

}  // namespace TarnEngine
