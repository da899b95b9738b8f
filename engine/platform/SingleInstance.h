#pragma once
// One running instance of a game per user: a lock file held with flock, and
// beside it a Unix socket on which the running instance hears "raise your
// window" from later starts.

#include <string>

namespace TarnEngine::Platform {

enum class InstanceClaim {
    First,    // this process holds the lock and listens for raise requests
    Second,   // another instance holds it; it has been asked to raise its window
    Failed,   // the lock could not be taken or tested
};

class SingleInstance {
public:
    // Files are named after the game inside `folder`, an absolute path
    // (UserRuntimeFolder() by default). A name holding '/' claims nothing.
    explicit SingleInstance(std::string gameName, std::string folder = UserRuntimeFolder());
    // Releases the claim and removes the files this process made.
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Takes the lock; when another instance holds it, asks that one to raise
    // its window. Call once.
    InstanceClaim Claim();

    // First instance: true when at least one raise request from this user has
    // arrived since the last call. Never blocks.
    bool TakeRaiseRequest();

    // $XDG_RUNTIME_DIR when it is an absolute path; otherwise a folder of this
    // user's own under /tmp, created with access for the user alone. Empty
    // when neither can be had.
    static std::string UserRuntimeFolder();

private:
    bool Lock();
    void Listen();
    void AskToRaise() const;

    std::string m_lockPath;
    std::string m_socketPath;
    int m_lockFd = -1;
    int m_listenFd = -1;
};

}  // namespace TarnEngine::Platform
