#pragma once
// The engine's printf-style formatter, one implementation for wide (char16_t)
// and narrow (char) formats. It follows the Windows C run time's rules: in a
// format of either width, %s and %c take text of the format's own width, %S
// and %C text of the other width (narrow text is Windows-1252); %hs/%hc are
// always narrow and %ls/%lc/%ws/%wc always wide. Integer sizes: h, hh, l (32
// bits, as a Windows long), ll, I64, I32, I, z, j, t.
// Conversions: d i u o x X c C s S f F e E g G p %. Floating point never
// depends on the locale. A null string prints "(null)". An unknown conversion
// is copied to the output as written and takes no argument.
//
// Callers format through StringT<C>::Format, whose arguments keep their types
// (engine strings may be passed as they are). C argument lists (FormatTextV,
// FormatStringV) are for functions that are themselves C-variadic.

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <type_traits>

namespace TarnEngine {

// One argument of a formatted text, captured with its type, so that a
// conversion that does not fit the argument prints something sensible
// instead of reading memory it was not given.
class FormatArg {
public:
    enum class Kind : uint8_t { Signed, Unsigned, Double, Narrow, Wide, Pointer };

    template <class T>
        requires(std::is_integral_v<T> || std::is_enum_v<T>)
    FormatArg(T value) {
        using U = typename std::conditional_t<std::is_enum_v<T>, std::underlying_type<T>, std::type_identity<T>>::type;
        if constexpr (std::is_signed_v<U>) {
            m_kind = Kind::Signed;
            m_signed = int64_t(U(value));
        } else {
            m_kind = Kind::Unsigned;
            m_unsigned = uint64_t(U(value));
        }
    }
    FormatArg(double value) : m_kind(Kind::Double), m_double(value) {}
    FormatArg(const char* text) : m_kind(Kind::Narrow), m_narrow(text) {}
    FormatArg(const char16_t* text) : m_kind(Kind::Wide), m_wide(text) {}
    FormatArg(const void* pointer) : m_kind(Kind::Pointer), m_pointer(pointer) {}
    FormatArg(std::nullptr_t) : m_kind(Kind::Pointer), m_pointer(nullptr) {}
    // Engine strings (and standard ones) pass their text.
    FormatArg(const std::string& text) : FormatArg(text.c_str()) {}
    FormatArg(const std::u16string& text) : FormatArg(text.c_str()) {}

    Kind GetKind() const { return m_kind; }
    int64_t GetSigned() const { return m_signed; }
    uint64_t GetUnsigned() const { return m_unsigned; }
    double GetDouble() const { return m_double; }
    const char* GetNarrow() const { return m_narrow; }
    const char16_t* GetWide() const { return m_wide; }
    const void* GetPointer() const { return m_pointer; }

private:
    Kind m_kind;
    union {
        int64_t m_signed;
        uint64_t m_unsigned;
        double m_double;
        const char* m_narrow;
        const char16_t* m_wide;
        const void* m_pointer;
    };
};

enum class FormatStatus {
    Ok,
    InsufficientBuffer,  // the text and its terminator do not fit
    Error,               // no buffer, a null format, or a width or precision out of reason
};

// Formats into a buffer of `capacity` units, the terminator included. The
// buffer always ends terminated when capacity > 0: on InsufficientBuffer it
// holds as much of the text as fits, on Error the text up to the fault.
template <class C>
FormatStatus FormatInto(C* buffer, size_t capacity, const C* format, std::span<const FormatArg> args);
template <class C>
FormatStatus FormatIntoV(C* buffer, size_t capacity, const C* format, va_list args);

// The whole formatted text: the buffer starts at 1024 units and doubles until
// the text fits. The text ends at its first NUL (a %c of 0 ends it); a null
// format gives an empty text.
template <class C>
std::basic_string<C> FormatText(const C* format, std::span<const FormatArg> args);
template <class C>
std::basic_string<C> FormatTextV(const C* format, va_list args);

// Width and precision above this are refused as a formatting error; it keeps
// a stray "*" argument from asking for gigabytes.
inline constexpr int kMaxFormatWidth = 1 << 16;
// Precision of numbers above this is refused the same way.
inline constexpr int kMaxFormatPrecision = 1024;

}  // namespace TarnEngine
