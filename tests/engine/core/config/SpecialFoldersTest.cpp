/*
 * Points HOME and the XDG variables at known places, asks for the per-user folders, and compares
 * the answers with paths inside a scratch folder. Expected paths are written with '@' and go
 * through Expand, while returned paths go through Slashed, so both sides meet as UTF-8 text with
 * forward slashes. In the table tests Apply must run before the lookups, because the environment
 * it sets decides their answer. The tests also look at the disk, since a lookup may create folders
 * only when its last argument is true.
 */
#include "engine/core/config/SpecialFolders.h"

#include <gtest/gtest.h>

#include <optional>

#include "ConfigTestSupport.h"
#include "engine/core/fs/FsTestSupport.h"

namespace TarnEngine {
namespace {

using Testing::ScopedEnvironment;
using Testing::ScratchFolder;

// Environment values and expected folders: '@' stands for the scratch folder,
// which is also the working folder.
struct FolderCase {
    const char* label;
    // No value and an empty string are separate inputs: "nothing set" uses the first, "empty XDG
    // ignored" the second.
    std::optional<std::string> home;
    std::optional<std::string> configHome;
    std::optional<std::string> dataHome;
    std::string localData;
    std::string savedGames;
};

class SpecialFoldersTest : public ::testing::Test {
protected:
    std::string Expand(const std::string& pattern) const {
        std::string text = pattern;
        // The search restarts at the beginning after a replacement, so the scratch path must not
        // contain '@' itself, or the loop would not end.
        for (size_t at; (at = text.find('@')) != std::string::npos;) text.replace(at, 1, m_folder.Path().string());
        return text;
    }
    std::optional<std::string> ExpandSetting(const std::optional<std::string>& pattern) const {
        return pattern ? std::optional<std::string>(Expand(*pattern)) : std::nullopt;
    }
    void Apply(const FolderCase& c) {
        // All three variables are set for every case, so a value from the previous row cannot
        // linger.
        m_environment.Set("HOME", ExpandSetting(c.home));
        m_environment.Set("XDG_CONFIG_HOME", ExpandSetting(c.configHome));
        m_environment.Set("XDG_DATA_HOME", ExpandSetting(c.dataHome));
    }
    static std::string Slashed(WString path) {
        path.ReplaceChar(u'\\', u'/');
        return ToUtf8(path);
    }

    ScratchFolder m_folder;
    ScopedEnvironment m_environment;
};

TEST_F(SpecialFoldersTest, PerUserFoldersFollowTheEnvironment) {
    // A plain file stands at "@/file", so no folder can be made below it. That forces the "data
    // home unusable" row on to "@/home/Saved Games".
    m_folder.Write("file", "not a folder");
    const FolderCase cases[] = {
        {"all set", "@/home", "@/cfg", "@/data", "@/cfg/Vantry Games/Quarnel/", "@/data/Vantry Games/Quarnel/"},
        {"trailing slashes", "@/home/", "@/cfg//", "@/data/", "@/cfg/Vantry Games/Quarnel/",
         "@/data/Vantry Games/Quarnel/"},
        {"home only", "@/home", std::nullopt, std::nullopt, "@/home/.config/Vantry Games/Quarnel/",
         "@/home/.local/share/Vantry Games/Quarnel/"},
        {"relative XDG ignored", "@/home", "cfg", "data", "@/home/.config/Vantry Games/Quarnel/",
         "@/home/.local/share/Vantry Games/Quarnel/"},
        {"empty XDG ignored", "@/home", "", "", "@/home/.config/Vantry Games/Quarnel/",
         "@/home/.local/share/Vantry Games/Quarnel/"},
        {"data home unusable", "@/home", "@/cfg", "@/file", "@/cfg/Vantry Games/Quarnel/",
         "@/home/Saved Games/Vantry Games/Quarnel/"},
        {"nothing set", std::nullopt, std::nullopt, std::nullopt, "./Local Data/", "./Saved Games/"},
        {"relative home", "home", std::nullopt, std::nullopt, "./Local Data/", "./Saved Games/"},
    };
    for (const FolderCase& c : cases) {
        SCOPED_TRACE(c.label);
        Apply(c);
        WString localData = GetLocalDataFolder(u"Quarnel", true);
        WString savedGames = GetSavedGamesFolder(u"Quarnel", true);
        EXPECT_EQ(Slashed(localData), Expand(c.localData));
        EXPECT_EQ(Slashed(savedGames), Expand(c.savedGames));
        // A correct path alone does not prove that the folder was made. "./Local Data/" resolves
        // against the working folder.
        EXPECT_TRUE(std::filesystem::is_directory(Expand(c.localData)));
        EXPECT_TRUE(std::filesystem::is_directory(Expand(c.savedGames)));
        // Found again without creating, now that they exist.
        EXPECT_EQ(GetLocalDataFolder(u"Quarnel", false), localData);
        EXPECT_EQ(GetSavedGamesFolder(u"Quarnel", false), savedGames);
    }
}

TEST_F(SpecialFoldersTest, WithoutCreateMissingGameFoldersAreEmpty) {
    const FolderCase cases[] = {
        {"all set", "@/home", "@/cfg", "@/data", "", ""},
        {"nothing set", std::nullopt, std::nullopt, std::nullopt, "", ""},
    };
    for (const FolderCase& c : cases) {
        SCOPED_TRACE(c.label);
        Apply(c);
        EXPECT_EQ(GetLocalDataFolder(u"Quarnel", false), u"");
        EXPECT_EQ(GetSavedGamesFolder(u"Quarnel", false), u"");
    }
    // Checks the outer folder, so a half-finished creation would show too.
    EXPECT_FALSE(std::filesystem::exists(m_folder.Path() / "cfg/Vantry Games"));
    EXPECT_FALSE(std::filesystem::exists(m_folder.Path() / "Local Data"));
}

TEST_F(SpecialFoldersTest, SpecialFolderIsMadeOnlyWhenAsked) {
    m_environment.Set("XDG_CONFIG_HOME", Expand("@/fresh/cfg"));
    // Unlike the game folders above, the path comes back even though nothing exists there, and
    // without a trailing slash.
    EXPECT_EQ(Slashed(GetSpecialFolder(Platform::KnownFolder::LocalAppData, false)), Expand("@/fresh/cfg"));
    EXPECT_FALSE(std::filesystem::exists(m_folder.Path() / "fresh"));
    EXPECT_EQ(Slashed(GetSpecialFolder(Platform::KnownFolder::LocalAppData, true)), Expand("@/fresh/cfg"));
    // Both "fresh" and "cfg" were missing, so creation has to make parent folders as well.
    EXPECT_TRUE(std::filesystem::is_directory(m_folder.Path() / "fresh/cfg"));
    EXPECT_EQ(GetFontsFolder(), u"/usr/share/fonts");
}

}  // namespace
}  // namespace TarnEngine
