#pragma once
// Fixtures for the connect library's tests: a state folder of the test's own
// (where the library keeps its log and cookies), the local HTTPS test server
// with the certificate authority it made, and a server that never answers.

#include <sys/types.h>

#include <filesystem>
#include <string>

#include "engine/core/config/ConfigTestSupport.h"

namespace LumoTest {

// While it lives, XDG_STATE_HOME names a fresh folder, removed at the end.
class ScratchStateFolder {
public:
    ScratchStateFolder();
    ~ScratchStateFolder();
    ScratchStateFolder(const ScratchStateFolder&) = delete;
    ScratchStateFolder& operator=(const ScratchStateFolder&) = delete;

    // The library's own folder below it.
    std::filesystem::path LumoFolder() const { return m_path / "lumo"; }
    std::filesystem::path LogFile() const { return LumoFolder() / "lumolog.txt"; }
    std::filesystem::path CookieFile() const { return LumoFolder() / "cookie.txt"; }

private:
    std::filesystem::path m_path;
    TarnEngine::Testing::ScopedEnvironment m_environment;
};

// One of our test server scripts on 127.0.0.1, started for one test; it stops
// when this object goes, and by itself after a minute at the latest.
class LocalTestServer {
public:
    // Runs `script` of this folder, whose addresses begin with `scheme`.
    LocalTestServer(const char* script, const char* scheme);
    ~LocalTestServer();
    LocalTestServer(const LocalTestServer&) = delete;
    LocalTestServer& operator=(const LocalTestServer&) = delete;

    // False when the server did not come up.
    bool IsRunning() const { return m_port != 0; }
    // "<scheme>://127.0.0.1:<port>" followed by `path`.
    std::string Url(const std::string& path = "") const;

protected:
    std::filesystem::path m_folder;

private:
    const char* m_scheme;
    pid_t m_pid = -1;
    int m_input = -1;
    int m_port = 0;
};

// https_test_server.py: the connect service and the transport's routes.
class HttpsTestServer : public LocalTestServer {
public:
    HttpsTestServer() : LocalTestServer("https_test_server.py", "https") {}
    // The certificate authority the server's certificate is signed by.
    std::string CaFile() const { return (m_folder / "ca.pem").string(); }
};

// browser_test_server.py: plain HTTP pages for the browser dialog.
class BrowserTestServer : public LocalTestServer {
public:
    BrowserTestServer() : LocalTestServer("browser_test_server.py", "http") {}
};

// A port on 127.0.0.1 that takes connections and never says a word.
class SilentServer {
public:
    SilentServer();
    ~SilentServer();
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

    std::string Url(const std::string& path = "", const char* scheme = "https") const;

private:
    int m_socket = -1;
    int m_port = 0;
};

// "http://127.0.0.1:<port>/" on a port where nothing listens.
std::string RefusingUrl();

// The whole content of a file, empty when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);

// The permission bits of a file.
unsigned FileMode(const std::filesystem::path& path);

}  // namespace LumoTest
