#pragma once
// The fast JPEG decoder's arithmetic: dequantisation inside the inverse DCT,
// chroma upsampling and colour conversion. A scalar, an SSE2 and an AVX2 set
// exist; they perform the same single-precision and integer operations in the
// same order, so their output is identical bit for bit.

#include <cstddef>
#include <cstdint>

namespace TarnEngine {

struct FastJpegKernels {
    // Inverse DCT of one block of quantised coefficients, transposed
    // (coefficients[u * 8 + v] holds horizontal frequency u and vertical
    // frequency v), each multiplied first by its factor from
    // FastJpegDequantisation (same layout), into 8 x 8 level-shifted samples
    // rounded to bytes, `stride` bytes from row to row; then clears the
    // coefficients to zero. Factors are 32-byte aligned.
    void (*idct)(int16_t* coefficients, const float* factors, uint8_t* out, size_t stride);
    // The same for a block whose non-zero coefficients all lie in its top-left
    // 4 x 4 corner; the result equals idct's.
    void (*idctCorner)(int16_t* coefficients, const float* factors, uint8_t* out, size_t stride);
    // Turns `count` (a multiple of 8) YCbCr samples into pixels: blue, green,
    // red, 255 in memory. `halfChroma`: cb and cr hold one sample for every
    // two pixels, each repeated across both.
    void (*convertColour)(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, int count, bool halfChroma, uint8_t* out);
    // Turns `count` (a multiple of 8) grey samples into pixels with the grey
    // value in all four bytes.
    void (*convertGrey)(const uint8_t* y, int count, uint8_t* out);
};

const FastJpegKernels& ScalarJpegKernels();
// Null where the build has no SSE2.
const FastJpegKernels* Sse2JpegKernels();
// Null where the build has no AVX2 routines.
const FastJpegKernels* Avx2JpegKernels();

// The factors that turn quantised coefficients into the inverse DCT's input:
// each quantisation value times the transform's own scaling, which is the
// same for a block and its transpose.
void FastJpegDequantisation(const uint16_t quantisation[64], float factors[64]);

// The sample of every pixel of a block whose coefficients are all zero but the
// DC one; equal to what the inverse DCT gives for it.
uint8_t FastJpegDcSample(int16_t dc, float factor);

// Repeats each of `count` samples twice across.
void FastJpegWiden(const uint8_t* in, int count, uint8_t* out);

}  // namespace TarnEngine
