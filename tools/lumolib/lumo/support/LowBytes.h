#pragma once
// Wide text goes to the service as 8-bit text, each UTF-16 unit narrowed to
// its low 8 bits, as the service expects.

#include <string>

#include "lumo/FBString.h"

namespace lumo {

inline std::string LowBytes(const FBWString& text) {
    std::string narrow;
    narrow.reserve(text.Length());
    for (const char16_t* unit = text.Begin(); unit != text.End(); ++unit) narrow += char(*unit & 0xFF);
    return narrow;
}

}  // namespace lumo
