#pragma once
// The colour markup of FreeType text: "^^" stands for one "^"; "^" and the
// six characters after it (hexadecimal RGB, red first; a non-hexadecimal
// digit counts as 0) switch the colour of the characters that follow and
// draw nothing. A code cut short by the end of the text takes what is left
// and never reads past it. Text starts white.

#include <cstdint>
#include <vector>

#include "engine/core/base/StringT.h"

namespace TarnEngine {

constexpr uint32_t kMarkupStartColor = 0xFFFFFF;

// A colour switch: after `visible` more visible characters (those other than
// carriage return, line feed and space), the colour becomes `color`.
struct ColorRun {
    uint32_t visible = 0;
    uint32_t color = 0;
    bool operator==(const ColorRun&) const = default;
};

// The text without its markup; the colour switches in text order go to runs
// when it is given.
WString StripColorMarkup(const WString& text, std::vector<ColorRun>* runs = nullptr);

}  // namespace TarnEngine
