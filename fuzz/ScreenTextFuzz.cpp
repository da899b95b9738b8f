// Text the screens take from the player and the data: a typed name through
// the name dialog's normaliser and allowed set, the in-place trimming and
// range replacement, "moregames.xml" and the filter of the addresses handed
// to the desktop. No crash, no hang; a normalised name has no leading space,
// is at most eight long and normalises to itself; a switched-on button has an
// address; an address the filter passes is a plain http or https one.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/config/XmlNode.h"
#include "engine/platform/Process.h"
#include "game/screens/CMoregamesButton.h"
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

// Written apart from the filter: the scheme in any letter case, then printable ASCII only.
bool IsPlainWebAddress(std::string_view address) {
    std::string scheme(address.substr(0, 8));
    for (char& c : scheme) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    const bool web = (scheme.starts_with("http://") && address.size() > 7) || (scheme == "https://" && address.size() > 8);
    return web && std::all_of(address.begin(), address.end(), [](char c) { return c > ' ' && c < 0x7F; });
}

void FuzzAddress(std::string_view address) {
    if (Platform::IsWebPageAddress(address) && !IsPlainWebAddress(address)) std::abort();
}

void FuzzMoreGames(const uint8_t* data, size_t size) {
    const auto root = ParseXmlBytes(data, size, false, u"moregames.xml");
    if (!root) return;
    SMoreGamesConfig config;
    config.Apply(*root);
    if (config.available && config.url.empty()) std::abort();
    FuzzAddress(ToUtf8(config.url));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const WString units = Units(data, size);
    FuzzName(units);
    FuzzEdits(units, data, size);
    FuzzAddress(std::string_view(reinterpret_cast<const char*>(data), size));
    FuzzMoreGames(data, size);
    return 0;
}
