/*
 * Drives the text renderer from font lookup to finished pixels. A TextWorld has to exist first,
 * since its renderer creates the instance that TextRenderer::GetInstance returns. The Render
 * helper asks for a text's texture region, loads the texture and copies its bytes out, and the
 * tests then judge colour, coverage and row order from those pixels. Other tests call fonts
 * directly to check caching, measuring, gamma and sub-pixel origins. The last part writes its own
 * bitmap fonts at four depths and expects the same solid blocks from each.
 */
#include "engine/render/text/TextRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>

#include "engine/render/text/TextTestSupport.h"
#include "engine/render/text/font/FreeTypeFont.h"
#include "engine/render/text/font/GdiFont.h"

using namespace TarnEngine;
using namespace TarnEngine::Testing;

namespace {

// Render copies raw texture bytes over an array of these, so the struct has to stay four bytes
// long with its members in the texture's order.
struct Pixel {
    uint8_t b, g, r, a;
};

TextSpec TextOf(const char16_t* text, int32_t width = 128, int32_t height = 32, bool markup = true) {
    TextSpec textRecord;
    textRecord.text = text;
    textRecord.width = width;
    textRecord.height = height;
    textRecord.colorMarkup = markup ? 1 : 0;
    return textRecord;
}

// The text rendered through the text renderer, as its pixels.
std::vector<Pixel> Render(const FontDesc& desc, const TextSpec& textRecord, bool useGdi = false) {
    TextRenderer* text = TextRenderer::GetInstance();
    const TextureRegion region = useGdi ? text->GetDefaultFont(desc.size)->GetTextTexture(desc, textRecord)
                                        : text->GetTextTexture(desc, textRecord, false, false);
    EXPECT_TRUE(region.texture);
    // The pixels are there only after Load has filled the texture. An empty result lets the
    // calling test go on without touching a missing texture.
    if (!region.texture || !region.texture->Load()) return {};
    const auto& bytes = static_cast<RecordingTexture*>(region.texture.Get())->Pixels();
    std::vector<Pixel> pixels(bytes.size() / 4);
    std::memcpy(pixels.data(), bytes.data(), pixels.size() * 4);
    return pixels;
}

class TextRendererTest : public ::testing::Test {
protected:
    // Declared in the fixture so that the renderer is up before a test body calls GetInstance and
    // stays up until the body ends.
    TextWorld world;
    FontDesc sans{u"DejaVu Sans", 20, 0, 0, 0};
};

TEST_F(TextRendererTest, DescriptionWithoutAFaceMapsToNoFontForGood) {
    TextRenderer* text = TextRenderer::GetInstance();
    const FontDesc missing{u"No Such Face", 20, 0, 0, 0};
    EXPECT_EQ(text->GetFont(missing, false, false), nullptr);
    EXPECT_TRUE(text->GetTextTexture(missing, TextOf(u"x"), false, false).IsEmpty());
    EXPECT_NE(text->GetFont(sans, false, false), nullptr);
    // The two flags do not change which font a description leads to; both calls return the same
    // object.
    EXPECT_EQ(text->GetFont(sans, false, false), text->GetFont(sans, true, true));
}

TEST_F(TextRendererTest, DebugFontsExistForSizesBelow128AndAreMadeOnce) {
    TextRenderer* text = TextRenderer::GetInstance();
    EXPECT_EQ(text->GetDefaultFont(128), nullptr);
    EXPECT_EQ(text->GetDefaultFont(-1), nullptr);
    Font* font = text->GetDefaultFont(12);
    ASSERT_NE(font, nullptr);
    EXPECT_NE(dynamic_cast<GdiFont*>(font), nullptr);
    EXPECT_EQ(text->GetDefaultFont(12), font);
}

TEST_F(TextRendererTest, DebugFontLookupHitsItsCache) {
    Font* font = TextRenderer::GetInstance()->GetDefaultFont(12);
    const FontDesc debug{u"Lucida Console", 12, 0, 0, 0};
    const TextureRegion first = font->GetTextTexture(debug, TextOf(u"fps 60"));
    // The second TextSpec is a new object with equal contents, so the hit shows that the cache
    // compares values and not addresses.
    const TextureRegion second = font->GetTextTexture(debug, TextOf(u"fps 60"));
    ASSERT_TRUE(first.texture);
    EXPECT_EQ(first.texture.Get(), second.texture.Get());
    EXPECT_EQ(font->CountEntries(debug), 1u);
}

TEST_F(TextRendererTest, RecreatedTextureHoldsTheSamePixels) {
    const TextureRegion region = TextRenderer::GetInstance()->GetTextTexture(sans, TextOf(u"Reset"), false, false);
    ASSERT_TRUE(region.texture->Load());
    auto* texture = static_cast<RecordingTexture*>(region.texture.Get());
    // This is a copy, because the reset fills the texture again. The first Load and the refill
    // make the two fills counted below.
    const std::vector<uint8_t> before = texture->Pixels();
    world.gil->SimulateReset();
    EXPECT_EQ(texture->fills, 2);
    EXPECT_EQ(texture->Pixels(), before);
    EXPECT_NE(std::count(before.begin(), before.end(), 0), static_cast<ptrdiff_t>(before.size()));
}

TEST_F(TextRendererTest, TextOfSpacesIsFullyTransparent) {
    for (const Pixel& pixel : Render(sans, TextOf(u"     "))) EXPECT_EQ(pixel.a, 0);
}

TEST_F(TextRendererTest, CaretCodeColoursTheFollowingText) {
    std::set<uint32_t> colours;
    for (const Pixel& pixel : Render(sans, TextOf(u"^FF0000IIII"))) {
        if (pixel.a > 0) colours.insert((pixel.r << 16) | (pixel.g << 8) | pixel.b);
    }
    // Exactly one colour among all covered pixels means that soft glyph edges are expressed in
    // alpha alone and the colour is never blended towards black.
    EXPECT_EQ(colours, std::set<uint32_t>{0xFF0000});
}

TEST_F(TextRendererTest, MarkupSwitchesColourPartWayAndTheTextStartsWhite) {
    std::set<uint32_t> colours;
    for (const Pixel& pixel : Render(sans, TextOf(u"II^00FF00II"))) {
        if (pixel.a > 0) colours.insert((pixel.r << 16) | (pixel.g << 8) | pixel.b);
    }
    EXPECT_EQ(colours, (std::set<uint32_t>{0x00FF00, 0xFFFFFF}));
}

TEST_F(TextRendererTest, WithoutTheMarkupFlagCaretsAreDrawnAsText) {
    auto covered = [](const std::vector<Pixel>& pixels) {
        return std::count_if(pixels.begin(), pixels.end(), [](const Pixel& p) { return p.a > 0; });
    };
    // With markup on, "^^" covers fewer pixels than the two carets drawn with markup off, so the
    // same string gives two different coverages.
    const auto literal = Render(sans, TextOf(u"^^I", 128, 32, false));
    const auto marked = Render(sans, TextOf(u"^^I", 128, 32, true));
    EXPECT_GT(covered(literal), covered(marked));
    for (const Pixel& pixel : literal) {
        if (pixel.a > 0) {
            EXPECT_EQ((pixel.r << 16) | (pixel.g << 8) | pixel.b, 0xFFFFFFu);
        }
    }
}

TEST_F(TextRendererTest, TextIsStoredBottomRowFirst) {
    // One line at the top of a tall box: its pixels lie in the last rows.
    const auto pixels = Render(sans, TextOf(u"Top", 64, 128));
    size_t lowestRow = 128;
    for (size_t i = 0; i < pixels.size(); ++i) {
        // The box is 64 pixels wide, so i / 64 is the stored row: pixel 6400 lies in row 100. Text
        // at the top of the box therefore has high row numbers.
        if (pixels[i].a > 0) lowestRow = std::min(lowestRow, i / 64);
    }
    EXPECT_GT(lowestRow, 64u);
}

TEST_F(TextRendererTest, GammaAtOrBelowZeroIsClampedToAUsableTable) {
    // Whatever the gamma, the table has to run from 0 to 255 without ever falling, so that more
    // coverage never gives less alpha.
    for (const double gamma : {0.0, -1.0, -1e300}) {
        uint8_t table[256];
        FreeTypeFont::MakeGammaTable(gamma, table);
        EXPECT_EQ(table[0], 0) << gamma;
        EXPECT_EQ(table[255], 255) << gamma;
        for (int i = 1; i < 256; ++i) EXPECT_LE(table[i - 1], table[i]) << gamma;
    }
    uint8_t identity[256];
    FreeTypeFont::MakeGammaTable(1.0, identity);
    for (int i = 0; i < 256; ++i) EXPECT_NEAR(identity[i], i, 1);
}

TEST_F(TextRendererTest, NegativeGammaStillRendersText) {
    TextSpec textRecord = TextOf(u"Gamma");
    textRecord.gamma = -2.0;
    const auto pixels = Render(sans, textRecord);
    EXPECT_TRUE(std::any_of(pixels.begin(), pixels.end(), [](const Pixel& p) { return p.a > 0; }));
}

TEST_F(TextRendererTest, SmallSizesRasteriseAtQuarterPixelOrigins) {
    // Origins are in 1/64 pixel. At size 20 the fraction of the pen goes up to the next quarter:
    // 0.1 becomes 16 and 0.7 becomes 48, while 0.5 and 0 stay. At sizes 26 and 30 it is only cut
    // to whole 64ths: 0.7 * 64 = 44.8 gives 44 and 0.1 * 64 = 6.4 gives 6.
    const struct {
        double pen;
        int32_t size;
        int32_t origin;
    } cases[] = {
        {10.1, 20, 16}, {10.1, 30, 6}, {3.5, 20, 32}, {3.7, 20, 48}, {3.0, 20, 0}, {3.7, 26, 44},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FreeTypeFont::SubPixelOrigin(c.pen, c.size), c.origin) << c.pen << " at " << c.size;
    }
}

TEST_F(TextRendererTest, MeasuringMatchesTheLayoutAndWrappingMakesItTaller) {
    Font* font = TextRenderer::GetInstance()->GetFont(sans, false, false);
    const TextSize one = font->MeasureText(u"two words", {});
    const TextSize wrapped = font->MeasureTextBox(u"two words", one.width / 2, {});
    EXPECT_GT(one.width, 0);
    EXPECT_LT(wrapped.width, one.width);
    EXPECT_GT(wrapped.height, one.height);
    // With markup on, the colour code takes no room, so the marked text measures the same as the
    // plain one.
    MeasureOptions markup;
    markup.colorMarkup = 1;
    EXPECT_EQ(font->MeasureText(u"^FF0000two words", markup), one);
}

// A bitmap face "Strike<bits>" of two glyphs, "A" and "B", each a solid
// 8 x 16 block, at that many bits per pixel.
std::string StrikeBdf(int bitsPerPixel) {
    // A row is rounded up to whole bytes, with two hex digits for each: 1 bit per pixel gives 15 /
    // 8 = 1 byte, "FF", and 8 bits give 8 bytes, sixteen digits. All digits F means full ink at
    // any depth.
    const std::string row(static_cast<size_t>((8 * bitsPerPixel + 7) / 8 * 2), 'F');
    std::string glyphs;
    for (const char c : {'A', 'B'}) {
        // The box is 16 rows high and starts 4 below the baseline, which agrees with the ascent of
        // 12 and descent of 4 in the header.
        glyphs += "STARTCHAR " + std::string(1, c) + "\nENCODING " + std::to_string(static_cast<int>(c)) +
                  "\nSWIDTH 500 0\nDWIDTH 8 0\nBBX 8 16 0 -4\nBITMAP\n";
        for (int r = 0; r < 16; ++r) glyphs += row + "\n";
        glyphs += "ENDCHAR\n";
    }
    const std::string bits = std::to_string(bitsPerPixel);
    return "STARTFONT 2.1\nFONT -quarnel-strike" + bits + "-medium-r-normal--16-160-72-72-c-80-iso10646-1\n" +
           "SIZE 16 72 72 " + bits + "\nFONTBOUNDINGBOX 8 16 0 -4\nSTARTPROPERTIES 4\n" +
           "FAMILY_NAME \"Strike" + bits + "\"\nPIXEL_SIZE 16\nFONT_ASCENT 12\nFONT_DESCENT 4\n" +
           "ENDPROPERTIES\nCHARS 2\n" + glyphs + "ENDFONT\n";
}

// The list drives the fonts.xml entries, the files written and the test loop, so a new depth is
// added here alone.
const int kStrikeDepths[] = {1, 2, 4, 8};

class BitmapFaceTest : public ::testing::Test {
protected:
    static std::string FontsXml() {
        std::string files;
        for (const int bits : kStrikeDepths) files += "<file src=\"strike" + std::to_string(bits) + ".bdf\"/>";
        return "<fonts>" + files + "</fonts>";
    }

    // The file names written here have to match those in FontsXml. TextWorld calls the function
    // before it starts the renderer, so the faces are on disk when the fonts are looked up.
    TextWorld world{FontsXml(), [](ScratchFolder& folder) {
                        for (const int bits : kStrikeDepths)
                            folder.Write("data/fonts/strike" + std::to_string(bits) + ".bdf", StrikeBdf(bits));
                    }};
};

// Bitmap glyphs come out of FreeType as they are: each is drawn in full from
// its own depth and freed once, by the layout.
TEST_F(BitmapFaceTest, BitmapGlyphsOfEveryDepthDrawSolid) {
    std::vector<ptrdiff_t> covered;
    for (const int bits : kStrikeDepths) {
        // The name has to equal the FAMILY_NAME that StrikeBdf writes, and the size its PIXEL_SIZE
        // of 16.
        const FontDesc strike{FromUtf8("Strike" + std::to_string(bits)), 16, 0, 0, 0};
        ASSERT_NE(TextRenderer::GetInstance()->GetFont(strike, false, false), nullptr) << bits;
        const std::vector<Pixel> pixels = Render(strike, TextOf(u"AB", 32, 24, false));
        covered.push_back(std::count_if(pixels.begin(), pixels.end(), [](const Pixel& p) { return p.a > 0; }));
        for (const Pixel& pixel : pixels) {
            if (pixel.a > 0) {
                EXPECT_EQ(pixel.a, 255) << bits << " bits";
            }
        }
    }
    // Two blocks of 8 columns, whatever the depth.
    EXPECT_GE(covered[0], 2 * 8 * 15);
    // A full pair of blocks covers 2 * 8 * 16 = 256 pixels, and the bound above of 240 leaves room
    // for one lost row. The other depths must match the 1-bit count exactly.
    for (const ptrdiff_t count : covered) EXPECT_EQ(count, covered[0]);
}

}  // namespace
