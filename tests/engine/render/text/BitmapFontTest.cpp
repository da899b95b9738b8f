/*
 * Builds a small font description in memory, reads it into a BitmapFontData and checks where
 * layout places the glyphs. The fixture parses the XML and fills the font in SetUp, and Layout
 * then turns text into quads and updates the shared extent. The registry tests go through a
 * TextWorld instead, since loading by name needs files and drawing needs a renderer.
 */
#include "engine/render/text/bitmap/BitmapFont.h"

#include <gtest/gtest.h>

#include "engine/render/text/TextTestSupport.h"

using namespace TarnEngine;
using namespace TarnEngine::Testing;

namespace {

// Every glyph is 8 × 10 with offsets (1, 2) and an advance of 9 (+1 extra);
// lines are 12 high. "A" then "V" kerns by -2; a line feed then "B" by +5.
std::string FontXml(const std::string& common = R"(lineHeight="12" base="10" scaleW="128" scaleH="64" pages="1" xadvance="1")",
                    const std::string& extraChars = "") {
    // Glyphs sit side by side in the texture, 8 units apart in the order of the string, so B
    // covers x from 8 to 16.
    std::string chars;
    int x = 0;
    for (const char c : std::string("ABVW ab.")) {
        chars += "<char id=\"" + std::to_string(static_cast<int>(c)) + "\" x=\"" + std::to_string(x) +
                 "\" y=\"0\" width=\"8\" height=\"10\" xoffset=\"1\" yoffset=\"2\" xadvance=\"9\" page=\"0\" chnl=\"15\"/>";
        x += 8;
    }
    return "<font><common " + common + "/><pages><page id=\"0\" file=\"tiny_0.png\"/></pages><chars>" + chars +
           extraChars +
           "</chars><kernings><kerning first=\"65\" second=\"86\" amount=\"-2\"/>"
           "<kerning first=\"10\" second=\"66\" amount=\"5\"/></kernings></font>";
}

class BitmapFontTest : public ::testing::Test {
protected:
    // Tests with another description assign xml and a fresh font and then call this again by hand;
    // without the fresh font the new data would be read into an object already filled.
    void SetUp() override {
        root = ParseXmlBytes(reinterpret_cast<const uint8_t*>(xml.data()), xml.size(), false, u"tiny.fnt");
        ASSERT_TRUE(root);
        ReadBitmapFont(*root, *font);
    }

    // Each call returns a new glyph list but hands over the fixture's extent, so the result of an
    // earlier call is still there when the next one begins.
    std::vector<BitmapGlyphQuad> Layout(const WString& text, uint32_t format = 0, int32_t width = 1000,
                                        int32_t height = 100) {
        std::vector<BitmapGlyphQuad> glyphs;
        LayoutBitmapText(*font, text, width, height, format, glyphs, extent);
        return glyphs;
    }

    std::string xml = FontXml();
    std::unique_ptr<XmlNode> root;
    Ref<BitmapFontData> font{new BitmapFontData(u"tiny.fnt")};
    TextSize extent;
};

TEST_F(BitmapFontTest, DescriptionIsReadWithTextureCoordinatesFromTheScale) {
    EXPECT_EQ(font->lineHeight, 12);
    EXPECT_EQ(font->base, 10);
    EXPECT_EQ(font->extraAdvance, 1);
    EXPECT_EQ(font->pages.size(), 1u);
    const BitmapCharInfo& b = font->characters.at(u'B');
    // B starts at pixel 8 and is 8 by 10, so corner 2 lies at (16, 10), divided by the scale of
    // 128 by 64.
    EXPECT_FLOAT_EQ(b.texCoords[0].x, 8.0f / 128);
    EXPECT_FLOAT_EQ(b.texCoords[2].x, 16.0f / 128);
    EXPECT_FLOAT_EQ(b.texCoords[2].y, 10.0f / 64);
    EXPECT_EQ(b.channel, 15);
    EXPECT_EQ(font->kerningPairs.at({u'A', u'V'}), -2);
}

struct LayoutCase {
    const char16_t* text;
    uint32_t format;
    int32_t width;
    std::vector<TPoint<float>> topLefts;
};

TEST_F(BitmapFontTest, GlyphsArePlacedByTheLayoutTable) {
    // The pen moves 9 + 1 = 10 per glyph, and a glyph sits at the pen plus (1, 2); kerning puts V
    // at 10 - 2 + 1 = 9. In "ab ab" the second word would reach from 30 to 50 in a width of 40, so
    // it starts a new line, while the space keeps its own quad. Alignment of "ab" uses the pen of
    // its last glyph, 10: centring in 100 shifts by (100 - 10) / 2 = 45, right alignment by 90.
    const LayoutCase cases[] = {
        {u"ab", 0, 1000, {{1, 2}, {11, 2}}},
        {u"AV", 0, 1000, {{1, 2}, {9, 2}}},               // kerned
        {u"a\nb", 0, 1000, {{1, 2}, {1, 14}}},
        {u"a\r\nb", 0, 1000, {{1, 2}, {1, 26}}},          // both characters start a line
        {u"a\nB", 0, 1000, {{1, 2}, {6, 14}}},            // a line feed still kerns with what follows
        {u"a?b", 0, 1000, {{1, 2}, {11, 2}}},             // a missing character takes no room
        {u"ab ab", DT_WORDBREAK, 40, {{1, 2}, {11, 2}, {21, 2}, {1, 14}, {11, 14}}},
        // A word longer than the box stays whole on the line it wrapped to,
        // and a line break forgets the space of the line before.
        {u"ab abbbbb", DT_WORDBREAK, 40,
         {{1, 2}, {11, 2}, {21, 2}, {1, 14}, {11, 14}, {21, 14}, {31, 14}, {41, 14}, {51, 14}}},
        {u"a \nabbbb", DT_WORDBREAK, 40, {{1, 2}, {11, 2}, {1, 14}, {11, 14}, {21, 14}, {31, 14}, {41, 14}}},
        {u"ab", DT_CENTER, 100, {{1 + 45, 2}, {11 + 45, 2}}},  // centred on the last pen position
        {u"ab", DT_RIGHT, 100, {{1 + 90, 2}, {11 + 90, 2}}},
        {u"ab", DT_VCENTER, 100, {{1, 2 + 45}, {11, 2 + 45}}},
        {u"ab", DT_BOTTOM, 100, {{1, 2 + 90}, {11, 2 + 90}}},
        {u"\nab", DT_CENTER, 100, {{1, 14}, {11, 14}}},   // a first line without glyphs aligns nothing
    };
    for (const LayoutCase& c : cases) {
        const auto glyphs = Layout(c.text, c.format, c.width, 100);
        // Stops at a wrong count, because the loop below indexes the expected list by glyph
        // number.
        ASSERT_EQ(glyphs.size(), c.topLefts.size()) << ToUtf8(c.text);
        for (size_t i = 0; i < glyphs.size(); ++i) {
            EXPECT_FLOAT_EQ(glyphs[i].Left(), c.topLefts[i].x) << ToUtf8(c.text) << " glyph " << i;
            EXPECT_FLOAT_EQ(glyphs[i].Top(), c.topLefts[i].y) << ToUtf8(c.text) << " glyph " << i;
            EXPECT_FLOAT_EQ(glyphs[i].Right() - glyphs[i].Left(), 8.0f);
            EXPECT_FLOAT_EQ(glyphs[i].Bottom() - glyphs[i].Top(), 10.0f);
        }
    }
}

TEST_F(BitmapFontTest, ExtentSpansTheGlyphsAndAnEmptyTextKeepsTheOldOne) {
    Layout(u"ab\nb");
    // The box starts at (1, 1, -1, -1) and only grows.
    EXPECT_EQ(extent, (TextSize{18, 23}));
    EXPECT_TRUE(Layout(u"").empty());
    EXPECT_EQ(extent, (TextSize{18, 23}));
}

TEST_F(BitmapFontTest, DescriptionWithoutExtraAdvanceAddsNothing) {
    xml = FontXml(R"(lineHeight="12" scaleW="128" scaleH="64" pages="1")");
    font = new BitmapFontData(u"plain.fnt");
    SetUp();
    EXPECT_EQ(font->extraAdvance, 0);
    // The advance is now 9 alone, so b lies at 9 + 1 = 10.
    EXPECT_FLOAT_EQ(Layout(u"ab")[1].Left(), 10.0f);
}

TEST_F(BitmapFontTest, OutOfRangePagesAndZeroScalesAreKeptInBounds) {
    xml = FontXml(R"(lineHeight="12" scaleW="0" scaleH="64" pages="100000")",
                  R"(<char id="67" x="5" y="5" width="8" height="10" xadvance="9" page="7"/>)");
    font = new BitmapFontData(u"broken.fnt");
    SetUp();
    EXPECT_EQ(font->pages.size(), static_cast<size_t>(kMaxBitmapFontPages));
    const BitmapCharInfo& c = font->characters.at(u'C');
    // Dividing by a zero scale would give infinite or NaN coordinates. Both axes become 0 here,
    // even though the height scale is valid.
    for (const auto& corner : c.texCoords) {
        EXPECT_EQ(corner.x, 0.0f);
        EXPECT_EQ(corner.y, 0.0f);
    }
    // The glyph asks for page 7 while the description names a file for page 0 only; the lookup
    // gives an empty reference, as it does for indices outside the list.
    EXPECT_FALSE(font->GetPage(c.page));
    EXPECT_FALSE(font->GetPage(-1));
    EXPECT_FALSE(font->GetPage(1 << 20));

    xml = FontXml(R"(lineHeight="12" scaleW="64" scaleH="64" pages="-5")");
    font = new BitmapFontData(u"negative.fnt");
    SetUp();
    EXPECT_TRUE(font->pages.empty());
}

TEST(BitmapFontRegistryTest, FontIsReadOnceAndSharedByName) {
    TextWorld world("", [](ScratchFolder& folder) { folder.Write("data/fonts/tiny.fnt", FontXml()); });
    Ref<BitmapFontData> first;
    Ref<BitmapFontData> second;
    ASSERT_TRUE(LoadBitmapFont(u"tiny.fnt", first));
    ASSERT_TRUE(LoadBitmapFont(u"tiny.fnt", second));
    EXPECT_EQ(first.Get(), second.Get());
    EXPECT_EQ(FindBitmapFont(u"tiny.fnt"), first.Get());
    ASSERT_TRUE(first->GetPage(0));
    EXPECT_EQ(first->GetPage(0)->GetName(), u"fonts\\tiny_0.png");

    Ref<BitmapFontData> kept = first;
    // A failed load leaves the caller's reference as it was.
    EXPECT_FALSE(LoadBitmapFont(u"missing.fnt", kept));
    EXPECT_EQ(kept.Get(), first.Get());

    // All three references have to go before the font disappears from the registry, which shows
    // that the registry itself does not keep it alive.
    first = nullptr;
    second = nullptr;
    kept = nullptr;
    EXPECT_EQ(FindBitmapFont(u"tiny.fnt"), nullptr);
}

TEST(BitmapFontRegistryTest, GlyphsDrawAsOneQuadEachFromTheirPage) {
    TextWorld world("", [](ScratchFolder& folder) { folder.Write("data/fonts/tiny.fnt", FontXml()); });
    Ref<BitmapFontData> font;
    ASSERT_TRUE(LoadBitmapFont(u"tiny.fnt", font));
    std::vector<BitmapGlyphQuad> glyphs;
    TextSize extent;
    LayoutBitmapText(*font, u"ab", 100, 20, 0, glyphs, extent);
    Matrix3 move = Matrix3::Identity();
    move.m[2][0] = 100.0f;
    move.m[2][1] = 50.0f;
    RenderMaterial material;
    DrawBitmapGlyphs(*font, glyphs, move, material, 0x80FF0000);
    world.renderer->Flush();
    // Both glyphs share page 0, so they end up in one draw of 2 * 6 = 12 vertices, which is 4
    // triangles.
    ASSERT_EQ(world.gil->draws.size(), 1u);
    const DrawRecord& draw = world.gil->draws[0];
    EXPECT_EQ(draw.texture, font->GetPage(0).Get());
    EXPECT_EQ(draw.vertices.size(), 12u);
    EXPECT_EQ(draw.call.primitiveCount, 4);
}

}  // namespace
