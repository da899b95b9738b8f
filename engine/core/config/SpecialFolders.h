#pragma once
// The user's folders outside the game folder: preferences go to the local
// application-data folder, profiles to the saved-games folder, each below the
// publisher's folder and one named after the game. Per-user folders end with
// a separator; a folder that cannot be had (or, without create, does not
// exist) is the empty string, and the caller then reads and writes nothing.

#include "engine/core/base/StringT.h"
#include "engine/platform/Environment.h"

namespace TarnEngine {

// The publisher folder, between the user's folder and the game's own.
inline constexpr char16_t kPublisherFolder[] = u"\\Vantry Games\\";

// The folder as the platform names it (no trailing separator); with create,
// it is made when missing. Empty on failure.
WString GetSpecialFolder(Platform::KnownFolder folder, bool create);
// The system's font folder.
WString GetFontsFolder();
// folder + subPath + gameName + "\\" when the folder can be had (it is made
// when missing), else the fallback as it stands; then, with create, its
// missing folders are made, and without create it must exist.
WString GetFolderUnder(const WString& subPath, Platform::KnownFolder folder, bool create, const WString& fallback,
                       const WString& gameName);
// The local application-data folder of the game; ".\\Local Data\\" when the
// platform names none.
WString GetLocalDataFolder(const WString& gameName, bool create);
// The saved-games folder of the game; when that cannot be had, the one
// below the user's profile folder ("\\Saved Games\\Vantry Games\\" + game),
// or ".\\Saved Games\\" without a profile folder.
WString GetSavedGamesFolder(const WString& gameName, bool create);

}  // namespace TarnEngine
