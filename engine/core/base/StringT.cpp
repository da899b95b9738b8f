/*
 * Implements the string template for both character widths, plus the free functions that parse
 * numbers and convert encodings. Conversions follow two separate paths: Windows-1252, where one
 * byte answers to one unit, and UTF-8, where DecodeUtf8 and EncodeUtf8 serve both the strict
 * functions and the system-byte ones, a flag choosing between failing and escaping. Integers are
 * parsed by hand and floats by std::from_chars, so no locale affects either. No state is kept
 * between calls, and the raw arrays handed out belong to the caller.
 */
#include "engine/core/base/StringT.h"

#include "engine/platform/Cp1252.h"
#include "engine/platform/ResourceStrings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>

namespace TarnEngine {

// Tab to carriage return are the consecutive codes 9 to 13. A negative char from an AString widens
// to a huge value and so never matches.
bool IsCSpace(char32_t unit) {
    return unit == ' ' || (unit >= '\t' && unit <= '\r');
}

namespace {

// A negative limit means no limit. The limit is tested before the unit is read, so text cut to a
// known length needs no terminator.
template <class T>
size_t BoundedTextLength(const T* text, int limit) {
    size_t length = 0;
    while ((limit < 0 || length < size_t(limit)) && text[length]) ++length;
    return length;
}

WString DecodeCp1252(const char* bytes, size_t count) {
    WString text(count, u'\0');
    // The cast keeps bytes from 0x80 up from turning negative where char is signed.
    for (size_t i = 0; i < count; ++i) text[i] = Platform::Cp1252ToUnicode(uint8_t(bytes[i]));
    return text;
}

AString EncodeCp1252(const char16_t* units, size_t count) {
    AString text(count, '\0');
    for (size_t i = 0; i < count; ++i) {
        // The '?' stays wherever the lookup stores nothing. Units are looked up one by one, so a
        // surrogate pair becomes two '?'.
        uint8_t byte = '?';
        Platform::UnicodeToCp1252(units[i], byte);
        text[i] = char(byte);
    }
    return text;
}

// Lead byte → sequence length and the smallest code point it may encode
// (anything smaller is an overlong form).
struct Utf8Lead {
    int length;
    char32_t payload;
    char32_t minimum;
};

// 0x80 to 0xBF are continuation bytes, 0xC0 and 0xC1 could only start overlong forms, and 0xF5
// upwards would exceed U+10FFFF, so none of these can lead.
bool ReadUtf8Lead(uint8_t byte, Utf8Lead& lead) {
    if (byte < 0x80) lead = {1, byte, 0};
    else if (byte >= 0xC2 && byte <= 0xDF) lead = {2, char32_t(byte & 0x1F), 0x80};
    else if (byte >= 0xE0 && byte <= 0xEF) lead = {3, char32_t(byte & 0x0F), 0x800};
    else if (byte >= 0xF0 && byte <= 0xF4) lead = {4, char32_t(byte & 0x07), 0x10000};
    else return false;
    return true;
}

bool IsSurrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDFFF;
}

// Units U+DC80 to U+DCFF stand for system bytes that are not UTF-8.
constexpr char16_t kEscapedByteBase = 0xDC00;

// The code point of the well-formed UTF-8 sequence at the start of bytes and
// its length, or nothing.
std::optional<std::pair<char32_t, int>> ReadUtf8Sequence(std::string_view bytes) {
    // The caller must pass at least one byte. For E2 82 AC the payload 2 grows to 0x82 and then
    // 0x20AC, which passes the minimum of 0x800.
    Utf8Lead lead;
    if (!ReadUtf8Lead(uint8_t(bytes[0]), lead) || bytes.size() < size_t(lead.length)) return std::nullopt;
    char32_t c = lead.payload;
    for (int k = 1; k < lead.length; ++k) {
        uint8_t next = uint8_t(bytes[k]);
        if ((next & 0xC0) != 0x80) return std::nullopt;
        c = (c << 6) | (next & 0x3F);
    }
    // These checks need the finished value: E0 80 AF is well shaped but gives 0x2F, below its
    // minimum, and F4 90 80 80 gives 0x110000.
    if (c < lead.minimum || c > 0x10FFFF || IsSurrogate(c)) return std::nullopt;
    return std::pair{c, lead.length};
}

// UTF-8 → UTF-16. A malformed sequence makes it fail, or with escapeInvalid
// its first byte becomes an escaped unit and decoding goes on after it.
bool DecodeUtf8(std::string_view bytes, WString& out, bool escapeInvalid = false) {
    // Enough for any input, since no sequence yields more units than it has bytes.
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();) {
        const auto sequence = ReadUtf8Sequence(bytes.substr(i));
        if (!sequence) {
            if (!escapeInvalid) return false;
            // Bytes below 0x80 always decode, so only 0x80 to 0xFF get here and the unit lands in
            // U+DC80 to U+DCFF. Advancing by one byte keeps what follows: E2 41 becomes U+DCE2 and
            // then 'A'.
            out.push_back(char16_t(kEscapedByteBase + uint8_t(bytes[i])));
            ++i;
            continue;
        }
        const auto [c, length] = *sequence;
        if (c < 0x10000) {
            out.push_back(char16_t(c));
        } else {
            // U+1F600 less 0x10000 is 0xF600: its upper ten bits, 0x3D, give D83D and its lower
            // ten, 0x200, give DE00.
            out.push_back(char16_t(0xD800 + ((c - 0x10000) >> 10)));
            out.push_back(char16_t(0xDC00 + ((c - 0x10000) & 0x3FF)));
        }
        i += size_t(length);
    }
    return true;
}

// UTF-16 → UTF-8. A lone surrogate makes it fail, or with unescape an
// escaped unit becomes its byte again and any other lone surrogate U+FFFD.
bool EncodeUtf8(std::u16string_view text, AString& out, bool unescape = false) {
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // Only a high surrogate directly followed by a low one counts as a pair; the size test
        // comes first so the last unit never looks past the end.
        const bool paired = c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                            text[i + 1] <= 0xDFFF;
        if (IsSurrogate(c) && !paired) {
            if (!unescape) return false;
            if (c >= kEscapedByteBase + 0x80 && c <= kEscapedByteBase + 0xFF) {
                out.push_back(char(c - kEscapedByteBase));
                continue;
            }
            c = 0xFFFD;
        } else if (paired) {
            // The increment consumes the low half, so the loop does not meet it again as a lone
            // surrogate. D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        }
        if (c < 0x80) {
            out.push_back(char(c));
        } else if (c < 0x800) {
            out.push_back(char(0xC0 | (c >> 6)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(char(0xE0 | (c >> 12)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else {
            out.push_back(char(0xF0 | (c >> 18)));
            out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        }
    }
    return true;
}

// What the C conversion with automatic base reads: the magnitude is kept
// exact up to 2^32 and marked as overflowing beyond.
struct ParsedInteger {
    bool found = false;
    bool negative = false;
    bool overflow = false;
    uint64_t magnitude = 0;
};

// 99 is above every base in use, so the test against the base also ends the number at any other
// character.
int DigitValue(char16_t unit) {
    if (unit >= u'0' && unit <= u'9') return unit - u'0';
    if (unit >= u'a' && unit <= u'z') return unit - u'a' + 10;
    if (unit >= u'A' && unit <= u'Z') return unit - u'A' + 10;
    return 99;
}

// Reads as far as the digits go and ignores the rest. "010" is octal and gives 8, "08" stops at
// the 8 and gives 0.
ParsedInteger ParseInteger(std::u16string_view text) {
    ParsedInteger result;
    size_t i = 0;
    while (i < text.size() && IsCSpace(text[i])) ++i;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) result.negative = text[i++] == u'-';
    int base = 10;
    if (i < text.size() && text[i] == u'0') {
        base = 8;
        // The prefix counts only with a hexadecimal digit behind it; "0xg" is read as the octal
        // number 0 and stops at the x.
        bool hex = i + 2 < text.size() && (text[i + 1] == u'x' || text[i + 1] == u'X') && DigitValue(text[i + 2]) < 16;
        if (hex) {
            base = 16;
            i += 2;
        }
    }
    for (; i < text.size() && DigitValue(text[i]) < base; ++i) {
        result.found = true;
        // Once past 32 bits the magnitude is frozen, which keeps the flag set on later digits and
        // the 64-bit product from wrapping however long the text is.
        if (!result.overflow) result.magnitude = result.magnitude * base + DigitValue(text[i]);
        result.overflow = result.magnitude > 0xFFFFFFFFull;
    }
    return result;
}

// The longest run of ASCII units from the start, as bytes.
std::string AsciiPrefix(std::u16string_view text) {
    std::string bytes;
    for (char16_t unit : text) {
        if (unit >= 0x80) break;
        bytes.push_back(char(unit));
    }
    return bytes;
}

// A value beyond the double range: overflow when the exponent is positive.
double OutOfRange(std::string_view number) {
    size_t e = number.find_first_of("eEpP");
    bool tiny = e != std::string_view::npos && e + 1 < number.size() && number[e + 1] == '-';
    return tiny ? 0.0 : std::numeric_limits<double>::infinity();
}

}  // namespace

// --- StringT ---

template <class C>
StringT<C>::StringT(const OtherChar* text) {
    // The width is known at compile time, and the branch not taken is discarded, since its result
    // has the wrong type to assign.
    if constexpr (std::is_same_v<C, char16_t>) *this = AnsiToWide(text);
    else *this = WideToAnsi(text);
}

template <class C>
StringT<C> StringT<C>::Left(size_type n) const {
    return n >= this->size() ? *this : StringT(this->substr(0, n));
}

// The subtraction cannot wrap, because n is below the length whenever it is reached.
template <class C>
StringT<C> StringT<C>::Right(size_type n) const {
    return n >= this->size() ? *this : StringT(this->substr(this->size() - n));
}

template <class C>
StringT<C> StringT<C>::Mid(size_type start, size_type count) const {
    if (start == 0) return Left(count);
    // substr throws for a start past the end, so that case must be answered before the call.
    if (start >= this->size()) return StringT();
    return StringT(this->substr(start, count));
}

template <class C>
size_t StringT<C>::ReplaceAll(const C* pattern, const C* replacement) {
    // An empty pattern would match at every position. Both arguments are read again after each
    // edit, so neither may point into this string's own buffer.
    if (!pattern || !replacement || !*pattern || this->empty()) return 0;
    const View from(pattern);
    const View to(replacement);
    size_t count = 0;
    for (size_type at = this->find(from); at != npos;) {
        ReplaceRange(at, from.size(), replacement);
        ++count;
        // Stepping over the inserted text makes the loop end even when the replacement contains
        // the pattern: "aa" with "a" replaced by "aa" becomes "aaaa" after two replacements.
        at += to.size();
        if (at >= this->size()) break;
        at = this->find(from, at);
    }
    return count;
}

template <class C>
size_t StringT<C>::ReplaceChar(C from, C to) {
    size_t count = 0;
    for (C& unit : *this) {
        if (unit == from) {
            unit = to;
            ++count;
        }
    }
    return count;
}

template <class C>
StringT<C>& StringT<C>::ReplaceRange(size_type start, size_type count, const C* text) {
    // A start past the end is a caller's slip: it appends rather than throwing
    // out of the frame step. A null text only erases.
    this->replace(std::min(start, this->size()), count, SafeView(text));
    return *this;
}

template <class C>
StringT<C>& StringT<C>::TrimChars(C unit) {
    size_type first = this->find_first_not_of(unit);
    // Nothing but the unit, or nothing at all. Past this test some other unit exists, so the
    // search from the back always finds one.
    if (first == npos) {
        this->clear();
        return *this;
    }
    this->erase(0, first);
    this->erase(this->find_last_not_of(unit) + 1);
    return *this;
}

template <class C>
StringT<C>& StringT<C>::Trim(const C* units) {
    // Order matters: with the list space, tab, the text tab-space-x loses its tab last and keeps
    // the space that stood behind it.
    for (const C* unit = units; unit && *unit; ++unit) TrimChars(*unit);
    return *this;
}

template <class C>
int StringT<C>::Split(std::vector<StringT>& parts, C separator, bool trim, int maxParts) const {
    if (maxParts == 0) return 0;
    // A single part takes the whole text, and here it is appended even when empty.
    if (separator == 0 || maxParts == 1) {
        StringT whole(*this);
        static const C kWhiteSpace[] = {' ', '\t', '\n', '\r', '\v', 0};
        if (trim) whole.Trim(kWhiteSpace);
        parts.push_back(std::move(whole));
        return 1;
    }
    const View text(*this);
    int appended = 0;
    int left = maxParts;  // parts still to give; negative: unlimited
    size_type pos = 0;
    for (;;) {
        // White space before a part is skipped even when it is the separator,
        // so blank-separated words may be set apart by any run of blanks.
        if (trim) {
            while (pos < text.size() && IsCSpace(text[pos])) ++pos;
        }
        // The last permitted part runs to the end, separators included: "a,b,c" with maxParts 2
        // gives "a" and "b,c".
        size_type end = left == 1 ? text.size() : std::min(text.find(separator, pos), text.size());
        size_type partEnd = end;
        if (trim) {
            while (partEnd > pos && IsCSpace(text[partEnd - 1])) --partEnd;
        }
        // ",,a" gives only "a", while "a,,b" gives three parts and "a," gives "a" and an empty
        // one.
        if (partEnd > pos || appended > 0) {
            parts.emplace_back(text.substr(pos, partEnd - pos));
            ++appended;
        }
        if (end == text.size()) return appended;
        // At most the length, because end was below it; a trailing separator therefore leads to
        // one more round on empty text.
        pos = end + 1;
        if (left > 0) --left;
    }
}

template <class C>
template <class D>
    requires std::is_same_v<D, char16_t>
StringT<char> StringT<C>::ToAnsi() const {
    return EncodeCp1252(this->data(), this->size());
}

// The header declares these instantiations extern, so the member bodies reach other sources from
// here. ToAnsi is a template of its own, which instantiating the class does not cover, and needs
// its own line.
template class StringT<char>;
template class StringT<char16_t>;
template StringT<char> StringT<char16_t>::ToAnsi<char16_t>() const;

// --- Formatting ---

WString FormatStringV(const char16_t* format, va_list args) {
    return WString(FormatTextV(format, args));
}

AString FormatStringV(const char* format, va_list args) {
    return AString(FormatTextV(format, args));
}

// --- Free helpers ---

WString WStringSlice(const WString& text, size_t start, size_t end) {
    if (start >= text.size() || start >= end) return WString();
    // Clamping end first keeps the difference positive: "hello" from 1 to 99 takes 4 units.
    return WString(text.substr(start, std::min(end, text.size()) - start));
}

int WStrNICmp(const char16_t* a, const char16_t* b, size_t n) {
    if (!a) a = u"";
    if (!b) b = u"";
    for (size_t i = 0; i < n; ++i) {
        int difference = int(Platform::FoldCaseAscii(a[i])) - int(Platform::FoldCaseAscii(b[i]));
        // Equal units that are NUL end both texts, so neither is read past its terminator even
        // when n is larger.
        if (difference != 0 || a[i] == 0) return difference;
    }
    return 0;
}

bool WStringEquals(const char16_t* a, const WString& b) {
    return a ? b == a : b.empty();
}

// --- Numbers ---

int32_t WStringToInt(std::u16string_view text) {
    ParsedInteger number = ParseInteger(text);
    if (number.negative) {
        // Negating in 64 bits lets 0x80000000, which has no positive int32_t form, become
        // INT32_MIN.
        return number.overflow || number.magnitude > 0x80000000ull ? INT32_MIN : int32_t(-int64_t(number.magnitude));
    }
    return number.overflow || number.magnitude > 0x7FFFFFFFull ? INT32_MAX : int32_t(number.magnitude);
}

uint32_t WStringToUInt(std::u16string_view text) {
    ParsedInteger number = ParseInteger(text);
    // Overflow is settled before the sign, so a large negative number also gives UINT32_MAX,
    // whereas "-1" wraps to 0xFFFFFFFF.
    if (number.overflow) return UINT32_MAX;
    uint32_t magnitude = uint32_t(number.magnitude);
    return number.negative ? 0u - magnitude : magnitude;
}

double WStringToFloat(std::u16string_view text) {
    size_t start = 0;
    while (start < text.size() && IsCSpace(text[start])) ++start;
    // std::from_chars neither skips white space nor works on 16-bit units, so both are dealt with
    // before it is called.
    std::string bytes = AsciiPrefix(text.substr(start));
    std::string_view number(bytes);
    bool negative = !number.empty() && number[0] == '-';
    if (!number.empty() && (number[0] == '+' || number[0] == '-')) number.remove_prefix(1);
    // std::from_chars accepts a minus sign itself, so without this test "--5" would be read as 5.
    if (number.empty() || number[0] == '+' || number[0] == '-') return 0.0;

    std::chars_format style = std::chars_format::general;
    bool hex = number.size() > 2 && number[0] == '0' && (number[1] == 'x' || number[1] == 'X') &&
               (DigitValue(number[2]) < 16 || number[2] == '.');
    if (hex) {
        // std::from_chars expects hexadecimal digits without their prefix.
        number.remove_prefix(2);
        style = std::chars_format::hex;
    }
    double value = 0.0;
    auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value, style);
    // A range error leaves value untouched, so the result is rebuilt from the matched text alone:
    // "1e999" gives infinity and "1e-999" gives 0.
    if (error == std::errc::result_out_of_range) value = OutOfRange(std::string_view(number.data(), end - number.data()));
    else if (error != std::errc()) value = 0.0;
    return negative ? -value : value;
}

// --- Encodings ---

WString FromUtf8(std::string_view bytes) {
    WString text;
    // A failed decode leaves the units read before the bad byte, and these must not pass for a
    // result.
    if (!DecodeUtf8(bytes, text)) text.clear();
    return text;
}

AString ToUtf8(std::u16string_view text) {
    AString bytes;
    if (!EncodeUtf8(text, bytes)) bytes.clear();
    return bytes;
}

WString FromSystemBytes(std::string_view bytes) {
    WString text;
    // With escaping on, decoding cannot fail, so the return value carries nothing.
    DecodeUtf8(bytes, text, true);
    return text;
}

AString ToSystemBytes(std::u16string_view text) {
    AString bytes;
    EncodeUtf8(text, bytes, true);
    return bytes;
}

WString UTF8ToWide(const char* bytes) {
    return bytes ? FromUtf8(bytes) : WString();
}

char* WideToUTF8(const char16_t* text, int length) {
    // A given length is taken as it is, with no stop at a NUL inside it; the text must really hold
    // that many units.
    size_t count = !text ? 0 : length < 0 ? BoundedTextLength(text, -1) : size_t(length);
    AString bytes = ToUtf8(std::u16string_view(text, count));
    return bytes.empty() ? nullptr : DuplicateBytes(bytes.data(), int(bytes.size()));
}

WString ANSIToWide(const char* bytes, int n) {
    return bytes ? DecodeCp1252(bytes, BoundedTextLength(bytes, n)) : WString();
}

AString WideToANSI(const char16_t* text, int n) {
    return text ? EncodeCp1252(text, BoundedTextLength(text, n)) : AString();
}

WString AnsiToWide(const char* bytes) {
    return ANSIToWide(bytes, -1);
}

AString WideToAnsi(const char16_t* text) {
    return WideToANSI(text, -1);
}

char* DuplicateBytes(const char* bytes, int length) {
    size_t count = !bytes ? 0 : length < 0 ? std::strlen(bytes) : size_t(length);
    // There is always an array to release, even for null input, which gives a lone terminator.
    char* copy = new char[count + 1];
    if (count) std::memcpy(copy, bytes, count);
    copy[count] = '\0';
    return copy;
}

// --- String table ---

WString LoadResourceStringById(uint32_t id) {
    // The text comes through a buffer of 1024 units, terminator included.
    const char16_t* text = Platform::FindResourceString(id);
    return text ? WString(text, BoundedTextLength(text, 1023)) : WString();
}

}  // namespace TarnEngine
