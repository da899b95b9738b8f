/*
 * Checks how the engine reads pair kerning from a font's GPOS table. Most tests build a tiny font
 * in memory with the GposTestFonts builders, parse it with Read and ask for one pair through Kern,
 * so an expected number can be traced back to the bytes written. Damaged and truncated tables take
 * the same path. The last test compares a real font with HarfBuzz over printable ASCII.
 */
#include "engine/render/text/opentype/OtfFont.h"

#include <gtest/gtest.h>

#include <hb-ot.h>
#include <hb.h>

#include <memory>

#include "engine/render/text/GposTestFonts.h"
#include "engine/render/text/TextTestSupport.h"

using namespace TarnEngine;
using namespace TarnEngine::Testing;

namespace {

constexpr uint16_t kXAdvance = 0x0004;
constexpr uint16_t kXPlacement = 0x0001;

// The caller owns the font. Several tests pass a temporary, so the font is queried after the bytes
// it was parsed from are gone.
std::unique_ptr<IOtfFont> Read(const GposBytes& bytes) {
    return std::unique_ptr<IOtfFont>(ReadOtfFont(bytes.data(), bytes.size()));
}

// The first glyph's XAdvance for the pair, or nothing.
std::optional<int16_t> Kern(const IOtfFont& font, uint32_t first, uint32_t second) {
    OtfValueRecord value1;
    if (!const_cast<IOtfFont&>(font).GetGpos()->GetPairAdjustment(first, second, &value1, nullptr)) return {};
    return value1.xAdvance;
}

GposBytes SimplePairs() {
    return PairPosFormat1(kXAdvance, 0,
                          {{10, 20, {kXAdvance, {-50}}, {}}, {10, 21, {kXAdvance, {-30}}, {}},
                           {11, 20, {kXAdvance, {40}}, {}}});
}

TEST(GposTest, FormatOnePairsAnswerTheirAdvance) {
    const auto font = Read(KerningFont({SimplePairs()}));
    EXPECT_EQ(Kern(*font, 10, 20), -50);
    EXPECT_EQ(Kern(*font, 10, 21), -30);
    EXPECT_EQ(Kern(*font, 11, 20), 40);
    EXPECT_EQ(Kern(*font, 11, 21), std::nullopt);
    EXPECT_EQ(Kern(*font, 20, 10), std::nullopt);
    // 0x1000A has 10 in its low 16 bits. A reader that cut glyph ids down to 16 bits would find
    // (10, 20) and answer -50.
    EXPECT_EQ(Kern(*font, 0x1000A, 20), std::nullopt);
}

TEST(GposTest, BothValueRecordsAreReadWithDeviceOffsetsSkipped) {
    // The formats are 0x0015 (x placement, x advance, device offset) and 0x002A (y placement, y
    // advance, device offset). A device word still takes two bytes of the record: if the first
    // were not counted, the second record would start one word early and read as 0 and 5 instead
    // of 5 and 9.
    const GposBytes sub = PairPosFormat1(kXPlacement | kXAdvance | 0x0010, 0x0002 | 0x0008 | 0x0020,
                                         {{1, 2, {0, {3, -7, 0}}, {0, {5, 9, 0}}}});
    const auto font = Read(KerningFont({sub}));
    OtfValueRecord value1, value2;
    ASSERT_TRUE(font->GetGpos()->GetPairAdjustment(1, 2, &value1, &value2));
    EXPECT_EQ(value1, (OtfValueRecord{3, 0, -7, 0}));
    EXPECT_EQ(value2, (OtfValueRecord{0, 5, 0, 9}));
}

TEST(GposTest, PairThatOnlyMovesTheFirstGlyphsPlacementIsNoPair) {
    const auto font = Read(KerningFont({PairPosFormat1(kXPlacement, 0, {{1, 2, {kXPlacement, {12}}, {}}})}));
    EXPECT_EQ(Kern(*font, 1, 2), std::nullopt);
}

// The six records form two rows of three, indexed by class 1 * 3 + class 2. Glyphs 6 and 32 have
// classes 1 and 2, so record 5 answers 15. Glyph 7 is covered but in no class 1 range, so it uses
// row 0.
TEST(GposTest, FormatTwoClassesAnswerTheirRecord) {
    // Glyphs 5..9 covered; class 1 of 5..6 is 1; class 2 of 30..31 is 1, of 32 is 2.
    const GposBytes sub = PairPosFormat2(5, 9, {{5, 6, 1}}, {{30, 31, 1}, {32, 32, 2}}, 2, 3,
                                         {0, -10, -20, 0, -40, 15});
    const auto font = Read(KerningFont({sub}));
    const struct {
        uint32_t first, second;
        std::optional<int16_t> kern;
    } cases[] = {
        {5, 30, -40}, {6, 32, 15}, {7, 31, -10}, {7, 32, -20}, {7, 33, std::nullopt},  // class 2 of 33 is 0: value 0
        {4, 30, std::nullopt},                                                          // not covered
        {10, 30, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(Kern(*font, c.first, c.second), c.kern) << c.first << "," << c.second;
}

TEST(GposTest, ClassBeyondTheCountsHasNoPair) {
    // Classes 5 and 7 lie outside the two-by-two matrix. Without a bounds check, (1, 21) would use
    // record 5 * 2 + 0 = 10 and (2, 20) record 7, and words of the tables behind the four records
    // would pass for advances.
    const GposBytes sub = PairPosFormat2(1, 9, {{1, 1, 5}}, {{20, 20, 7}}, 2, 2, {-1, -2, -3, -4});
    const auto font = Read(KerningFont({sub}));
    EXPECT_EQ(Kern(*font, 1, 21), std::nullopt);
    EXPECT_EQ(Kern(*font, 2, 20), std::nullopt);
    EXPECT_EQ(Kern(*font, 2, 21), -1);
}

TEST(GposTest, ScriptLatnIsPreferredElseTheFirstScript) {
    const GposLookup cyrl{2, {PairPosFormat1(kXAdvance, 0, {{1, 2, {kXAdvance, {-1}}, {}}})}};
    const GposLookup latn{2, {PairPosFormat1(kXAdvance, 0, {{1, 2, {kXAdvance, {-2}}, {}}})}};
    // Both features carry the same tag but name different lookups, so the advance tells which
    // script was followed. In the first font 'latn' stands second, which rules out a pick by
    // position.
    const std::vector<GposFeature> features = {{"kern", {0}}, {"kern", {1}}};
    const auto preferLatn = Read(OtfWithGpos(GposTable(
        {{"cyrl", std::vector<uint16_t>{0}}, {"latn", std::vector<uint16_t>{1}}}, features, {cyrl, latn})));
    EXPECT_EQ(Kern(*preferLatn, 1, 2), -2);
    const auto first = Read(OtfWithGpos(GposTable(
        {{"cyrl", std::vector<uint16_t>{0}}, {"grek", std::vector<uint16_t>{1}}}, features, {cyrl, latn})));
    EXPECT_EQ(Kern(*first, 1, 2), -1);
}

TEST(GposTest, OnlyTheFirstLookupOfTheKernFeatureCounts) {
    const GposLookup a{2, {PairPosFormat1(kXAdvance, 0, {{1, 2, {kXAdvance, {-5}}, {}}})}};
    const GposLookup b{2, {PairPosFormat1(kXAdvance, 0, {{1, 3, {kXAdvance, {-6}}, {}}})}};
    // Feature 1 is 'kern' and names lookup 1 before lookup 0, so b counts. Taking the script's
    // first feature or the lowest lookup index would select a and answer -5 for (1, 2).
    const auto font = Read(OtfWithGpos(
        GposTable({{"latn", std::vector<uint16_t>{0, 1}}}, {{"mark", {0}}, {"kern", {1, 0}}}, {a, b})));
    EXPECT_EQ(Kern(*font, 1, 2), std::nullopt);  // the 'kern' feature's second lookup is not consulted
    EXPECT_EQ(Kern(*font, 1, 3), -6);
}

TEST(GposTest, PairInTwoSubtablesGetsTheSum) {
    const GposBytes one = PairPosFormat1(kXAdvance, 0, {{1, 2, {kXAdvance, {-5}}, {}}});
    // With no class ranges and a single record, this subtable gives -7 to glyph 1 before any
    // glyph, so it also matches (1, 2).
    const GposBytes two = PairPosFormat2(1, 1, {}, {}, 1, 1, {-7});
    EXPECT_EQ(Kern(*Read(KerningFont({one, two})), 1, 2), -12);
}

TEST(GposTest, FontsThatSelectNoKerningLookupReportNoPairs) {
    const GposLookup pairs{2, {SimplePairs()}};
    const GposLookup single{1, {SimplePairs()}};
    // One link is broken per case, in this order: file version, default language system, script
    // list, the feature's lookups, feature tag, lookup type, feature index, lookup index. If the
    // broken link were ignored, the answer would be -50.
    const GposBytes cases[] = {
        OtfWithGpos(GposTable({{"latn", std::vector<uint16_t>{0}}}, {{"kern", {0}}}, {pairs}), 0x00010000),
        OtfWithGpos(GposTable({{"latn", std::nullopt}}, {{"kern", {0}}}, {pairs})),
        OtfWithGpos(GposTable({}, {{"kern", {0}}}, {pairs})),
        OtfWithGpos(GposTable({{"latn", std::vector<uint16_t>{0}}}, {{"kern", {}}}, {pairs})),
        OtfWithGpos(GposTable({{"latn", std::vector<uint16_t>{0}}}, {{"liga", {0}}}, {pairs})),
        OtfWithGpos(GposTable({{"latn", std::vector<uint16_t>{0}}}, {{"kern", {0}}}, {single})),
        OtfWithGpos(GposTable({{"latn", std::vector<uint16_t>{5}}}, {{"kern", {0}}}, {pairs})),
        OtfWithGpos(GposTable({{"latn", std::vector<uint16_t>{0}}}, {{"kern", {9}}}, {pairs})),
    };
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(Kern(*Read(cases[i]), 10, 20), std::nullopt) << i;
}

TEST(GposTest, EveryTruncatedPrefixParsesSafelyAndNeverInventsAPair) {
    const GposBytes whole = KerningFont({SimplePairs(), PairPosFormat2(5, 9, {}, {}, 1, 1, {-3})});
    // The whole font must answer both pairs first, or a loop that finds nothing would prove
    // nothing.
    ASSERT_EQ(Kern(*Read(whole), 10, 20), -50);
    ASSERT_EQ(Kern(*Read(whole), 5, 1), -3);
    for (size_t length = 0; length < whole.size(); ++length) {
        // A copy of exactly that length, so a read past it is caught.
        const GposBytes prefix(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(length));
        const auto font = Read(prefix);
        const auto first = Kern(*font, 10, 20);
        const auto second = Kern(*font, 5, 1);
        EXPECT_TRUE(!first || *first == -50) << length;
        EXPECT_TRUE(!second || *second == -3) << length;
        // The last subtable ends the file, so it is silenced by every cut.
        EXPECT_EQ(second, std::nullopt) << length;
    }
}

TEST(GposTest, CountsBeyondTheBytesThatRemainAreRefusedBeforeAllocating) {
    // Zero-sized value records let 65535 × 65535 class records claim no bytes at all.
    GposBytes huge = PairPosFormat2(1, 1, {}, {}, 1, 1, {-3});
    huge[4] = huge[5] = 0;       // value format 1: nothing
    huge[12] = huge[13] = 0xFF;  // class 1 count
    huge[14] = huge[15] = 0xFF;  // class 2 count
    // At zero bytes apiece, over four billion records would pass a comparison with the remaining
    // length, so the refusal cannot rest on that alone.
    EXPECT_EQ(Kern(*Read(KerningFont({huge})), 1, 1), std::nullopt);

    GposBytes coverage = SimplePairs();
    coverage[8] = coverage[9] = 0xFF;  // 65535 pair sets
    EXPECT_EQ(Kern(*Read(KerningFont({coverage})), 10, 20), std::nullopt);
}

TEST(GposTest, NullOutputsAreNotWritten) {
    const auto font = Read(KerningFont({SimplePairs()}));
    EXPECT_TRUE(font->GetGpos()->GetPairAdjustment(10, 20, nullptr, nullptr));
}

// The same pairs as HarfBuzz, an independent shaper, finds in a Debian font's
// GPOS kern feature. DejaVu Sans is TrueType-flavoured, which the engine only
// reads from 'OTTO' files, so its version is rewritten in the copy read here;
// the GPOS bytes are the font's own.
TEST(GposTest, PairKerningOfDejaVuSansMatchesHarfBuzz) {
    GposBytes bytes = ReadFileBytes(kDejaVuSans);
    ASSERT_GT(bytes.size(), 4u);
    // In this mode HarfBuzz uses the vector's memory without copying it, so bytes must outlive the
    // blob and stay unchanged.
    hb_blob_t* blob = hb_blob_create(reinterpret_cast<const char*>(bytes.data()), static_cast<unsigned>(bytes.size()),
                                     HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    hb_face_t* face = hb_face_create(blob, 0);
    // A new HarfBuzz font is scaled to the face's units per em, so its advances compare directly
    // with GPOS values.
    hb_font_t* shaper = hb_font_create(face);
    ASSERT_TRUE(hb_ot_layout_has_positioning(face));

    GposBytes otto = bytes;
    otto[0] = 'O';
    otto[1] = 'T';
    otto[2] = 'T';
    otto[3] = 'O';
    const auto font = Read(otto);

    // Only the kerning feature is shaped, so both answer the same question.
    const char* featureNames[] = {"-liga", "-clig", "-calt", "-ccmp", "-locl", "-mark", "-mkmk", "kern"};
    std::vector<hb_feature_t> features(std::size(featureNames));
    for (size_t i = 0; i < features.size(); ++i) hb_feature_from_string(featureNames[i], -1, &features[i]);

    int kernedPairs = 0;
    for (char16_t a = u'!'; a <= u'~'; ++a) {
        for (char16_t b = u'!'; b <= u'~'; ++b) {
            hb_buffer_t* buffer = hb_buffer_create();
            const uint16_t text[2] = {a, b};
            hb_buffer_add_utf16(buffer, text, 2, 0, 2);
            hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
            hb_buffer_set_script(buffer, HB_SCRIPT_LATIN);
            hb_buffer_set_language(buffer, hb_language_from_string("en", -1));
            hb_shape(shaper, buffer, features.data(), static_cast<unsigned>(features.size()));
            unsigned count = 0;
            const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
            const hb_glyph_position_t* position = hb_buffer_get_glyph_positions(buffer, nullptr);
            ASSERT_EQ(count, 2u);
            // After shaping, codepoint holds a glyph index. The kerning is the first glyph's
            // shaped advance minus its plain one.
            const int expected = position[0].x_advance - hb_font_get_glyph_h_advance(shaper, info[0].codepoint);
            const int actual = Kern(*font, info[0].codepoint, info[1].codepoint).value_or(0);
            EXPECT_EQ(actual, expected) << static_cast<char>(a) << static_cast<char>(b);
            if (expected != 0) ++kernedPairs;
            hb_buffer_destroy(buffer);
        }
    }
    // Without kerned pairs the loop would compare 0 with 0 and pass for an engine that reads
    // nothing.
    EXPECT_GT(kernedPairs, 100);
    hb_font_destroy(shaper);
    hb_face_destroy(face);
    hb_blob_destroy(blob);
}

}  // namespace
