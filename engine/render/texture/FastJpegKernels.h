#pragma once
// The fast JPEG decoder's arithmetic: dequantisation factors, inverse DCT,
// chroma upsampling and colour conversion. A scalar and an SSE2 set exist;
// both perform the same single-precision operations in the same order, so
// their output is identical bit for bit.

#include <cstddef>
#include <cstdint>

namespace TarnEngine {

struct FastJpegKernels {
    // Inverse DCT of one block of dequantised coefficients (natural order,
    // scaled by FastJpegDequantisation) into 8 x 8 level-shifted samples
    // clamped to 0..255, `stride` floats from row to row.
    void (*idct)(const float* coefficients, float* out, size_t stride);
    // Fills a width x height plane (width a multiple of 8) by repeating each
    // sample of the (width / factorX) x (height / factorY) plane `in`
    // factorX times across and factorY times down.
    void (*upsample)(const float* in, float* out, int width, int height, int factorX, int factorY);
    // Turns `count` (a multiple of 8) YCbCr samples into pixels: blue, green,
    // red, 255 in memory.
    void (*convertColour)(const float* y, const float* cb, const float* cr, int count, uint32_t* out);
    // Turns `count` (a multiple of 8) grey samples into pixels with the grey
    // value in all four bytes.
    void (*convertGrey)(const float* y, int count, uint32_t* out);
};

const FastJpegKernels& ScalarJpegKernels();
// Null where the build has no SSE2.
const FastJpegKernels* Sse2JpegKernels();

// The factors that turn quantised coefficients into the inverse DCT's input:
// each quantisation value (natural order) times the transform's own scaling.
void FastJpegDequantisation(const uint16_t quantisation[64], float factors[64]);

// The sample of a block whose coefficients are all zero but the DC one
// (already dequantised); equal to what the inverse DCT gives for it.
float FastJpegDcSample(float dc);

}  // namespace TarnEngine
