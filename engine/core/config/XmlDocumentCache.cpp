/*
 * Loads XML documents through the file system manager and keeps the parsed trees in a list
 * searched by exact name. GetDocument looks there first and calls LoadFile on a miss, while
 * LoadFile itself stores nothing and hands its tree to the caller.
 */
#include "engine/core/config/XmlDocumentCache.h"

#include <algorithm>

#include "engine/core/fs/FileSystem.h"

namespace TarnEngine {

XmlDocumentCache::~XmlDocumentCache() = default;

XmlNode* XmlDocumentCache::FindCached(const WString& fileName) const {
    auto cached = std::find_if(m_entries.begin(), m_entries.end(),
                               [&](const Entry& entry) { return entry.fileName == fileName; });
    return cached == m_entries.end() ? nullptr : cached->root.get();
}

XmlNode* XmlDocumentCache::GetDocument(const WString& fileName, bool keepWhiteSpace) {
    if (XmlNode* cached = FindCached(fileName)) return cached;
    std::unique_ptr<XmlNode> root = LoadFile(fileName, keepWhiteSpace);
    // A failed load leaves no entry, so the next request for that name tries the file again.
    if (!root) return nullptr;
    XmlNode* loaded = root.get();
    // Entries own their trees through pointers, so growth of the list moves the entries but not
    // the nodes. Pointers handed out earlier stay valid until Unload or the cache's destruction.
    m_entries.push_back({fileName, std::move(root)});
    return loaded;
}

bool XmlDocumentCache::Exists(const WString& fileName) const {
    FileSystemManager* files = FileSystemManager::GetInstance();
    return FindCached(fileName) || (files && files->Exists(fileName));
}

void XmlDocumentCache::Unload(const WString& fileName) {
    std::erase_if(m_entries, [&](const Entry& entry) { return entry.fileName == fileName; });
}

std::unique_ptr<XmlNode> XmlDocumentCache::LoadFile(const WString& fileName, bool keepWhiteSpace) {
    FileSystemManager* files = FileSystemManager::GetInstance();
    Ref<StreamSourceCounted> stream = files ? files->Open(fileName) : Ref<StreamSourceCounted>();
    if (!stream || !stream->IsOpen() || stream->GetSize() <= 2) return nullptr;
    Ref<MemoryRegionCounted> contents = stream->GetMemoryRegion();
    if (!contents) return nullptr;
    std::unique_ptr<XmlNode> root =
        ParseXmlBytes(contents->GetBytes(), contents->GetSize(), keepWhiteSpace, fileName);
    if (root) root->SetFileName(fileName);
    return root;
}

}  // namespace TarnEngine
