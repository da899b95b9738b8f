#pragma once
// Script files held in memory and mounted as the only source of a file
// system, for the Lua tests and the preprocessor's fuzz target.

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/fs/FileSystem.h"
#include "engine/core/fs/Paths.h"

namespace TarnEngine::Testing {

class MemoryScripts : public IFSSource {
public:
    // A file by its engine path ("script\\menus\\main.luc"); empty files cannot be opened.
    void Add(const WString& path, const AString& bytes) { m_files[path] = bytes; }
    void Clear() { m_files.clear(); }
    // Every path opened, in order.
    const std::vector<WString>& Requests() const { return m_requests; }

    Ref<StreamSourceCounted> Open(const WString& path) override {
        m_requests.push_back(path);
        const auto found = m_files.find(path);
        if (found == m_files.end()) return {};
        const AString& bytes = found->second;
        auto copy = std::make_unique<uint8_t[]>(bytes.size());
        std::copy(bytes.begin(), bytes.end(), copy.get());
        return Ref<StreamSourceCounted>(
            new MemorySource(std::move(copy), static_cast<uint32_t>(bytes.size()), path, this));
    }
    const WString& GetRoot() const override { return m_name; }
    bool Exists(const WString& path) override { return m_files.count(path) != 0; }
    const WString& GetName() const override { return m_name; }
    // The files directly in the pattern's folder whose names match its last part.
    int List(const WString& pattern, std::vector<WString>* files, std::vector<WString>*) override {
        const size_t split = pattern.rfind(u'\\');
        const WString folder = split == WString::npos ? WString() : pattern.Left(split + 1);
        const WString namePattern = pattern.Mid(folder.size(), WString::npos);
        int added = 0;
        for (const auto& [path, bytes] : m_files) {
            if (!files || !path.StartsWith(folder)) continue;
            const WString name = path.Mid(folder.size(), WString::npos);
            if (name.find(u'\\') != WString::npos || !WildcardMatch(name, namePattern, false)) continue;
            files->push_back(name);
            ++added;
        }
        return added;
    }

private:
    std::map<WString, AString> m_files;
    std::vector<WString> m_requests;
    WString m_name = u"System";
};

// A published file system whose only source is a MemoryScripts.
class ScriptFileSystem {
public:
    ScriptFileSystem() { m_fileSystem.AddSource(m_scripts); }
    ScriptFileSystem(const ScriptFileSystem&) = delete;
    ScriptFileSystem& operator=(const ScriptFileSystem&) = delete;

    MemoryScripts& Scripts() { return *m_scripts; }

private:
    FileSystemManager m_fileSystem;
    MemoryScripts* m_scripts = new MemoryScripts;  // owned by the file system
};

}  // namespace TarnEngine::Testing
