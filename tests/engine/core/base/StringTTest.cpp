/*
 * Pins down the string helpers with tables of inputs and results: cutting, searching, replacing,
 * trimming and splitting UTF-16 text, reading numbers, and converting to and from UTF-8,
 * Windows-1252 and system bytes. Most tests loop over cases and label failures with Trace. Ranges
 * past the end are clamped, null pointers mostly count as empty text, and a failed strict
 * conversion gives an empty or null result. The raw buffers that some conversions return belong to
 * the caller, so the tests hold them in unique_ptr<char[]>.
 */
#include "engine/core/base/StringT.h"
#include "engine/platform/ResourceStrings.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <unordered_set>

using namespace TarnEngine;

namespace {

// As a count it means the rest of the text; as a search result it means not found.
constexpr size_t npos = WString::npos;

// The quotes keep an empty text visible in a failure message.
std::string Trace(const WString& text) {
    return "\"" + ToUtf8(text) + "\"";
}

}  // namespace

TEST(StringTTest, LeftAndRight) {
    struct Case {
        const char16_t* text;
        size_t n;
        const char16_t* left;
        const char16_t* right;
    };
    // A count beyond the length takes the whole text. For Right, the start 5 - 99 would wrap
    // around in size_t, so the count has to be limited first.
    const Case cases[] = {
        {u"hello", 0, u"", u""},
        {u"hello", 2, u"he", u"lo"},
        {u"hello", 5, u"hello", u"hello"},
        {u"hello", 99, u"hello", u"hello"},
        {u"", 3, u"", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Trace(c.text) + " " + std::to_string(c.n));
        EXPECT_EQ(WString(c.text).Left(c.n), c.left);
        EXPECT_EQ(WString(c.text).Right(c.n), c.right);
    }
}

TEST(StringTTest, Mid) {
    struct Case {
        size_t start, count;
        const char16_t* expected;
    };
    // The count is limited to what follows start: {2, 99} leaves three units, and {1, npos} must
    // not be added up, since 1 + npos wraps to 0. A start at the length (5) or beyond it (9) gives
    // an empty text, where the standard substr would throw for 9.
    const Case cases[] = {
        {0, 2, u"he"}, {0, 99, u"hello"}, {1, 3, u"ell"}, {2, 3, u"llo"}, {2, 99, u"llo"},
        {1, npos, u"ello"}, {4, 1, u"o"}, {5, 1, u""}, {9, 1, u""}, {1, 0, u""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WString(u"hello").Mid(c.start, c.count), c.expected) << c.start << "," << c.count;
    }
}

TEST(StringTTest, Slice) {
    struct Case {
        size_t start, end;
        const char16_t* expected;
    };
    // The end is exclusive, so {1, 3} takes units 1 and 2. It is clamped to the length, and an end
    // at or before the start gives an empty text.
    const Case cases[] = {
        {0, 5, u"hello"}, {1, 3, u"el"}, {2, 99, u"llo"}, {3, 3, u""}, {4, 2, u""}, {5, 9, u""}, {7, 9, u""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WStringSlice(u"hello", c.start, c.end), c.expected) << c.start << "," << c.end;
    }
}

TEST(StringTTest, StartsEndsAndFind) {
    struct Case {
        const char16_t* text;
        const char16_t* other;
        bool starts, ends;
        size_t found;
    };
    // An empty pattern matches at both ends and is found at 0. A pattern longer than the text, as
    // "high" in "hi", never matches, and case counts, so "L" is not in "hello".
    const Case cases[] = {
        {u"hello", u"he", true, false, 0},   {u"hello", u"lo", false, true, 3},
        {u"hello", u"", true, true, 0},      {u"hello", u"hello", true, true, 0},
        {u"hi", u"high", false, false, npos}, {u"", u"", true, true, 0},
        {u"abab", u"ab", true, true, 0},     {u"hello", u"L", false, false, npos},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Trace(c.text) + " " + Trace(c.other));
        const WString text(c.text);
        EXPECT_EQ(text.StartsWith(c.other), c.starts);
        EXPECT_EQ(text.StartsWith(WString(c.other)), c.starts);
        EXPECT_EQ(text.EndsWith(c.other), c.ends);
        EXPECT_EQ(text.Find(c.other), c.found);
    }
    // The typed pointer selects the overload that takes a C string. A null pattern acts like an
    // empty one, so both tests succeed.
    const char16_t* none = nullptr;
    EXPECT_TRUE(WString(u"x").StartsWith(none));
    EXPECT_TRUE(WString(u"x").EndsWith(none));
}

TEST(StringTTest, ReplaceAllNeverRescansInsertedText) {
    struct Case {
        const char16_t* text;
        const char16_t* pattern;
        const char16_t* replacement;
        size_t count;
        const char16_t* expected;
    };
    // The search goes on behind the inserted text: "xx" with x to "xyx" makes two replacements and
    // gives "xyxxyx", while rescanning would find new x units forever. An empty replacement
    // deletes the matches, but a null one changes nothing and counts 0, as does an empty or null
    // pattern.
    const Case cases[] = {
        {u"aaa", u"a", u"aa", 3, u"aaaaaa"},
        {u"abcabc", u"bc", u"X", 2, u"aXaX"},
        {u"abab", u"ab", u"", 2, u""},
        {u"xx", u"x", u"xyx", 2, u"xyxxyx"},
        {u"Stage3_4", u"Stage", u"Level_", 1, u"Level_3_4"},
        {u"abc", u"", u"X", 0, u"abc"},
        {u"", u"a", u"b", 0, u""},
        {u"abc", nullptr, u"b", 0, u"abc"},
        {u"abc", u"a", nullptr, 0, u"abc"},
    };
    for (const Case& c : cases) {
        WString text(c.text);
        EXPECT_EQ(text.ReplaceAll(c.pattern, c.replacement), c.count) << Trace(c.text);
        EXPECT_EQ(text, c.expected) << Trace(c.text);
    }
}

TEST(StringTTest, ReplaceCharCountsReplacedUnits) {
    WString text(u"a.b.c");
    EXPECT_EQ(text.ReplaceChar(u'.', u'\\'), 2u);
    EXPECT_EQ(text, u"a\\b\\c");
    EXPECT_EQ(text.ReplaceChar(u'x', u'y'), 0u);
}

TEST(StringTTest, ReplaceRange) {
    // Only four units follow index 1, so the count of 99 is cut to 4 and "h" is left in front of
    // "ey".
    EXPECT_EQ(WString(u"hello").ReplaceRange(1, 99, u"ey"), u"hey");
    EXPECT_EQ(WString(u"hello").ReplaceRange(1, 3, u""), u"ho");
    EXPECT_EQ(WString(u"hello").ReplaceRange(5, 0, u"!"), u"hello!");
    // A start past the end appends instead of throwing.
    EXPECT_EQ(WString(u"hello").ReplaceRange(6, 0, u"!"), u"hello!");
}

TEST(StringTTest, TrimTakesOneCharacterAtATimeInOrder) {
    struct Case {
        const char16_t* text;
        const char16_t* units;
        const char16_t* expected;
    };
    // Each unit of the list gets one pass over both ends, in list order. With " \t", the text "\t
    // x" loses its tab in the second pass but keeps the space behind it, because the pass for
    // spaces is over. Trimming the whole set at once would give "x".
    const Case cases[] = {
        {u"\t a \t", u" \t", u" a "},  // spaces first find none at the ends, then the tabs go
        {u" \tx\t ", u" \t", u"x"},
        {u"\t x", u" \t", u" x"},
        {u"aaa", u"a", u""},
        {u"abca", u"a", u"bc"},
        {u"bcb", u"a", u"bcb"},
        {u"  a b  ", u" ", u"a b"},
        {u" x ", u"", u" x "},
        {u" x ", nullptr, u" x "},
        {u"", u" ", u""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WString(c.text).Trim(c.units), c.expected) << Trace(c.text);
    }
}

TEST(StringTTest, Split) {
    using Parts = std::vector<std::u16string>;
    struct Case {
        const char16_t* text;
        char16_t separator;
        bool trim;
        int maxParts;
        Parts expected;
    };
    // A maxParts of -1 sets no limit and 0 yields nothing; otherwise the last part takes the rest
    // with its separators, so "a,b,c" with 2 gives "a" and "b,c". Empty parts at the front are
    // dropped, while those in the middle or at the end are kept. A separator of 0 never splits.
    // Trimming applies to each finished part, so " a , b , c " with 2 keeps the blanks inside "b ,
    // c".
    const Case cases[] = {
        {u"a,b,c", u',', false, -1, {u"a", u"b", u"c"}},
        {u"a,b,c", u',', false, 2, {u"a", u"b,c"}},
        {u"a,b,c", u',', false, 3, {u"a", u"b", u"c"}},
        {u"a,b,c", u',', false, 0, {}},
        {u"a,b,c", u',', false, 1, {u"a,b,c"}},
        {u"a,b", 0, false, -1, {u"a,b"}},
        {u"", 0, false, -1, {u""}},
        {u"", u',', false, -1, {}},
        {u"a,,b", u',', false, -1, {u"a", u"", u"b"}},
        {u",,a", u',', false, -1, {u"a"}},
        {u"a,", u',', false, -1, {u"a", u""}},
        // A skipped empty part still uses up its separator.
        {u",,a,b", u',', false, 2, {u",a,b"}},
        {u" a , b ", u',', true, -1, {u"a", u"b"}},
        {u" a , b , c ", u',', true, 2, {u"a", u"b , c"}},
        {u" \ta b\n ", 0, true, -1, {u"a b"}},
        {u" a,b ", u',', true, 1, {u"a,b"}},
        // With trim, a run of blank separators sets two parts apart like one.
        {u"1  2 3", u' ', true, -1, {u"1", u"2", u"3"}},
        {u"  x.f 1 2", u' ', true, 2, {u"x.f", u"1 2"}},
        {u"x.f 1  2", u' ', true, 3, {u"x.f", u"1", u"2"}},
        // Without trim they still enclose empty parts.
        {u"1  2", u' ', false, -1, {u"1", u"", u"2"}},
        {u"Stage1-2", u'-', false, -1, {u"Stage1", u"2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Trace(c.text) + " max " + std::to_string(c.maxParts));
        // One element is there beforehand because Split appends: old entries must stay, and the
        // return value counts just the added parts.
        std::vector<WString> parts{u"kept"};
        EXPECT_EQ(WString(c.text).Split(parts, c.separator, c.trim, c.maxParts), int(c.expected.size()));
        // This has to stop the test on a mismatch, since the loop below indexes parts up to the
        // expected size.
        ASSERT_EQ(parts.size(), c.expected.size() + 1);
        EXPECT_EQ(parts[0], u"kept");
        for (size_t i = 0; i < c.expected.size(); ++i) EXPECT_EQ(parts[i + 1], c.expected[i]) << i;
    }
}

TEST(StringTTest, CaseInsensitiveCompareAndEquality) {
    struct Case {
        const char16_t* a;
        const char16_t* b;
        size_t n;
        int sign;
    };
    // At most n units are compared, so "abc" and "abd" are equal for 2 and differ for 3. The
    // direction of folding matters for "_" (0x5F): it sorts before "a" (0x61) but would sort after
    // "A" (0x41). The accented pair stays unequal because it is not folded. Null equals the empty
    // text and sorts before "a".
    const Case cases[] = {
        {u"Hello", u"hELLO", 5, 0}, {u"abc", u"abd", 2, 0}, {u"abc", u"abd", 3, -1},
        {u"b", u"A", 1, 1},         {u"ab", u"abc", 9, -1}, {u"_", u"a", 1, -1},  // letters fold to lower case
        {u"\u00c0", u"\u00e0", 1, -1}, {nullptr, u"", 3, 0},   {u"a", nullptr, 3, 1},
        {u"x", u"y", 0, 0},
    };
    for (const Case& c : cases) {
        int result = WStrNICmp(c.a, c.b, c.n);
        // The result is reduced to -1, 0 or 1, so the test relies on its sign and not on its size.
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << Trace(c.a ? c.a : u"null") << Trace(c.b ? c.b : u"null");
    }
    EXPECT_TRUE(WStringEquals(u"abc", WString(u"abc")));
    EXPECT_FALSE(WStringEquals(u"abc", WString(u"ABC")));
    EXPECT_TRUE(WStringEquals(nullptr, WString()));
    EXPECT_FALSE(WStringEquals(nullptr, WString(u"a")));
    EXPECT_TRUE(WString(u"abc") == u"abc");
}

TEST(StringTTest, SignedNumbersSaturateAtThe32BitRange) {
    struct Case {
        const char16_t* text;
        int32_t value;
    };
    // The prefix picks the base: 0x means 16 and a leading 0 means 8, so "017" is 1 * 8 + 7 = 15
    // and "08" stops at the 8 with 0. Reading ends at the first unit that does not fit, and a
    // blank after the sign leaves no number. Values out of range stick to the nearest limit, so
    // 0xFFFFFFFF gives INT32_MAX and is not reinterpreted as -1.
    const Case cases[] = {
        {u"42", 42},
        {u" \t\n-17", -17},
        {u"+5", 5},
        {u"0x1F", 31},
        {u"0X1f", 31},
        {u"017", 15},
        {u"08", 0},
        {u"0x", 0},
        {u"0xg", 0},
        {u"12abc", 12},
        {u"abc", 0},
        {u"", 0},
        {u"- 5", 0},
        {u"2147483647", INT32_MAX},
        {u"2147483648", INT32_MAX},
        {u"-2147483648", INT32_MIN},
        {u"-2147483649", INT32_MIN},
        {u"99999999999999999999999", INT32_MAX},
        {u"-99999999999999999999999", INT32_MIN},
        {u"0xFFFFFFFF", INT32_MAX},
        {u"0x7fffffff", INT32_MAX},
    };
    for (const Case& c : cases) EXPECT_EQ(WStringToInt(c.text), c.value) << Trace(c.text);
}

TEST(StringTTest, UnsignedNumbersSaturateAtThe32BitRange) {
    struct Case {
        const char16_t* text;
        uint32_t value;
    };
    // The range check applies to the digits before the sign does: "-4294967295" fits and becomes
    // 2^32 - 4294967295 = 1, while "-4294967296" is already too large and gives UINT32_MAX, not 0.
    const Case cases[] = {
        {u"123", 123},
        {u"0x10", 16},
        {u"010", 8},
        {u"4294967295", UINT32_MAX},
        {u"4294967296", UINT32_MAX},
        {u"0xFFFFFFFF", UINT32_MAX},
        {u"0x100000000", UINT32_MAX},
        {u"-1", UINT32_MAX},  // a minus sign negates modulo 2^32
        {u"-4294967295", 1},
        {u"-4294967296", UINT32_MAX},
        {u"x", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(WStringToUInt(c.text), c.value) << Trace(c.text);
}

TEST(StringTTest, FloatingPointNumbersIgnoreTheLocale) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char16_t* text;
        double value;
    };
    // The comma ends the number, so "1,5" reads as 1. An exponent without digits is ignored, and
    // "0x1.8p1" is 1.5 * 2 = 3. Too large gives infinity, too small gives 0. The finite values are
    // exact in binary, so they can be compared with plain equality.
    const Case cases[] = {
        {u"1.5", 1.5},      {u" -2.25e2", -225.0}, {u"+.5", 0.5},     {u"3.5kg", 3.5},   {u"1,5", 1.0},
        {u"abc", 0.0},      {u"", 0.0},            {u"-", 0.0},       {u"0x10", 16.0},  {u"0x1.8p1", 3.0},
        {u"1e999", inf},    {u"-1e999", -inf},     {u"1e-999", 0.0},  {u"inf", inf},    {u"1e", 1.0},
    };
    for (const Case& c : cases) EXPECT_EQ(WStringToFloat(c.text), c.value) << Trace(c.text);
    // NaN differs even from itself, so it cannot sit in the table above.
    EXPECT_TRUE(std::isnan(WStringToFloat(u"nan")));
}

TEST(StringTTest, Utf8AndUtf16RoundTrip) {
    struct Case {
        std::string_view utf8;
        std::u16string_view utf16;
    };
    using namespace std::literals;
    // The cases sit on the edges where the length changes: U+07FF is the last two-byte character,
    // U+0800 the first with three, U+FFFF the last that fits one UTF-16 unit and U+10000 the first
    // that needs a pair. The sv suffix keeps the text behind the zero unit, which a plain literal
    // would lose on conversion to a view.
    const Case cases[] = {
        {"", u""},
        {"abc", u"abc"},
        {"a\0b"sv, u"a\0b"sv},
        {"\xC3\xA9", u"\u00e9"},
        {"\xDF\xBF", u"\u07ff"},
        {"\xE0\xA0\x80", u"\u0800"},
        {"\xE2\x82\xAC", u"\u20ac"},
        {"\xEF\xBF\xBF", u"\uffff"},
        {"\xF0\x90\x80\x80", u"\U00010000"},
        {"\xF0\x9D\x84\x9E", u"\U0001d11e"},
        {"\xF4\x8F\xBF\xBF", u"\U0010ffff"},
        {"x\xE2\x82\xAC\xF0\x9D\x84\x9Ey", u"x\u20ac\U0001d11ey"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.utf8));
        EXPECT_EQ(FromUtf8(c.utf8), c.utf16);
        EXPECT_EQ(ToUtf8(c.utf16), c.utf8);
    }
}

TEST(StringTTest, MalformedUtf8GivesAnEmptyString) {
    // One bad sequence voids the whole text: "abc\xC3" gives nothing, not "abc". The overlong C0
    // AF would decode to 0x2F, a slash, which must be written as one byte. The split literal keeps
    // "b" from being read as another hex digit of the escape.
    const char* cases[] = {
        "\x80",                  // continuation without a lead
        "\xC0\xAF",              // overlong
        "\xE0\x80\xAF",          // overlong
        "\xED\xA0\x80",          // an encoded surrogate
        "\xF4\x90\x80\x80",      // beyond U+10FFFF
        "\xE2\x82",              // cut short
        "abc\xC3",               // cut short at the end
        ("a\xFF" "b"),           // never a lead byte
        "\xF8\x88\x80\x80\x80",  // five-byte form
        "\xC3\x28",              // lead without its continuation
    };
    for (const char* bytes : cases) {
        EXPECT_EQ(FromUtf8(bytes), u"") << bytes;
        EXPECT_EQ(UTF8ToWide(bytes), u"") << bytes;
    }
}

TEST(StringTTest, LoneSurrogatesGiveNoBytes) {
    // A high unit must be followed directly by a low one. In the fourth text the first DBFF stands
    // alone although the next two units form a pair, and the last text has its halves in the wrong
    // order.
    const char16_t* cases[] = {u"\xD800", u"a\xDC00", (u"\xD800" u"a"), u"\xDBFF\xDBFF\xDC00", u"\xDC00\xD800"};
    for (const char16_t* text : cases) {
        EXPECT_EQ(ToUtf8(text), "");
        // The form that returns a buffer reports failure with null, which differs from the empty
        // string of ToUtf8.
        EXPECT_EQ(WideToUTF8(text), nullptr);
    }
}

TEST(StringTTest, MalformedInputEndsTheConversionAtOnce) {
    // A long text with one bad unit at its end: the conversion fails and
    // returns instead of retrying.
    std::string bytes(1 << 20, 'a');
    // With the bad byte last, all of the 1,048,576 bytes are examined before the failure shows.
    bytes.back() = '\xFF';
    EXPECT_EQ(FromUtf8(bytes), u"");
    std::u16string units(1 << 20, u'a');
    units.back() = 0xD800;
    EXPECT_EQ(ToUtf8(units), "");
}

TEST(StringTTest, CStringUtf8ConversionForms) {
    EXPECT_EQ(UTF8ToWide(nullptr), u"");
    EXPECT_EQ(UTF8ToWide(""), u"");
    EXPECT_EQ(UTF8ToWide("caf\xC3\xA9"), u"caf\u00e9");
    EXPECT_EQ(WideToUTF8(nullptr), nullptr);
    EXPECT_EQ(WideToUTF8(u""), nullptr);
    EXPECT_EQ(WideToUTF8(u"abc", 0), nullptr);
    // The result is an array the caller must free. Null, empty text and a count of 0 give no
    // buffer at all, so a caller has to test the pointer before reading it.
    std::unique_ptr<char[]> whole(WideToUTF8(u"caf\u00e9"));
    EXPECT_STREQ(whole.get(), "caf\xC3\xA9");
    std::unique_ptr<char[]> part(WideToUTF8(u"abc", 2));
    EXPECT_STREQ(part.get(), "ab");
}

TEST(StringTTest, AnsiIsWindows1252OverTheWholeTable) {
    // Byte 0 is left out because it ends a C string. Where char is signed, bytes from 128 up are
    // negative, so a table lookup must convert them to unsigned first.
    for (int byte = 1; byte < 256; ++byte) {
        const char text[] = {char(byte), 0};
        const WString wide = AnsiToWide(text);
        ASSERT_EQ(wide.size(), 1u) << byte;
        EXPECT_EQ(WideToAnsi(wide.c_str()), text) << byte;
        EXPECT_EQ(WString(text), wide) << byte;
        EXPECT_EQ(AString(wide.c_str()), text) << byte;
        EXPECT_EQ(wide.ToAnsi(), text) << byte;
    }
    EXPECT_EQ(AnsiToWide("caf\xE9 \x80 \x9F"), u"caf\u00e9 \u20ac \u0178");
    // A unit without a byte in the table becomes a question mark. U+1D11E takes two units and so
    // gives two of them.
    EXPECT_EQ(WideToAnsi(u"\u0100x\U0001d11e"), "?x??");
}

TEST(StringTTest, AnsiConversionsStopAtTheCountAndTheTerminator) {
    // Conversion ends at the count or the terminator, whichever comes first: 5 units of "ab\0cd"
    // still give "ab". A count of -1 leaves only the terminator.
    EXPECT_EQ(ANSIToWide("abc", 2), u"ab");
    EXPECT_EQ(ANSIToWide("ab\0cd", 5), u"ab");
    EXPECT_EQ(ANSIToWide("abc", 0), u"");
    EXPECT_EQ(ANSIToWide("abc", -1), u"abc");
    EXPECT_EQ(ANSIToWide(nullptr, 3), u"");
    EXPECT_EQ(WideToANSI(u"abc", 2), "ab");
    EXPECT_EQ(WideToANSI(u"ab\0cd", 5), "ab");
    EXPECT_EQ(WideToANSI(nullptr, 3), "");
    EXPECT_EQ(AnsiToWide(nullptr), u"");
    EXPECT_EQ(WideToAnsi(nullptr), "");
    // A bare nullptr would not say which pointer type is meant; the typed variable selects the
    // narrow constructor.
    const char* noNarrow = nullptr;
    EXPECT_EQ(WString(noNarrow), u"");
}

TEST(StringTTest, DuplicateBytesCopiesAndTerminates) {
    struct Case {
        const char* bytes;
        int length;
        const char* expected;
    };
    // A length of -1 copies up to the terminator. Null input still gives a real buffer holding an
    // empty string, unlike WideToUTF8.
    const Case cases[] = {{"abc", -1, "abc"}, {"abcdef", 3, "abc"}, {"abc", 0, ""}, {nullptr, -1, ""}};
    for (const Case& c : cases) {
        std::unique_ptr<char[]> copy(DuplicateBytes(c.bytes, c.length));
        ASSERT_NE(copy, nullptr);
        EXPECT_STREQ(copy.get(), c.expected);
    }
}

TEST(StringTTest, ResourceStringsAreCutTo1023Units) {
    // The table entry points into this string, so it has to stay alive for as long as the table is
    // registered.
    const WString longText(2000, u'z');
    const Platform::ResourceString table[] = {{901, u"You are running in a terminal services session."},
                                              {950, longText.c_str()}};
    Platform::RegisterResourceStrings(table, 2);
    EXPECT_EQ(LoadResourceStringById(901), u"You are running in a terminal services session.");
    EXPECT_EQ(LoadResourceStringById(950), WString(1023, u'z'));
    EXPECT_EQ(LoadResourceStringById(902), u"");
    // Registration outlasts a single call, so the local table is withdrawn before the test
    // returns. The lookup of 901 then finds nothing.
    Platform::RegisterResourceStrings(nullptr, 0);
    EXPECT_EQ(LoadResourceStringById(901), u"");
}

TEST(StringTTest, StringsHashAndKeepStandardValueSemantics) {
    std::unordered_set<WString> names{WString(u"a"), WString(u"b")};
    EXPECT_EQ(names.count(WString(u"a")), 1u);
    WString joined = WString(u"a") + u"b";
    EXPECT_EQ(joined, u"ab");
    // The copy must own its text: appending to it leaves joined unchanged.
    WString copy = joined;
    copy += u'c';
    EXPECT_EQ(joined, u"ab");
    EXPECT_EQ(copy.Left(2), joined);
}

TEST(StringTTest, SystemBytesComeBackExactlyWhetherOrNotTheyAreUtf8) {
    struct Case {
        const char* what;
        std::string bytes;
        std::u16string text;
    };
    // A byte that is not part of valid UTF-8 becomes the lone low surrogate 0xDC00 plus its value,
    // so E9 turns into DCE9. Each byte of a bad sequence is mapped by itself, and decoding resumes
    // at the next valid character. Valid UTF-8 never yields a lone surrogate, so the way back is
    // unambiguous.
    const Case cases[] = {
        {"plain", "caf\xc3\xa9", u"caf\u00E9"},
        {"a Windows-1252 byte", "caf\xe9", u"caf\xDCE9"},
        {"a cut sequence", "a\xe2\x82", u"a\xDCE2\xDC82"},
        {"an overlong form", "\xc0\xaf", u"\xDCC0\xDCAF"},
        {"an encoded surrogate", "\xed\xa0\x80", u"\xDCED\xDCA0\xDC80"},
        {"valid after invalid", "\xff\xf0\x9f\x98\x80", u"\xDCFF\U0001F600"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const WString text = FromSystemBytes(c.bytes);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(ToSystemBytes(text), c.bytes);
    }
    // Lone surrogates that stand for no byte cannot go out as themselves.
    EXPECT_EQ(ToSystemBytes(u"a\xD800" u"b\xDC10"), "a\xef\xbf\xbd" "b\xef\xbf\xbd");
}
