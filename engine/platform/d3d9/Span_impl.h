#pragma once
// Span routines: the pixel work of one row of a primitive for the common
// state combinations, chosen once per draw and done in 8- and 16-bit integer
// vector arithmetic. A span's colour and texel coordinates vary linearly along
// it; everything a routine does not cover goes through the rasteriser's
// general per-pixel path, which stays the reference the routines are held to.

#include <cstdint>

namespace TarnEngine::Platform::D3D9 {

enum class SpanSample : uint8_t { None, Point, Linear };
// Alpha: source alpha and its inverse; Additive: source alpha and one; Keep: zero and one.
enum class SpanBlend : uint8_t { None, Alpha, Additive, Keep };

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
    // With a depth test, the incoming depth passes when it is less than, equal to or greater than the stored
    // one, as the flags allow; passing pixels that also pass the alpha test write it when asked.
    bool depthTest = false, depthLess = false, depthEqual = false, depthGreater = false, depthWrite = false;
};

// One row's pixels and where they start.
struct SpanInput {
    uint32_t* dest = nullptr;
    int32_t count = 0;
    // Diffuse blue, green, red, alpha times 255 in 16.16 fixed point, at the first pixel and per pixel.
    int32_t color[4]{}, colorStep[4]{};
    // Linear filtering: texel coordinates less half a texel, with 32 fraction bits, stepped along the span
    // (a coordinate a hair off moves the weights by as little).
    int64_t u = 0, v = 0, du = 0, dv = 0;
    // Point sampling: each pixel's coordinates worked out as the general path does, ((row + ddx * (x - refX))
    // * w) * size in single precision, so that a pixel on a texel edge takes the same texel.
    int32_t x = 0;
    float refX = 0.0f, w = 0.0f, uRow = 0.0f, uDdx = 0.0f, vRow = 0.0f, vDdx = 0.0f;
    // One texel per pixel in order, as sampling would give them (a 1:1 copy): the first texel, else null.
    const uint32_t* texelRun = nullptr;
    SpanTexture texture;
    uint16_t* depth = nullptr;  // the first pixel's stored depth, with a depth test
    uint16_t z = 0;             // the incoming depth, one for the whole span
};

// The span's pixels from `skipped` on, `count` of them, each shaded as in the whole span: every field that
// steps along the span moves on by as many steps.
inline void SkipPixels(SpanInput& span, int32_t skipped, int32_t count) {
    auto steps = static_cast<uint32_t>(skipped);
    span.dest += skipped;
    span.count = count;
    for (int lane = 0; lane < 4; ++lane) {
        span.color[lane] = static_cast<int32_t>(static_cast<uint32_t>(span.color[lane]) +
                                                steps * static_cast<uint32_t>(span.colorStep[lane]));
    }
    span.u = static_cast<int64_t>(static_cast<uint64_t>(span.u) + uint64_t{steps} * static_cast<uint64_t>(span.du));
    span.v = static_cast<int64_t>(static_cast<uint64_t>(span.v) + uint64_t{steps} * static_cast<uint64_t>(span.dv));
    span.x += skipped;
    if (span.texelRun) span.texelRun += skipped;
    if (span.depth) span.depth += skipped;
}

using SpanRoutine = void (*)(const SpanMode& mode, const SpanInput& span);

// The routines of one instruction set, by sampling and blending.
struct SpanRoutines {
    SpanRoutine routine[3][4];
};

// Two pixels per register; any x86-64 processor runs them.
const SpanRoutines& Sse2SpanRoutines();
// Four pixels per register; only for processors at the AVX2 level.
const SpanRoutines& Avx2SpanRoutines();
// The routines the running processor (or the processor level override) supports.
const SpanRoutines& CurrentSpanRoutines();

}  // namespace TarnEngine::Platform::D3D9
