/*
 * Checks the conversion between Windows-1252 bytes and UTF-16 units in both directions, and the
 * ASCII-only case folding.
 */
#include "engine/platform/Cp1252.h"

#include <gtest/gtest.h>

using namespace TarnEngine::Platform;

TEST(Cp1252Test, BytesMapToTheirCodePoints) {
    struct Case {
        uint8_t byte;
        char16_t unit;
    };
    const Case cases[] = {
        {0x00, 0x0000}, {0x41, u'A'},   {0x7F, 0x007F}, {0x80, 0x20AC}, {0x82, 0x201A}, {0x8A, 0x0160},
        {0x8C, 0x0152}, {0x8E, 0x017D}, {0x91, 0x2018}, {0x96, 0x2013}, {0x99, 0x2122}, {0x9F, 0x0178},
        {0xA0, 0x00A0}, {0xE9, 0x00E9}, {0xFF, 0x00FF},
        // The bytes the code page leaves undefined keep their own value.
        {0x81, 0x0081}, {0x8D, 0x008D}, {0x8F, 0x008F}, {0x90, 0x0090}, {0x9D, 0x009D},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.byte));
        EXPECT_EQ(Cp1252ToUnicode(c.byte), c.unit);
        uint8_t back = 0;
        EXPECT_TRUE(UnicodeToCp1252(c.unit, back));
        EXPECT_EQ(back, c.byte);
    }
}

TEST(Cp1252Test, EveryByteRoundTripsToADistinctUnit) {
    // One flag for every possible 16-bit unit. If two bytes shared a unit, the way back could
    // return only one of them.
    bool seen[0x10000] = {};
    for (int byte = 0; byte < 256; ++byte) {
        char16_t unit = Cp1252ToUnicode(uint8_t(byte));
        EXPECT_FALSE(seen[unit]) << byte;
        seen[unit] = true;
        uint8_t back = 0;
        ASSERT_TRUE(UnicodeToCp1252(unit, back)) << byte;
        EXPECT_EQ(back, byte);
    }
}

TEST(Cp1252Test, UnitsOutsideTheCodePageHaveNoByte) {
    // U+0080 and U+009F are replaced in the code page by the euro and Ÿ.
    for (char16_t unit : {char16_t(0x0080), char16_t(0x009F), char16_t(0x0100), char16_t(0x20AD),
                          char16_t(0xD800), char16_t(0xFFFD)}) {
        uint8_t out = 7;
        EXPECT_FALSE(UnicodeToCp1252(unit, out)) << int(unit);
    }
}

TEST(Cp1252Test, CaseFoldTouchesOnlyAsciiLetters) {
    struct Case {
        char16_t in, out;
    };
    // @ and [ stand directly before A and after Z, which catches a range that is one too wide.
    // U+00C0 and U+0130 are capital letters too, but outside ASCII they stay as they are.
    const Case cases[] = {
        {u'A', u'a'}, {u'Z', u'z'}, {u'a', u'a'}, {u'@', u'@'}, {u'[', u'['},
        {u'0', u'0'}, {0x00C0, 0x00C0}, {0x0130, 0x0130},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FoldCaseAscii(c.in), c.out) << int(c.in);
        // The char overload is compared only below 0x80, where a unit fits into a char without
        // loss.
        if (c.in < 0x80) {
            EXPECT_EQ(FoldCaseAscii(char(c.in)), char(c.out));
        }
    }
}
