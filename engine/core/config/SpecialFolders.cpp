/*
 * Builds the game's folders below the per-user folders the platform names, passing failure along
 * as an empty string. The game folder lookups end in GetFolderUnder, which picks between the
 * composed path and a relative fallback; saved games first try the platform's own folder for them.
 */
#include "engine/core/config/SpecialFolders.h"

#include "engine/core/fs/Paths.h"

namespace TarnEngine {

WString GetSpecialFolder(Platform::KnownFolder folder, bool create) {
    WString path = FromSystemBytes(Platform::GetKnownFolderPath(folder));
    if (path.empty() || (create && !CreateFolderPath(path + u"\\"))) return {};
    return path;
}

WString GetFontsFolder() { return GetSpecialFolder(Platform::KnownFolder::Fonts, false); }

WString GetFolderUnder(const WString& subPath, Platform::KnownFolder folder, bool create, const WString& fallback,
                       const WString& gameName) {
    // The platform's folder is made even when create is false; create governs only the folders
    // below it.
    WString base = GetSpecialFolder(folder, true);
    WString candidate = base.empty() ? fallback : WString(base + subPath + gameName + u"\\");
    return EnsureFolder(create, candidate) ? candidate : WString();
}

WString GetLocalDataFolder(const WString& gameName, bool create) {
    return GetFolderUnder(kPublisherFolder, Platform::KnownFolder::LocalAppData, create, u".\\Local Data\\", gameName);
}

WString GetSavedGamesFolder(const WString& gameName, bool create) {
    WString known = GetSpecialFolder(Platform::KnownFolder::SavedGames, true);
    if (!known.empty()) {
        WString candidate = known + kPublisherFolder + gameName + u"\\";
        if (EnsureFolder(create, candidate)) return candidate;
    }
    // Also reached without create when the game's folder below the saved-games folder does not
    // exist yet.
    return GetFolderUnder(WString(u"\\Saved Games") + kPublisherFolder, Platform::KnownFolder::Profile, create,
                          u".\\Saved Games\\", gameName);
}

}  // namespace TarnEngine
