#pragma once
// Parsed XML files of the virtual file system, kept by file name until their
// owner unloads them.

#include <memory>
#include <vector>

#include "engine/core/base/Singleton.h"
#include "engine/core/base/StringT.h"
#include "engine/core/config/XmlNode.h"

namespace TarnEngine {

class XmlDocumentCache : public Singleton<XmlDocumentCache> {
public:
    XmlDocumentCache() = default;
    // Destroys every cached tree.
    ~XmlDocumentCache();

    // The cached root under exactly that name (keepWhiteSpace is then
    // ignored), else LoadFile's root, which is cached; null when it cannot be
    // loaded. The cache keeps the tree: callers never delete it.
    XmlNode* GetDocument(const WString& fileName, bool keepWhiteSpace = false);
    // Cached, or present among the mounted sources.
    bool Exists(const WString& fileName) const;
    // Destroys the cached tree of exactly that name, if any.
    void Unload(const WString& fileName);
    // The cached root under exactly that name, or null; never loads.
    XmlNode* FindCached(const WString& fileName) const;

    // The file parsed through the file system manager, not cached: null when
    // it is missing, has 2 bytes or fewer, is big-endian UTF-16 or does not
    // parse. The root remembers the file name.
    static std::unique_ptr<XmlNode> LoadFile(const WString& fileName, bool keepWhiteSpace);

private:
    struct Entry {
        WString fileName;
        std::unique_ptr<XmlNode> root;
    };

    std::vector<Entry> m_entries;
};

}  // namespace TarnEngine
