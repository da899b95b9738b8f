#pragma once
// Engines that tests start keep their preferences in a home folder of the
// test's own, never in the user's.

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/core/config/ConfigTestSupport.h"

namespace TestSupport {

// While it lives, HOME, XDG_CONFIG_HOME and XDG_DATA_HOME name folders below
// a fresh folder, which is removed at the end with everything in it.
class ScratchUserFolders {
public:
    ScratchUserFolders() {
        std::string pattern = (std::filesystem::temp_directory_path() / "quarnel-home-XXXXXX").string();
        m_path = mkdtemp(pattern.data());
        m_environment.Set("HOME", (m_path / "home").string());
        m_environment.Set("XDG_CONFIG_HOME", (m_path / "config").string());
        m_environment.Set("XDG_DATA_HOME", (m_path / "data").string());
    }
    ~ScratchUserFolders() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    ScratchUserFolders(const ScratchUserFolders&) = delete;
    ScratchUserFolders& operator=(const ScratchUserFolders&) = delete;

    // The game's local data folder, where its preference files go.
    std::filesystem::path LocalData(const std::string& game) const {
        return m_path / "config" / "Vantry Games" / game;
    }

private:
    std::filesystem::path m_path;
    TarnEngine::Testing::ScopedEnvironment m_environment;
};

}  // namespace TestSupport
