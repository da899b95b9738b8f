/*
 * Splits marked-up text into the characters to draw and a list of colour switches. One pass copies
 * plain characters and counts the visible ones, and that count places each switch.
 */
#include "engine/render/text/layout/ColorMarkup.h"

namespace TarnEngine {

namespace {

constexpr size_t kCodeLength = 6;

uint32_t HexDigit(char16_t unit) {
    if (unit >= u'0' && unit <= u'9') return unit - u'0';
    if (unit >= u'a' && unit <= u'f') return unit - u'a' + 10;
    if (unit >= u'A' && unit <= u'F') return unit - u'A' + 10;
    return 0;
}

bool IsVisible(char16_t unit) { return unit != u'\r' && unit != u'\n' && unit != u' '; }

}  // namespace

WString StripColorMarkup(const WString& text, std::vector<ColorRun>* runs) {
    WString out;
    out.reserve(text.size());
    uint32_t visible = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit == u'^' && i + 1 < text.size() && text[i + 1] == u'^') {
            out.push_back(u'^');
            ++visible;
            ++i;
            continue;
        }
        if (unit == u'^') {
            uint32_t color = 0;
            for (size_t d = 0; d < kCodeLength; ++d) {
                const size_t at = i + 1 + d;
                color = (color << 4) | (at < text.size() ? HexDigit(text[at]) : 0);
            }
            // The count restarts at each switch, so runs are relative to one another: "ab
            // ^FF0000c" gives "ab c" and the run {2, 0xFF0000}.
            if (runs) runs->push_back({visible, color});
            visible = 0;
            // This lands on the last digit and the loop's own step passes it. A cut-off code such
            // as "^F0" gives 0xF00000 and ends the loop.
            i += kCodeLength;
            continue;
        }
        out.push_back(unit);
        if (IsVisible(unit)) ++visible;
    }
    return out;
}

}  // namespace TarnEngine
