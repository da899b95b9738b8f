#pragma once
// The process environment and the user's folders that the desktop names
// through it.

#include <string>

namespace TarnEngine::Platform {

// The variable's value (UTF-8); empty when it is unset.
std::string GetEnvironmentText(const char* name);

enum class KnownFolder {
    LocalAppData,  // $XDG_CONFIG_HOME, else ~/.config
    SavedGames,    // $XDG_DATA_HOME, else ~/.local/share
    Profile,       // $HOME
    Fonts,         // the system's font folder
};

// The folder's native path without a trailing separator. A variable whose
// value is not an absolute path counts as unset; empty when no absolute
// path can be had. The folder need not exist.
std::string GetKnownFolderPath(KnownFolder folder);

}  // namespace TarnEngine::Platform
