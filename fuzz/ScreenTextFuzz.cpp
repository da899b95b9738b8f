// Text the screens take from the player and the data: a typed name through
// the name dialog's normaliser and allowed set, and the in-place trimming and
// range replacement. No crash, no hang; a normalised name has no leading
// space, is at most eight long and normalises to itself.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "game/screens/NewPlayerScreen.h"

using namespace TarnEngine;

namespace {

// The input as UTF-16 units, two bytes each, low byte first.
WString Units(const uint8_t* data, size_t size) {
    WString units(size / 2, u'\0');
    for (size_t i = 0; i < units.size(); ++i) units[i] = char16_t(data[2 * i] | (data[2 * i + 1] << 8));
    return units;
}

void FuzzName(const WString& typed) {
    static const WString allowed = NewPlayerScreen::AllowedNameCharacters();
    WString kept;
    for (char16_t c : typed) {
        if (allowed.find(c) != WString::npos) kept.push_back(c);
    }
    const WString name = NewPlayerScreen::NormaliseName(kept);
    if (name.size() > NewPlayerScreen::kMaxNameLength || (!name.empty() && name.front() == u' ')) std::abort();
    if (NewPlayerScreen::NormaliseName(name) != name) std::abort();
    WString trimmed = name;
    trimmed.TrimChars(u' ');
    if (!trimmed.empty() && (trimmed.front() == u' ' || trimmed.back() == u' ')) std::abort();
}

void FuzzEdits(const WString& text, const uint8_t* data, size_t size) {
    const size_t start = size > 0 ? data[0] : 0;
    const size_t count = size > 1 ? data[1] : 0;
    const char16_t unit = text.empty() ? u' ' : text.front();
    WString trimmed = text;
    trimmed.TrimChars(unit);
    if (!trimmed.empty() && (trimmed.front() == unit || trimmed.back() == unit)) std::abort();
    WString replaced = text;
    const WString with(text.c_str());  // up to the first zero unit, as a NUL-terminated text
    replaced.ReplaceRange(start, count, with.c_str());
    const size_t from = std::min(start, text.size());
    if (replaced.size() != text.size() - std::min(count, text.size() - from) + with.size()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const WString units = Units(data, size);
    FuzzName(units);
    FuzzEdits(units, data, size);
    return 0;
}
