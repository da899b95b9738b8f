#include "engine/platform/SingleInstance.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace TarnEngine::Platform {

namespace {

// Requests handled per call, so a flood of connections cannot stall a frame.
constexpr int kMaxRequestsPerPoll = 16;
// Another instance may remove the lock file between our open and our lock.
constexpr int kLockAttempts = 3;

bool MakeSocketAddress(const std::string& path, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof(address.sun_path)) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

bool SameFile(int fd, const std::string& path) {
    struct stat opened {}, named {};
    return fstat(fd, &opened) == 0 && stat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
           opened.st_ino == named.st_ino;
}

// A folder under /tmp is only ours when we own it and nobody else may enter it.
bool IsPrivateFolder(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
           (info.st_mode & 077) == 0;
}

}  // namespace

SingleInstance::SingleInstance(std::string gameName, std::string folder) {
    if (folder.empty() || folder[0] != '/' || gameName.empty() || gameName.find('/') != std::string::npos) return;
    const std::string base = folder + "/Vantry_" + gameName + "_Singleton";
    m_lockPath = base + ".lock";
    m_socketPath = base + ".sock";
}

SingleInstance::~SingleInstance() {
    if (m_listenFd >= 0) {
        close(m_listenFd);
        unlink(m_socketPath.c_str());
    }
    if (m_lockFd >= 0) {
        // Removed while still locked: a later start that opened the old file
        // notices it is gone and opens a new one.
        unlink(m_lockPath.c_str());
        close(m_lockFd);
    }
}

std::string SingleInstance::UserRuntimeFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/') return runtime;
    const std::string folder = "/tmp/TarnEngine-" + std::to_string(geteuid());
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return {};
    return IsPrivateFolder(folder) ? folder : std::string();
}

InstanceClaim SingleInstance::Claim() {
    if (m_lockPath.empty() || m_lockFd >= 0) return InstanceClaim::Failed;
    for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
        const int fd = open(m_lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) return InstanceClaim::Failed;
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const bool held = errno == EWOULDBLOCK;
            close(fd);
            if (!held) return InstanceClaim::Failed;
            AskToRaise();
            return InstanceClaim::Second;
        }
        if (SameFile(fd, m_lockPath)) {
            m_lockFd = fd;
            Listen();
            return InstanceClaim::First;
        }
        close(fd);
    }
    return InstanceClaim::Failed;
}

void SingleInstance::Listen() {
    sockaddr_un address;
    if (!MakeSocketAddress(m_socketPath, address)) return;
    // We hold the lock, so a socket file left here belongs to a run that ended.
    unlink(m_socketPath.c_str());
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 || listen(fd, 8) != 0) {
        close(fd);
        return;
    }
    m_listenFd = fd;
}

void SingleInstance::AskToRaise() const {
    sockaddr_un address;
    if (!MakeSocketAddress(m_socketPath, address)) return;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    // The connection itself is the request; nothing else is said.
    connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    close(fd);
}

bool SingleInstance::TakeRaiseRequest() {
    if (m_listenFd < 0) return false;
    bool raise = false;
    for (int handled = 0; handled < kMaxRequestsPerPoll; ++handled) {
        const int fd = accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) break;
        ucred peer {};
        socklen_t size = sizeof(peer);
        if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == geteuid()) raise = true;
        close(fd);
    }
    return raise;
}

}  // namespace TarnEngine::Platform
