#pragma once
// Small text helpers of the game: numbered placeholders such as "{0}" in
// names ("PowerUp{0}", "Stage{0}_{1}"), splitting, and the chapter in a stage
// name.

#include <cstdint>
#include <vector>

#include "engine/core/base/StringT.h"

using TarnEngine::WString;

// The decimal text of the value.
WString IntToString(int32_t value);
// Every "{index}" of the pattern replaced by the decimal text of the value.
WString FormatPlaceholders(int32_t index, const WString& pattern, int32_t value);
// Every "{0}" replaced by the value.
WString FormatString(const WString& pattern, int32_t value);
// Every "{0}" replaced by the first value and every "{1}" by the second.
WString FormatString2(const WString& pattern, int32_t first, int32_t second);
// Every "{index}" of the text replaced by the value (null: nothing), each
// search going on after the value just inserted, so a value that holds the
// pattern itself is left as it is. The position ends at -1.
void ReplaceIndexedPlaceholder(int32_t index, int64_t& position, WString& text, const char16_t* value);
// The text with every "{0}" replaced by the first value, then every "{1}" by the second.
WString FormatPlaceholders2(WString text, const WString& first, const WString& second);
// The pieces between separators, after at most limit splits (negative: no
// limit); the last piece is the rest of the text.
std::vector<WString> SplitString(const WString& text, char16_t separator, int32_t limit);
// The stage part of a level name: everything before its first "_" ("Stage2" for "Stage2_5").
WString StagePrefix(const WString& levelName);
// The number after "Stage" in a name such as "Stage7_3"; 1 for any other name.
int32_t GetChapterFromStageName(const WString& name);
// Whether the whole name is "Stage", digits, "_" and digits, such as "Stage7_3".
bool IsStageName(const WString& name);
