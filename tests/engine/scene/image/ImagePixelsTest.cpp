// Pixel copies between an image's box and its texture, and the hit-test modes.

#include <gtest/gtest.h>

#include <vector>

#include "engine/render/texture/TextureTestSupport.h"
#include "engine/scene/SceneTestSupport.h"
#include "engine/scene/definition/Nuggets.h"

namespace TarnEngine::Testing {
namespace {

using ImageTest::PixelTexture;

// Builds images over a texture whose bytes the test can read directly, so that copies can be
// checked pixel by pixel on both the box side and the texture side.
class ImagePixelsTest : public SceneTest {
protected:
    // An image of the definition, drawn from a texture of that size (4 padding pixels a row).
    Instance_Image* MakeImage(const std::string& bi, int textureWidth, int textureHeight, float boxWidth,
                              float boxHeight) {
        // An empty string leaves the attribute out altogether, which gives an image without
        // placement.
        const std::string record = bi.empty() ? "" : " bi=\"" + bi + "\"";
        EXPECT_TRUE(Import("<Definition type=\"image\" name=\"pic\" src=\"pic.png\"" + record + "/>"));
        Instance_Image* image = DynamicCast<Instance_Image>(Root().CreateChild(u"pic", u"pic", true, nullptr).Get());
        texture = new PixelTexture(u"pic.png", nullptr, 4);
        texture->SetSize(textureWidth, textureHeight);
        image->SetImage(Ref<IResourceTexture>(texture.Get()), boxWidth, boxHeight, Matrix3(), RectF());
        return image;
    }
    // Puts the four stored bytes together with the first as the lowest, so bytes 01 00 00 FF read
    // as 0xFF000001 and can be compared with a frame's pixel.
    uint32_t TexturePixel(int x, int y) const {
        const uint8_t* p = texture->Pixel(x, y);
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    }
    static std::vector<uint32_t> Frame(uint32_t w, uint32_t h) {
        std::vector<uint32_t> frame(size_t(w) * h);
        // Each pixel holds its index plus one under full alpha. No two are alike and none is zero,
        // so a misplaced pixel shows up and a copied one cannot be mistaken for the zeros outside
        // a block.
        for (size_t i = 0; i < frame.size(); ++i) frame[i] = 0xFF000000u | uint32_t(i + 1);
        return frame;
    }

    Ref<PixelTexture> texture;
};

TEST_F(ImagePixelsTest, AFrameWrittenIntoAPlacedBlockReadsBackInsideTheBlockAndZeroOutside) {
    // A 10 x 10 block at (5, 5) of a 20 x 20 box, kept at (2, 3) of the texture.
    Instance_Image* image = MakeImage("20 20 10 10 2 3 5 5", 16, 16, 20, 20);
    const std::vector<uint32_t> frame = Frame(20, 20);
    ASSERT_TRUE(image->WritePixels(frame.data(), 20, 20));
    // The block's first pixel comes from column 5 of row 5 of the frame, index 105, whose value is
    // 0xFF00006A.
    EXPECT_EQ(TexturePixel(2, 3), frame[5 * 20 + 5]);
    uint32_t w = 0, h = 0;
    const auto pixels = image->ReadPixels(w, h);
    ASSERT_NE(pixels, nullptr);
    ASSERT_EQ(w, 20u);
    ASSERT_EQ(h, 20u);
    for (uint32_t y = 0; y < 20; ++y) {
        for (uint32_t x = 0; x < 20; ++x) {
            const bool inside = x >= 5 && x < 15 && y >= 5 && y < 15;
            // The frame covered the whole box, but only the block has room in the texture, so what
            // was written around it is lost and reads back as zero.
            EXPECT_EQ(pixels[y * 20 + x], inside ? frame[y * 20 + x] : 0u) << x << "," << y;
        }
    }
    // Rows are four pixels longer in memory than the texture is wide. A copy that stepped by width
    // instead of pitch would write into that padding.
    EXPECT_TRUE(texture->PaddingUntouched());
}

TEST_F(ImagePixelsTest, WithoutPlacementTheFrameGoesToTheTexturesTopLeftCorner) {
    Instance_Image* image = MakeImage("", 8, 8, 8, 8);
    const std::vector<uint32_t> frame = Frame(3, 2);
    ASSERT_TRUE(image->WritePixels(frame.data(), 3, 2));
    EXPECT_EQ(TexturePixel(0, 0), frame[0]);
    // Index 5 is column 2 of row 1 in a frame three pixels wide, the last pixel of the 3 x 2
    // frame.
    EXPECT_EQ(TexturePixel(2, 1), frame[5]);
}

// Placement values and box sizes that reach past the texture, the box or the
// buffer are cut to what lies inside all of them; the sanitizer sees any stray access.
TEST_F(ImagePixelsTest, CopiesStayInsideTheTextureTheBoxAndTheBuffer) {
    struct Case {
        const char* bi;
        int textureSize;
        float box;
    };
    const Case cases[] = {
        {"8 8 8 8 6 6 0 0", 8, 8},            // block runs off the texture's bottom-right
        {"8 8 8 8 0 0 6 6", 16, 8},           // block runs off the box
        {"8 8 4000000 4000000 0 0 0 0", 8, 8},  // absurd block size
        {"8 8 4 4 90000 90000 0 0", 8, 8},    // block starts beyond the texture
        {"", 4, 12},                          // box larger than the texture
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bi);
        // Every round imports a definition under the same name, so the one from the round before
        // has to go first.
        ui.GetLibrary().RemoveDefinition(u"pic");
        Instance_Image* image = MakeImage(c.bi, c.textureSize, c.textureSize, c.box, c.box);
        const auto size = static_cast<uint32_t>(c.box);
        const std::vector<uint32_t> frame = Frame(size, size);
        // The result is left unchecked, since the cases differ in how much of the frame can be
        // placed; what counts is that the copy stays in bounds.
        image->WritePixels(frame.data(), size, size);
        uint32_t w = 0, h = 0;
        EXPECT_NE(image->ReadPixels(w, h), nullptr);
        image->Delete();
    }
}

TEST_F(ImagePixelsTest, AFrameLargerThanTheBoxChangesNothing) {
    Instance_Image* image = MakeImage("", 8, 8, 4, 4);
    const std::vector<uint32_t> frame = Frame(5, 4);
    // One column too many is enough to refuse the whole frame, though its four rows would fit.
    // Nothing is cut to size, and the texture keeps its initial fill.
    EXPECT_FALSE(image->WritePixels(frame.data(), 5, 4));
    EXPECT_EQ(TexturePixel(0, 0), 0xCDCDCDCDu);
}

// The frame has exactly the size of the block and is still refused: with placement, a frame is
// measured against the 20 x 20 box.
TEST_F(ImagePixelsTest, APlacedBlockTakesOnlyAFrameOfTheBoxSize) {
    Instance_Image* image = MakeImage("20 20 10 10 0 0 5 5", 16, 16, 20, 20);
    const std::vector<uint32_t> frame = Frame(10, 10);
    EXPECT_FALSE(image->WritePixels(frame.data(), 10, 10));
}

TEST_F(ImagePixelsTest, ReadingNeedsADefinitionAndATexture) {
    Instance_Image* loose = AddLeaf(Root(), "loose", 4, 4);
    uint32_t w = 0, h = 0;
    EXPECT_EQ(loose->ReadPixels(w, h), nullptr);
}

TEST_F(ImagePixelsTest, HitTestModesDecideInsideTheBoxOnly) {
    Instance_Image* image = MakeImage("20 20 10 10 0 0 5 5", 16, 16, 20, 20);
    // 400 pixels fill the 20 x 20 box with alpha 0x80, the value the thresholds below are set
    // around.
    std::vector<uint32_t> frame(400, 0x80FFFFFFu);
    ASSERT_TRUE(image->WritePixels(frame.data(), 20, 20));
    struct Case {
        int32_t mode;
        int32_t threshold;
        float x, y;
        bool hit;
    };
    // A pixel is hit only if its alpha is greater than the threshold, so 0x80 misses at 0x80 and
    // hits at 0x7F. The point (2, 2) lies outside the block and misses even at -1. The box
    // includes its left and top edges but not 20, its right and bottom.
    const Case cases[] = {
        {HTT_All, 0, 0, 0, true},          {HTT_All, 0, 20, 5, false},       {HTT_All, 0, 5, 20, false},
        {HTT_All, 0, -0.5f, 5, false},     {HTT_None, 0, 10, 10, false},     {HTT_NonAlpha, 0, 10, 10, true},
        {HTT_NonAlpha, 0x80, 10, 10, false}, {HTT_NonAlpha, 0x7F, 10, 10, true}, {HTT_NonAlpha, -1, 2, 2, false},
    };
    for (const Case& c : cases) {
        image->SetHitTestType(c.mode, c.threshold);
        EXPECT_EQ(image->HitTest(c.x, c.y), c.hit) << c.mode << " " << c.threshold << " " << c.x << "," << c.y;
    }
}

// The copy starts as a 1 x 1 leaf, so the shared texture, the left edge of 0.25 and the width of 8
// can only have come from the source. Its hit mode stays at HTT_All although the source was set to
// HTT_None.
TEST_F(ImagePixelsTest, ACopyDrawsTheSameRegionButKeepsItsOwnHitModeAndNoGrid) {
    Instance_Image* image = MakeImage("", 8, 8, 8, 8);
    image->SetSourceRect(0.25f, 0.0f, 0.75f, 1.0f);
    image->SetHitTestType(HTT_None, 0);
    image->CreateDistortion(3, 3);
    Instance_Image* copy = AddLeaf(Root(), "copy", 1, 1);
    copy->CopyFrom(WeakRef<Instance_Base>(image));
    EXPECT_EQ(copy->GetTexture().Get(), image->GetTexture().Get());
    EXPECT_EQ(copy->GetTextureRect().left, 0.25f);
    EXPECT_EQ(copy->GetImageWidth(), 8.0f);
    EXPECT_EQ(copy->GetHitTestType(), HTT_All);
    EXPECT_EQ(copy->GetDistortion(), nullptr);
}

}  // namespace
}  // namespace TarnEngine::Testing
