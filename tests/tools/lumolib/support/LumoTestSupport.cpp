/*
 * Gives tests scratch folders, local servers and a few file helpers; constructors do the setup and
 * destructors the cleanup. LocalTestServer starts a Python script with its stdin and stdout on
 * pipes, learns the port from its first line of output, and at the end closes its stdin and waits
 * for it to exit. SilentServer and RefusingUrl instead let the kernel pick a loopback port. Port 0
 * stands for a server that did not come up.
 */
#include "tools/lumolib/support/LumoTestSupport.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "support/ChildProcess.h"

extern char** environ;

namespace LumoTest {

namespace {

std::filesystem::path MakeScratchFolder(const char* name) {
    std::string pattern = (std::filesystem::temp_directory_path() / name).string();
    return mkdtemp(pattern.data());
}

// Reads "port <n>" from the server's output, waiting at most `seconds`.
int ReadPort(int output, int seconds) {
    std::string text;
    pollfd watch{output, POLLIN, 0};
    // The line may come in pieces, so reading goes on until a newline, the end of the output, an
    // error or a poll timeout.
    while (text.find('\n') == std::string::npos && poll(&watch, 1, seconds * 1000) > 0) {
        char chunk[64];
        const ssize_t got = read(output, chunk, sizeof chunk);
        if (got <= 0) break;
        text.append(chunk, size_t(got));
    }
    // "port 8123" gives 8123, read from offset 5; text without that start gives 0, which IsRunning
    // reports as not running.
    return text.starts_with("port ") ? std::atoi(text.c_str() + 5) : 0;
}

std::string Localhost(int port, const char* scheme, const std::string& path) {
    return std::string(scheme) + "://127.0.0.1:" + std::to_string(port) + path;
}

}  // namespace

ScratchStateFolder::ScratchStateFolder() : m_path(MakeScratchFolder("lumo-state-XXXXXX")) {
    m_environment.Set("XDG_STATE_HOME", m_path.string());
}

ScratchStateFolder::~ScratchStateFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

LocalTestServer::LocalTestServer(const char* script, const char* scheme)
    : m_folder(MakeScratchFolder("lumo-server-XXXXXX")), m_scheme(scheme) {
    // The child reads from input and writes to output. Close-on-exec keeps the pipe ends
    // themselves out of the child; only the copies made on its stdin and stdout stay open there.
    int input[2];
    int output[2];
    if (pipe2(input, O_CLOEXEC) != 0 || pipe2(output, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    const std::string path = std::string(QUARNEL_SOURCE_DIR) + "/tests/tools/lumolib/support/" + script;
    const std::string folder = m_folder.string();
    char* arguments[] = {const_cast<char*>("python3"), const_cast<char*>(path.c_str()),
                         const_cast<char*>(folder.c_str()), const_cast<char*>("60"), nullptr};
    const bool started = posix_spawnp(&m_pid, "python3", &actions, nullptr, arguments, environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(input[0]);
    // With the parent's copy of the write end closed, ReadPort sees the end of the output if the
    // child exits early.
    close(output[1]);
    m_input = input[1];
    // After a failed spawn the pid is unspecified; -1 keeps the destructor from waiting for it.
    if (!started) m_pid = -1;
    if (started) m_port = ReadPort(output[0], 30);
    close(output[0]);
}

LocalTestServer::~LocalTestServer() {
    // Closing comes before the wait, as it is what gives the script the end of its input.
    if (m_input >= 0) close(m_input);
    if (m_pid > 0) WaitForExit(m_pid, std::chrono::seconds(10));
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
}

std::string LocalTestServer::Url(const std::string& path) const { return Localhost(m_port, m_scheme, path); }

SilentServer::SilentServer() {
    m_socket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // Binding to port 0 makes the kernel choose one, which getsockname reads back. The kernel
    // completes connections to a listening socket without an accept, so clients connect and then
    // hear nothing.
    if (bind(m_socket, reinterpret_cast<sockaddr*>(&address), length) == 0 && listen(m_socket, 8) == 0 &&
        getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        m_port = ntohs(address.sin_port);
    }
}

SilentServer::~SilentServer() {
    if (m_socket >= 0) close(m_socket);
}

std::string SilentServer::Url(const std::string& path, const char* scheme) const {
    return Localhost(m_port, scheme, path);
}

std::string RefusingUrl() {
    const int probe = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // Binding reserves a port without listening on it; only its number is needed, so the socket is
    // closed again.
    bind(probe, reinterpret_cast<sockaddr*>(&address), length);
    getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    close(probe);
    return Localhost(ntohs(address.sin_port), "http", "/");
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

unsigned FileMode(const std::filesystem::path& path) {
    struct stat info {};
    // The mask keeps the setuid, setgid and sticky bits too and drops the file type: 0100600 gives
    // 0600.
    return stat(path.c_str(), &info) == 0 ? unsigned(info.st_mode & 07777) : 0;
}

}  // namespace LumoTest
