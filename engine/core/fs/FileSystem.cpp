/*
 * Resolves a path to a stream by asking the mounted sources in turn, and remembers the result
 * through a weak handle, so later opens of the same spelling share one stream while somebody still
 * holds it. Disk paths bypass both the sources and the sharing. Replacing a disk file goes through
 * a temporary neighbour and a final rename, so the target changes only once the new contents are
 * complete. A source has to be added before a lookup can find its files, and the order of adding
 * decides which of two equal paths wins.
 */
#include "engine/core/fs/FileSystem.h"

#include <algorithm>
#include <vector>

#include "engine/core/fs/Paths.h"
#include "engine/core/fs/SealedFile.h"
#include "engine/core/fs/ZipSource.h"
#include "engine/platform/Cp1252.h"
#include "engine/platform/FileIo.h"

namespace TarnEngine {
namespace {

WString Lowered(WString name) {
    for (char16_t& unit : name) unit = Platform::FoldCaseAscii(unit);
    return name;
}

// A null list reports false just as a duplicate does, so the caller's count covers only names that
// were really appended.
bool AppendUnique(std::vector<WString>* list, const WString& name) {
    if (!list || std::find(list->begin(), list->end(), name) != list->end()) return false;
    list->push_back(name);
    return true;
}

}  // namespace

// --- FSLooseFiles ---

FSLooseFiles::FSLooseFiles(const WString& root, const WString& name) : m_root(root), m_name(name) {}

// A missing file still gives a non-empty handle, to a stream that reports itself closed;
// FileSystemManager::Open therefore tests IsOpen as well as the handle.
Ref<StreamSourceCounted> FSLooseFiles::Open(const WString& path) {
    WString full;
    if (!ResolveBelowRoot(m_root, path, full)) return {};
    return Ref<StreamSourceCounted>(new FileSource(full, false, false));
}

bool FSLooseFiles::Exists(const WString& path) {
    WString full;
    return ResolveBelowRoot(m_root, path, full) && FileExists(full);
}

int FSLooseFiles::List(const WString& pattern, std::vector<WString>* files, std::vector<WString>* folders) {
    size_t split = pattern.find_last_of(u"\\/");
    WString folderPart = split == WString::npos ? WString() : pattern.Left(split);
    WString namePattern = split == WString::npos ? pattern : pattern.Mid(split + 1, WString::npos);
    if (namePattern.empty()) namePattern = u"*";
    WString folder;
    if (!ResolveBelowRoot(m_root, folderPart, folder)) return 0;
    std::string native = NativePathOf(folder);
    // An empty folder is legitimate: it is the working folder, reached for example with "..\\*"
    // from the root "input\\". Only a non-empty folder that has no native form is turned away
    // here.
    if (native.empty() && !folder.empty()) return 0;
    int added = 0;
    for (const Platform::FolderEntry& entry : Platform::ListFolder(native)) {
        WString name = FromSystemBytes(entry.name);
        if (name.empty() || !WildcardMatch(name, namePattern, false)) continue;
        // Lower-casing comes before the duplicate test, so "Map.dat" in one folder and "map.dat"
        // in another give one entry and count once.
        if (AppendUnique(entry.isFolder ? folders : files, Lowered(name))) ++added;
    }
    return added;
}

// --- FileSystemManager ---

FileSystemManager::~FileSystemManager() = default;

// Takes ownership through a unique_ptr, so the pointer must come from new, and it must not be null
// because lookups dereference each source without a test.
bool FileSystemManager::AddSource(IFSSource* source) {
    m_sources.emplace_back(source);
    return true;
}

bool FileSystemManager::HasSource(const WString& name) const {
    return std::any_of(m_sources.begin(), m_sources.end(), [&](const auto& source) { return source->GetName() == name; });
}

bool FileSystemManager::Exists(const WString& path) const {
    return std::any_of(m_sources.begin(), m_sources.end(), [&](const auto& source) { return source->Exists(path); });
}

int FileSystemManager::List(const WString& pattern, std::vector<WString>* files, std::vector<WString>* folders) const {
    int total = 0;
    for (const auto& source : m_sources) total += source->List(pattern, files, folders);
    return total;
}

// The weak handles do not keep streams alive, but their map entries would stay behind; clearing
// them first in Open means that an entry found there still has its stream.
void FileSystemManager::DropDeadStreams() {
    std::erase_if(m_openFiles, [](const auto& entry) { return entry.second.IsNull(); });
}

Ref<StreamSourceCounted> FileSystemManager::Open(const WString& path, bool create, bool write) {
    DropDeadStreams();
    // Each open of a disk path makes its own stream, which is neither cached nor deciphered, and
    // which may be closed if the file could not be opened.
    if (IsDiskPath(path)) return Ref<StreamSourceCounted>(new FileSource(path, create, write));
    auto cached = m_openFiles.find(path);
    if (cached != m_openFiles.end()) return Ref<StreamSourceCounted>(cached->second.Get());
    for (const auto& source : m_sources) {
        Ref<StreamSourceCounted> stream = source->Open(path);
        if (!stream || !stream->IsOpen()) continue;
        // The first source with an open stream settles the search. If unsealing fails, the empty
        // result is returned and not cached, and later sources are not tried, so a damaged file is
        // not silently replaced by another copy.
        stream = UnsealStream(stream, path, source.get());
        if (stream) m_openFiles[path] = WeakRef<StreamSourceCounted>(stream);
        return stream;
    }
    return {};
}

StreamCursor FileSystemManager::OpenCursor(const WString& path, bool create, bool write) {
    return StreamCursor(Open(path, create, write));
}

bool FileSystemManager::DeleteFile(const WString& path) { return Platform::RemoveFile(NativePathOf(path)); }

bool FileSystemManager::Rename(const WString& existing, const WString& newPath) {
    // The parents are compared as text, so "a\\x" and "a/y" count as different folders, as do
    // spellings that differ in case.
    if (GetParentPath(existing, true) != GetParentPath(newPath, true)) return false;
    return Platform::MoveReplacing(NativePathOf(existing), NativePathOf(newPath));
}

bool FileSystemManager::WriteReplacing(const WString& path, const uint8_t* bytes, size_t size) {
    // Stream counts are 32-bit; without this test the cast below would cut a size of 4 GB + 10
    // down to 10.
    if (size > UINT32_MAX) return false;
    const WString temporary = path + u".tmp";
    bool written = false;
    {
        // Open honours the create and write flags for disk paths only, so the path has to be one.
        // The enclosing braces release the cursor, and with it the stream, before Rename moves the
        // file.
        StreamCursor file = OpenCursor(temporary, true, true);
        uint32_t count = 0;
        written = file.IsOpen() && file.Write(bytes, static_cast<uint32_t>(size), &count) && count == size &&
                  file.GetStream()->Flush();
    }
    if (written && Rename(temporary, path)) return true;
    DeleteFile(temporary);
    return false;
}

bool FileSystemManager::CopyReplacing(const WString& from, const WString& to) {
    constexpr size_t kPiece = 1u << 20;
    const WString temporary = to + u".tmp";
    Platform::RemoveFile(NativePathOf(temporary));
    bool copied = false;
    {
        Platform::File source;
        Platform::File copy;
        if (source.Open(NativePathOf(from), Platform::File::Mode::Read) && copy.Create(NativePathOf(temporary), true)) {
            std::vector<uint8_t> piece(kPiece);
            uint64_t offset = 0;
            size_t read = 0;
            copied = true;
            // Uses Platform::File with a 64-bit offset instead of a stream, whose offsets stop at
            // 32 bits. The loop ends alike on a failed read and at the end of the file, so the
            // offset is compared with the source's size afterwards. A file of 2.5 MiB takes three
            // full or partial pieces; an empty one takes none and still passes, since 0 equals 0.
            while (copied && source.ReadAt(offset, piece.data(), piece.size(), &read) && read > 0) {
                size_t written = 0;
                copied = copy.WriteAt(offset, piece.data(), read, &written) && written == read;
                offset += read;
            }
            copied = copied && offset == source.GetSize() && copy.Sync();
        }
    }
    if (copied && Rename(temporary, to)) return true;
    DeleteFile(temporary);
    return false;
}

// The && chain runs left to right and Open searches in the same order, so a file that "data.dat"
// can open hides one of the same path in "input\\".
bool MountSystemSources(FileSystemManager& files) {
    const WString system = u"System";
    return files.AddSource(new FSCompressedSource(u"data.dat", system)) &&
           files.AddSource(new FSSingleFileCompressedSource(u"resources.dat", system)) &&
           files.AddSource(new FSLooseFiles(u"input\\", system)) &&
           files.AddSource(new FSLooseFiles(u"data\\", system));
}

}  // namespace TarnEngine
