/*
 * Checks the conversion from YUV planes to 32-bit pixels with alpha in the top byte, from the
 * lookup tables through single pixels to whole pictures. The expected pictures are built with
 * YuvToPixel, whose own results are pinned to constants first.
 */
#include <gtest/gtest.h>

#include "engine/scene/media/YuvConversion.h"

namespace TarnEngine {
namespace {

TEST(YuvConversionTest, ChromaTablesHoldTheirFixedPointEnds) {
    const YuvTables& t = GetYuvTables();
    struct Case {
        const int32_t* table;
        int32_t first, middle, last;
    };
    // Entry 128 is neutral chroma and adds nothing. The two green tables rise with the chroma like
    // the others, because their values are subtracted from the luma.
    const Case cases[] = {
        {t.rv, -222, 0, 220},
        {t.gv, -89, 0, 89},
        {t.gu, -43, 0, 43},
        {t.bu, -222, 0, 220},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.table[0], c.first);
        EXPECT_EQ(c.table[128], c.middle);
        EXPECT_EQ(c.table[255], c.last);
    }
}

TEST(YuvConversionTest, PixelsKeepTheLumaRangeUnexpanded) {
    struct Case {
        uint8_t y, u, v;
        uint32_t pixel;
    };
    // A channel is the luma less 16, plus or minus the table values, clamped to 0 to 255. For
    // {128, 128, 255} the base is 112 (0x70): red 112 + 220 clamps to 0xFF, green is 112 - 89 = 23
    // (0x17) and blue stays 0x70.
    const Case cases[] = {
        {16, 128, 128, 0xFF000000u},   // black
        {0, 128, 128, 0xFF000000u},    // below black stays black
        {235, 128, 128, 0xFFDBDBDBu},  // white is grey 219
        {255, 128, 128, 0xFFEFEFEFu},
        {128, 128, 255, 0xFFFF1770u},  // red from V, green lowered by it
        {128, 255, 128, 0xFF7045FFu},  // blue from U
    };
    for (const Case& c : cases) EXPECT_EQ(YuvToPixel(c.y, c.u, c.v), c.pixel) << int(c.y) << " " << int(c.u) << " " << int(c.v);
}

TEST(YuvConversionTest, MaskLevelsRunFromSixteenToTwoHundredForty) {
    // The level is (luma - 16) * 255 / 224, rounded down and clamped: 239 gives 253.9 and so 253,
    // while 240 reaches 255 exactly.
    const std::pair<uint8_t, uint8_t> cases[] = {{0, 0}, {15, 0}, {16, 0}, {128, 127}, {239, 253}, {240, 255}, {255, 255}};
    for (const auto& [luma, level] : cases) EXPECT_EQ(MaskLevel(luma), level) << int(luma);
}

TEST(YuvConversionTest, ColourRowsShareTheirBlocksChroma) {
    const uint8_t y[4 * 2] = {16, 235, 16, 235, 235, 16, 235, 16};
    const uint8_t u[2] = {128, 255};
    const uint8_t v[2] = {128, 128};
    const YuvPlanes planes{4, 2, 4, 2, 1, 2, y, u, v};
    uint32_t out[8] = {};
    ConvertYuvToPixels(planes, 4, 2, out);
    EXPECT_EQ(out[0], YuvToPixel(16, 128, 128));
    EXPECT_EQ(out[3], YuvToPixel(235, 255, 128));
    // Pixel 6 is row 1, column 2. It shares the second chroma sample with pixel 3 of the row
    // above, since a sample covers a block of 2 x 2.
    EXPECT_EQ(out[6], YuvToPixel(235, 255, 128));
}

TEST(YuvConversionTest, ThePictureIsReadAtItsPlaceWithChromaAtItsOwnSampling) {
    // A 4 x 2 frame whose 2 x 1 picture starts at (1, 1); every chroma
    // sample has a U of its own, so the sample read shows in blue.
    const uint8_t y[4 * 2] = {0, 0, 0, 0, 0, 235, 235, 0};
    const uint8_t u[8] = {60, 80, 100, 120, 140, 160, 180, 200};
    const uint8_t v[8] = {128, 128, 128, 128, 128, 128, 128, 128};
    struct Case {
        int32_t shiftX, shiftY, uvWidth, uvHeight;
        int left, right;  // the chroma samples of the picture's two pixels
    };
    // The chroma position comes from the place in the frame, not in the picture: columns 1 and 2
    // shifted by 1 give samples 0 and 1, so the two pixels fall into different blocks.
    const Case cases[] = {
        {1, 1, 2, 1, 0, 1},  // 4:2:0: row 0 of chroma, columns 0 and 1
        {1, 0, 2, 2, 2, 3},  // 4:2:2: row 1 of chroma
        {0, 0, 4, 2, 5, 6},  // 4:4:4: one sample per pixel
    };
    for (const Case& c : cases) {
        YuvPlanes planes{4, 2, 4, c.uvWidth, c.uvHeight, c.uvWidth, y, u, v, 1, 1, c.shiftX, c.shiftY};
        ASSERT_TRUE(PlanesCoverPicture(planes, 2, 1));
        // Three columns from x = 1 still fit the width of 4, but two rows from y = 1 pass the
        // height of 2.
        EXPECT_FALSE(PlanesCoverPicture(planes, 3, 2));
        uint32_t out[2] = {};
        ConvertYuvToPixels(planes, 2, 1, out);
        EXPECT_EQ(out[0], YuvToPixel(235, u[c.left], 128)) << c.shiftX << c.shiftY;
        EXPECT_EQ(out[1], YuvToPixel(235, u[c.right], 128)) << c.shiftX << c.shiftY;
    }
}

TEST(YuvConversionTest, AlphaOnlyMaskKeepsTheColours) {
    const uint8_t y[2] = {16, 240};
    const YuvPlanes planes{2, 1, 2, 1, 1, 1, y, y, y};
    uint32_t out[2] = {0xFF123456u, 0x00ABCDEFu};
    ConvertMaskToPixels(planes, 2, 1, true, out);
    EXPECT_EQ(out[0], 0x00123456u);
    EXPECT_EQ(out[1], 0xFFABCDEFu);
    ConvertMaskToPixels(planes, 2, 1, false, out);
    EXPECT_EQ(out[1], 0xFFFFFFFFu);
}

}  // namespace
}  // namespace TarnEngine
