// Built with floating-point contraction off (see CMakeLists.txt): a fused
// multiply-add rounds once where the other sets round twice.
#include "engine/render/texture/FastJpegKernels.h"

#include "engine/render/texture/FastJpegKernels_impl.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace TarnEngine {

namespace {

// IdctBlock is written against this small set of operations and instantiated once with these plain
// floats and once with Sse2Lanes, so both structs must offer the same members. Each operator is a
// single rounded float operation in both; merging a multiply and an add in one of them would let
// their samples drift apart.
struct ScalarLanes {
    static constexpr int Width = 1;
    float v;

    static ScalarLanes Load(const float* p) { return {*p}; }
    static ScalarLanes Splat(float f) { return {f}; }
    static ScalarLanes Dequantise(const int16_t* c, const float* f) { return {float(*c) * *f}; }
    void Store(float* p) const { *p = v; }
    friend ScalarLanes operator+(ScalarLanes a, ScalarLanes b) { return {a.v + b.v}; }
    friend ScalarLanes operator-(ScalarLanes a, ScalarLanes b) { return {a.v - b.v}; }
    friend ScalarLanes operator*(ScalarLanes a, ScalarLanes b) { return {a.v * b.v}; }

    // out[c * 8 + r] = in[r * 8 + c] for an 8 x 8 block.
    static void Transpose(const float* in, float* out) {
        #pragma GCC unroll 8
        for (int r = 0; r < 8; ++r)
            #pragma GCC unroll 8
            for (int c = 0; c < 8; ++c) out[c * 8 + r] = in[r * 8 + c];
    }

    // Clamped to 0..255, then truncated: the half added with the level shift makes it round.
    static void StoreSamples(ScalarLanes a, uint8_t* out) {
        *out = uint8_t(int(std::min(std::max(a.v, 0.0f), 255.0f)));
    }
};

uint8_t Saturate(int value) { return uint8_t(std::clamp(value, 0, 255)); }

// Fixed-point conversion to blue, green, red, 0xFF. With halfChroma, i >> 1 makes pixels 0 and 1
// share chroma sample 0, pixels 2 and 3 sample 1, so cb and cr need only half as many samples,
// rounded up.
void ConvertColourScalar(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, int count, bool halfChroma, uint8_t* out) {
    const int shift = halfChroma ? 1 : 0;
    for (int i = 0; i < count; ++i, out += 4) {
        const int luma = y[i];
        const int blueDiff = cb[i >> shift] - 128;
        const int redDiff = cr[i >> shift] - 128;
        // Adding half before the arithmetic shift rounds to nearest. With a factor of 58065, a
        // blueDiff of 127 gives (7374255 + 16384) >> 15 = 225, so luma 100 reaches 325 and
        // saturates to 255.
        out[0] = Saturate(luma + ((BlueHalf * blueDiff + (1 << 14)) >> 15));
        out[1] = Saturate(luma + ((-GreenCbHalf * blueDiff - GreenCrHalf * redDiff + (1 << 14)) >> 15));
        out[2] = Saturate(luma + ((Red * redDiff + (1 << 15)) >> 16));
        out[3] = 0xFF;
    }
}

// The grey value also fills the fourth byte, unlike the 0xFF of the colour path.
void ConvertGreyScalar(const uint8_t* y, int count, uint8_t* out) {
    for (int i = 0; i < count; ++i, out += 4) std::memset(out, y[i], 4);
}

#if defined(__SSE2__)
// Four-lane counterpart of ScalarLanes. Load, Store, Transpose and the factors given to Dequantise
// use aligned moves, so those float arrays must sit on 16-byte boundaries; the coefficients and
// output samples need no alignment.
struct Sse2Lanes {
    static constexpr int Width = 4;
    __m128 v;

    static Sse2Lanes Load(const float* p) { return {_mm_load_ps(p)}; }
    static Sse2Lanes Splat(float f) { return {_mm_set1_ps(f)}; }
    static Sse2Lanes Dequantise(const int16_t* c, const float* f) {
        const __m128i four = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(c));
        // Pairing each word with itself puts it in the upper half of a 32-bit lane, and the
        // arithmetic shift brings it down with its sign: -3 becomes 0xFFFDFFFD, then -3 again.
        const __m128i wide = _mm_srai_epi32(_mm_unpacklo_epi16(four, four), 16);
        return {_mm_mul_ps(_mm_cvtepi32_ps(wide), _mm_load_ps(f))};
    }
    void Store(float* p) const { _mm_store_ps(p, v); }
    friend Sse2Lanes operator+(Sse2Lanes a, Sse2Lanes b) { return {_mm_add_ps(a.v, b.v)}; }
    friend Sse2Lanes operator-(Sse2Lanes a, Sse2Lanes b) { return {_mm_sub_ps(a.v, b.v)}; }
    friend Sse2Lanes operator*(Sse2Lanes a, Sse2Lanes b) { return {_mm_mul_ps(a.v, b.v)}; }

    // Works in 4 x 4 tiles: the tile at (rows, cols) is transposed and stored at (cols, rows). The
    // two arrays must not overlap, since storing the top right tile would overwrite the bottom
    // left one before it is read.
    static void Transpose(const float* in, float* out) {
        #pragma GCC unroll 8
        for (int rows = 0; rows < 8; rows += 4) {
            #pragma GCC unroll 8
            for (int cols = 0; cols < 8; cols += 4) {
                __m128 r0 = _mm_load_ps(in + (rows + 0) * 8 + cols);
                __m128 r1 = _mm_load_ps(in + (rows + 1) * 8 + cols);
                __m128 r2 = _mm_load_ps(in + (rows + 2) * 8 + cols);
                __m128 r3 = _mm_load_ps(in + (rows + 3) * 8 + cols);
                _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
                _mm_store_ps(out + (cols + 0) * 8 + rows, r0);
                _mm_store_ps(out + (cols + 1) * 8 + rows, r1);
                _mm_store_ps(out + (cols + 2) * 8 + rows, r2);
                _mm_store_ps(out + (cols + 3) * 8 + rows, r3);
            }
        }
    }

    static void StoreSamples(Sse2Lanes a, uint8_t* out) {
        // Clamping comes before the conversion so that, as in the scalar version, the truncation
        // sees only 0..255: 254.9 gives 254 and 300 gives 255. The packs below then merely narrow,
        // and the low four bytes are the samples.
        const __m128 clamped = _mm_min_ps(_mm_max_ps(a.v, _mm_setzero_ps()), _mm_set1_ps(255.0f));
        const __m128i words = _mm_packs_epi32(_mm_cvttps_epi32(clamped), _mm_setzero_si128());
        const int bytes = _mm_cvtsi128_si32(_mm_packus_epi16(words, words));
        std::memcpy(out, &bytes, 4);
    }
};

// The colour arithmetic of ConvertColourScalar on eight pixels at once: the
// multiply-adds give the exact 32-bit products, so the results are equal.
[[gnu::always_inline]] inline void ConvertEightSse2(__m128i y, __m128i cb, __m128i cr, uint8_t* out) {
    const __m128i centre = _mm_set1_epi16(128);
    const __m128i blueDiff = _mm_sub_epi16(cb, centre);
    const __m128i redDiff = _mm_sub_epi16(cr, centre);
    // Interleaves a and b so that each multiply-add yields a * low factor + b * high factor in 32
    // bits, then rounds and shifts as the scalar code does. The shifted chroma terms are far
    // inside the 16-bit range, so the saturating pack leaves them unchanged.
    const auto scaled = [](__m128i a, __m128i b, __m128i factors, __m128i half, int shift) {
        const __m128i low = _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(a, b), factors), half), shift);
        const __m128i high = _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(a, b), factors), half), shift);
        return _mm_packs_epi32(low, high);
    };
    const __m128i half15 = _mm_set1_epi32(1 << 14);
    // Each product is split over two 16-bit factors that add up to it.
    const __m128i blue = scaled(blueDiff, blueDiff, _mm_set1_epi32(29032 << 16 | 29033), half15, 15);
    // The low word multiplies blueDiff and the high word redDiff. The uint16_t cast keeps the sign
    // bits of the negative Cb factor out of the upper half.
    const __m128i green = scaled(blueDiff, redDiff, _mm_set1_epi32(int32_t(uint32_t(-GreenCrHalf) << 16 | uint16_t(-GreenCbHalf))), half15, 15);
    // Red is too large for two signed 16-bit factors, which add up to 65534 at most. Doubling
    // redDiff, which still fits in a word at -256..254, makes the sum 2 * 32767 + (Red - 2 *
    // 32767) = Red.
    const __m128i red = scaled(_mm_add_epi16(redDiff, redDiff), redDiff, _mm_set1_epi32((Red - 2 * 32767) << 16 | 32767),
                               _mm_set1_epi32(1 << 15), 16);
    const __m128i b = _mm_add_epi16(y, blue), g = _mm_add_epi16(y, green), r = _mm_add_epi16(y, red);
    // The unsigned pack does the work of Saturate. Interleaving bytes gives blue-green and
    // red-0xFF pairs, and interleaving those as words gives whole pixels in memory order.
    const __m128i blueGreen = _mm_unpacklo_epi8(_mm_packus_epi16(b, b), _mm_packus_epi16(g, g));
    const __m128i redAlpha = _mm_unpacklo_epi8(_mm_packus_epi16(r, r), _mm_set1_epi8(-1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi16(blueGreen, redAlpha));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), _mm_unpackhi_epi16(blueGreen, redAlpha));
}

__m128i LoadEight(const uint8_t* p) {
    return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), _mm_setzero_si128());
}

// Four samples, each repeated twice, as eight 16-bit lanes.
__m128i LoadFourDoubled(const uint8_t* p) {
    // Copying exactly four bytes avoids reading past the chroma needed for eight pixels, and works
    // at any alignment.
    int four;
    std::memcpy(&four, p, 4);
    const __m128i bytes = _mm_cvtsi32_si128(four);
    return _mm_unpacklo_epi8(_mm_unpacklo_epi8(bytes, bytes), _mm_setzero_si128());
}

// Runs in whole groups of eight, so a count of 12 reads 16 luma samples and writes 64 bytes. The
// buffers must have room for count rounded up to a multiple of eight; the scalar version stops
// exactly at count.
void ConvertColourSse2(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, int count, bool halfChroma, uint8_t* out) {
    for (int i = 0; i < count; i += 8, out += 32) {
        const __m128i luma = LoadEight(y + i);
        if (halfChroma) ConvertEightSse2(luma, LoadFourDoubled(cb + i / 2), LoadFourDoubled(cr + i / 2), out);
        else ConvertEightSse2(luma, LoadEight(cb + i), LoadEight(cr + i), out);
    }
}

// Doubling the bytes twice repeats each grey value four times. The same rounding up to groups of
// eight applies as in ConvertColourSse2.
void ConvertGreySse2(const uint8_t* y, int count, uint8_t* out) {
    for (int i = 0; i < count; i += 8, out += 32) {
        const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(y + i));
        const __m128i pairs = _mm_unpacklo_epi8(bytes, bytes);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi16(pairs, pairs));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), _mm_unpackhi_epi16(pairs, pairs));
    }
}
#endif

// Filled by position, so the order must follow the members of FastJpegKernels, here and in the
// SSE2 table.
constexpr FastJpegKernels Scalar = {&IdctBlock<ScalarLanes, false>, &IdctBlock<ScalarLanes, true>, &ConvertColourScalar,
                                    &ConvertGreyScalar};
#if defined(__SSE2__)
constexpr FastJpegKernels Sse2 = {&IdctBlock<Sse2Lanes, false>, &IdctBlock<Sse2Lanes, true>, &ConvertColourSse2,
                                  &ConvertGreySse2};
#endif

}  // namespace

const FastJpegKernels& ScalarJpegKernels() { return Scalar; }

// The choice is made at build time and the processor is not queried here; a caller must handle
// null.
const FastJpegKernels* Sse2JpegKernels() {
#if defined(__SSE2__)
    return &Sse2;
#else
    return nullptr;
#endif
}

// Folds the transform's scaling into the quantisation table, so that dequantising costs one
// multiplication per coefficient. Both arrays are indexed row * 8 + col. A quantiser of 16 gives
// 16 / 8 = 2.0 at (0, 0) and 16 * 1.38704 / 8 = about 2.774 at (0, 1). The product is formed in
// double and rounded to float once.
void FastJpegDequantisation(const uint16_t quantisation[64], float factors[64]) {
    // Scale of the transform's frequency k: cos(k pi / 16) * sqrt(2), 1 for k = 0;
    // the 1/8 normalises the two passes.
    double scale[8];
    for (int k = 0; k < 8; ++k) scale[k] = k == 0 ? 1.0 : std::cos(k * M_PI / 16.0) * std::sqrt(2.0);
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col)
            factors[row * 8 + col] = static_cast<float>(quantisation[row * 8 + col] * scale[row] * scale[col] / 8.0);
}

// A block whose only non-zero coefficient is the DC has 64 equal samples, so one value describes
// it. The factor already holds the 1/8: dc 10 with factor 2.0 adds 20 to the level shift. Sharing
// the ScalarLanes steps keeps the rounding and clamping the same.
uint8_t FastJpegDcSample(int16_t dc, float factor) {
    uint8_t sample;
    ScalarLanes::StoreSamples(ScalarLanes::Dequantise(&dc, &factor) + ScalarLanes::Splat(LevelShiftAndHalf), &sample);
    return sample;
}

// Repeats each sample horizontally: 5, 9 becomes 5, 5, 9, 9. The output needs 2 * count bytes and
// must not be the input buffer, because the first step would already overwrite in[1].
void FastJpegWiden(const uint8_t* in, int count, uint8_t* out) {
    for (int i = 0; i < count; ++i) out[2 * i] = out[2 * i + 1] = in[i];
}

}  // namespace TarnEngine
