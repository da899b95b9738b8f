/*
 * Reads whole script files through the virtual file system, lists them in a sorted order and turns
 * the names that scripts give into engine paths. ScriptPath checks nothing itself, so a name has
 * to pass IsSafeScriptName before it.
 */
#include "engine/core/lua/ScriptFiles.h"

#include <algorithm>

#include "engine/core/fs/FileSystem.h"

namespace TarnEngine {

// Bytes is assigned only after a full read, so a failure leaves it as it was. An empty file
// succeeds without a read.
bool ReadScriptFile(const WString& path, AString& bytes) {
    FileSystemManager* files = FileSystemManager::GetInstance();
    if (!files) return false;
    StreamCursor file = files->OpenCursor(path);
    if (!file.IsOpen()) return false;
    const uint32_t size = file.GetSize();
    AString contents(size, '\0');
    uint32_t read = 0;
    if (size > 0 && (!file.Read(contents.data(), size, &read) || read != size)) return false;
    bytes = std::move(contents);
    return true;
}

// Sorted ignoring case, so scripts run in the same order whatever order the
// folder or archive lists them in.
std::vector<WString> ListScriptFiles(const WString& pattern) {
    std::vector<WString> names;
    if (const FileSystemManager* files = FileSystemManager::GetInstance()) files->List(pattern, &names, nullptr);
    std::stable_sort(names.begin(), names.end(), [](const WString& a, const WString& b) {
        // The limit reaches the terminator of the longer name, so "a" (limit 3 against "ab") sorts
        // first.
        return WStrNICmp(a.c_str(), b.c_str(), std::max(a.size(), b.size()) + 1) < 0;
    });
    return names;
}

bool IsSafeScriptName(std::u16string_view name) {
    return name.find(u':') == std::u16string_view::npos && name.find(u"..") == std::u16string_view::npos;
}

WString ScriptPath(const WString& name) {
    WString path = u"script\\" + name;
    path.ReplaceChar(u'/', u'\\');
    return path;
}

}  // namespace TarnEngine
