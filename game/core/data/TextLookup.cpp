/*
 * Finds texts in a cache of tables that lasts for the whole run. LookupTextByKey splits its key
 * and hands the two parts to LookupText. That has FindGroup supply the group's table, filled from
 * the XML document at first use, and searches it by identifier.
 */
#include "game/core/data/TextLookup.h"

#include <unordered_map>

#include "engine/core/config/XmlDocumentCache.h"
#include "game/core/data/TextHelpers.h"

using namespace TarnEngine;

namespace {

using TextTable = std::unordered_map<WString, WString>;

std::unordered_map<WString, TextTable>& TextCache() {
    static std::unordered_map<WString, TextTable> cache;
    return cache;
}

const TextTable* FindGroup(const WString& group) {
    auto& cache = TextCache();
    if (auto cached = cache.find(group); cached != cache.end()) return &cached->second;
    XmlDocumentCache* documents = XmlDocumentCache::GetInstance();
    const XmlNode* root = documents ? documents->GetDocument(u"texts\\" + group + u".xml", false) : nullptr;
    if (!root) return nullptr;
    // The cache entry is made only once the document is there, so a group that could not be read
    // is tried again at the next lookup.
    TextTable& table = cache[group];
    for (const auto& child : root->GetChildren()) {
        table.emplace(child->GetAttribute(u"ID", WString()), child->GetAttribute(u"Text", WString()));
    }
    return &table;
}

}  // namespace

WString LookupText(const TextGroup& group, const WString& id) {
    if (const TextTable* table = FindGroup(group.name)) {
        if (auto text = table->find(id); text != table->end()) return text->second;
    }
    return group.name + u"." + id;
}

WString LookupTextByKey(const WString& key) {
    const std::vector<WString> pieces = SplitString(key, u'.', -1);
    return pieces.size() == 2 ? LookupText(TextGroup(pieces[0]), pieces[1]) : key;
}
