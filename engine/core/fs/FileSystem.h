#pragma once
// The virtual file system: an ordered list of mounted sources (archives and
// loose folders) searched in mount order, with live streams shared by path
// and sealed files deciphered on the way out.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/base/Referenced.h"
#include "engine/core/base/Singleton.h"
#include "engine/core/base/StringT.h"
#include "engine/core/fs/Stream.h"
#include "engine/core/fs/StreamCursor.h"

namespace TarnEngine {

// A mounted source of files.
class IFSSource {
public:
    virtual ~IFSSource() = default;
    // A stream for the path, or an empty handle; a returned stream may be closed.
    virtual Ref<StreamSourceCounted> Open(const WString& path) = 0;
    // The folder of a loose source, the archive file name of an archive.
    virtual const WString& GetRoot() const = 0;
    // The source holds a file (not a folder) under the path.
    virtual bool Exists(const WString& path) = 0;
    // The mount name: "System" or a package name.
    virtual const WString& GetName() const = 0;
    // Appends the names that match the pattern to the lists given (a null list
    // is not collected) unless the list holds them already; returns how many
    // it appended.
    virtual int List(const WString& pattern, std::vector<WString>* files, std::vector<WString>* folders) = 0;
};

// A disk folder. Its root is given with a trailing separator ("input\\") and
// is relative to the working folder unless it is a disk path. Names match
// ignoring case; a path may not climb out of the working folder (or out of a
// disk root).
class FSLooseFiles : public IFSSource {
public:
    FSLooseFiles(const WString& root, const WString& name);

    // A read-only stream over root + path; never creates a file.
    Ref<StreamSourceCounted> Open(const WString& path) override;
    const WString& GetRoot() const override { return m_root; }
    bool Exists(const WString& path) override;
    const WString& GetName() const override { return m_name; }
    // Lists the folder of root + pattern (a pattern ending in a separator lists
    // everything); names are lower-cased, "." and ".." skipped.
    int List(const WString& pattern, std::vector<WString>* files, std::vector<WString>* folders) override;

private:
    WString m_root;
    WString m_name;
};

class FileSystemManager : public Singleton<FileSystemManager> {
public:
    FileSystemManager() = default;
    // Deletes every source.
    ~FileSystemManager();

    // Appends a source, searched after those mounted before it; the manager owns it.
    bool AddSource(IFSSource* source);
    // A mounted source has exactly this name.
    bool HasSource(const WString& name) const;
    // Some source has a file under the path.
    bool Exists(const WString& path) const;
    // Every source's List with the same outputs, in mount order; the total count.
    int List(const WString& pattern, std::vector<WString>* files, std::vector<WString>* folders) const;
    // A disk path opens that file with the flags. Any other path is looked up
    // in the sources (flags ignored): a stream still alive under the same path
    // (exact spelling) is returned itself, else the first source's open stream,
    // deciphered when it is sealed. Empty when no source has the file, or when
    // its trailer or sealed body cannot be read or fails its check.
    Ref<StreamSourceCounted> Open(const WString& path, bool create = false, bool write = false);
    // A cursor over Open's result, both positions 0.
    StreamCursor OpenCursor(const WString& path, bool create = false, bool write = false);
    // Deletes the disk file at the path as given.
    bool DeleteFile(const WString& path);
    // Moves a file onto a new name in the same folder, replacing what is
    // there; false without touching the disk when the folders differ.
    bool Rename(const WString& existing, const WString& newPath);
    // Writes the bytes to the disk path + ".tmp", pushes them to the storage
    // device and moves that file over the path: a crash or a full disk
    // part-way leaves the old file as it was. On failure the temporary file
    // is removed.
    bool WriteReplacing(const WString& path, const uint8_t* bytes, size_t size);
    // Copies the disk file to the disk path the same way, a piece at a time,
    // so a file of any size is copied whole. False when it could not be.
    bool CopyReplacing(const WString& from, const WString& to);

private:
    void DropDeadStreams();

    std::vector<std::unique_ptr<IFSSource>> m_sources;
    std::map<WString, WeakRef<StreamSourceCounted>> m_openFiles;
};

// Mounts the engine's own sources in their order, all named "System": the
// archives "data.dat" and "resources.dat", then the folders "input\\" and "data\\".
bool MountSystemSources(FileSystemManager& files);

}  // namespace TarnEngine
