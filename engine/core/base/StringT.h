#pragma once
// The engine's strings: a standard string with the engine's formatting,
// search, split and conversion operations. WString (UTF-16 units, no
// surrogate awareness: lengths and positions count units) carries every name,
// key, path and display text; AString carries Lua names, class names and file
// bytes (UTF-8 towards Lua and the operating system, Windows-1252 otherwise).
//
// Text crossing the operating-system boundary (file names, environment) goes
// through FromUtf8 and ToUtf8.

#include "engine/core/base/Format.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace TarnEngine {

template <class C>
class StringT : public std::basic_string<C> {
    static_assert(std::is_same_v<C, char> || std::is_same_v<C, char16_t>);

public:
    using Base = std::basic_string<C>;
    using View = std::basic_string_view<C>;
    using size_type = typename Base::size_type;
    using Base::npos;
    // The character type of the other width (narrow for WString, wide for AString).
    using OtherChar = std::conditional_t<std::is_same_v<C, char>, char16_t, char>;

    using Base::Base;
    StringT() = default;
    StringT(const Base& other) : Base(other) {}
    StringT(Base&& other) noexcept : Base(std::move(other)) {}
    // Converts from the other width through the ANSI code page
    // (Windows-1252); null gives an empty string. Units the code page lacks
    // become '?'.
    explicit StringT(const OtherChar* text);

    // --- Formatting (see Format.h for the conversions) ---

    // A new string formatted from the arguments.
    template <class... Args>
    static StringT Format(const C* format, const Args&... args) {
        const FormatArg list[] = {FormatArg(args)..., FormatArg(0)};
        return StringT(FormatText<C>(format, std::span<const FormatArg>(list, sizeof...(Args))));
    }
    // Assigns the formatted text; a null format leaves the string unchanged.
    template <class... Args>
    void Printf(const C* format, const Args&... args) {
        if (format) *this = Format(format, args...);
    }

    // --- Search and compare (case-sensitive, on code units) ---

    // True when the string begins with the prefix (an empty prefix: always).
    bool StartsWith(View prefix) const { return View(*this).starts_with(prefix); }
    bool StartsWith(const C* prefix) const { return StartsWith(SafeView(prefix)); }
    // True when the string ends with the suffix.
    bool EndsWith(View suffix) const { return View(*this).ends_with(suffix); }
    bool EndsWith(const C* suffix) const { return EndsWith(SafeView(suffix)); }
    // Position of the first occurrence from the start, or npos.
    size_type Find(View other) const { return this->find(other); }
    size_type Find(const C* other) const { return Find(SafeView(other)); }

    // --- Extraction ---

    // The first n units (the whole string when n is not less than the length).
    StringT Left(size_type n) const;
    // The last n units.
    StringT Right(size_type n) const;
    // count units from start; the rest of the string when fewer remain;
    // empty when start is not below the length.
    StringT Mid(size_type start, size_type count) const;

    // --- Editing in place ---

    // Replaces every occurrence of pattern, never rescanning inserted text;
    // returns the count. Null arguments, an empty pattern or an empty string
    // change nothing.
    size_t ReplaceAll(const C* pattern, const C* replacement);
    // Replaces every unit `from` by `to`; returns the count.
    size_t ReplaceChar(C from, C to);
    // Replaces count units from start (fewer at the end) by the NUL-terminated
    // text; a start past the length is taken as the length, a null text as empty.
    StringT& ReplaceRange(size_type start, size_type count, const C* text);
    // Removes every leading and trailing occurrence of one unit.
    StringT& TrimChars(C unit);
    // Applies TrimChars for each unit of the NUL-terminated list in turn (not
    // as a set). A null or empty list does nothing.
    StringT& Trim(const C* units);
    // Appends the parts between separators to `parts` and returns how many it
    // appended. maxParts: -1 unlimited, 0 none, otherwise the last part holds
    // the rest of the text. An empty part is dropped until a non-empty part
    // has been appended. trim removes white space around every part.
    int Split(std::vector<StringT>& parts, C separator, bool trim, int maxParts) const;

    // --- Conversions ---

    // The Windows-1252 form of a wide string ('?' for units it lacks).
    template <class D = C>
        requires std::is_same_v<D, char16_t>
    StringT<char> ToAnsi() const;

private:
    static View SafeView(const C* text) { return text ? View(text) : View(); }
};

using WString = StringT<char16_t>;
using AString = StringT<char>;

extern template class StringT<char>;
extern template class StringT<char16_t>;

// --- Formatting ---

// The whole formatted text of a C variable argument list.
WString FormatStringV(const char16_t* format, va_list args);
AString FormatStringV(const char* format, va_list args);

// --- Free string helpers ---

// The C locale's white space: space, tab, line feed, vertical tab, form feed
// and carriage return.
bool IsCSpace(char32_t unit);
// Units from start up to end or the length, whichever is smaller; empty
// unless start is below both.
WString WStringSlice(const WString& text, size_t start, size_t end);
// Compares at most n units ignoring the case of A to Z: <0, 0 or >0. A null
// text compares as empty.
int WStrNICmp(const char16_t* a, const char16_t* b, size_t n);
// Exact equality; a null text equals only the empty string.
bool WStringEquals(const char16_t* a, const WString& b);

// --- Numbers (never locale-dependent) ---

// Leading white space, an optional sign, then decimal, "0x" hexadecimal or
// leading-"0" octal digits, as the C conversion with automatic base reads
// them. Text that does not start with a number gives 0.
// Saturates at the signed 32-bit range.
int32_t WStringToInt(std::u16string_view text);
// The same saturating at 0xFFFFFFFF; a minus sign negates modulo 2^32.
uint32_t WStringToUInt(std::u16string_view text);
// Leading white space, then a decimal (or "0x" hexadecimal) floating-point
// number, "inf" or "nan"; 0 when nothing can be read, infinity on overflow.
double WStringToFloat(std::u16string_view text);

// --- Encodings ---
// UTF conversions are strict: malformed UTF-8 (overlong forms, encoded
// surrogates, values past U+10FFFF, cut sequences) and lone surrogates make
// the whole conversion fail, which gives an empty result.

// UTF-8 bytes to UTF-16; empty for empty or malformed input.
WString FromUtf8(std::string_view bytes);
// UTF-16 to UTF-8 bytes; empty for empty or malformed input.
AString ToUtf8(std::u16string_view text);

// Names and arguments from the system are bytes, mostly but not always UTF-8.
// Nothing is lost on the way in: valid UTF-8 decodes as usual, and each other
// byte b becomes the unit U+DC00 + b, a lone surrogate that decoded text
// never holds, so the name finds its file again on the way back.
WString FromSystemBytes(std::string_view bytes);
// The reverse: escaped units become their bytes again, the rest UTF-8 (a
// lone surrogate of another kind becomes U+FFFD).
AString ToSystemBytes(std::u16string_view text);

// Up to the terminator; null, empty or malformed input gives an empty string.
WString UTF8ToWide(const char* bytes);
// A new NUL-terminated byte array (release with delete[]), or null when the
// conversion yields no bytes. length -1: up to the terminator (0 for null).
char* WideToUTF8(const char16_t* text, int length = -1);

// At most n bytes, never past the terminator, from Windows-1252; n < 0 reads
// up to the terminator. Null input or n = 0 gives an empty string.
WString ANSIToWide(const char* bytes, int n);
// At most n units, never past the terminator, to Windows-1252 ('?' for units
// the code page lacks); n < 0 reads up to the terminator.
AString WideToANSI(const char16_t* text, int n);
// Whole-string forms of the two; null gives an empty string.
WString AnsiToWide(const char* bytes);
AString WideToAnsi(const char16_t* text);

// A new NUL-terminated copy (release with delete[]). length -1: up to the
// terminator (0 for null).
char* DuplicateBytes(const char* bytes, int length = -1);

// --- String table ---

// The program's text with that id, at most 1023 units (the rest is cut); an
// id without text gives an empty string.
WString LoadResourceStringById(uint32_t id);

}  // namespace TarnEngine

template <class C>
struct std::hash<TarnEngine::StringT<C>> {
    size_t operator()(const TarnEngine::StringT<C>& text) const noexcept {
        return std::hash<std::basic_string_view<C>>()(text);
    }
};
