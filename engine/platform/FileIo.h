#pragma once
// The operating system's files and folders. Every path here is a native
// UTF-8 path as NativePath.h makes it; nothing above this layer calls the OS.

#include <cstdint>
#include <string>
#include <vector>

namespace TarnEngine::Platform {

// An open file read and written at explicit offsets; closed when destroyed.
class File {
public:
    enum class Mode {
        Read,              // an existing file, read only
        ReadWriteTruncate  // an existing file, emptied, read and write
    };

    File() = default;
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Opens an existing file; false leaves the object closed.
    bool Open(const std::string& path, Mode mode);
    // Creates a file that must not exist yet; false leaves the object closed.
    bool Create(const std::string& path, bool writable);
    void Close();
    bool IsOpen() const { return m_fd >= 0; }

    // The file's current size in bytes; 0 when closed.
    uint64_t GetSize() const;
    // Reads up to count bytes, stopping early only at the end of the file.
    bool ReadAt(uint64_t offset, void* buffer, size_t count, size_t* read) const;
    // One write of count bytes at the offset.
    bool WriteAt(uint64_t offset, const void* buffer, size_t count, size_t* written) const;
    // Pushes the written bytes through to the storage device; false when closed.
    bool Sync() const;

private:
    int m_fd = -1;
};

enum class PathKind { Missing, File, Folder, Inaccessible };

// What the path names; Missing when it does not exist, Inaccessible for any
// other failure (a file used as a folder on the way, no permission).
PathKind GetPathKind(const std::string& path);
bool MakeFolder(const std::string& path);
// Moves the file onto the new name, replacing a file already there.
bool MoveReplacing(const std::string& from, const std::string& to);
bool RemoveFile(const std::string& path);

struct FolderEntry {
    std::string name;
    bool isFolder = false;
};
// The folder's entries without "." and ".."; empty when it cannot be read.
std::vector<FolderEntry> ListFolder(const std::string& path);

// The process's current folder, empty when it cannot be had.
std::string GetCurrentFolder();
// Makes the folder current; on failure, the system's reason when asked for.
bool SetCurrentFolder(const std::string& path, std::string* reason = nullptr);
// The running program's file, empty when it cannot be had.
std::string GetExecutablePath();

// Nanoseconds of the folder's last change, 0 when it cannot be had; the
// path converter uses it to tell when a cached listing is stale.
int64_t GetChangeTime(const std::string& path);
// Nanoseconds of the wall clock that change times are measured on.
int64_t GetWallClockNs();

}  // namespace TarnEngine::Platform
