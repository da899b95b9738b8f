/*
 * Turns UTF-16 text into one attribute byte per unit: libunibreak supplies the break positions,
 * and a small character test supplies the white space bit. The two bits are independent, so one
 * unit may carry both.
 */
#include "engine/platform/text/LineBreaks.h"

#include <linebreak.h>

#include <algorithm>
#include <mutex>

namespace TarnEngine::Platform {

namespace {

constexpr char16_t kSpaceSeparators[] = {u' ',    u'\t',   u'\n',   u'\v',   u'\f',   u'\r',  u'\u00A0',
                                         u'\u1680', u'\u202F', u'\u205F', u'\u3000'};

// Runs the library's set-up once per process, even when several threads make the first call
// together.
void InitLineBreaking() {
    static std::once_flag once;
    std::call_once(once, [] { init_linebreak(); });
}

}  // namespace

bool IsWhiteSpaceUnit(char16_t unit) {
    if (unit >= u'\u2000' && unit <= u'\u200A') return true;
    return std::find(std::begin(kSpaceSeparators), std::end(kSpaceSeparators), unit) != std::end(kSpaceSeparators);
}

// libunibreak tells, for each unit, whether a line may end after it; a line
// may then begin at the unit that follows.
std::vector<uint8_t> AnalyseLineBreaks(std::u16string_view text) {
    std::vector<uint8_t> attributes(text.size(), 0);
    if (text.empty()) return attributes;
    InitLineBreaking();
    std::vector<char> breaks(text.size());
    set_linebreaks_utf16(reinterpret_cast<const utf16_t*>(text.data()), text.size(), nullptr, breaks.data());
    for (size_t i = 0; i < text.size(); ++i) {
        // Moves the break from the unit before it to the unit after: in "ab cd" a break allowed
        // after the space, index 2, marks index 3.
        if (i > 0 && (breaks[i - 1] == LINEBREAK_ALLOWBREAK || breaks[i - 1] == LINEBREAK_MUSTBREAK)) {
            attributes[i] |= kSoftBreak;
        }
        if (IsWhiteSpaceUnit(text[i])) attributes[i] |= kWhiteSpace;
    }
    return attributes;
}

}  // namespace TarnEngine::Platform
