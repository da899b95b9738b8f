/*
 * Resolves prefixed texts through a map whose keys are folded to lower case on both insertion and
 * lookup; the two have to keep using the same fold or stored entries become unreachable.
 */
#include "engine/core/text/StringTable.h"

#include <string_view>

#include "engine/platform/Cp1252.h"

namespace TarnEngine {

namespace {

constexpr std::u16string_view TranslationPrefix = u"|T|";

WString LowerCase(WString text) {
    for (char16_t& unit : text) unit = Platform::FoldCaseAscii(unit);
    return text;
}

}  // namespace

WString StringTable::Translate(const WString& key) const {
    const auto found = m_entries.find(LowerCase(key));
    return found != m_entries.end() ? found->second : key;
}

void StringTable::Add(const WString& key, const WString& text) { m_entries[LowerCase(key)] = text; }

WString TranslateString(const WString& text) {
    // For "|T|Ok" the key is "Ok": it is looked up as "ok" but returned as "Ok" when nothing
    // matches.
    if (text.size() <= TranslationPrefix.size() || !text.StartsWith(TranslationPrefix)) return text;
    const WString key = text.substr(TranslationPrefix.size());
    const StringTable* table = StringTable::GetInstance();
    return table ? table->Translate(key) : key;
}

}  // namespace TarnEngine
