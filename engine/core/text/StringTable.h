#pragma once
// The string table: texts that carry the translation prefix "|T|" name a key
// that is looked up here. The engine creates the table empty; a key without
// an entry stands for itself.

#include <map>

#include "engine/core/base/Singleton.h"
#include "engine/core/base/StringT.h"

namespace TarnEngine {

class StringTable : public Singleton<StringTable> {
public:
    // The text stored for the key, ignoring the case of A to Z; the key
    // itself, in its own case, when there is none.
    WString Translate(const WString& key) const;
    // Stores the text under the key (keys are held in lower case).
    void Add(const WString& key, const WString& text);

private:
    std::map<WString, WString> m_entries;
};

// A text of at least four units that starts with "|T|" becomes the string
// table's text for the rest (the rest itself without a table); any other
// text, "|T|" alone included, comes back unchanged.
WString TranslateString(const WString& text);

}  // namespace TarnEngine
