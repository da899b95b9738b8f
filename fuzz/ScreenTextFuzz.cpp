// Text the screens take from the player and the data: a typed name through
// the name dialog's normaliser and allowed set, the in-place trimming and
// range replacement, "moregames.xml", the filter of the addresses handed to
// the desktop, the numbered placeholders of the map's pop-up and a cutscene
// screen's load argument. No crash, no hang; a normalised name has no leading
// space, is at most eight long and normalises to itself; a switched-on button
// has an address; an address the filter passes is a plain http or https one;
// each placeholder the text held is replaced once, whatever the value holds; a
// cutscene argument gives a name before its first '|', a first scene of 0 or
// more, and one of the three next screens; the camp's argument gives the
// text between its first two '|' as its cutscene; the Frenzy argument gives
// the numbers of its first two '-' separated parts.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/config/XmlNode.h"
#include "engine/platform/Process.h"
#include "game/core/data/TextHelpers.h"
#include "game/screens/camp/CampScreen.h"
#include "game/screens/controls/CMoregamesButton.h"
#include "game/screens/frenzy/FrenzyPuzzleScreen.h"
#include "game/screens/map/CutsceneScreen.h"
#include "game/screens/players/NewPlayerScreen.h"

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

// The text up to the first zero unit, the value after it up to the next one
// (the value is handed on as a NUL-terminated text).
void FuzzPlaceholders(const WString& units, const uint8_t* data, size_t size) {
    const size_t split = std::min(units.find(u'\0'), units.size());
    const WString text = units.substr(0, split);
    const WString value(split < units.size() ? units.substr(split + 1).c_str() : u"");
    const int32_t index = size > 0 ? data[0] % 12 : 0;
    const WString pattern = WString::Format(u"{%d}", index);
    size_t count = 0;
    for (size_t at = text.find(pattern); at != WString::npos; at = text.find(pattern, at + pattern.size())) ++count;
    WString replaced = text;
    int64_t position = 0;
    ReplaceIndexedPlaceholder(index, position, replaced, value.c_str());
    if (position != -1 || replaced.size() != text.size() - count * pattern.size() + count * value.size()) std::abort();
    FormatPlaceholders2(text, value, text);
}

void FuzzCutsceneArgument(const WString& argument) {
    const CutsceneArgument parsed = ParseCutsceneArgument(argument);
    if (parsed.firstScene < 0 || parsed.name.find(u'|') != WString::npos) std::abort();
    if (argument.substr(0, parsed.name.size()) != parsed.name) std::abort();
    if (argument.find(u'|') == WString::npos && (parsed.name != argument || parsed.firstScene != 0)) std::abort();
    const CutsceneExit exit = GetCutsceneExit(parsed.name);
    const bool known = (exit.screen == u"CutSceneScreen" && exit.argument == u"CutScene_12") ||
                       ((exit.screen == u"credits" || exit.screen == u"MapScreen") && exit.argument.empty());
    if (!known || GetCutsceneUsageDetail(ParseCutsceneNumber(parsed.name)).empty()) std::abort();
}

void FuzzCampArgument(const WString& argument) {
    const SCampArgument parsed = CampScreen::ParseArgument(argument);
    const size_t bar = argument.find(u'|');
    if (bar == WString::npos) {
        if (!parsed.cutscene.empty()) std::abort();
        return;
    }
    const size_t next = argument.find(u'|', bar + 1);
    const size_t length = next == WString::npos ? WString::npos : next - bar - 1;
    if (parsed.cutscene != argument.substr(bar + 1, length)) std::abort();
}

void FuzzFrenzyArgument(const WString& argument) {
    const SIntPair pair = FrenzyPuzzleScreen::ParseArgument(argument);
    if (argument.find(u'-') == WString::npos && pair.first != 0) std::abort();
    if (argument.empty() && pair != SIntPair{}) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const WString units = Units(data, size);
    FuzzName(units);
    FuzzEdits(units, data, size);
    FuzzAddress(std::string_view(reinterpret_cast<const char*>(data), size));
    FuzzMoreGames(data, size);
    FuzzPlaceholders(units, data, size);
    FuzzCutsceneArgument(units);
    FuzzCampArgument(units);
    FuzzFrenzyArgument(units);
    return 0;
}
