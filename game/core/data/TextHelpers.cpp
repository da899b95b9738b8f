/*
 * Fills numbered placeholders, splits text and takes stage names apart. The formatting functions
 * for numbers build on FormatPlaceholders, while FormatPlaceholders2 goes through
 * ReplaceIndexedPlaceholder. SplitString also serves GetChapterFromStageName, which relies on
 * getting at least one piece back. None of the functions keeps state between calls.
 */
#include "game/core/data/TextHelpers.h"

#include <string_view>

using namespace TarnEngine;

WString IntToString(int32_t value) { return WString::Format(u"%d", value); }

WString FormatPlaceholders(int32_t index, const WString& pattern, int32_t value) {
    WString text = pattern;
    text.ReplaceAll(WString::Format(u"{%d}", index).c_str(), IntToString(value).c_str());
    return text;
}

WString FormatString(const WString& pattern, int32_t value) { return FormatPlaceholders(0, pattern, value); }

WString FormatString2(const WString& pattern, int32_t first, int32_t second) {
    return FormatPlaceholders(1, FormatPlaceholders(0, pattern, first), second);
}

void ReplaceIndexedPlaceholder(int32_t index, int64_t& position, WString& text, const char16_t* value) {
    const WString pattern = WString::Format(u"{%d}", index);
    const std::u16string_view inserted = value ? std::u16string_view(value) : std::u16string_view();
    // Searching on after the inserted text is what ends the loop when the value itself holds the
    // pattern. In "{0}{0}" with "ab" the first hit is at 0 and the next search starts at 2.
    for (size_t at = text.find(pattern); at != WString::npos; at = text.find(pattern, at + inserted.size())) {
        text.replace(at, pattern.size(), inserted);
    }
    position = -1;
}

WString FormatPlaceholders2(WString text, const WString& first, const WString& second) {
    int64_t position = 0;
    ReplaceIndexedPlaceholder(0, position, text, first.c_str());
    ReplaceIndexedPlaceholder(1, position, text, second.c_str());
    return text;
}

std::vector<WString> SplitString(const WString& text, char16_t separator, int32_t limit) {
    std::vector<WString> pieces;
    size_t start = 0;
    // With limit 1, "a_b_c" gives "a" and "b_c". Empty text gives one empty piece, so callers may
    // take the first piece without a check.
    for (int32_t splits = 0; limit < 0 || splits < limit; ++splits) {
        const size_t found = text.find(separator, start);
        if (found == WString::npos) break;
        pieces.push_back(text.substr(start, found - start));
        start = found + 1;
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

WString StagePrefix(const WString& levelName) { return levelName.Left(levelName.Find(u"_")); }

int32_t GetChapterFromStageName(const WString& name) {
    const WString prefix = SplitString(name, u'_', -1).front();
    const size_t at = prefix.Find(u"Stage");
    // Exactly two pieces around "Stage": nothing may follow a second "Stage".
    if (at == WString::npos || prefix.find(u"Stage", at + 1) != WString::npos) return 1;
    // For "Stage7_3" the prefix is "Stage7"; 5 is the length of "Stage", which leaves "7".
    return WStringToInt(prefix.substr(at + 5));
}

bool IsStageName(const WString& name) {
    const std::u16string_view text(name);
    const auto digits = [&text](size_t from) {
        size_t end = from;
        while (end < text.size() && text[end] >= u'0' && text[end] <= u'9') ++end;
        return end - from;
    };
    constexpr std::u16string_view kStage = u"Stage";
    if (!text.starts_with(kStage)) return false;
    const size_t chapterDigits = digits(kStage.size());
    const size_t separator = kStage.size() + chapterDigits;
    if (chapterDigits == 0 || separator >= text.size() || text[separator] != u'_') return false;
    const size_t levelDigits = digits(separator + 1);
    // "Stage7_3" has its separator at 6 and one level digit, and 6 + 1 + 1 is its length, 8.
    // "Stage7_3b" is one longer and fails.
    return levelDigits > 0 && separator + 1 + levelDigits == text.size();
}
