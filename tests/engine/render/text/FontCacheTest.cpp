/*
 * Exercises the text texture cache of Font through a subclass that draws nothing and notes each
 * request. GetTextTexture looks up a font description and a text specification and returns a
 * region; the pixels come from RenderText once the texture is loaded, and again after a device
 * reset. The cache does not keep its textures alive: an entry ends with its texture, and text that
 * was drawn is held for a number of frames by the renderer.
 */
#include "engine/render/text/font/Font.h"

#include <gtest/gtest.h>

#include "engine/render/text/TextTestSupport.h"

using namespace TarnEngine;
using namespace TarnEngine::Testing;

namespace {

// A font that records what it is asked to render.
class RecordingFont : public Font {
public:
    bool IsValid() const override { return true; }
    TextSize MeasureText(const WString&, const MeasureOptions&) override { return {}; }
    TextSize MeasureTextBox(const WString&, int32_t, const MeasureOptions&) override { return {}; }
    // The specification and the real texture size are noted separately, as the texture is rounded
    // up beyond the text box.
    bool RenderText(const TextSpec& textRecord, IResourceTexture* texture) override {
        rendered.push_back(textRecord);
        int width = 0;
        int height = 0;
        texture->GetImageSize(width, height);
        sizes.emplace_back(width, height);
        return true;
    }

    std::vector<TextSpec> rendered;
    std::vector<std::pair<int, int>> sizes;
};

class FontCacheTest : public ::testing::Test {
protected:
    TextSpec TextOf(const char16_t* text, int32_t width = 100, int32_t height = 20) {
        TextSpec textRecord;
        textRecord.text = text;
        textRecord.width = width;
        textRecord.height = height;
        return textRecord;
    }

    // Declared before font, so it is built first and destroyed last.
    TextWorld world;
    RecordingFont font;
    FontDesc desc{u"DejaVu Sans", 20, 0, 0, 0};
};

TEST_F(FontCacheTest, EqualRequestsShareOneTextureWhileItLives) {
    const TextureRegion first = font.GetTextTexture(desc, TextOf(u"hello"));
    const TextureRegion second = font.GetTextTexture(desc, TextOf(u"hello"));
    ASSERT_TRUE(first.texture);
    EXPECT_EQ(first.texture.Get(), second.texture.Get());
    EXPECT_EQ(second.font, &font);
    EXPECT_EQ(font.CountEntries(desc), 1u);
}

TEST_F(FontCacheTest, SpecificationsThatDifferInAnyFieldMakeTextureOfTheirOwn) {
    // base stays alive through the test, so no later texture can take its address and upset a
    // comparison.
    const TextureRegion base = font.GetTextTexture(desc, TextOf(u"hello"));
    TextSpec gamma = TextOf(u"hello");
    gamma.gamma = 2.0;
    TextSpec tracking = TextOf(u"hello");
    tracking.tracking = 5;
    FontDesc bold = desc;
    bold.bold = 1;
    EXPECT_NE(font.GetTextTexture(desc, gamma).texture.Get(), base.texture.Get());
    EXPECT_NE(font.GetTextTexture(desc, tracking).texture.Get(), base.texture.Get());
    EXPECT_NE(font.GetTextTexture(bold, TextOf(u"hello")).texture.Get(), base.texture.Get());
}

TEST_F(FontCacheTest, TextureCoordinatesAddressTheBoxInAPowerOfTwoTexture) {
    const TextureRegion region = font.GetTextTexture(desc, TextOf(u"x", 101, 20));
    // The coordinates are those of the requested 101 by 20 box, moved by half a texel, over a
    // texture of 128 by 32. Top is larger than bottom, so the box is addressed upside down: (20 -
    // 0.5) / 32 against (0 - 0.5) / 32.
    EXPECT_FLOAT_EQ(region.left, 0.5f / 128);
    EXPECT_FLOAT_EQ(region.right, 101.5f / 128);
    EXPECT_FLOAT_EQ(region.top, 19.5f / 32);
    EXPECT_FLOAT_EQ(region.bottom, -0.5f / 32);
}

TEST_F(FontCacheTest, OddWidthRendersOneWiderIntoThePowerOfTwoTextureButStillMatches) {
    const TextureRegion region = font.GetTextTexture(desc, TextOf(u"x", 101, 20));
    ASSERT_TRUE(region.texture->Load());
    ASSERT_EQ(font.rendered.size(), 1u);
    // The odd width 101 is rendered as 102, but the entry is still found by 101; with the widened
    // value as its key, a repeated request would miss it.
    EXPECT_EQ(font.rendered[0].width, 102);
    EXPECT_EQ(font.sizes[0], std::make_pair(128, 32));
    EXPECT_EQ(font.GetTextTexture(desc, TextOf(u"x", 101, 20)).texture.Get(), region.texture.Get());
}

TEST_F(FontCacheTest, SquareTexturesTakeTheLargerSide) {
    world.gil->squareTextures = true;
    const TextureRegion region = font.GetTextTexture(desc, TextOf(u"x", 300, 20));
    ASSERT_TRUE(region.texture->Load());
    // 300 rounds up to 512 and 20 to 32; the larger is used for both sides.
    EXPECT_EQ(font.sizes[0], std::make_pair(512, 512));
}

TEST_F(FontCacheTest, DeviceResetFillsLiveTextsAgain) {
    const TextureRegion region = font.GetTextTexture(desc, TextOf(u"again"));
    ASSERT_TRUE(region.texture->Load());
    world.gil->SimulateReset();
    ASSERT_EQ(font.rendered.size(), 2u);
    EXPECT_EQ(font.rendered[1].text, u"again");
}

TEST_F(FontCacheTest, EntryGoesWithItsTextureAndTheTextIsRenderedAgain) {
    WString firstName;
    {
        const TextureRegion region = font.GetTextTexture(desc, TextOf(u"gone"));
        // Names are compared because a new texture could be placed at the address of the old one.
        firstName = region.texture->GetName();
    }
    const TextureRegion again = font.GetTextTexture(desc, TextOf(u"gone"));
    EXPECT_NE(again.texture->GetName(), firstName);
    EXPECT_EQ(font.CountEntries(desc), 1u);
}

TEST_F(FontCacheTest, DrawnTextLivesThreeHundredFramesAfterItsLastDraw) {
    WString name;
    {
        // The block ends before frames are counted, so neither region nor material keeps the
        // texture alive.
        TextureRegion region = font.GetTextTexture(desc, TextOf(u"kept"));
        name = region.texture->GetName();
        RenderMaterial material;
        material.texture = region.texture;
        world.renderer->DrawQuad(material, Matrix3::Identity(), RectF(0, 0, 1, 1), 0xFFFFFFFF, false);
        world.renderer->Flush();
    }
    for (int frame = 0; frame < Renderer::kKeepAliveFrames; ++frame) world.renderer->Present();
    EXPECT_EQ(font.GetTextTexture(desc, TextOf(u"kept")).texture->GetName(), name);
    // These presents outlast the limit even if the lookup above had counted as a use.
    for (int frame = 0; frame <= Renderer::kKeepAliveFrames; ++frame) world.renderer->Present();
    EXPECT_NE(font.GetTextTexture(desc, TextOf(u"kept")).texture->GetName(), name);
}

TEST_F(FontCacheTest, NothingIsMadeWhileTheDeviceIsNotReady) {
    world.gil->ready = false;
    EXPECT_TRUE(font.GetTextTexture(desc, TextOf(u"later")).IsEmpty());
    EXPECT_EQ(font.CountEntries(desc), 0u);
}

TEST_F(FontCacheTest, BoxTooLargeForAnyTextureMakesNone) {
    // Rounded up to a power of two, the width would be 131072.
    EXPECT_TRUE(font.GetTextTexture(desc, TextOf(u"huge", 100000, 20)).IsEmpty());
}

}  // namespace
