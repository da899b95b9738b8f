#pragma once
// Text at the window system's boundary: the library's 8-bit texts are in the
// ANSI code page (Windows-1252) and its wide texts UTF-16, while GTK and the
// browser speak UTF-8.

#include <string>

#include "lumo/FBString.h"

namespace lumo {

class CSdkString {
public:
    CSdkString() = default;
    // From ANSI text; null holds nothing.
    explicit CSdkString(const char* ansi);
    // From UTF-16 text; null holds nothing.
    explicit CSdkString(const char16_t* wide);

    // The text in UTF-8; empty when none is held.
    const char* GetText() const { return m_text.c_str(); }

    // UTF-8 text in the ANSI code page; characters it lacks become "?".
    static FBString ToAnsi(const char* utf8);

private:
    std::string m_text;
};

}  // namespace lumo
