#pragma once
// Programs that tests start claim their single-instance lock in a runtime
// folder of the test's own, apart from every other run on the machine, and
// keep their preferences apart from the user's own.

#include "engine/platform/FileIo.h"
#include "engine/platform/SingleInstance.h"

#include <unistd.h>

#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

extern char** environ;

namespace TestSupport {

class PrivateRuntimeFolder {
public:
    PrivateRuntimeFolder() {
        std::random_device random;
        m_path = TarnEngine::Platform::SingleInstance::UserRuntimeFolder() + "/test-" + std::to_string(random()) +
                 std::to_string(random());
        m_userFolders = m_path + "-user";
        TarnEngine::Platform::MakeFolder(m_path);
    }
    // Programs that ended cleanly left nothing behind; anything else goes too,
    // with the preferences they kept.
    ~PrivateRuntimeFolder() {
        for (const auto& entry : TarnEngine::Platform::ListFolder(m_path)) {
            TarnEngine::Platform::RemoveFile(m_path + "/" + entry.name);
        }
        rmdir(m_path.c_str());
        std::error_code ignored;
        std::filesystem::remove_all(m_userFolders, ignored);
    }
    PrivateRuntimeFolder(const PrivateRuntimeFolder&) = delete;
    PrivateRuntimeFolder& operator=(const PrivateRuntimeFolder&) = delete;

    const std::string& Path() const { return m_path; }
    // Beside the runtime folder: the programs' home, configuration and data folders.
    const std::string& UserFolders() const { return m_userFolders; }

private:
    std::string m_path;
    std::string m_userFolders;
};

// This process's environment with XDG_RUNTIME_DIR pointing at the folder
// and the user's home, configuration and data folders at its user folders
// (so programs keep their preferences there), and any further variables
// replaced; ready for posix_spawn. The user's display is left out: the
// programs run headless, as the tests themselves do.
class EnvironmentWithRuntimeFolder {
public:
    explicit EnvironmentWithRuntimeFolder(const PrivateRuntimeFolder& folder,
                                          std::map<std::string, std::string> replaced = {}) {
        replaced.emplace("XDG_RUNTIME_DIR", folder.Path());
        replaced.emplace("HOME", folder.UserFolders() + "/home");
        replaced.emplace("XDG_CONFIG_HOME", folder.UserFolders() + "/config");
        replaced.emplace("XDG_DATA_HOME", folder.UserFolders() + "/data");
        for (char** entry = environ; *entry; ++entry) {
            const std::string text = *entry;
            const std::string name = text.substr(0, text.find('='));
            if (!replaced.contains(name) && name != "DISPLAY" && name != "WAYLAND_DISPLAY") m_strings.push_back(text);
        }
        for (const auto& [name, value] : replaced) m_strings.push_back(name + "=" + value);
        for (std::string& text : m_strings) m_pointers.push_back(text.data());
        m_pointers.push_back(nullptr);
    }
    char** Get() { return m_pointers.data(); }

private:
    std::vector<std::string> m_strings;
    std::vector<char*> m_pointers;
};

}  // namespace TestSupport
