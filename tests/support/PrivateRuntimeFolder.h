#pragma once
// Programs that tests start claim their single-instance lock in a runtime
// folder of the test's own, apart from every other run on the machine.

#include "engine/platform/FileIo.h"
#include "engine/platform/SingleInstance.h"

#include <unistd.h>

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
        TarnEngine::Platform::MakeFolder(m_path);
    }
    // Programs that ended cleanly left nothing behind; anything else goes too.
    ~PrivateRuntimeFolder() {
        for (const auto& entry : TarnEngine::Platform::ListFolder(m_path)) {
            TarnEngine::Platform::RemoveFile(m_path + "/" + entry.name);
        }
        rmdir(m_path.c_str());
    }
    PrivateRuntimeFolder(const PrivateRuntimeFolder&) = delete;
    PrivateRuntimeFolder& operator=(const PrivateRuntimeFolder&) = delete;

    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

// This process's environment with XDG_RUNTIME_DIR pointing at the folder,
// ready for posix_spawn.
class EnvironmentWithRuntimeFolder {
public:
    explicit EnvironmentWithRuntimeFolder(const PrivateRuntimeFolder& folder) {
        const std::string key = "XDG_RUNTIME_DIR=";
        for (char** entry = environ; *entry; ++entry) {
            if (std::string(*entry).rfind(key, 0) != 0) m_strings.emplace_back(*entry);
        }
        m_strings.push_back(key + folder.Path());
        for (std::string& text : m_strings) m_pointers.push_back(text.data());
        m_pointers.push_back(nullptr);
    }
    char** Get() { return m_pointers.data(); }

private:
    std::vector<std::string> m_strings;
    std::vector<char*> m_pointers;
};

}  // namespace TestSupport
