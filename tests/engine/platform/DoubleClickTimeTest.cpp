/*
 * Checks how a double-click time in milliseconds is read from text and from the user's GTK
 * settings files, with XDG_CONFIG_HOME pointed at a scratch folder so that the real user's
 * settings there play no part.
 */
#include "engine/platform/DoubleClickTime.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

#include "engine/core/fs/FsTestSupport.h"

namespace TarnEngine::Platform {
namespace {

using TarnEngine::Testing::ScratchFolder;

// The user's configuration folder points into a scratch folder for one test.
class ConfigHomeScope {
public:
    explicit ConfigHomeScope(const ScratchFolder& folder) {
        // Copied into a string, since setenv may invalidate the pointer that getenv returned. An
        // empty optional means the variable was unset, which differs from set but empty.
        if (const char* old = getenv("XDG_CONFIG_HOME")) m_old = old;
        setenv("XDG_CONFIG_HOME", folder.Path().c_str(), 1);
    }
    ~ConfigHomeScope() {
        if (m_old) setenv("XDG_CONFIG_HOME", m_old->c_str(), 1);
        else unsetenv("XDG_CONFIG_HOME");
    }

private:
    std::optional<std::string> m_old;
};

TEST(DoubleClickTimeTest, MillisecondsReadAsSecondsWithinATenthAndNineTenths) {
    struct Case {
        const char* text;
        float seconds;
    };
    // 50 ms would be 0.05 s and is raised to 0.1; 1500 ms would be 1.5 s and is lowered to 0.9.
    // Text without a number ends at the lower limit, not at the default.
    const Case cases[] = {
        {"500", 0.5f}, {"50", 0.1f}, {"1500", 0.9f}, {"abc", 0.1f}, {"400ms", 0.4f},
        {"", 0.1f},    {"-300", 0.1f}, {"99999999999999999999", 0.9f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_FLOAT_EQ(DoubleClickSecondsFromText(c.text), c.seconds);
    }
}

TEST(DoubleClickTimeTest, TheGtkSettingOfTheUsersSettingsFileIsRead) {
    ScratchFolder folder;
    const ConfigHomeScope scope(folder);
    // The 100 under [Other] must be ignored: the key counts in [Settings], and spaces around name
    // and value are allowed.
    folder.Write("gtk-3.0/settings.ini",
                 "[Other]\ngtk-double-click-time=100\n[Settings]\ngtk-theme-name=Adwaita\n"
                 "  gtk-double-click-time = 300 \n");
    EXPECT_FLOAT_EQ(ReadDoubleClickSeconds(), 0.3f);
    folder.Write("gtk-3.0/settings.ini", "[Settings]\ngtk-double-click-time=5000\n");
    EXPECT_FLOAT_EQ(ReadDoubleClickSeconds(), 0.9f);
}

TEST(DoubleClickTimeTest, HalfASecondWhenNoFileNamesTheSetting) {
    ScratchFolder folder;
    const ConfigHomeScope scope(folder);
    EXPECT_FLOAT_EQ(ReadDoubleClickSeconds(), kDefaultDoubleClickSeconds);
    // A file without the key does not end the search: the default applies now, and the gtk-4.0
    // file is used once it has the key.
    folder.Write("gtk-3.0/settings.ini", "[Settings]\ngtk-theme-name=Adwaita\n");
    EXPECT_FLOAT_EQ(ReadDoubleClickSeconds(), kDefaultDoubleClickSeconds);
    folder.Write("gtk-4.0/settings.ini", "[Settings]\ngtk-double-click-time=250\n");
    EXPECT_FLOAT_EQ(ReadDoubleClickSeconds(), 0.25f);
}

}  // namespace
}  // namespace TarnEngine::Platform
