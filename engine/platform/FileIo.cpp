/*
 * Wraps POSIX file and folder calls so that failure comes back as a plain return value, never as
 * an exception. A File owns one descriptor, with -1 meaning closed, and Open and Create release
 * the one already held before taking another. Reads and writes carry their own offsets, so no file
 * position is shared between calls.
 */
#include "engine/platform/FileIo.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace TarnEngine::Platform {

File::~File() { Close(); }

bool File::Open(const std::string& path, Mode mode) {
    Close();
    int flags = mode == Mode::Read ? O_RDONLY : (O_RDWR | O_TRUNC);
    m_fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (m_fd < 0) return false;
    struct stat info;
    // Opening a folder read-only succeeds on Linux, so whatever is not a regular file is closed
    // again here; Close resets m_fd, which makes IsOpen report the failure.
    if (::fstat(m_fd, &info) != 0 || !S_ISREG(info.st_mode)) Close();
    return IsOpen();
}

bool File::Create(const std::string& path, bool writable) {
    Close();
    // O_EXCL makes the existence test and the creation one step, so a file that appears in between
    // is never opened by mistake.
    int flags = (writable ? O_RDWR : O_RDONLY) | O_CREAT | O_EXCL | O_CLOEXEC;
    m_fd = ::open(path.c_str(), flags, 0644);
    return IsOpen();
}

void File::Close() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

uint64_t File::GetSize() const {
    struct stat info;
    if (m_fd < 0 || ::fstat(m_fd, &info) != 0) return 0;
    return static_cast<uint64_t>(info.st_size);
}

bool File::ReadAt(uint64_t offset, void* buffer, size_t count, size_t* read) const {
    size_t done = 0;
    bool ok = m_fd >= 0;
    while (ok && done < count) {
        // pread may deliver less than asked: if 60 of 100 bytes arrive, the next turn asks for 40
        // at offset + 60. End of file still returns true, so a short read shows only in *read.
        ssize_t got = ::pread(m_fd, static_cast<char*>(buffer) + done, count - done,
                              static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            ok = got == 0;  // end of file
            break;
        }
        done += static_cast<size_t>(got);
    }
    if (read) *read = done;
    return ok;
}

// A short write also returns true; callers must compare *written with count.
bool File::WriteAt(uint64_t offset, const void* buffer, size_t count, size_t* written) const {
    ssize_t put = -1;
    if (m_fd >= 0) {
        do {
            put = ::pwrite(m_fd, buffer, count, static_cast<off_t>(offset));
        } while (put < 0 && errno == EINTR);
    }
    if (written) *written = put < 0 ? 0 : static_cast<size_t>(put);
    return put >= 0;
}

bool File::Sync() const { return m_fd >= 0 && ::fsync(m_fd) == 0; }

PathKind GetPathKind(const std::string& path) {
    struct stat info;
    // stat follows links, so a link whose target is gone counts as Missing.
    if (::stat(path.c_str(), &info) != 0) return errno == ENOENT ? PathKind::Missing : PathKind::Inaccessible;
    if (S_ISDIR(info.st_mode)) return PathKind::Folder;
    return S_ISREG(info.st_mode) ? PathKind::File : PathKind::Inaccessible;
}

bool MakeFolder(const std::string& path) { return ::mkdir(path.c_str(), 0755) == 0; }

// rename cannot cross file systems; both paths must lie on the same one.
bool MoveReplacing(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str()) == 0;
}

bool RemoveFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

std::vector<FolderEntry> ListFolder(const std::string& path) {
    std::vector<FolderEntry> entries;
    DIR* folder = ::opendir(path.empty() ? "." : path.c_str());
    if (!folder) return entries;
    while (const dirent* entry = ::readdir(folder)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        bool isFolder = entry->d_type == DT_DIR;
        // Some file systems report no type, and a link has to be followed to learn whether it
        // leads to a folder; only these entries cost an extra stat.
        if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
            std::string full = path.empty() ? name : path + "/" + name;
            isFolder = GetPathKind(full) == PathKind::Folder;
        }
        entries.push_back({std::move(name), isFolder});
    }
    ::closedir(folder);
    return entries;
}

std::string GetCurrentFolder() {
    char buffer[PATH_MAX];
    return ::getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

bool SetCurrentFolder(const std::string& path, std::string* reason) {
    if (::chdir(path.c_str()) == 0) return true;
    if (reason) *reason = std::strerror(errno);
    return false;
}

std::string GetExecutablePath() {
    char buffer[PATH_MAX];
    ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    // readlink cuts a long path silently and adds no terminator, so a completely filled buffer is
    // treated as failure.
    if (length <= 0 || static_cast<size_t>(length) >= sizeof buffer) return {};
    return std::string(buffer, static_cast<size_t>(length));
}

int64_t GetChangeTime(const std::string& path) {
    struct stat info;
    if (::stat(path.empty() ? "." : path.c_str(), &info) != 0) return 0;
    return static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}

int64_t GetWallClockNs() {
    timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

}  // namespace TarnEngine::Platform
