/*
 * Expands printf-style formats, in char or char16_t, into a fixed buffer or a string that grows.
 * Run walks the format: ReadDirective parses what follows each '%', an ArgSource supplies the
 * value, and a formatter writes it through a Sink, which drops whatever does not fit. Arguments
 * are consumed strictly in format order, a '*' width first, then a '*' precision, then the value
 * itself. A source can be read only once, so the growing functions build a new one for each
 * attempt.
 */
#include "engine/core/base/Format.h"

#include "engine/core/base/Numeric.h"
#include "engine/platform/Cp1252.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

namespace TarnEngine {
namespace {

// Size prefixes, as far as they change what is read or how it is cut.
enum class Size : uint8_t { Default, Char, Short, Long, LongLong, SizeT, PtrDiff, IntMax, Wide };

// The width an integer is cut to before printing. Long falls under the default of 32 bits whatever
// the size of the platform's own long.
int SizeBits(Size size) {
    switch (size) {
    case Size::Char: return 8;
    case Size::Short: return 16;
    case Size::LongLong:
    case Size::SizeT:
    case Size::PtrDiff:
    case Size::IntMax: return 64;
    default: return 32;
    }
}

// The flag says how to read the pointer: char16_t units when wide, bytes otherwise. The pointer
// may be null, which FormatTextArg handles.
struct TextArg {
    const void* data;
    bool wide;
};

// Where the conversions take their arguments from: a C argument list, read
// as the format says, or a list of typed arguments, converted to what the
// format asks for.
class ArgSource {
public:
    // The argument's bits; signed values come sign-extended.
    virtual uint64_t Integer(Size size) = 0;
    virtual double Floating() = 0;
    virtual const void* Pointer() = 0;
    virtual TextArg Text(bool wide) = 0;

protected:
    ~ArgSource() = default;
};

class VaArgSource final : public ArgSource {
public:
    // Working on a copy leaves the caller's list where it was, so the same list can be read again
    // by a later attempt. The destructor's va_end pairs with this va_copy.
    explicit VaArgSource(va_list args) { va_copy(m_args, args); }
    ~VaArgSource() { va_end(m_args); }

    uint64_t Integer(Size size) override {
        switch (size) {
        // A Windows long is 32 bits, while a caller here may
        // pass a 64-bit long: read the whole slot and keep the low half.
        case Size::Long: return uint64_t(va_arg(m_args, long));
        case Size::LongLong: return uint64_t(va_arg(m_args, long long));
        case Size::SizeT: return uint64_t(va_arg(m_args, size_t));
        case Size::PtrDiff: return uint64_t(va_arg(m_args, ptrdiff_t));
        case Size::IntMax: return uint64_t(va_arg(m_args, intmax_t));
        // Char and short arguments arrive promoted to int, so they are read as int here and cut to
        // their width later by FormatInteger.
        default: return uint64_t(int64_t(va_arg(m_args, int)));
        }
    }
    double Floating() override { return va_arg(m_args, double); }
    const void* Pointer() override { return va_arg(m_args, const void*); }
    TextArg Text(bool wide) override { return {va_arg(m_args, const void*), wide}; }

private:
    va_list m_args;
};

class ListArgSource final : public ArgSource {
public:
    explicit ListArgSource(std::span<const FormatArg> args) : m_args(args) {}

    // The requested size is ignored, since the argument knows its own type; FormatInteger does the
    // cutting. Text and pointers yield their address, and a missing argument yields 0.
    uint64_t Integer(Size) override {
        const FormatArg* arg = Next();
        if (!arg) return 0;
        switch (arg->GetKind()) {
        case FormatArg::Kind::Signed: return uint64_t(arg->GetSigned());
        case FormatArg::Kind::Unsigned: return arg->GetUnsigned();
        case FormatArg::Kind::Double: return DoubleToBits(arg->GetDouble());
        case FormatArg::Kind::Narrow: return uint64_t(uintptr_t(arg->GetNarrow()));
        case FormatArg::Kind::Wide: return uint64_t(uintptr_t(arg->GetWide()));
        case FormatArg::Kind::Pointer: return uint64_t(uintptr_t(arg->GetPointer()));
        }
        return 0;
    }
    double Floating() override {
        const FormatArg* arg = Next();
        if (!arg) return 0;
        switch (arg->GetKind()) {
        case FormatArg::Kind::Signed: return double(arg->GetSigned());
        case FormatArg::Kind::Unsigned: return double(arg->GetUnsigned());
        case FormatArg::Kind::Double: return arg->GetDouble();
        // Text and pointers have no floating-point reading; the argument is still used up, so the
        // following ones stay aligned with their directives.
        default: return 0;
        }
    }
    const void* Pointer() override {
        const FormatArg* arg = Next();
        if (!arg) return nullptr;
        switch (arg->GetKind()) {
        case FormatArg::Kind::Narrow: return arg->GetNarrow();
        case FormatArg::Kind::Wide: return arg->GetWide();
        case FormatArg::Kind::Pointer: return arg->GetPointer();
        case FormatArg::Kind::Signed:
        case FormatArg::Kind::Unsigned: return reinterpret_cast<const void*>(uintptr_t(arg->GetUnsigned()));
        default: return nullptr;
        }
    }
    // The argument's own width wins over the one the format names.
    TextArg Text(bool wide) override {
        const FormatArg* arg = Next();
        if (arg && arg->GetKind() == FormatArg::Kind::Narrow) return {arg->GetNarrow(), false};
        if (arg && arg->GetKind() == FormatArg::Kind::Wide) return {arg->GetWide(), true};
        // A number or a missing argument gives null data, which is then printed as "(null)" rather
        // than being followed as an address.
        return {nullptr, wide};
    }

private:
    // Past the end this keeps returning null, so a format with more directives than arguments
    // reads nothing beyond the span.
    const FormatArg* Next() { return m_next < m_args.size() ? &m_args[m_next++] : nullptr; }
    // A floating-point value given to an integer conversion is truncated
    // toward zero and kept within the 64-bit range.
    static uint64_t DoubleToBits(double value) {
        // Negative values go through the signed type to keep their two's complement bits: -2.7
        // becomes -2, which %d prints as "-2". The others use the unsigned type, so values above
        // the signed maximum survive for %u.
        return value < 0 ? uint64_t(TruncateClamped<int64_t>(value)) : TruncateClamped<uint64_t>(value);
    }

    // A view only: the caller's arguments must outlive the source.
    std::span<const FormatArg> m_args;
    size_t m_next = 0;
};

// Bounded output: keeps room for the terminator and remembers running out.
template <class C>
class Sink {
public:
    // The capacity must be at least 1, or the subtraction wraps around; Run checks this before it
    // creates a sink.
    Sink(C* buffer, size_t capacity) : m_buffer(buffer), m_limit(capacity - 1) {}

    void Put(C unit) {
        // The full mark is set only when a unit is refused. With a capacity of 4, "abc" fits
        // exactly and the sink is not full; a fourth unit sets the mark.
        if (m_length < m_limit) m_buffer[m_length++] = unit;
        else m_full = true;
    }
    void Repeat(C unit, size_t count) {
        // Stopping at the full mark keeps a large width from looping on after the buffer has run
        // out.
        for (; count > 0 && !m_full; --count) Put(unit);
    }
    void PutAscii(const char* text, size_t count) {
        for (size_t i = 0; i < count; ++i) Put(C(text[i]));
    }
    bool Full() const { return m_full; }
    // The length never exceeds the capacity less one, so there is always room for this unit.
    void Terminate() { m_buffer[m_length] = 0; }

private:
    C* m_buffer;
    size_t m_limit;
    size_t m_length = 0;
    bool m_full = false;
};

// The defaults describe a bare "%": no flags, no padding and no precision. The width is never
// negative once parsed, because a negative '*' width is turned into the left flag.
struct Directive {
    bool left = false;
    bool plus = false;
    bool space = false;
    bool alt = false;
    bool zero = false;
    int width = 0;
    int precision = -1;  // -1: not given
    Size size = Size::Default;
    bool sizeNarrow = false;  // h on a text conversion
    char conversion = 0;
};

// A unit of text of one width as a unit of the sink's width; narrow text is
// Windows-1252 and wide units the code page lacks become '?'.
template <class C>
C ConvertUnit(uint32_t unit, bool fromWide) {
    // One unit in gives exactly one unit out, which lets the callers work out the padding from the
    // source length before converting anything.
    if constexpr (std::is_same_v<C, char16_t>) {
        return fromWide ? char16_t(unit) : Platform::Cp1252ToUnicode(uint8_t(unit));
    } else {
        uint8_t byte = uint8_t(unit);
        if (fromWide && !Platform::UnicodeToCp1252(char16_t(unit), byte)) byte = '?';
        return char(byte);
    }
}

// Whether a %c or %s takes wide text: the size prefix decides, else the case
// of the conversion (lower case: the format's own width).
template <class C>
bool TextIsWide(const Directive& directive) {
    // In a char16_t format %s is wide and %S narrow; in a char format it is the other way round.
    // %hs is narrow and %ls wide in both.
    if (directive.sizeNarrow) return false;
    if (directive.size == Size::Long || directive.size == Size::Wide) return true;
    bool ownWidth = directive.conversion == 's' || directive.conversion == 'c';
    return ownWidth == std::is_same_v<C, char16_t>;
}

template <class C>
void PadBefore(Sink<C>& out, const Directive& directive, size_t body) {
    // Comparing first matters: the subtraction is unsigned and would wrap for a body longer than
    // the width.
    if (!directive.left && size_t(directive.width) > body) out.Repeat(C(' '), directive.width - body);
}

template <class C>
void PadAfter(Sink<C>& out, const Directive& directive, size_t body) {
    if (directive.left && size_t(directive.width) > body) out.Repeat(C(' '), directive.width - body);
}

// A number: sign or prefix, then zeros, then digits, padded to the width.
template <class C>
void PutNumber(Sink<C>& out, const Directive& directive, const char* prefix, size_t zeros, const char* digits, size_t count) {
    size_t prefixLength = std::strlen(prefix);
    size_t body = prefixLength + zeros + count;
    // Zero padding becomes part of the number so that it lands after the sign: "%06d" of -42 has a
    // body of 3, gains 3 zeros and gives "-00042". Raising the body to the width then leaves the
    // two padding calls nothing to do.
    if (directive.zero && !directive.left && size_t(directive.width) > body) {
        zeros += directive.width - body;
        body = directive.width;
    }
    PadBefore(out, directive, body);
    out.PutAscii(prefix, prefixLength);
    out.Repeat(C('0'), zeros);
    out.PutAscii(digits, count);
    PadAfter(out, directive, body);
}

const char* SignPrefix(const Directive& directive, bool negative) {
    // A minus sign beats the plus flag, and plus beats space.
    if (negative) return "-";
    if (directive.plus) return "+";
    return directive.space ? " " : "";
}

template <class C>
void FormatInteger(Sink<C>& out, Directive directive, uint64_t bits) {
    int width = SizeBits(directive.size);
    // A 64-bit value cannot be shifted by 64, so the full mask is a case of its own.
    uint64_t mask = width == 64 ? ~uint64_t(0) : (uint64_t(1) << width) - 1;
    uint64_t magnitude = bits & mask;
    bool isSigned = directive.conversion == 'd' || directive.conversion == 'i';
    bool negative = false;
    // The top bit of the cut value decides the sign, not that of the original 64 bits: "%hd" of
    // 65535 keeps 0xFFFF, whose bit 15 is set, and negating within the mask gives 1, printed as
    // "-1".
    if (isSigned && width < 64 && (magnitude >> (width - 1))) {
        negative = true;
        magnitude = (~magnitude + 1) & mask;
    } else if (isSigned && width == 64 && int64_t(magnitude) < 0) {
        negative = true;
        // Negating as unsigned also works for the smallest 64-bit value, whose magnitude does not
        // fit the signed type.
        magnitude = ~magnitude + 1;
    }
    int base = directive.conversion == 'o' ? 8 : (directive.conversion == 'x' || directive.conversion == 'X') ? 16 : 10;
    const char* digitSet = directive.conversion == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";

    // The longest case is a 64-bit value in octal, 22 digits.
    char digits[24];
    size_t count = 0;
    // Zero with an explicit precision of 0 produces no digits at all.
    if (!(magnitude == 0 && directive.precision == 0)) {
        char reversed[24];
        do {
            reversed[count++] = digitSet[magnitude % base];
            magnitude /= base;
        } while (magnitude);
        for (size_t i = 0; i < count; ++i) digits[i] = reversed[count - 1 - i];
    }
    // A given precision switches off zero padding: "%08.3d" of 5 gives five spaces and then "005".
    if (directive.precision >= 0) directive.zero = false;
    size_t minimumDigits = directive.precision < 0 ? 1 : size_t(directive.precision);
    size_t zeros = minimumDigits > count ? minimumDigits - count : 0;
    // With '#', octal output must start with a zero: 8 gives "010". A zero value already has one,
    // unless precision 0 removed its digit, and then it is put back here.
    if (directive.conversion == 'o' && directive.alt && zeros == 0 && (count == 0 || digits[0] != '0')) zeros = 1;

    const char* prefix = "";
    // Only signed conversions show a sign. The 0x prefix is left out for a zero value, so "%#x" of
    // 0 gives "0".
    if (isSigned) prefix = SignPrefix(directive, negative);
    else if (directive.alt && count > 0 && !(count == 1 && digits[0] == '0') && base == 16)
        prefix = directive.conversion == 'X' ? "0X" : "0x";
    PutNumber(out, directive, prefix, zeros, digits, count);
}

// The exponent of a number in scientific form ("1.5e-07" gives -7).
int ExponentOf(const char* text, const char* end) {
    const char* p = text;
    while (p < end && *p != 'e') ++p;
    int sign = (p + 1 < end && p[1] == '-') ? -1 : 1;
    int exponent = 0;
    // Skips the 'e' and the sign after it, which to_chars writes for positive exponents as well.
    for (p += 2; p < end; ++p) exponent = exponent * 10 + (*p - '0');
    return sign * exponent;
}

// Writes |value| as the f, e or g conversion does, into text; returns the length.
size_t FloatDigits(char* text, size_t capacity, double magnitude, char conversion, int precision, bool alt) {
    // Expects a finite, non-negative value and a conversion already in lower case. The text is not
    // terminated; the returned length marks its end.
    char* end = text + capacity;
    std::to_chars_result result{};
    if (conversion == 'f') {
        result = std::to_chars(text, end, magnitude, std::chars_format::fixed, precision < 0 ? 6 : precision);
    } else if (conversion == 'e') {
        result = std::to_chars(text, end, magnitude, std::chars_format::scientific, precision < 0 ? 6 : precision);
    } else {
        // For g the precision counts significant digits, of which there must be at least one.
        int significant = precision < 0 ? 6 : precision == 0 ? 1 : precision;
        if (!alt) {
            result = std::to_chars(text, end, magnitude, std::chars_format::general, significant);
        } else {
            // With '#' the trailing zeros stay, so pick the style by hand.
            result = std::to_chars(text, end, magnitude, std::chars_format::scientific, significant - 1);
            // The exponent is taken after rounding, which can change the style: 999999.5 to 6
            // digits becomes 1.00000e+06, and since 6 is not below 6 it stays scientific. 100 has
            // exponent 2, so it is written again as fixed with 6 - 1 - 2 = 3 decimals: "100.000".
            int exponent = ExponentOf(text, result.ptr);
            if (exponent >= -4 && exponent < significant)
                result = std::to_chars(text, end, magnitude, std::chars_format::fixed, significant - 1 - exponent);
        }
    }
    size_t length = size_t(result.ptr - text);
    if (alt && !std::memchr(text, '.', length)) {
        // '#' always shows the decimal point, before any exponent.
        char* exponent = static_cast<char*>(std::memchr(text, 'e', length));
        // Moves the exponent up by one to make room: "%#.0e" of 5 turns "5e+00" into "5.e+00".
        // Without an exponent the point goes at the end.
        size_t at = exponent ? size_t(exponent - text) : length;
        std::memmove(text + at + 1, text + at, length - at);
        text[at] = '.';
        ++length;
    }
    return length;
}

template <class C>
void FormatFloat(Sink<C>& out, Directive directive, double value) {
    bool upper = directive.conversion >= 'A' && directive.conversion <= 'Z';
    // Setting this bit lowers the letter, so FloatDigits has only f, e and g to tell apart.
    char conversion = char(directive.conversion | 0x20);
    // The largest double has 309 digits before the point, so even %f at the highest precision
    // fits, with space left for the point. This relies on Run refusing greater precisions for
    // numeric conversions.
    char text[kMaxFormatPrecision + 400];
    size_t length;
    if (std::isnan(value) || std::isinf(value)) {
        std::memcpy(text, std::isnan(value) ? "nan" : "inf", 3);
        length = 3;
        // Zero padding makes no sense before a word: "%05f" of infinity is padded with spaces
        // instead.
        directive.zero = false;
    } else {
        // The sign is removed here and returns as the prefix below, so that zero padding can go
        // between it and the digits.
        length = FloatDigits(text, sizeof text, std::fabs(value), conversion, directive.precision, directive.alt);
    }
    if (upper) {
        for (size_t i = 0; i < length; ++i) {
            if (text[i] >= 'a' && text[i] <= 'z') text[i] = char(text[i] - ('a' - 'A'));
        }
    }
    // The sign bit is used rather than a comparison with 0, so negative zero prints as
    // "-0.000000". A NaN never shows a minus.
    PutNumber(out, directive, SignPrefix(directive, std::signbit(value) && !std::isnan(value)), 0, text, length);
}

template <class C>
void FormatChar(Sink<C>& out, const Directive& directive, uint64_t bits) {
    PadBefore(out, directive, 1);
    // Only the low 16 bits count, and for narrow text ConvertUnit keeps just the low byte of
    // those.
    out.Put(ConvertUnit<C>(uint32_t(bits & 0xFFFF), TextIsWide<C>(directive)));
    PadAfter(out, directive, 1);
}

template <class T>
size_t BoundedLength(const T* text, int precision) {
    // The limit is tested before the unit is read, so text with a precision needs no terminator as
    // long as it holds that many units.
    size_t limit = precision < 0 ? SIZE_MAX : size_t(precision);
    size_t length = 0;
    while (length < limit && text[length]) ++length;
    return length;
}

template <class C>
void FormatTextArg(Sink<C>& out, const Directive& directive, TextArg arg) {
    static const char kNull[] = "(null)";
    const void* data = arg.data ? arg.data : kNull;
    // The replacement text is narrow whatever width was asked for, so the flag is cleared along
    // with it. The precision cuts it like other text: "%.3s" of null gives "(nu".
    bool wide = arg.data && arg.wide;
    size_t length = wide ? BoundedLength(static_cast<const char16_t*>(data), directive.precision)
                         : BoundedLength(static_cast<const char*>(data), directive.precision);
    PadBefore(out, directive, length);
    for (size_t i = 0; i < length && !out.Full(); ++i) {
        uint32_t unit = wide ? static_cast<const char16_t*>(data)[i] : static_cast<const unsigned char*>(data)[i];
        out.Put(ConvertUnit<C>(unit, wide));
    }
    PadAfter(out, directive, length);
}

template <class C>
void FormatPointer(Sink<C>& out, Directive directive, const void* pointer) {
    // As on Windows: every hex digit of the address, upper case.
    directive.conversion = 'X';
    // Two digits per byte: with 8-byte pointers, 0x1234 prints as 0000000000001234. Giving a
    // precision also makes FormatInteger ignore the zero flag.
    directive.precision = int(2 * sizeof(void*));
    directive.size = Size::LongLong;
    directive.alt = false;
    FormatInteger(out, directive, uint64_t(uintptr_t(pointer)));
}

bool IsDigit(uint32_t unit) {
    return unit >= '0' && unit <= '9';
}

// Reads a run of digits; false when the number passes the limit.
template <class C>
bool ReadNumber(const C*& p, int limit, int& value) {
    value = 0;
    for (; IsDigit(*p); ++p) {
        // Once past the limit the remaining digits are skipped but not added, so the value cannot
        // overflow and the position still ends up after the number. With no digits the value is 0,
        // which makes "%.d" a precision of 0.
        if (value > limit) continue;
        value = value * 10 + int(*p - '0');
    }
    return value <= limit;
}

template <class C>
bool Match(const C*& p, const char* text) {
    size_t i = 0;
    for (; text[i]; ++i) {
        // A mismatch leaves the position untouched for the next candidate. The format's terminator
        // is a mismatch too, so nothing after it is read.
        if (p[i] != C(text[i])) return false;
    }
    p += i;
    return true;
}

template <class C>
void ReadSize(const C*& p, Directive& directive) {
    struct Prefix {
        const char* text;
        Size size;
    };
    // The first match wins, so longer prefixes must come before their own beginnings: with "I"
    // ahead of "I64", "%I64d" would leave '6' as the conversion letter.
    static const Prefix kPrefixes[] = {
        {"I64", Size::LongLong}, {"I32", Size::Default}, {"I", Size::SizeT}, {"hh", Size::Char},
        {"h", Size::Short}, {"ll", Size::LongLong}, {"l", Size::Long}, {"z", Size::SizeT},
        {"t", Size::PtrDiff}, {"j", Size::IntMax}, {"w", Size::Wide}, {"L", Size::Default},
    };
    for (const Prefix& prefix : kPrefixes) {
        if (Match(p, prefix.text)) {
            directive.size = prefix.size;
            directive.sizeNarrow = prefix.text[0] == 'h';
            return;
        }
    }
}

// Parses one directive after its '%'; false on a width or precision out of reason.
template <class C>
bool ReadDirective(const C*& p, ArgSource& args, Directive& directive) {
    // Flags may come in any order and may repeat. A leading '0' is always taken as a flag, so the
    // width starts at the first other digit.
    for (;; ++p) {
        if (*p == '-') directive.left = true;
        else if (*p == '+') directive.plus = true;
        else if (*p == ' ') directive.space = true;
        else if (*p == '#') directive.alt = true;
        else if (*p == '0') directive.zero = true;
        else break;
    }
    if (*p == '*') {
        ++p;
        // Held in 64 bits so that negating the smallest int cannot overflow. A width of -5 means
        // left-aligned in 5.
        int64_t width = int32_t(args.Integer(Size::Default));
        if (width < 0) {
            directive.left = true;
            width = -width;
        }
        if (width > kMaxFormatWidth) return false;
        directive.width = int(width);
    } else if (!ReadNumber(p, kMaxFormatWidth, directive.width)) {
        return false;
    }
    if (*p == '.') {
        ++p;
        if (*p == '*') {
            ++p;
            int32_t precision = int32_t(args.Integer(Size::Default));
            // A negative '*' precision counts as not given, so the conversion's default applies.
            directive.precision = precision < 0 ? -1 : precision;
        } else {
            // The result is ignored on purpose: an oversized precision stays above the limit,
            // where Run refuses it for numbers, while for text it is merely a generous bound. The
            // limit leaves room for one more multiplication by ten.
            ReadNumber(p, INT_MAX / 10 - 10, directive.precision);
        }
    }
    ReadSize(p, directive);
    // Without the range test a wide unit could be narrowed into a valid letter: 0x0164 would turn
    // into 'd'.
    directive.conversion = char(*p < 0x80 ? *p : 0);
    return true;
}

bool IsNumeric(char conversion) {
    return std::strchr("diouxXfFeEgG", conversion) != nullptr;
}

template <class C>
FormatStatus Run(C* buffer, size_t capacity, const C* format, ArgSource& args) {
    // With no room even for a terminator, nothing is written.
    if (!buffer || capacity == 0) return FormatStatus::Error;
    Sink<C> out(buffer, capacity);
    // A null format is an error, but the buffer still ends up holding an empty string.
    FormatStatus status = format ? FormatStatus::Ok : FormatStatus::Error;
    for (const C* p = format; p && *p && !out.Full() && status == FormatStatus::Ok;) {
        if (*p != '%') {
            out.Put(*p++);
            continue;
        }
        const C* directiveStart = p++;
        Directive directive;
        // On an error the text written so far stays in the buffer and is terminated below.
        if (!ReadDirective(p, args, directive) || (IsNumeric(directive.conversion) && directive.precision > kMaxFormatPrecision)) {
            status = FormatStatus::Error;
            break;
        }
        switch (directive.conversion) {
        case 'd': case 'i': case 'u': case 'o': case 'x': case 'X':
            FormatInteger(out, directive, args.Integer(directive.size));
            break;
        case 'f': case 'F': case 'e': case 'E': case 'g': case 'G':
            FormatFloat(out, directive, args.Floating());
            break;
        case 'c': case 'C':
            FormatChar(out, directive, args.Integer(Size::Default));
            break;
        case 's': case 'S':
            FormatTextArg(out, directive, args.Text(TextIsWide<C>(directive)));
            break;
        case 'p':
            FormatPointer(out, directive, args.Pointer());
            break;
        case '%':
            out.Put(C('%'));
            break;
        // The position is moved past the unknown letter here, unless the format has ended, so the
        // increment after the switch must be skipped. Arguments already read for a '*' stay
        // consumed.
        default:
            // Not a conversion: the directive stays as written.
            if (*p) ++p;
            while (directiveStart < p) out.Put(*directiveStart++);
            continue;
        }
        ++p;
    }
    out.Terminate();
    // Cut-off text is kept and terminated; FormatGrowing relies on this status to try again with
    // more room.
    if (status == FormatStatus::Ok && out.Full()) status = FormatStatus::InsufficientBuffer;
    return status;
}

// Formats into a buffer of 1024 units, doubling it until the text fits.
template <class C, class MakeSource>
std::basic_string<C> FormatGrowing(const C* format, MakeSource makeSource) {
    if (!format) return {};
    for (size_t capacity = 1024;; capacity *= 2) {
        std::vector<C> buffer(capacity + 1);
        // The whole format is run again from its start, with a source made for this attempt alone.
        FormatStatus status = makeSource([&](ArgSource& args) { return Run(buffer.data(), capacity, format, args); });
        // An error ends the loop as well, since a larger buffer would not cure it; the caller then
        // gets the text up to the faulty directive.
        if (status != FormatStatus::InsufficientBuffer) return std::basic_string<C>(buffer.data());
    }
}

}  // namespace

template <class C>
FormatStatus FormatInto(C* buffer, size_t capacity, const C* format, std::span<const FormatArg> args) {
    ListArgSource source(args);
    return Run(buffer, capacity, format, source);
}

template <class C>
FormatStatus FormatIntoV(C* buffer, size_t capacity, const C* format, va_list args) {
    // The source copies the list, so the caller still owns it and must end it.
    VaArgSource source(args);
    return Run(buffer, capacity, format, source);
}

template <class C>
std::basic_string<C> FormatText(const C* format, std::span<const FormatArg> args) {
    return FormatGrowing(format, [&](auto run) {
        ListArgSource source(args);
        return run(source);
    });
}

template <class C>
std::basic_string<C> FormatTextV(const C* format, va_list args) {
    // Each attempt reads the arguments from the start again.
    return FormatGrowing(format, [&](auto run) {
        VaArgSource source(args);
        return run(source);
    });
}

// The templates are defined in this source file, so other files can link only against the
// instances listed here; another unit type would need its own set.
template FormatStatus FormatInto(char*, size_t, const char*, std::span<const FormatArg>);
template FormatStatus FormatInto(char16_t*, size_t, const char16_t*, std::span<const FormatArg>);
template FormatStatus FormatIntoV(char*, size_t, const char*, va_list);
template FormatStatus FormatIntoV(char16_t*, size_t, const char16_t*, va_list);
template std::basic_string<char> FormatText(const char*, std::span<const FormatArg>);
template std::basic_string<char16_t> FormatText(const char16_t*, std::span<const FormatArg>);
template std::basic_string<char> FormatTextV(const char*, va_list);
template std::basic_string<char16_t> FormatTextV(const char16_t*, va_list);

}  // namespace TarnEngine
