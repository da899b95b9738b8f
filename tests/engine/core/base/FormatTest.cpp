/*
 * Pins down the text that printf-style directives give in UTF-16 and in narrow strings. Most cases
 * run through ExpectFormat, which renders each one with StringT::Format and again from a va_list
 * and expects the same text. Arguments that are missing, are class objects or don't match their
 * directive go to WString::Format alone, because a C argument list can't carry or read them
 * reliably. The last tests cover long text, refused widths, small buffers and null formats.
 */
#include "engine/core/base/Format.h"
#include "engine/core/base/StringT.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdarg>
#include <limits>

using namespace TarnEngine;

namespace {

// The text must be built before va_end, after which args can no longer be read. The two overloads
// share a name so that ExpectFormat can call either by its character type.
WString VaFormat(const char16_t* format, ...) {
    va_list args;
    va_start(args, format);
    WString text = FormatStringV(format, args);
    va_end(args);
    return text;
}

AString VaFormat(const char* format, ...) {
    va_list args;
    va_start(args, format);
    AString text = FormatStringV(format, args);
    va_end(args);
    return text;
}

// The trace message is narrow, so a UTF-16 format is turned into UTF-8 first.
std::string Describe(const char16_t* format) {
    return ToUtf8(format);
}

std::string Describe(const char* format) {
    return format;
}

// Every case goes through both argument paths: the typed one that Format
// uses and a C argument list.
template <class C, class... Args>
void ExpectFormat(const std::basic_string<C>& expected, const C* format, Args... args) {
    SCOPED_TRACE(Describe(format));
    EXPECT_EQ(StringT<C>::Format(format, args...), expected);
    EXPECT_EQ(VaFormat(format, args...), expected);
}

// Naming the character type here lets a plain literal convert to the expected string; deduction
// from a literal alone would fail.
template <class... Args>
void ExpectWide(const char16_t* expected, const char16_t* format, Args... args) {
    ExpectFormat<char16_t>(expected, format, args...);
}

template <class... Args>
void ExpectNarrow(const char* expected, const char* format, Args... args) {
    ExpectFormat<char>(expected, format, args...);
}

}  // namespace

TEST(FormatTest, IntegerConversions) {
    ExpectWide(u"42", u"%d", 42);
    ExpectWide(u"-42", u"%i", -42);
    ExpectWide(u"-2147483648", u"%d", INT_MIN);
    // The bits of -1 are read as unsigned: 2^32 - 1 = 4294967295.
    ExpectWide(u"4294967295", u"%u", -1);
    ExpectWide(u"ff", u"%x", 255);
    ExpectWide(u"FF", u"%X", 255);
    ExpectWide(u"17", u"%o", 15);
    ExpectWide(u"0x1f", u"%#x", 31);
    ExpectWide(u"0X1F", u"%#X", 31);
    // Zero gets no 0x, and in octal no second 0; with precision 0 it prints no digits at all.
    ExpectWide(u"0", u"%#x", 0);
    ExpectWide(u"017", u"%#o", 15);
    ExpectWide(u"0", u"%#o", 0);
    ExpectWide(u"", u"%.0d", 0);
}

TEST(FormatTest, IntegerFlagsWidthAndPrecision) {
    ExpectWide(u"   42", u"%5d", 42);
    ExpectWide(u"42   ", u"%-5d", 42);
    ExpectWide(u"00042", u"%05d", 42);
    // The sign counts towards the width: one sign and four digits make 5. The 0x prefix does too,
    // so %#06x leaves four digits.
    ExpectWide(u"-0042", u"%05d", -42);
    ExpectWide(u"+42", u"%+d", 42);
    ExpectWide(u" 42", u"% d", 42);
    ExpectWide(u"  042", u"%5.3d", 42);
    ExpectWide(u"  042", u"%05.3d", 42);  // a precision turns the 0 flag off
    ExpectWide(u"0x002a", u"%#06x", 42);
    ExpectWide(u"   42", u"%*d", 5, 42);
    ExpectWide(u"42   ", u"%*d", -5, 42);  // a negative * width left-justifies
    ExpectWide(u"042", u"%.*d", 3, 42);
    ExpectWide(u"42", u"%.*d", -1, 42);  // a negative * precision counts as none
}

TEST(FormatTest, IntegerSizes) {
    ExpectWide(u"-9223372036854775808", u"%I64d", std::numeric_limits<int64_t>::min());
    ExpectWide(u"18446744073709551615", u"%I64u", std::numeric_limits<uint64_t>::max());
    ExpectWide(u"123456789abcdef0", u"%I64x", int64_t(0x123456789abcdef0));
    ExpectWide(u"-1", u"%lld", -1LL);
    ExpectWide(u"7", u"%I32d", 7);
    ExpectWide(u"123", u"%Iu", size_t(123));
    ExpectWide(u"123", u"%zu", size_t(123));
    // The size prefix cuts the value before it is printed: 65535 is 0xFFFF, which is -1 in 16
    // signed bits, and the low 8 bits of -1 are 255.
    ExpectWide(u"-1", u"%hd", 65535);
    ExpectWide(u"255", u"%hhu", -1);
    ExpectWide(u"-5", u"%ld", -5L);
    // long is 32 bits on Windows: the high half is not printed.
    ExpectWide(u"1", u"%ld", 0x100000001L);
    ExpectWide(u"ffffffff", u"%lx", -1L);
}

TEST(FormatTest, FloatingPointConversions) {
    const double inf = std::numeric_limits<double>::infinity();
    ExpectWide(u"3.141593", u"%f", 3.14159265358979);
    ExpectWide(u"3.14", u"%.2f", 3.14159);
    ExpectWide(u"2.67", u"%.2f", 2.675);  // 2.675 is stored a little below itself
    ExpectWide(u"3", u"%.0f", 3.14);
    ExpectWide(u"3.", u"%#.0f", 3.0);
    ExpectWide(u"-0.000000", u"%f", -0.0);
    ExpectWide(u"1.000000e+03", u"%e", 1000.0);
    ExpectWide(u"1.5E-07", u"%.1E", 1.5e-7);
    ExpectWide(u"1e+300", u"%.0e", 1e300);
    // %g takes the exponent form when the exponent is below -4 or reaches the precision, 6 by
    // default: 0.0001 and 100000 stay plain, 0.00001 and 1e6 do not.
    ExpectWide(u"0.0001", u"%g", 0.0001);
    ExpectWide(u"1e-05", u"%g", 0.00001);
    ExpectWide(u"100000", u"%g", 100000.0);
    ExpectWide(u"1e+06", u"%g", 1e6);
    ExpectWide(u"1E+06", u"%G", 1e6);
    ExpectWide(u"2.5", u"%g", 2.5);
    // With # the trailing zeros stay, up to six significant digits.
    ExpectWide(u"1.50000", u"%#g", 1.5);
    ExpectWide(u"1.00000e+06", u"%#g", 1e6);
    ExpectWide(u"  +2.50", u"%+7.2f", 2.5);
    ExpectWide(u"-002.50", u"%07.2f", -2.5);
    ExpectWide(u"2.50   |", u"%-7.2f|", 2.5);
    ExpectWide(u"inf", u"%f", inf);
    ExpectWide(u"  -inf", u"%06f", -inf);  // no zero padding for infinity
    ExpectWide(u"INF", u"%F", inf);
    ExpectWide(u"nan", u"%g", std::numeric_limits<double>::quiet_NaN());
    ExpectWide(u"NAN", u"%E", std::numeric_limits<double>::quiet_NaN());
}

TEST(FormatTest, WideFormatTakesWideLowerAndNarrowUpperText) {
    // Typed variables keep these null arguments text pointers; a bare nullptr would have a type of
    // its own.
    const char16_t* nullWide = nullptr;
    const char* nullNarrow = nullptr;
    ExpectWide(u"hello", u"%s", u"hello");
    ExpectWide(u"narrow", u"%S", "narrow");
    ExpectWide(u"caf\u00e9 \u20ac", u"%S", "caf\xe9 \x80");  // narrow text is Windows-1252
    ExpectWide(u"wide", u"%ls", u"wide");
    ExpectWide(u"wide", u"%ws", u"wide");
    ExpectWide(u"nar", u"%hs", "nar");
    ExpectWide(u"(null)", u"%s", nullWide);
    ExpectWide(u"(null)", u"%S", nullNarrow);
    ExpectWide(u"he", u"%.2s", u"hello");
    ExpectWide(u"  hi", u"%4s", u"hi");
    ExpectWide(u"hi  |", u"%-4s|", u"hi");
    ExpectWide(u"a", u"%c", u'a');
    ExpectWide(u"\u0100", u"%c", u'\u0100');
    ExpectWide(u"\u20ac", u"%C", '\x80');
    ExpectWide(u"  x", u"%3c", u'x');
}

TEST(FormatTest, NarrowFormatTakesNarrowLowerAndWideUpperText) {
    ExpectNarrow("a=1", "%s=%d", "a", 1);
    ExpectNarrow("wide", "%S", u"wide");
    ExpectNarrow("\x80", "%S", u"\u20ac");
    ExpectNarrow("?x", "%S", u"\u0100x");  // units Windows-1252 lacks
    ExpectNarrow("\x80", "%C", u'\u20ac');
    ExpectNarrow("x", "%c", 'x');
    ExpectNarrow("wide", "%ls", u"wide");
    ExpectNarrow("1.5 -7 0x1f", "%g %lld %#x", 1.5, -7LL, 31);
}

TEST(FormatTest, PercentPointerAndUnknownDirectives) {
    ExpectWide(u"100%", u"%d%%", 100);
    // Pointers print as 16 upper-case hexadecimal digits, padded with zeros and without 0x.
    ExpectWide(u"00000000DEADBEEF", u"%p", reinterpret_cast<void*>(0xDEADBEEF));
    ExpectWide(u"%y and %5k", u"%y and %5k");  // not a conversion: copied as written
    ExpectWide(u"ends with %", u"ends with %");
    ExpectWide(u"a", u"a%cb", 0);  // the text ends at its first NUL
}

TEST(FormatTest, TypedArgumentsAdaptToTheConversion) {
    EXPECT_EQ(WString::Format(u"%s/%S/%s", WString(u"w"), AString("n"), std::u16string(u"u")), u"w/n/u");
    // A typed argument brings its own character width, so %S accepts wide text in a wide format as
    // well.
    EXPECT_EQ(WString::Format(u"%S", u"given wide"), u"given wide");
    EXPECT_EQ(WString::Format(u"%d", 2.9), u"2");
    // A value beyond the range stops at the nearest limit, here the lowest int64_t.
    EXPECT_EQ(WString::Format(u"%I64d", -1e300), u"-9223372036854775808");
    EXPECT_EQ(WString::Format(u"%f", 3), u"3.000000");
    EXPECT_EQ(WString::Format(u"%s", 5), u"(null)");
    EXPECT_EQ(WString::Format(u"%d [%s]"), u"0 [(null)]");  // missing arguments
    enum class Colour : uint8_t { Red = 7 };
    EXPECT_EQ(WString::Format(u"%d %d %u", Colour::Red, true, char16_t(0xFFFF)), u"7 1 65535");
}

TEST(FormatTest, TextLongerThan1023UnitsComesBackWhole) {
    // The lengths straddle 1024 units, with one far beyond; the closing bracket shows that the
    // tail is not lost.
    for (size_t length : {1023u, 1024u, 1025u, 5000u}) {
        const WString argument(length, u'x');
        const WString formatted = WString::Format(u"[%s]", argument.c_str());
        EXPECT_EQ(formatted, u"[" + argument + u"]") << length;
        EXPECT_EQ(VaFormat(u"%s", argument.c_str()), argument) << length;
        EXPECT_EQ(VaFormat("%S", argument.c_str()), AString(length, 'x')) << length;
    }
    // 2999 spaces and one digit make the width of 3000, which is still accepted.
    EXPECT_EQ(WString::Format(u"%3000d", 1), WString(2999, u' ') + u"1");
}

TEST(FormatTest, WidthOutOfReasonStopsTheText) {
    // 1 << 20 is a width of 1048576. Formatting ends at the refused directive, so the text before
    // it stays and the letters after it are dropped too.
    EXPECT_EQ(WString::Format(u"ab%*dcd", 1 << 20, 5), u"ab");
    EXPECT_EQ(WString::Format(u"ab%99999999999dcd", 5), u"ab");
    EXPECT_EQ(WString::Format(u"ab%.2000fcd", 1.0), u"ab");
    // A long precision only limits text, so it is never refused.
    EXPECT_EQ(WString::Format(u"%.99999999s", u"abc"), u"abc");
}

// The capacity includes the terminating NUL: "abcd" needs 5 units, 4 hold "abc", and 1 holds the
// NUL alone.
TEST(FormatTest, BoundedFormatReportsATooSmallBuffer) {
    struct Case {
        size_t capacity;
        FormatStatus status;
        const char16_t* text;
    };
    const Case cases[] = {
        {5, FormatStatus::Ok, u"abcd"},
        {4, FormatStatus::InsufficientBuffer, u"abc"},
        {1, FormatStatus::InsufficientBuffer, u""},
    };
    for (const Case& c : cases) {
        // The fill has no NUL, so WString(buffer) can stop at the right place only if FormatInto
        // wrote one.
        char16_t buffer[8] = {u'#', u'#', u'#', u'#', u'#', u'#', u'#', u'#'};
        const FormatArg args[] = {FormatArg(u"cd")};
        EXPECT_EQ(FormatInto<char16_t>(buffer, c.capacity, u"ab%s", args), c.status) << c.capacity;
        EXPECT_EQ(WString(buffer), c.text) << c.capacity;
    }
    char16_t buffer[4];
    // Without room even for the NUL the status is Error, not InsufficientBuffer.
    EXPECT_EQ(FormatInto<char16_t>(buffer, 0, u"x", {}), FormatStatus::Error);
    EXPECT_EQ(FormatInto<char16_t>(buffer, 4, nullptr, {}), FormatStatus::Error);
}

TEST(FormatTest, PrintfAssignsAndANullFormatKeepsTheString) {
    WString text(u"old");
    text.Printf(nullptr);
    EXPECT_EQ(text, u"old");
    text.Printf(u"%d-%d", 3, 4);
    EXPECT_EQ(text, u"3-4");
    EXPECT_EQ(WString::Format(nullptr), u"");
}
