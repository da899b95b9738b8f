#pragma once
// The game's display texts: one XML table per group in "texts\\" (the group
// "Common" is "texts\\Common.xml"), each child of its top element one text
// with the attributes "ID" and "Text". A group is read on its first lookup
// and kept; a missing text gives its key, "group.id".

#include "engine/core/base/StringT.h"

using TarnEngine::WString;

// A text group's name. A type of its own, so that a group and an identifier
// cannot trade places unnoticed.
struct TextGroup {
    WString name;
    explicit TextGroup(WString groupName) : name(std::move(groupName)) {}
};

// The text, or "group.id" when the group's file or the identifier is missing.
// Of two texts with the same identifier the first counts.
WString LookupText(const TextGroup& group, const WString& id);
// The text for "group.id"; a key with no dot or with more than one is returned as it is.
WString LookupTextByKey(const WString& key);
