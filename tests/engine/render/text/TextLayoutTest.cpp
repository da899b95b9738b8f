/*
 * Lays short texts out with TextLayout over a real FreeType face and compares lines, glyph
 * positions and origins with values worked out from the same face. The fixture's helpers measure a
 * text on one very wide line, and some wrapping tests turn such a measurement into a box width, so
 * those boxes follow the font rather than fixed numbers. Baselines count upwards: a later line has
 * a smaller one. Face metrics come in 1/64 pixel and are brought to whole pixels before the
 * comparison.
 */
#include "engine/render/text/layout/TextLayout.h"

#include <gtest/gtest.h>

#include <chrono>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "engine/platform/text/DrawTextFlags.h"
#include "engine/render/text/TextTestSupport.h"

using namespace TarnEngine;
using namespace TarnEngine::Testing;

namespace {

constexpr int kSize = 20;

// Options without offsets or a line-height multiplier, so positions are the
// layout's own.
FontRenderOptions PlainOptions() {
    FontRenderOptions options;
    options.loadFlags = kLoadNoBitmap;
    return options;
}

// The text is rebuilt from the glyphs left in each line, so characters the layout drops, such as
// line feeds or spaces at a break, are missing from the result.
std::vector<std::u16string> LineTexts(const TextLayout& layout) {
    std::vector<std::u16string> lines;
    for (const TextLine& line : layout.GetLines()) {
        std::u16string text;
        for (const LayoutGlyph& glyph : line.glyphs) text.push_back(glyph.character);
        lines.push_back(text);
    }
    return lines;
}

class TextLayoutTest : public ::testing::Test {
protected:
    FaceFile face{kDejaVuSans, kSize};

    // The pen position at which the glyph of the character at index starts
    // when the text is laid out on one line.
    int32_t GlyphX(const WString& text, size_t index) {
        // Without format flags, a short text in a box of 10000 pixels stays on one line. The index
        // counts glyphs, which matches the character index only if the text holds no line breaks.
        const TextLayout layout(face.Face(), text, 10000, 100, PlainOptions(), 0, kSize);
        return layout.GetLines()[0].glyphs[index].x;
    }
    int32_t LineWidth(const WString& text) {
        const TextLayout layout(face.Face(), text, 10000, 100, PlainOptions(), 0, kSize);
        return layout.GetLines()[0].width;
    }
    // FreeType gives size metrics in 26.6 fixed point, so a height of 24 pixels reads 1536. The
    // descender is negative when it lies below the baseline.
    FT_Pos Height() const { return face.Face()->size->metrics.height; }
    FT_Pos Descender() const { return face.Face()->size->metrics.descender; }
};

struct BreakCase {
    const char16_t* text;
    uint32_t format;
    std::vector<std::u16string> lines;
};

TEST_F(TextLayoutTest, LineBreakCharactersFollowTheBreakTable) {
    // Break characters leave no glyph behind. With DT_SINGLELINE they vanish without a space in
    // their place, so the halves join as "abcd". A blank line gets no entry in GetLines(), and an
    // empty text has no lines.
    const BreakCase cases[] = {
        {u"ab\r\ncd", 0, {u"ab", u"cd"}},
        {u"ab\ncd\nef", 0, {u"ab", u"cd", u"ef"}},
        // A carriage return anywhere makes every line feed count for nothing.
        {u"a\r\nb\nc", 0, {u"a", u"bc"}},
        {u"ab\ncd", DT_SINGLELINE, {u"abcd"}},
        {u"ab\r\ncd", DT_SINGLELINE, {u"abcd"}},
        {u"a\n\nb", 0, {u"a", u"b"}},
        {u"", 0, {}},
    };
    for (const BreakCase& c : cases) {
        const TextLayout layout(face.Face(), c.text, 1000, 200, PlainOptions(), c.format, kSize);
        EXPECT_EQ(LineTexts(layout), c.lines) << ToUtf8(c.text);
    }
}

TEST_F(TextLayoutTest, AnEmptyMiddleLineKeepsItsVerticalPlace) {
    const TextLayout layout(face.Face(), u"a\n\nb", 1000, 200, PlainOptions(), 0, kSize);
    ASSERT_EQ(layout.GetLines().size(), 2u);
    // The blank line has no entry of its own but still uses up one line step, so the baselines of
    // 'a' and 'b' lie two steps apart.
    const int32_t step = static_cast<int32_t>(static_cast<double>(Height()) / 64.0);
    EXPECT_EQ(layout.GetLines()[0].baseline - layout.GetLines()[1].baseline, 2 * step);
}

TEST_F(TextLayoutTest, WrappedLineDropsTheSpacesBeforeTheBreak) {
    const WString text = u"hello   world";
    // Index 9 is the 'o' of "world", so the box ends where that letter starts. The break falls
    // back to the run of spaces at 5 to 7, and none of the three ends up on either line.
    const int32_t box = GlyphX(text, 9);  // inside "world"
    const TextLayout layout(face.Face(), text, box, 200, PlainOptions(), DT_WORDBREAK, kSize);
    EXPECT_EQ(LineTexts(layout), (std::vector<std::u16string>{u"hello", u"world"}));
    EXPECT_EQ(layout.GetLines()[1].glyphs[0].x, 0);
}

TEST_F(TextLayoutTest, SpacesThatReachBackToTheSecondCharacterStay) {
    const WString text = u"a   bcd";
    // The spaces fill indices 1 to 3. A run that begins right after the first character is not
    // trimmed, unlike the run at index 5 in the test above, so the first line keeps four glyphs.
    const int32_t box = GlyphX(text, 5);  // 'b' starts inside, 'c' does not fit whole
    const TextLayout layout(face.Face(), text, box, 200, PlainOptions(), DT_WORDBREAK, kSize);
    EXPECT_EQ(LineTexts(layout), (std::vector<std::u16string>{u"a   ", u"bcd"}));
}

TEST_F(TextLayoutTest, WordWiderThanTheBoxBreaksBeforeItsLastGlyphInsideTheBox) {
    const WString text = u"abcdefghij";
    const int32_t box = 50;
    const TextLayout layout(face.Face(), text, box, 400, PlainOptions(), DT_WORDBREAK, kSize);
    const auto lines = LineTexts(layout);
    ASSERT_GE(lines.size(), 2u);
    std::u16string joined;
    for (const auto& line : lines) joined += line;
    EXPECT_EQ(joined, text);
    // The first glyph of the second line started inside the box on one line.
    EXPECT_LE(GlyphX(text, lines[0].size()), box);
    // lines[0].size() is the index of the second line's first glyph. If the first line holds three
    // glyphs, glyph 3 starts at or before 50 and glyph 4 after it. The text needs at least two
    // glyphs beyond the first line, or this index runs past its end.
    EXPECT_GT(GlyphX(text, lines[0].size() + 1), box);
    EXPECT_LE(layout.GetLines()[0].width, box + 1);
}

// Wrapping takes time in proportion to the text: a text of 100 000
// characters, words and then one long run, wraps at once into lines that
// each fit the box.
TEST_F(TextLayoutTest, ALongTextWrapsInTimeLinearInItsLength) {
    // Ten thousand words of five characters fill the first 50 000 exactly, and the run of 'x'
    // brings the text to the 100 000 that the glyph count below relies on.
    std::u16string text;
    while (text.size() < 50000) text += u"word ";
    text.append(50000, u'x');
    const int32_t box = 200;
    const auto started = std::chrono::steady_clock::now();
    const TextLayout layout(face.Face(), WString(text), box, 400, PlainOptions(), DT_WORDBREAK, kSize);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    EXPECT_LT(took.count(), 10.0) << "seconds";
    const auto lines = LineTexts(layout);
    ASSERT_GT(lines.size(), 2000u);
    EXPECT_TRUE(lines.front().starts_with(u"word word"));
    // Single spaces separate the words, so a break costs at most one glyph, and the sum may fall
    // short by no more than the number of lines.
    size_t glyphs = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        glyphs += lines[i].size();
        EXPECT_LE(layout.GetLines()[i].width, box + kSize) << i;
        EXPECT_EQ(layout.GetLines()[i].glyphs.front().x, 0) << i;
    }
    // Only the spaces at the breaks are dropped.
    EXPECT_GE(glyphs, 100000u - lines.size());
}

// No glyph fits a box 1 or 0 pixels wide, so a line takes its first glyph regardless. Without that
// minimum the wrapping would never get past the first character.
TEST_F(TextLayoutTest, FirstGlyphWiderThanTheBoxStillMakesProgress) {
    const TextLayout layout(face.Face(), u"WWW", 1, 400, PlainOptions(), DT_WORDBREAK, kSize);
    EXPECT_EQ(LineTexts(layout), (std::vector<std::u16string>{u"W", u"W", u"W"}));
    const TextLayout zero(face.Face(), u"MM", 0, 400, PlainOptions(), DT_WORDBREAK, kSize);
    EXPECT_EQ(LineTexts(zero), (std::vector<std::u16string>{u"M", u"M"}));
}

TEST_F(TextLayoutTest, FirstBaselineSitsOneAscentBelowTheTopAndLinesStepByTheLineHeight) {
    FontRenderOptions options = PlainOptions();
    options.heightMultiplier = 1.5;
    const TextLayout layout(face.Face(), u"a\nb\nc", 300, 200, options, 0, kSize);
    ASSERT_EQ(layout.GetLines().size(), 3u);
    // The multiplier scales the distance between lines but not the first baseline. With a height
    // of 24 pixels and a descender of -5, the first baseline is 200 - 19 = 181 and the step 24 *
    // 1.5 = 36.
    EXPECT_EQ(layout.GetLines()[0].baseline, 200 - static_cast<int32_t>((Height() + Descender()) >> 6));
    const auto step = static_cast<int32_t>(static_cast<double>(Height()) / 64.0 * 1.5);
    EXPECT_EQ(layout.GetLines()[0].baseline - layout.GetLines()[1].baseline, step);
    EXPECT_EQ(layout.GetLines()[1].baseline - layout.GetLines()[2].baseline, step);
}

TEST_F(TextLayoutTest, LinesAlignInTheBoxAndTheOffsetOfTheAlignmentMovesTheBlock) {
    FontRenderOptions options = PlainOptions();
    options.leftOffset = {2, -3};
    options.centerOffset = {5, -4};
    options.rightOffset = {-3, 7};
    const int32_t width = LineWidth(u"ab");
    struct Case {
        uint32_t format;
        int32_t lineX;
        int32_t originX;
        int32_t originY;
    } cases[] = {
        {0, 0, 2, -3},
        {DT_CENTER, (300 - width) / 2, 5, -4},
        {DT_RIGHT, 300 - width, -3, 7},
        {DT_CENTER | DT_RIGHT, (300 - width) / 2, 5, -4},
    };
    for (const Case& c : cases) {
        const TextLayout layout(face.Face(), u"ab", 300, 100, options, c.format, kSize);
        EXPECT_EQ(layout.GetLines()[0].x, c.lineX) << c.format;
        EXPECT_EQ(layout.GetOriginX(), c.originX) << c.format;
        EXPECT_EQ(layout.GetOriginY(), c.originY) << c.format;
        // A fresh Position stands before the first glyph, so NextGlyph runs once before GetGlyph.
        // GetGlyph returns box coordinates with the origin added: for a text 24 pixels wide
        // aligned right, x is 276 - 3 = 273.
        TextLayout::Position position;
        ASSERT_TRUE(layout.NextGlyph(position));
        const LayoutGlyph glyph = layout.GetGlyph(position);
        EXPECT_EQ(glyph.x, c.lineX + c.originX);
        EXPECT_EQ(glyph.y, layout.GetLines()[0].baseline + c.originY);
    }
}

TEST_F(TextLayoutTest, VerticalFlagsPlaceTheBlockOfLines) {
    FontRenderOptions options = PlainOptions();
    options.leftOffset = {0, 6};
    const int32_t block = 2 * static_cast<int32_t>(Height() >> 6);
    const TextLayout centred(face.Face(), u"a\nb", 300, 201, options, DT_VCENTER, kSize);
    // With lines of 24 pixels the block is 48, which gives 153 / -2 = -76, cut towards zero. The
    // offset of 6 plays no part here.
    EXPECT_EQ(centred.GetOriginY(), (201 - block) / -2);
    const TextLayout bottom(face.Face(), u"a\nb", 300, 201, options, DT_BOTTOM, kSize);
    // At the bottom the offset is subtracted, 48 - 201 - 6 = -159, while at the top it is added. A
    // negative origin moves the block down.
    EXPECT_EQ(bottom.GetOriginY(), block - 201 - 6);
    const TextLayout top(face.Face(), u"a\nb", 300, 201, options, 0, kSize);
    EXPECT_EQ(top.GetOriginY(), 6);
}

TEST_F(TextLayoutTest, SingleLineTextWiderThanTheBoxIsNotAligned) {
    // Centring would put the start of the line at a negative x, outside the box, so the line stays
    // at 0.
    const TextLayout layout(face.Face(), u"a wide line of text", 20, 100, PlainOptions(), DT_SINGLELINE | DT_CENTER,
                            kSize);
    ASSERT_EQ(layout.GetLines().size(), 1u);
    EXPECT_EQ(layout.GetLines()[0].x, 0);
}

TEST_F(TextLayoutTest, ExtentCoversTheLinesAndAnEmptyLayoutHasNone) {
    const TextLayout empty(face.Face(), u"", 0, 0, PlainOptions(), 0, kSize);
    const TextExtentBox none = empty.GetExtent();
    EXPECT_EQ(none.left, 0);
    EXPECT_EQ(none.top, 0);
    EXPECT_EQ(none.right, 0);
    EXPECT_EQ(none.bottom, 0);

    // Without DT_WORDBREAK the zero-sized box wraps nothing, so GetSize reports the text's own
    // size: the widest line, by one line step plus one line height.
    const TextLayout layout(face.Face(), u"ab\nabc", 0, 0, PlainOptions(), 0, kSize);
    int32_t width = 0;
    int32_t height = 0;
    layout.GetSize(width, height);
    EXPECT_NEAR(width, LineWidth(u"abc"), 1);  // side-bearing corrections carry across lines
    const int32_t lineHeight = static_cast<int32_t>(Height() >> 6);
    const int32_t step = static_cast<int32_t>(static_cast<double>(Height()) / 64.0);
    EXPECT_EQ(height, step + lineHeight);
}

TEST_F(TextLayoutTest, TrackingWidensEveryAdvanceByThousandthsOfTheSize) {
    FontRenderOptions options = PlainOptions();
    options.tracking = 100;  // 2 pixels at 20
    const TextLayout plain(face.Face(), u"iiii", 1000, 100, PlainOptions(), 0, kSize);
    const TextLayout tracked(face.Face(), u"iiii", 1000, 100, options, 0, kSize);
    // Glyph 3 follows three advances, each 20 * 100 / 1000 = 2 pixels wider, which makes 6. The
    // pen is compared because x holds whole pixels.
    EXPECT_NEAR(tracked.GetLines()[0].glyphs[3].pen - plain.GetLines()[0].glyphs[3].pen, 6.0, 1e-9);
}

TEST_F(TextLayoutTest, FaceKerningPullsPairsTogether) {
    // DejaVu Sans carries a kerning table with "AV" in it.
    ASSERT_TRUE(FT_HAS_KERNING(face.Face()));
    const TextLayout kerned(face.Face(), u"AV", 1000, 100, PlainOptions(), 0, kSize);
    const TextLayout apart(face.Face(), u"AA", 1000, 100, PlainOptions(), 0, kSize);
    EXPECT_LT(kerned.GetLines()[0].glyphs[1].pen, apart.GetLines()[0].glyphs[1].pen);
}

}  // namespace
