#pragma once
// Span routines: the pixel work of one row of a primitive for the common
// state combinations, chosen once per draw and done in 8- and 16-bit integer
// vector arithmetic. A span's colour and texel coordinates vary linearly along
// it; everything a routine does not cover goes through the rasteriser's
// general per-pixel path, which stays the reference the routines are held to.

#include <cstdint>

namespace TarnEngine::Platform::D3D9 {

enum class SpanSample : uint8_t { None, Point, Linear };
enum class SpanBlend : uint8_t { None, Alpha, Additive };  // Additive: source alpha and one

// The texture level a span samples. A wrapped axis has a power-of-two size.
struct SpanTexture {
    const uint8_t* bits = nullptr;
    uint32_t pitch = 0;
    int32_t width = 0, height = 0;
    bool wrapU = false, wrapV = false;
};

// What a draw's state asks of every span, in lanes of blue, green, red, alpha.
struct SpanMode {
    // A lane of 0xFF in the first makes the texel count as 1 there; in the second, the diffuse colour. The
    // stage result is texel x diffuse in every lane, which also covers selecting either one.
    uint16_t textureOr[4] = {0, 0, 0, 0}, diffuseOr[4] = {0, 0, 0, 0};
    int32_t alphaLow = 0, alphaHigh = 255;  // the alpha test passes inside, both included
    bool targetAlpha = true;                 // false: the target has no alpha and it is written as 0xFF
    bool addAlpha = false;                   // the target's alpha is source alpha plus target alpha
    SpanBlend blend = SpanBlend::None;
};

struct SpanInput {
    uint32_t* dest = nullptr;
    int32_t count = 0;
    // Diffuse blue, green, red, alpha times 255 in 16.16 fixed point, at the first pixel and per pixel.
    int32_t color[4]{}, colorStep[4]{};
    // Texel coordinates with 32 fraction bits (half a texel less for linear filtering).
    int64_t u = 0, v = 0, du = 0, dv = 0;
    SpanTexture texture;
};

using SpanRoutine = void (*)(const SpanMode& mode, const SpanInput& span);

// The routines of one instruction set, by sampling and blending.
struct SpanRoutines {
    SpanRoutine routine[3][3];
};

const SpanRoutines& Sse2SpanRoutines();
const SpanRoutines& Avx2SpanRoutines();
// The routines the running processor (or the processor level override) supports.
const SpanRoutines& CurrentSpanRoutines();

}  // namespace TarnEngine::Platform::D3D9
