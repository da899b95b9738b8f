/*
 * Exercises text nodes from setting their properties to the draws they produce. The fixture sets
 * up a TextWorld whose graphics layer records draws; tests configure a node, call Draw and inspect
 * the recorded vertices, colours and textures. TextureText renders its string into a texture when
 * first needed, while BitmapText lays out glyphs from a font file and draws quads. Further tests
 * cover canvases drawn around the text, creation from movie tracks or class names, and use from
 * Lua.
 */
#include "engine/scene/text/Instance_Text.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/lua/LuaMgr.h"
#include "engine/core/text/StringTable.h"
#include "engine/render/canvas/RenderCanvas.h"
#include "engine/render/text/TextTestSupport.h"
#include "engine/scene/definition/Definition_Movie.h"
#include "engine/scene/text/TextTracks.h"

using namespace TarnEngine;
using namespace TarnEngine::Testing;

namespace {

const char kBitmapFont[] =
    R"(<font><common lineHeight="12" base="10" scaleW="64" scaleH="32" pages="1"/>)"
    R"(<pages><page id="0" file="tiny_0.png"/></pages><chars>)"
    R"(<char id="97" x="0" y="0" width="8" height="10" xoffset="1" yoffset="2" xadvance="9" page="0"/>)"
    R"(<char id="98" x="8" y="0" width="8" height="10" xoffset="1" yoffset="2" xadvance="9" page="0"/>)"
    R"(</chars></font>)";

// The same letters, twice the size and without offsets.
const char kWideBitmapFont[] =
    R"(<font><common lineHeight="24" base="20" scaleW="64" scaleH="32" pages="1"/>)"
    R"(<pages><page id="0" file="wide_0.png"/></pages><chars>)"
    R"(<char id="97" x="0" y="0" width="16" height="20" xadvance="18" page="0"/>)"
    R"(<char id="98" x="16" y="0" width="16" height="20" xadvance="18" page="0"/>)"
    R"(</chars></font>)";

// Lets the face name Tiny stand for tiny.fnt, which the movie track test needs to get a bitmap
// text.
const char kInstanceFontsXml[] = R"(<fonts><bitmapalias src="Tiny" dest="tiny.fnt"/></fonts>)";

class TextInstanceTest : public ::testing::Test {
protected:
    // Leaves the colour unset and the texture unmade; drawing, measuring or EnsureTexture creates
    // the texture later. The 100 by 30 box is what the bounds test expects.
    Ref<TextureText> MakeText(const char16_t* text) {
        Ref<TextureText> node(new TextureText);
        node->SetFont(sans);
        node->SetWidth(100);
        node->SetHeight(30);
        node->SetText(text);
        return node;
    }

    // The smallest x and y of the last recorded draw's vertices.
    std::pair<float, float> DrawnTopLeft() {
        // Needs at least one recorded draw, so call Draw first. Starting from a real vertex avoids
        // mixing an invented 0 into the minimum.
        const auto& vertices = world.gil->draws.back().vertices;
        float x = vertices[0].x, y = vertices[0].y;
        for (const auto& vertex : vertices) {
            x = std::min(x, vertex.x);
            y = std::min(y, vertex.y);
        }
        return {x, y};
    }

    // Clears earlier recordings so that a test sees this node's draws alone. The flush comes
    // before anything is read, so that draws the renderer has collected reach the recording.
    void Draw(Instance_Base& node) {
        world.gil->draws.clear();
        node.Render(Matrix3::Identity(), 1.0f);
        world.renderer->Flush();
    }

    TextWorld world{kInstanceFontsXml, [](ScratchFolder& folder) {
                        folder.Write("data/fonts/tiny.fnt", kBitmapFont);
                        folder.Write("data/fonts/wide.fnt", kWideBitmapFont);
                    }};
    FontDesc sans{u"DejaVu Sans", 20, 0, 0, 0};
    FontDesc tiny{u"tiny.fnt", 12, 0, 0, 0};
};

TEST_F(TextInstanceTest, NewTextIsWhiteUnsetAndTakesNoInput) {
    TextureText text;
    // This value doubles as the mark for no colour set, which the opacity test relies on.
    EXPECT_EQ(text.GetColor(), 0xFFFFFFFFu);
    EXPECT_FALSE(text.GetInputEnabled());
    EXPECT_TRUE(text.GetSpec().UsesColorMarkup());
    EXPECT_TRUE(text.GetRegion().IsEmpty());
}

TEST_F(TextInstanceTest, SettingTheSameTextTwiceRendersNothingNew) {
    Ref<TextureText> text = MakeText(u"Play");
    text->EnsureTexture();
    IResourceTexture* texture = text->GetRegion().texture.Get();
    ASSERT_NE(texture, nullptr);
    // An unchanged text must keep the texture. A changed one drops it at once, and the region
    // stays empty until the next rendering.
    text->SetText(u"Play");
    EXPECT_EQ(text->GetRegion().texture.Get(), texture);
    text->SetText(u"Quit");
    EXPECT_TRUE(text->GetRegion().IsEmpty());
}

TEST_F(TextInstanceTest, TaggedTextsAreTranslatedAndRememberTheirKey) {
    StringTable table;
    table.Add(u"menu_play", u"Play the game");
    TextureText text;
    // A tag without a key is ordinary text: it is kept literally and leaves no source key.
    text.SetText(u"|T|");
    EXPECT_EQ(text.GetText(), u"|T|");
    EXPECT_EQ(text.GetSourceKey(), u"");
    text.SetText(u"|T|menu_play");
    EXPECT_EQ(text.GetText(), u"Play the game");
    EXPECT_EQ(text.GetSourceKey(), u"menu_play");
    // Plain text replaces the shown string but does not clear the key of the last translated one.
    text.SetText(u"plain");
    EXPECT_EQ(text.GetText(), u"plain");
    EXPECT_EQ(text.GetSourceKey(), u"menu_play");
}

TEST_F(TextInstanceTest, BoundsAreTheLayoutBox) {
    Ref<TextureText> text = MakeText(u"Box");
    float left = 0, top = 0, right = 0, bottom = 0;
    text->GetBounds(left, top, right, bottom, false);
    EXPECT_EQ(left, 0.0f);
    EXPECT_EQ(top, 0.0f);
    EXPECT_EQ(right, 100.0f);
    EXPECT_EQ(bottom, 30.0f);
}

TEST_F(TextInstanceTest, UnscaledTextLandsOnWholePixelsAndTurnedTextIsFiltered) {
    Ref<TextureText> text = MakeText(u"Pixel");
    text->SetPosition(10.7f, 20.2f);
    Draw(*text);
    ASSERT_EQ(world.gil->draws.size(), 1u);
    // The position is cut to whole pixels, not rounded: 10.7 becomes 10, where rounding would give
    // 11. Filtering stays off because texels then match pixels.
    EXPECT_EQ(DrawnTopLeft(), std::make_pair(10.0f, 20.0f));
    EXPECT_EQ(world.gil->draws.back().call.material.filtering, 0);

    text->SetRotation(0.1f);
    Draw(*text);
    EXPECT_EQ(world.gil->draws.back().call.material.filtering, 1);
    EXPECT_NE(DrawnTopLeft().first, std::trunc(DrawnTopLeft().first));
}

TEST_F(TextInstanceTest, OpacityTakesEffectOnceAColourIsSet) {
    Ref<TextureText> text = MakeText(u"Fade");
    text->SetOpacity(0.5f);
    Draw(*text);
    // While no colour is set, opacity is ignored and the text is drawn opaque white. Once one is
    // set, alpha becomes 0.5 * 255 = 127.5, cut to 0x7F, and red, green and blue come from the
    // colour.
    EXPECT_EQ(world.gil->draws.back().vertices[0].color, 0xFFFFFFFFu);
    text->SetColor(0xFFFF0000);
    Draw(*text);
    EXPECT_EQ(world.gil->draws.back().vertices[0].color, 0x7FFF0000u);
}

TEST_F(TextInstanceTest, MeasuringANeverDrawnTextRendersItFirst) {
    Ref<TextureText> text = MakeText(u"Own");
    ASSERT_TRUE(text->GetRegion().IsEmpty());
    const TextSize size = text->MeasureText(u"abc");
    EXPECT_FALSE(text->GetRegion().IsEmpty());
    EXPECT_GT(size.width, 0);
    EXPECT_GT(size.height, 0);
    // Six words do not fit the 100-pixel box on one line, so the box measurement wraps and grows
    // taller than the single line above.
    EXPECT_GT(text->MeasureTextBox(u"abc abc abc abc abc abc").height, size.height);
}

TEST_F(TextInstanceTest, TextWithoutAFontMeasuresNothing) {
    TextureText text;
    text.SetText(u"nothing");
    EXPECT_EQ(text.GetTextRenderSize(), TextSize{});
    Instance_Text plain;
    EXPECT_EQ(plain.MeasureText(u"x"), TextSize{});
}

TEST_F(TextInstanceTest, TextWhoseTextureCannotBeMadeDrawsNothing) {
    Ref<TextureText> text(new TextureText);
    text->SetFont({u"No Such Face", 20, 0, 0, 0});
    text->SetWidth(100);
    text->SetHeight(30);
    text->SetText(u"invisible");
    Draw(*text);
    EXPECT_TRUE(world.gil->draws.empty());
}

TEST_F(TextInstanceTest, CopySharesTheRenderedTexture) {
    Ref<TextureText> source = MakeText(u"Shared");
    source->SetColor(0x123456);
    // The source must have its texture before the copy is made; otherwise two null pointers could
    // compare equal and the last check would prove nothing.
    source->EnsureTexture();
    Ref<TextureText> copy(new TextureText);
    copy->CopyFrom(WeakRef<Instance_Base>(source.Get()));
    EXPECT_EQ(copy->GetText(), u"Shared");
    EXPECT_EQ(copy->GetColor(), 0x123456u);
    EXPECT_EQ(copy->GetFont(), sans);
    EXPECT_EQ(copy->GetRegion().texture.Get(), source->GetRegion().texture.Get());
}

TEST_F(TextInstanceTest, BitmapTextLaysOutFromItsFontAndDrawsAQuadPerGlyph) {
    Ref<BitmapText> text(new BitmapText);
    text->SetWidth(100);
    text->SetHeight(20);
    text->SetFont({u"tiny.fnt", 12, 0, 0, 0});
    text->SetText(u"ab");
    ASSERT_TRUE(text->GetFontData());
    EXPECT_EQ(text->GetGlyphs().size(), 2u);
    // The width is the advance of the first glyph plus the width of the last: 9 + 8 = 17. A single
    // glyph measures 8, without its advance.
    EXPECT_EQ(text->GetTextRenderSize(), (TextSize{17, 11}));
    EXPECT_EQ(text->MeasureText(u"a"), (TextSize{8, 11}));
    text->SetPosition(5.5f, 7.9f);
    text->SetColor(0x00FF00);
    text->SetOpacity(0.5f);
    Draw(*text);
    ASSERT_EQ(world.gil->draws.size(), 1u);
    // Two glyphs, each a quad of two triangles with six vertices.
    EXPECT_EQ(world.gil->draws[0].vertices.size(), 12u);
    // The colour was given with a top byte of 0, yet the text is visible: alpha comes from the
    // opacity, not from the colour.
    EXPECT_EQ(world.gil->draws[0].vertices[0].color, 0x7F00FF00u);
    EXPECT_EQ(DrawnTopLeft(), std::make_pair(6.0f, 9.0f));  // (5, 7) plus the glyph offset

    Ref<BitmapText> copy(new BitmapText);
    copy->CopyFrom(WeakRef<Instance_Base>(text.Get()));
    EXPECT_EQ(copy->GetFontData().Get(), text->GetFontData().Get());
    EXPECT_EQ(copy->GetGlyphs().size(), 2u);
}

TEST_F(TextInstanceTest, BitmapTextIsLaidOutAgainInANewFont) {
    Ref<BitmapText> text(new BitmapText);
    text->SetWidth(100);
    text->SetHeight(30);
    text->SetFont(tiny);
    text->SetText(u"ab");
    // The old font has no other user and goes with the change.
    text->SetFont({u"wide.fnt", 12, 0, 0, 0});
    // Finding nothing shows that the lookup does not keep a font alive; the nodes using it do.
    EXPECT_EQ(FindBitmapFont(u"tiny.fnt"), nullptr);
    ASSERT_EQ(text->GetGlyphs().size(), 2u);
    // Glyphs point into their font's character table. Changing the font must therefore lay the
    // text out again, or these pointers would refer to the font that has just gone. The new width
    // is 18 + 16 = 34.
    EXPECT_EQ(text->GetGlyphs()[1].info, &text->GetFontData()->characters.at(u'b'));
    EXPECT_EQ(text->GetTextRenderSize(), (TextSize{34, 20}));
    Draw(*text);
    ASSERT_EQ(world.gil->draws.size(), 1u);
    EXPECT_EQ(world.gil->draws[0].texture, text->GetFontData()->GetPage(0).Get());
}

// Pass 0 of the canvas under the text and pass 1 over it, also when the text
// has nothing of its own to show.
TEST_F(TextInstanceTest, TextsDrawTheirCanvasAroundTheirContent) {
    Ref<TextureText> texture = MakeText(u"Canvas");
    Ref<BitmapText> bitmap(new BitmapText);
    bitmap->SetWidth(100);
    bitmap->SetHeight(20);
    bitmap->SetFont(tiny);
    bitmap->SetText(u"ab");
    Ref<TextureText> faceless(new TextureText);
    faceless->SetFont({u"No Such Face", 20, 0, 0, 0});
    faceless->SetWidth(100);
    faceless->SetHeight(30);
    faceless->SetText(u"invisible");
    Ref<BitmapText> fontless(new BitmapText);
    fontless->SetText(u"ab");
    // contentDraws counts the text's own draws, without the two from the canvas. The last two
    // nodes lack a usable font, so their canvas passes must appear alone. The raw pointers stay
    // valid because the Refs above hold the nodes.
    const struct {
        const char* name;
        Instance_Text* text;
        size_t contentDraws;
    } cases[] = {
        {"texture text", texture.Get(), 1},
        {"bitmap text", bitmap.Get(), 1},
        {"texture text without a texture", faceless.Get(), 0},
        {"bitmap text without a font", fontless.Get(), 0},
    };
    for (const auto& c : cases) {
        IRenderCanvas* canvas = c.text->GetCanvas(true);
        ASSERT_NE(canvas, nullptr) << c.name;
        canvas->SetRenderPass(0);
        // The passes use different primitives, a filled rectangle and a line, so the recorded
        // primitive type tells which pass came first and which last.
        canvas->DrawRect({0, 0}, {4, 4}, 0xFFFF0000, true);
        canvas->SetRenderPass(1);
        canvas->DrawLine({0, 0}, {4, 0}, 0xFFFF0000);
        Draw(*c.text);
        const auto& draws = world.gil->draws;
        ASSERT_EQ(draws.size(), c.contentDraws + 2) << c.name;
        EXPECT_EQ(draws.front().call.primitiveType, ePrimitiveTriangleList) << c.name;
        EXPECT_EQ(draws.front().texture, nullptr) << c.name;
        EXPECT_EQ(draws.back().call.primitiveType, ePrimitiveLineList) << c.name;
        // With no content, draws[1] is the untextured line of pass 1, so the check would not
        // apply.
        if (c.contentDraws > 0) {
            EXPECT_NE(draws[1].texture, nullptr) << c.name;
        }
    }
}

TEST_F(TextInstanceTest, MissingBitmapFontKeepsThePreviousOne) {
    BitmapText text;
    ASSERT_TRUE(text.LoadFont(u"tiny.fnt"));
    EXPECT_FALSE(text.LoadFont(u"none.fnt"));
    EXPECT_TRUE(text.GetFontData());
}

TEST_F(TextInstanceTest, TextTracksBecomeBitmapOrTextureTexts) {
    MovieChildTrack track;
    track.kind = kTrackText;
    track.instanceName = u"title";
    track.definitionOrText = u"ab";
    // The alias turns this face into tiny.fnt, and that makes the track a BitmapText. The track's
    // colour has a top byte of 0xFF, which is dropped on the way to the node.
    track.text.face = u"Tiny";
    track.text.size = 12;
    track.text.colour = 0xFF336699;
    track.text.align = kAlignCenter;
    track.text.boxWidth = 101;
    track.text.boxHeight = 21;
    const Ref<Instance_Base> bitmap = MakeTextTrackInstance(track);
    auto* bitmapText = DynamicCast<BitmapText>(bitmap.Get());
    ASSERT_NE(bitmapText, nullptr);
    EXPECT_EQ(bitmapText->GetName(), u"title");
    EXPECT_EQ(bitmapText->GetFont().face, u"tiny.fnt");
    EXPECT_EQ(bitmapText->GetColor(), 0x336699u);
    EXPECT_EQ(bitmapText->GetSpec().format, static_cast<uint32_t>(DT_WORDBREAK | DT_CENTER));
    EXPECT_EQ(bitmapText->GetGlyphs().size(), 2u);

    // The same track with a face that is no bitmap font becomes a TextureText. The odd box sizes
    // 101 and 21 would expose any rounding to even numbers.
    track.text.face = u"DejaVu Sans";
    const Ref<Instance_Base> texture = MakeTextTrackInstance(track);
    auto* textureText = DynamicCast<TextureText>(texture.Get());
    ASSERT_NE(textureText, nullptr);
    EXPECT_EQ(textureText->GetSpec().width, 101);
    EXPECT_EQ(textureText->GetSpec().height, 21);
    EXPECT_EQ(textureText->GetText(), u"ab");
    EXPECT_GT(textureText->GetTextRenderSize().width, 0);
}

TEST_F(TextInstanceTest, TextClassesAreCreatableByName) {
    for (const char* name : {"Instance_Text", "TextureText", "BitmapText"}) {
        RClass* cls = RClass::FindClass(name);
        ASSERT_NE(cls, nullptr) << name;
        RObject* object = cls->CreateObject();
        ASSERT_NE(object, nullptr) << name;
        EXPECT_NE(DynamicCast<Instance_Text>(object), nullptr) << name;
        // The Ref takes over the new object and releases it at the end of each turn.
        Ref<Instance_Base> hold(DynamicCast<Instance_Base>(object));
    }
}

}  // namespace

namespace {

TEST_F(TextInstanceTest, ScriptsSetAndMeasureTexts) {
    LuaMgr lua;
    ASSERT_TRUE(lua.Initialize());
    Ref<TextureText> text(new TextureText);
    lua_State* L = lua.GetState();
    text->PushLua(L);
    lua_setglobal(L, "text");
    // Scripts are 8-bit text: the UTF-8 bytes of "\u00E9" are written as escapes.
    ASSERT_TRUE(lua.DoString(u"text:SetFont('DejaVu Sans', 20, false, false) text:SetWidth(200) text:SetHeight(40) "
                             u"text:SetText('h\\195\\169llo') text:SetColor(255, 1, 2) "
                             u"size = text:GetTextRenderSize('abc') shown = text:GetText() "
                             u"width = text:GetTextRenderWidth()"));
    // The two bytes 195 and 169 are decoded from UTF-8 into one UTF-16 unit. Reading the text back
    // into Lua below must restore the same two bytes.
    EXPECT_EQ(text->GetText(), u"h\u00E9llo");
    EXPECT_EQ(text->GetFont(), sans);
    EXPECT_EQ(text->GetSpec().width, 200);
    EXPECT_EQ(text->GetSpec().height, 40);
    // Red, green and blue are packed from high to low: 255, 1, 2 gives 0xFF0102, with the top byte
    // left at 0.
    EXPECT_EQ(text->GetColor(), 0xFF0102u);
    lua_getglobal(L, "size");
    lua_getfield(L, -1, "x");
    EXPECT_EQ(lua_tointeger(L, -1), text->MeasureText(u"abc").width);
    // Removes both the field and the table it came from, so the stack is level before the next
    // global is fetched.
    lua_pop(L, 2);
    lua_getglobal(L, "shown");
    EXPECT_STREQ(lua_tostring(L, -1), "h\xC3\xA9llo");
    lua_pop(L, 1);
    lua_getglobal(L, "width");
    EXPECT_GT(lua_tointeger(L, -1), 0);
    lua_pop(L, 1);
    // A script may pass nil to clear a text; it counts as the empty string and raises no error.
    ASSERT_TRUE(lua.DoString(u"text:SetText(nil)"));
    EXPECT_EQ(text->GetText(), u"");
}

}  // namespace
