/*
 * Compares the JPEG kernels, scalar and vector, byte for byte with reference results. Transforms
 * are measured against the scalar inverse transform, colour conversion against LibjpegChannel, and
 * grey conversion against the input sample. Blocks go through Transform, which takes its block by
 * value, so a routine clears only a copy and the same block can be fed to several sets in turn.
 */
#include "engine/render/texture/FastJpegKernels.h"

#include "engine/platform/CRandom.h"
#include "engine/platform/Processor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace TarnEngine;
using Platform::ProcessorLevel;

namespace {

struct KernelSet {
    const char* name;
    const FastJpegKernels* kernels;
};

// Every routine set this build has and the processor can run.
std::vector<KernelSet> RunnableSets() {
    // The scalar set is unconditional, so the list is never empty. The others need both a non-null
    // set and a processor of that level, as their instructions would fault on a lesser one.
    std::vector<KernelSet> sets = {{"scalar", &ScalarJpegKernels()}};
    if (Sse2JpegKernels() && Platform::GetProcessorLevel() >= ProcessorLevel::Sse2) sets.push_back({"sse2", Sse2JpegKernels()});
    if (Avx2JpegKernels() && Platform::GetProcessorLevel() >= ProcessorLevel::Avx2) sets.push_back({"avx2", Avx2JpegKernels()});
    return sets;
}

// The routines load factors 32-byte aligned.
struct alignas(32) Block {
    float factors[64];
    int16_t coefficients[64];

    // Quantisation values rising with frequency, as photographs' tables do.
    void SetFactors(int scale) {
        uint16_t quantisation[64];
        // Scale 4 gives the plain table, 16 at index 0 up to 16 + 42 + 35 = 93 at index 63; scale
        // 1 gives 4 to 23. The floor of 1 rules out a zero quantiser.
        for (int i = 0; i < 64; ++i) quantisation[i] = uint16_t(std::max(1, (16 + (i / 8) * 6 + (i % 8) * 5) * scale / 4));
        FastJpegDequantisation(quantisation, factors);
    }
};

using Samples = std::vector<uint8_t>;

// The samples of `block`, after checking that the transform cleared its coefficients.
Samples Transform(void (*idct)(int16_t*, const float*, uint8_t*, size_t), Block block) {
    Samples out(8 * 12, 0xAA);  // a stride of 12 shows writes outside the 8 x 8 samples
    idct(block.coefficients, block.factors, out.data(), 12);
    for (const int16_t coefficient : block.coefficients) EXPECT_EQ(coefficient, 0) << "a coefficient left behind";
    return out;
}

TEST(FastJpegKernelsTest, EverySetTransformsBlocksAsTheScalarOneAndTheCornerTransformAsTheFullOne) {
    Platform::CrtSrand(23);
    for (int trial = 0; trial < 400; ++trial) {
        Block block{};
        block.SetFactors(1 + trial % 8);
        // Even trials fill only the 4 x 4 corner, odd ones all 64 coefficients. The large range
        // falls on both kinds: trial 0 is a corner block, trial 5 a full one.
        const bool corner = trial % 2 == 0;
        // Large values too, where the samples saturate.
        const int range = trial % 5 == 0 ? 2000 : 60;
        for (int u = 0; u < 8; ++u)
            for (int v = 0; v < 8; ++v)
                if (!corner || (u < 4 && v < 4)) block.coefficients[u * 8 + v] = int16_t(Platform::CrtRand() % (2 * range + 1) - range);
        const Samples expected = Transform(ScalarJpegKernels().idct, block);
        for (int y = 0; y < 8; ++y)
            for (int x = 8; x < 12; ++x) ASSERT_EQ(expected[y * 12 + x], 0xAA) << "written beyond its row";
        // The scalar set is in the list too: its full transform is compared with itself, but its
        // corner transform is checked against the full one. Comparing whole vectors covers the
        // 0xAA gaps as well.
        for (const KernelSet& set : RunnableSets()) {
            EXPECT_EQ(Transform(set.kernels->idct, block), expected) << set.name << " trial " << trial;
            if (corner) {
                EXPECT_EQ(Transform(set.kernels->idctCorner, block), expected) << set.name << " corner, trial " << trial;
            }
        }
    }
}

TEST(FastJpegKernelsTest, DcSampleEqualsTheTransformOfABlockWithOnlyItsDc) {
    for (const int scale : {1, 4, 40}) {
        Block block{};
        block.SetFactors(scale);
        for (const int dc : {-32768, -2048, -129, -17, -1, 0, 1, 5, 64, 127, 1023, 32767}) {
            // The other coefficients stay zero throughout, so the block needs no reset between
            // values. At scale 1 the quantiser is 4, and a DC of 5 lies 5 * 4 / 8 = 2.5 above
            // mid-grey, a tie where two ways of rounding could differ.
            block.coefficients[0] = int16_t(dc);
            const Samples samples = Transform(ScalarJpegKernels().idct, block);
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x)
                    ASSERT_EQ(samples[y * 12 + x], FastJpegDcSample(int16_t(dc), block.factors[0])) << "dc " << dc << " scale " << scale;
        }
    }
}

// libjpeg's table arithmetic, 16 fractional bits: FIX(x) is x * 65536 rounded.
uint8_t LibjpegChannel(int y, int sum) { return uint8_t(std::clamp(y + (sum >> 16), 0, 255)); }

TEST(FastJpegKernelsTest, ColourConversionRoundsAsLibjpegsTablesDoInEverySet) {
    constexpr int Count = 24;  // an odd multiple of eight reaches the last step of the wide routines
    const int fixBlue = 116130, fixRed = 91881, fixGreenCb = 22554, fixGreenCr = 46802;
    for (const KernelSet& set : RunnableSets()) {
        for (const bool halfChroma : {false, true}) {
            for (const int luma : {0, 1, 77, 128, 200, 254, 255}) {
                // Half-width chroma rows hold Count / 2 samples.
                const int chromaCount = halfChroma ? Count / 2 : Count;
                for (int cb = 0; cb < 256; ++cb) {
                    for (int crStart = 0; crStart < 256; crStart += chromaCount) {
                        uint8_t y[Count], cbRow[Count], crRow[Count];
                        for (int i = 0; i < Count; ++i) {
                            // The lowest bit alternates (254, 255, 254 and so on), so two pixels
                            // sharing a half-width chroma sample differ in luma and swapping them
                            // can show.
                            y[i] = uint8_t(luma ^ (i & 1));
                            cbRow[i] = uint8_t(cb);
                            crRow[i] = uint8_t(std::min(crStart + i, 255));
                        }
                        uint8_t out[Count * 4];
                        set.kernels->convertColour(y, cbRow, crRow, Count, halfChroma, out);
                        for (int i = 0; i < Count; ++i) {
                            const int x = cbRow[halfChroma ? i / 2 : i] - 128;
                            const int z = crRow[halfChroma ? i / 2 : i] - 128;
                            // Bytes are blue, green, red, 255. Adding 32768, half of 65536, makes
                            // the shift round to nearest: x = 1 gives blue (116130 + 32768) >> 16
                            // = 2. Green sums both products before rounding once.
                            const uint8_t expected[4] = {LibjpegChannel(y[i], fixBlue * x + 32768),
                                                         LibjpegChannel(y[i], -fixGreenCb * x - fixGreenCr * z + 32768),
                                                         LibjpegChannel(y[i], fixRed * z + 32768), 255};
                            ASSERT_EQ(std::memcmp(out + i * 4, expected, 4), 0)
                                << set.name << " y " << int(y[i]) << " cb " << x + 128 << " cr " << z + 128;
                        }
                    }
                }
            }
        }
    }
}

TEST(FastJpegKernelsTest, GreyConversionRepeatsEachSampleInAllFourBytesInEverySet) {
    constexpr int Count = 264;
    uint8_t y[Count];
    // As 7 is odd, the first 256 pixels take every byte value once; the last 8 are a remainder for
    // routines stepping by 16 or 32. The fourth output byte must be grey too, not 255 as for
    // colour.
    for (int i = 0; i < Count; ++i) y[i] = uint8_t(i * 7);
    for (const KernelSet& set : RunnableSets()) {
        uint8_t out[Count * 4];
        set.kernels->convertGrey(y, Count, out);
        for (int i = 0; i < Count; ++i)
            for (int k = 0; k < 4; ++k) ASSERT_EQ(out[i * 4 + k], y[i]) << set.name << " pixel " << i;
    }
}

}  // namespace
