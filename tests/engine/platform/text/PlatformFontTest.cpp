/*
 * Checks how PlatformFont measures, aligns and wraps text, and how it falls back to another
 * installed face for a missing character. Drawing tests render into a coverage buffer of one byte
 * a pixel and look at where the ink lies, while layout tests compare box sizes with MeasureLine
 * results from the same font, so few exact pixel sizes are assumed.
 */
#include "engine/platform/text/PlatformFont.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

#include "engine/platform/text/SystemFonts.h"

using namespace TarnEngine;
using namespace TarnEngine::Platform;

namespace {

// The leftmost and rightmost columns with coverage.
std::pair<int, int> InkColumns(const std::vector<uint8_t>& coverage, int width) {
    // Starting from width and -1 lets the first inked pixel replace both bounds; a buffer without
    // ink returns {width, -1}. Rows follow each other, so with a width of 100 byte 205 lies in
    // column 5.
    int left = width;
    int right = -1;
    for (size_t i = 0; i < coverage.size(); ++i) {
        if (coverage[i] == 0) continue;
        left = std::min(left, static_cast<int>(i % width));
        right = std::max(right, static_cast<int>(i % width));
    }
    return {left, right};
}

TEST(PlatformFontTest, LucidaConsoleIsAMonospaceFace) {
    PlatformFont font("Lucida Console", 12, false, false, false);
    ASSERT_TRUE(font.IsValid());
    EXPECT_EQ(font.MeasureLine(u"iiii").width, font.MeasureLine(u"WWWW").width);
    EXPECT_GE(font.MeasureLine(u"x").height, 12);
}

TEST(PlatformFontTest, BoldFaceIsAtLeastAsWide) {
    PlatformFont regular("Lucida Console", 12, false, false, false);
    PlatformFont bold("Lucida Console", 12, true, false, false);
    ASSERT_TRUE(bold.IsValid());
    EXPECT_GE(bold.MeasureLine(u"abc").width, regular.MeasureLine(u"abc").width);
}

TEST(PlatformFontTest, FormatFlagsAlignTheText) {
    PlatformFont font("Lucida Console", 12, false, false, false);
    const int width = 100;
    std::vector<uint8_t> coverage;
    ASSERT_TRUE(font.Draw(u"ii", width, 20, 0, coverage));
    const auto left = InkColumns(coverage, width);
    ASSERT_TRUE(font.Draw(u"ii", width, 20, DT_CENTER, coverage));
    const auto centre = InkColumns(coverage, width);
    ASSERT_TRUE(font.Draw(u"ii", width, 20, DT_RIGHT, coverage));
    const auto right = InkColumns(coverage, width);
    EXPECT_LT(left.second, 30);
    // The ink's midpoint may be up to 6 columns from column 50, which leaves room for the glyphs'
    // own side bearings.
    EXPECT_NEAR((centre.first + centre.second) / 2, width / 2, 6);
    EXPECT_GT(right.first, 70);
}

TEST(PlatformFontTest, WordBreakWrapsAtSpacesAndLineBreaksStartLines) {
    PlatformFont font("Lucida Console", 12, false, false, false);
    const int32_t line = font.MeasureLine(u"x").height;
    const int32_t oneWord = font.MeasureLine(u"word").width;
    // Two spare pixels fit one word but not a second, so three words take three lines. The width
    // is that of the bare word, so the space at a break is not counted.
    EXPECT_EQ(font.MeasureBox(u"word word word", oneWord + 2, DT_WORDBREAK).height, 3 * line);
    EXPECT_EQ(font.MeasureBox(u"word word word", oneWord + 2, DT_WORDBREAK).width, oneWord);
    // The pair \r\n counts as one break; two would make four lines.
    EXPECT_EQ(font.MeasureBox(u"a\r\nb\nc", 100, 0).height, 3 * line);
    EXPECT_EQ(font.MeasureBox(u"a\r\nb\nc", 100, DT_SINGLELINE).height, line);
    // A word wider than the box stays whole on its own line.
    EXPECT_EQ(font.MeasureBox(u"longword x", 10, DT_WORDBREAK).width, font.MeasureLine(u"longword").width);
}

TEST(PlatformFontTest, CharacterTheFaceLacksIsDrawnFromAnotherInstalledFace) {
    PlatformFont font("Lucida Console", 16, false, false, false);
    // A character DejaVu Sans has and DejaVu Sans Mono lacks.
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    FT_Face mono = nullptr;
    FT_Face sans = nullptr;
    ASSERT_EQ(FT_New_Face(library, "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", 0, &mono), 0);
    ASSERT_EQ(FT_New_Face(library, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0, &sans), 0);
    char16_t missing = 0;
    // Glyph index 0 means the face lacks the character. Stopping before 0xD800, where the
    // surrogates begin, keeps each candidate a single UTF-16 unit, so it fits the one-character
    // string below.
    for (char16_t c = 0x100; c < 0xD800 && !missing; ++c) {
        if (FT_Get_Char_Index(mono, c) == 0 && FT_Get_Char_Index(sans, c) != 0) missing = c;
    }
    // Closing the library also frees both faces, and it comes before an assertion that would leave
    // the test early.
    FT_Done_FreeType(library);
    ASSERT_NE(missing, 0);

    const std::u16string text(1, missing);
    std::vector<uint8_t> coverage;
    ASSERT_TRUE(font.Draw(text, 40, 30, 0, coverage));
    EXPECT_TRUE(std::any_of(coverage.begin(), coverage.end(), [](uint8_t c) { return c > 0; }));
    // Ink alone does not tell which face supplied the glyph, so the lookup for an installed face
    // is checked as well.
    EXPECT_TRUE(MatchSystemFontFor(missing, false, false).has_value());
}

TEST(PlatformFontTest, SystemFontFilesAreFoundByBareNameIgnoringCase) {
    EXPECT_FALSE(ReadSystemFontFile("dejavusans.TTF").empty());
    EXPECT_TRUE(ReadSystemFontFile("no-such-font.ttf").empty());
    EXPECT_TRUE(ReadSystemFontFile("").empty());
}

TEST(PlatformFontTest, NothingIsDrawnIntoAnEmptyBox) {
    PlatformFont font("Lucida Console", 12, false, false, true);
    std::vector<uint8_t> coverage;
    EXPECT_FALSE(font.Draw(u"x", 0, 10, 0, coverage));
    EXPECT_TRUE(font.Draw(u"x", 20, 20, 0, coverage));
}

}  // namespace
