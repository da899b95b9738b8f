#pragma once
// The inverse DCT written once over a lane type (one float wide, four or
// eight), shared by the translation units of each instruction set. Everything
// here has internal linkage, so the AVX2 unit's copies never stand in for the
// others at link time.

#include <cstddef>
#include <cstdint>

namespace TarnEngine {

namespace {

// Added to each column's DC term before the second pass: the level shift and
// the half that makes the final truncation round to nearest.
constexpr float LevelShiftAndHalf = 128.5f;

// One pass of the scaled (Arai-Agui-Nakajima) inverse DCT over V::Width
// lanes: in[f] holds frequency f, out[x] position x. The scaling it leaves
// out is folded into the dequantisation factors.
template <typename V>
[[gnu::always_inline]] inline void IdctPass(const V (&in)[8], V (&out)[8]) {
    const V c0 = in[0], c1 = in[1], c2 = in[2], c3 = in[3], c4 = in[4], c5 = in[5], c6 = in[6], c7 = in[7];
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

    out[0] = e0 + o7, out[1] = e1 + o6, out[2] = e2 + o5, out[3] = e3 - o4;
    out[4] = e3 + o4, out[5] = e2 - o5, out[6] = e1 - o6, out[7] = e0 - o7;
}

// IdctPass with in[4] to in[7] zero, the terms they add left out. Adding or
// subtracting zero changes no value (at most the sign of a zero, which no
// later step can see), so the result equals IdctPass's.
template <typename V>
[[gnu::always_inline]] inline void IdctCornerPass(const V (&in)[8], V (&out)[8]) {
    const V c0 = in[0], c1 = in[1], c2 = in[2], c3 = in[3];
    const V rot26 = c2 * V::Splat(1.414213562f) - c2;
    const V e0 = c0 + c2, e3 = c0 - c2;
    const V e1 = c0 + rot26, e2 = c0 - rot26;

    const V o7 = c1 + c3;
    const V rot = (c1 - c3) * V::Splat(1.414213562f);
    const V z5 = (c1 - c3) * V::Splat(1.847759065f);
    const V t10 = c1 * V::Splat(1.082392200f) - z5;
    const V t12 = c3 * V::Splat(2.613125930f) + z5;
    const V o6 = t12 - o7;
    const V o5 = rot - o6;
    const V o4 = t10 + o5;

    out[0] = e0 + o7, out[1] = e1 + o6, out[2] = e2 + o5, out[3] = e3 - o4;
    out[4] = e3 + o4, out[5] = e2 - o5, out[6] = e1 - o6, out[7] = e0 - o7;
}

// The block arrives transposed: coefficients[u * 8 + v] holds horizontal
// frequency u and vertical frequency v. The first pass runs across (lanes are
// v), a transpose turns the block, and the second pass runs down (lanes are
// x), so its results are the output rows themselves.
template <typename V, bool Corner>
void IdctBlock(int16_t* coefficients, const float* factors, uint8_t* out, size_t stride) {
    constexpr int Used = Corner ? 4 : 8;
    if constexpr (V::Width == 8) {
        // One lane per column: the block stays in registers throughout.
        V in[8], res[8];
        #pragma GCC unroll 8
        for (int u = 0; u < Used; ++u) in[u] = V::Dequantise(coefficients + u * 8, factors + u * 8);
        if (Corner) IdctCornerPass(in, res);
        else IdctPass(in, res);
        V::Transpose(res, in);
        in[0] = in[0] + V::Splat(LevelShiftAndHalf);
        if (Corner) IdctCornerPass(in, res);
        else IdctPass(in, res);
        V::StoreRows(res, out, stride);
    } else {
        alignas(32) float across[64];
        alignas(32) float down[64];
        #pragma GCC unroll 8
        for (int v = 0; v < 8; v += V::Width) {
            if (Corner && v >= 4) {
                #pragma GCC unroll 8
                for (int x = 0; x < 8; ++x) V::Splat(0.0f).Store(across + x * 8 + v);
                continue;
            }
            V in[8], res[8];
            #pragma GCC unroll 8
            for (int u = 0; u < Used; ++u) in[u] = V::Dequantise(coefficients + u * 8 + v, factors + u * 8 + v);
            if (Corner) IdctCornerPass(in, res);
            else IdctPass(in, res);
            #pragma GCC unroll 8
            for (int x = 0; x < 8; ++x) res[x].Store(across + x * 8 + v);
        }
        V::Transpose(across, down);
        // The DC term of each column reaches all eight outputs unscaled, so the
        // level shift is added there once.
        #pragma GCC unroll 8
        for (int x = 0; x < 8; x += V::Width) (V::Load(down + x) + V::Splat(LevelShiftAndHalf)).Store(down + x);
        #pragma GCC unroll 8
        for (int x = 0; x < 8; x += V::Width) {
            V in[8], res[8];
            #pragma GCC unroll 8
            for (int v = 0; v < Used; ++v) in[v] = V::Load(down + v * 8 + x);
            if (Corner) IdctCornerPass(in, res);
            else IdctPass(in, res);
            #pragma GCC unroll 8
            for (int y = 0; y < 8; ++y) V::StoreSamples(res[y], out + y * stride + x);
        }
    }
    __builtin_memset(coefficients, 0, 64 * sizeof(int16_t));
}

// Fixed-point colour conversion, 16 fractional bits, rounded as libjpeg's
// tables round: blue = y + (FIX(1.772) cb + half) >> 16, green = y +
// (-FIX(0.34414) cb - FIX(0.71414) cr + half) >> 16, red = y + (FIX(1.402)
// cr + half) >> 16, with cb and cr centred on zero. The blue and green
// products are even, so they are taken at half scale (15 bits) to fit 16-bit
// multipliers.
constexpr int BlueHalf = 58065;     // FIX(1.772) / 2
constexpr int GreenCbHalf = 11277;  // FIX(0.34414) / 2
constexpr int GreenCrHalf = 23401;  // FIX(0.71414) / 2
constexpr int Red = 91881;          // FIX(1.402)

}  // namespace

}  // namespace TarnEngine
