/*
 * Checks which records of a configuration switch a menu button on and give it an address, which
 * addresses may be opened at all, how the desktop's opener is started, and how the button behaves.
 * The configuration cases parse XML held in memory, while the button cases write a real file into
 * a scratch folder and let the button load it. The opener cases put a shell script named xdg-open
 * first on PATH and read back what it recorded.
 */
#include "game/screens/controls/CMoregamesButton.h"

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "engine/core/config/XmlDocumentCache.h"
#include "engine/core/config/XmlNode.h"
#include "engine/core/fs/FileSystem.h"
#include "engine/core/fs/FsTestSupport.h"
#include "engine/platform/Process.h"
#include "game/screens/base/ScreenTestSupport.h"

namespace ScreenTesting {
namespace {

SMoreGamesConfig Read(const std::string& xml) {
    SMoreGamesConfig config;
    const auto root = ParseXmlBytes(reinterpret_cast<const uint8_t*>(xml.data()), xml.size(), false, u"moregames.xml");
    // XML that does not parse leaves the config at its defaults, so a slip in a case's text would
    // look like a file without records.
    if (root) config.Apply(*root);
    return config;
}

TEST(MoreGamesConfigTest, TheRecordsSwitchTheButtonInDocumentOrder) {
    const WString builtIn = GetDefaultMoreGamesUrl();
    // Each record sets the address as well as the state: in "the last record wins" the second
    // record has no url, so the built-in address is expected and not the first record's. A missing
    // state switches off, but an unknown one such as "maybe" keeps what the earlier record set.
    // Without a record among the root's children the address stays empty, not built-in.
    const struct {
        const char* name;
        const char* xml;
        bool available;
        WString url;
    } cases[] = {
        {"on in lower case", R"(<r><moregames state="on" url="https://a.example/"/></r>)", true, u"https://a.example/"},
        {"Off in mixed case", R"(<r><moregames state="Off" url="https://a.example/"/></r>)", false,
         u"https://a.example/"},
        {"the last record wins", R"(<r><moregames state="ON" url="https://a.example/"/><moregames state="OFF"/></r>)",
         false, builtIn},
        {"on without an address", R"(<r><moregames state="ON"/></r>)", true, builtIn},
        {"on with an empty address", R"(<r><moregames state="ON" url=""/></r>)", true, builtIn},
        {"no state counts as off", R"(<r><moregames url="https://a.example/"/></r>)", false, u"https://a.example/"},
        {"other text keeps the state", R"(<r><moregames state="ON"/><moregames state="maybe"/></r>)", true, builtIn},
        {"only the root's children", R"(<r><x><moregames state="ON"/></x></r>)", false, u""},
        {"no records", R"(<moregames state="ON"/>)", false, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SMoreGamesConfig config = Read(c.xml);
        EXPECT_EQ(config.available, c.available);
        EXPECT_EQ(config.url, c.url);
    }
}

TEST(MoreGamesConfigTest, TheBuiltInAddressIsAWebPage) {
    // Records without a url fall back to this address, so it has to pass the same check as a
    // configured one.
    EXPECT_TRUE(Platform::IsWebPageAddress(ToUtf8(GetDefaultMoreGamesUrl())));
}

TEST(WebPageAddressTest, OnlyPlainHttpAndHttpsAddressesReachTheDesktop) {
    // The scheme matches in either case and something must follow its slashes. Blanks, control
    // characters, DEL and bytes above ASCII refuse the whole address wherever they stand, as does
    // a blank before the scheme.
    const struct {
        const char* address;
        bool opened;
    } cases[] = {
        {"http://games.example/list", true},
        {"HTTPS://games.example/list?a=1&b=2", true},
        {"hTtP://x", true},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"", false},
        {"https://", false},
        {"https://games.example/\nfile:///etc/passwd", false},
        {"https://games.example/ list", false},
        {"https://games.example/\tlist", false},
        {"https://games.example/\x7f", false},
        {"https://games.example/\xc3\xa9", false},
        {" https://games.example/", false},
        {"--help", false},
        {"ftp://games.example/", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(Platform::IsWebPageAddress(c.address), c.opened);
    }
    // The length is given because a plain literal would end at the zero byte: 18 characters of
    // address, the zero and the "b" make 20. Without it the test would check a good address.
    EXPECT_FALSE(Platform::IsWebPageAddress(std::string("https://a.example/\0b", 20)));
}

// An "xdg-open" of the test's own first on the search path writes down its arguments.
class DesktopOpenerTest : public ::testing::Test {
protected:
    // The old PATH is copied before setenv replaces it, since the pointer from getenv may not
    // outlive that call.
    DesktopOpenerTest() : m_path(getenv("PATH") ? getenv("PATH") : "") {
        const std::filesystem::path opener = folder.Path() / "bin" / "xdg-open";
        std::filesystem::create_directories(opener.parent_path());
        // The script writes the argument count, each argument and the fifth field of its stat
        // line, the process group, with a bar after each. It writes to a temporary name and
        // renames it, so a reader that finds "opened" finds it whole. The stream is a temporary
        // and closes at the end of the statement; a script still open for writing could not be
        // run.
        std::ofstream(opener) << "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" \"$(cut -d' ' -f5 /proc/$$/stat)\" > \""
                              << (folder.Path() / "opened.tmp").string()
                              << "\"\nmv \"" << (folder.Path() / "opened.tmp").string() << "\" \""
                              << (folder.Path() / "opened").string() << "\"\n";
        std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
        // The old path stays behind the new folder because the script itself needs cut and mv.
        setenv("PATH", ((folder.Path() / "bin").string() + ":" + m_path).c_str(), 1);
    }
    // PATH belongs to the whole process, so later tests would find the script's folder without
    // this.
    ~DesktopOpenerTest() override { setenv("PATH", m_path.c_str(), 1); }

    // What the opener was given, once it has run; empty when it never ran.
    std::string Opened(std::chrono::seconds patience) {
        // The opener runs in a process of its own, so its file is polled for. When nothing was
        // started the full patience is spent.
        const auto end = std::chrono::steady_clock::now() + patience;
        while (!folder.Has("opened") && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (!folder.Has("opened")) return {};
        const Bytes bytes = folder.Read("opened");
        return std::string(bytes.begin(), bytes.end());
    }

    Testing::ScratchFolder folder;
    std::string m_path;
};

// The opener also writes down its process group: one of its own, not the test's.
TEST_F(DesktopOpenerTest, TheAddressIsTheOpenersOneArgumentInAProcessGroupOfItsOwn) {
    // The semicolon and the "$(x)" would be acted on by a shell; they must arrive unchanged.
    ASSERT_TRUE(Platform::OpenWebPage("https://games.example/a;b$(x)"));
    const std::string opened = Opened(std::chrono::seconds(10));
    const std::string expected = "1|https://games.example/a;b$(x)|";
    ASSERT_EQ(opened.substr(0, expected.size()), expected);
    // What follows the expected part is the group and its bar, so "4321|" gives "4321".
    const std::string group = opened.substr(expected.size(), opened.size() - expected.size() - 1);
    EXPECT_FALSE(group.empty());
    EXPECT_NE(group, std::to_string(getpgrp()));
}

TEST_F(DesktopOpenerTest, ARefusedAddressStartsNothing) {
    EXPECT_FALSE(Platform::OpenWebPage("javascript:alert(1)"));
    // That nothing starts can only be seen by waiting, so this test takes the full second.
    EXPECT_EQ(Opened(std::chrono::seconds(1)), "");
}

// The button as the menu's panel loads it, over a data folder that may hold the file.
class MoregamesButtonTest : public GameScreenTest {
protected:
    MoregamesButtonTest() {
        files.AddSource(new FSLooseFiles(folder.EnginePath(), u"System"));
        EXPECT_TRUE(Import(MovieXml("area", 1, 30, "") + MovieXml("link", 2, 30, TrackXml("hitbox", "area", 0, 2))));
    }
    CMoregamesButton* Load() {
        // The button reads the data folder while loading, so a test writes its file before calling
        // this.
        auto* button = Make<CMoregamesButton>(Root(), "link", "MoreGameButton");
        Step();
        return button;
    }
    // Hidden, disabled, and no call can enable it.
    static void ExpectSwitchedOff(CMoregamesButton* button) {
        // A failed ASSERT returns from this helper only, which must return void for it; the null
        // check keeps the lines below from using the pointer.
        ASSERT_NE(button, nullptr);
        EXPECT_FALSE(button->IsAvailable());
        EXPECT_FALSE(button->GetVisible());
        button->SetEnabled(true);
        EXPECT_FALSE(button->IsEnabled());
    }

    // Declared before the file manager, so the folder is destroyed after it.
    Testing::ScratchFolder folder;
    FileSystemManager files;
    XmlDocumentCache documents;
};

TEST_F(MoregamesButtonTest, AButtonTheLastRecordSwitchedOffStaysHidden) {
    folder.Write("moregames.xml", R"(<r><moregames state="ON"/><moregames state="OFF"/></r>)");
    ExpectSwitchedOff(Load());
}

TEST_F(MoregamesButtonTest, WithoutTheFileTheButtonStaysHidden) { ExpectSwitchedOff(Load()); }


TEST_F(MoregamesButtonTest, AButtonTheFileSwitchedOnFollowsTheMenu) {
    folder.Write("moregames.xml", R"(<r><moregames state="oN" url="https://games.example/"/></r>)");
    CMoregamesButton* button = Load();
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->GetVisible());
    EXPECT_EQ(button->GetUrl(), u"https://games.example/");
    // Unlike a button switched off by the file, this one takes both calls.
    button->SetEnabled(false);
    EXPECT_FALSE(button->IsEnabled());
    button->SetEnabled(true);
    EXPECT_TRUE(button->IsEnabled());
}

}  // namespace
}  // namespace ScreenTesting
