/*
 * Checks how display, audio and device settings are read from XML, written back, loaded through
 * the stored and shipped files, and overridden at start-up. Read changes a record in place and
 * reports whether the version was accepted; Write produces the element that the store saves.
 * LoadSystemPreferences joins these: it tries the stored file, then the shipped defaults if no
 * file is stored, and falls back to the game's defaults when neither gives a usable record. The
 * file tests share a scratch folder, a document cache and a store, so they must place their files
 * before calling Load.
 */
#include "engine/core/config/SystemPreferences.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "ConfigTestSupport.h"
#include "engine/core/app/CommandLine.h"
#include "engine/core/config/PreferenceFileStore.h"
#include "engine/core/config/XmlDocumentCache.h"
#include "engine/core/config/XmlNode.h"
#include "engine/core/fs/FileSystem.h"
#include "engine/core/fs/FsTestSupport.h"

namespace TarnEngine {
namespace {

using Testing::ScopedEnvironment;
using Testing::ScratchFolder;

// The engine's record before any file is read.
const SystemPreferences kEngineStart{true, false, true, true, false, false};
// This game's defaults: full screen by default, VSync not allowed.
const SystemPreferences kGameDefaults = DefaultSystemPreferences(true, false);

std::unique_ptr<XmlNode> ParsedPreferences(const std::string& text) {
    auto root = std::make_unique<XmlNode>();
    // A failed parse is reported with its text, but the node is still returned, because a fatal
    // assertion cannot be used in a function that returns a value.
    EXPECT_TRUE(root->Parse(text, false)) << text;
    return root;
}

TEST(SystemPreferencesTest, ReadsVersionTwoSettingsOnly) {
    const struct {
        const char* what;
        std::string xml;
        // The record is given before and after the read, because an absent attribute must leave
        // its field alone. In the "missing attributes" row only the second field changes, from
        // false to true, and the fifth stays true. The last field differs: it is cleared when its
        // element is absent.
        SystemPreferences before;
        bool read;
        SystemPreferences after;
    } cases[] = {
        {"every attribute",
         R"(<Settings Version="2" Fullscreen="0" Widescreen="1" AudioEnabled="0" SoftwareDevice="1" EnableVSync="0"/>)",
         kEngineStart, true, {false, true, false, false, true, false}},
        {"version 1 changes nothing", R"(<Settings Version="1" Fullscreen="0"/>)", kEngineStart, false, kEngineStart},
        {"no version changes nothing", R"(<Settings Fullscreen="0"/>)", kEngineStart, false, kEngineStart},
        {"missing attributes keep their fields", R"(<Settings Version="2" Widescreen="yes"/>)",
         {false, false, false, false, true, false}, true, {false, true, false, false, true, false}},
        {"true spellings ignore case",
         R"(<Settings Version="2" Fullscreen="TRUE" Widescreen="Yes" AudioEnabled="t" SoftwareDevice="Y" )"
         R"(EnableVSync="1"/>)",
         {false, false, false, false, false, false}, true, {true, true, true, true, true, false}},
        {"anything else is false",
         R"(<Settings Version="2" Fullscreen="on" Widescreen="2" AudioEnabled="" SoftwareDevice="no" )"
         R"(EnableVSync="false"/>)",
         {true, true, true, true, true, false}, true, {false, false, false, false, false, false}},
        {"auto-detect from its element",
         R"(<Settings Version="2"><AutoDetectSoftware>0x10</AutoDetectSoftware></Settings>)",
         kEngineStart, true, {true, false, true, true, false, true}},
        {"auto-detect zero", R"(<Settings Version="2"><AutoDetectSoftware>0</AutoDetectSoftware></Settings>)",
         {true, false, true, true, false, true}, true, kEngineStart},
        {"auto-detect empty", R"(<Settings Version="2"><AutoDetectSoftware/></Settings>)",
         {true, false, true, true, false, true}, true, kEngineStart},
        {"auto-detect absent clears it", R"(<Settings Version="2"/>)", {true, false, true, true, false, true}, true,
         kEngineStart},
        {"auto-detect is an element, not an attribute", R"(<Settings Version="2" AutoDetectSoftware="1"/>)",
         kEngineStart, true, kEngineStart},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Read works in place, so it gets a copy of the row's starting record.
        SystemPreferences preferences = c.before;
        EXPECT_EQ(preferences.Read(*ParsedPreferences(c.xml)), c.read);
        EXPECT_EQ(preferences, c.after);
    }
}

TEST(SystemPreferencesTest, WritesVersionTwoAndFiveAttributesInNameOrder) {
    // The last field is true on purpose: the expected text has no trace of AutoDetectSoftware, so
    // Write leaves that setting out.
    const SystemPreferences preferences{true, false, true, false, true, true};
    EXPECT_EQ(preferences.Write()->ToString(),
              u"<Settings AudioEnabled=\"1\" EnableVSync=\"0\" Fullscreen=\"1\" SoftwareDevice=\"1\" Version=\"2\" "
              u"Widescreen=\"0\"/>\n");
}

// A scratch home for the store and a mounted folder for the shipped defaults.
class SystemPreferencesFilesTest : public testing::Test {
protected:
    void SetUp() override {
        // Both variables point into the scratch folder, so the tests neither read nor replace the
        // preferences of the user who runs them.
        m_environment.Set("HOME", (m_folder.Path() / "home").string());
        m_environment.Set("XDG_CONFIG_HOME", (m_folder.Path() / "cfg").string());
        // Cleared so that a value set in the surrounding shell cannot affect the store.
        m_environment.Set(kPreferenceKeyVariable, std::nullopt);
        m_files.AddSource(new FSLooseFiles(u"data\\", u"System"));
    }

    // The assertion ends only this helper, not the test that called it, so a failed save is
    // reported and the test goes on.
    void Store(const std::string& xml) { ASSERT_TRUE(m_store.Save(u"System.prefs", true, *ParsedPreferences(xml), true)); }
    bool Stored() const { return m_folder.Has("cfg/Vantry Games/Quarnel/System.prefs"); }
    void Ship(const std::string& xml) { m_folder.Write("data/DefaultSystemPreferences.xml", xml); }
    // The two records play different parts. kEngineStart is the base that a file's attributes are
    // laid over, while kGameDefaults replaces the whole record when no file could be used.
    SystemPreferences Load() { return LoadSystemPreferences(m_store, &m_cache, kEngineStart, kGameDefaults); }

    ScratchFolder m_folder;
    ScopedEnvironment m_environment;
    FileSystemManager m_files;
    XmlDocumentCache m_cache;
    PreferenceFileStore m_store{u"Quarnel"};
};

TEST_F(SystemPreferencesFilesTest, SavedPreferencesLoadBackEqual) {
    // The first five fields are all the opposite of kEngineStart, so an attribute lost in saving
    // or loading would show. The last stays false because Write does not store it.
    const SystemPreferences saved{false, true, false, false, true, false};
    ASSERT_TRUE(SaveSystemPreferences(m_store, saved));
    EXPECT_EQ(Load(), saved);
}

TEST_F(SystemPreferencesFilesTest, NothingToReadGivesTheGamesDefaults) {
    // Full screen, audio on, VSync off.
    EXPECT_EQ(Load(), (SystemPreferences{true, false, true, false, false, false}));
    // Falling back to the defaults must not write them to disk.
    EXPECT_FALSE(Stored());
}

TEST_F(SystemPreferencesFilesTest, StoredFileOfAnotherVersionIsDeletedForTheDefaults) {
    Store(R"(<Settings Version="1" Fullscreen="0" AudioEnabled="0"/>)");
    // This file is readable and asks for a window, yet the result is full screen. A stored file
    // that is rejected leads straight to the game's defaults and not to the shipped ones.
    Ship(R"(<Settings Version="2" Fullscreen="0"/>)");
    EXPECT_EQ(Load(), kGameDefaults);
    EXPECT_FALSE(Stored());
}

TEST_F(SystemPreferencesFilesTest, StoredFileIsReadOverTheEnginesRecord) {
    Store(R"(<Settings Version="2" Fullscreen="0"/>)");
    // Shipped defaults are not merged in when a stored file is usable, so audio stays on despite
    // this "0".
    Ship(R"(<Settings Version="2" AudioEnabled="0"/>)");
    // The record's own VSync stays: only the defaults for nothing read turn it off.
    EXPECT_EQ(Load(), (SystemPreferences{false, false, true, true, false, false}));
    EXPECT_TRUE(Stored());
}

TEST_F(SystemPreferencesFilesTest, ShippedDefaultsStandInForAMissingFile) {
    const struct {
        const char* what;
        const char* shipped;
        // In the readable row audio is off from the file and VSync is on from kEngineStart. The
        // two unusable files give the game's defaults, where VSync is off.
        SystemPreferences expected;
    } cases[] = {
        {"readable", R"(<Settings Version="2" AudioEnabled="0"/>)", {true, false, false, true, false, false}},
        {"another version", R"(<Settings Version="3" AudioEnabled="0"/>)", kGameDefaults},
        {"not XML", "<Settings", kGameDefaults},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cache keeps a parsed document by name. Without this call the second row would still
        // see the first row's tree, whatever Ship had written since.
        m_cache.Unload(u"DefaultSystemPreferences.xml");
        Ship(c.shipped);
        EXPECT_EQ(Load(), c.expected);
    }
}

TEST(SystemPreferencesTest, CommandLineAndHeldKeysOverrideTheDisplayModeInOrder) {
    const Platform::ModifierKeys none{};
    const Platform::ModifierKeys shift{true, false};
    // The first flag is Shift and the second is Ctrl.
    const Platform::ModifierKeys ctrl{false, true};
    const Platform::ModifierKeys ctrlShift{true, true};
    const struct {
        const char* what;
        const char16_t* options;
        Platform::ModifierKeys keys;
        // True stands for full screen, both here and in the expected result.
        bool stored;
        bool expected;
    } cases[] = {
        {"nothing keeps full screen", u"", none, true, true},
        {"nothing keeps a window", u"", none, false, false},
        {"-windowed", u"-windowed", none, true, false},
        {"-WINDOWED in capitals", u"-WINDOWED", none, true, false},
        {"-window", u"-window", none, true, false},
        {"Shift alone", u"", shift, true, false},
        {"Ctrl alone changes nothing", u"", ctrl, false, false},
        {"-fullscreen", u"-fullscreen", none, false, true},
        {"Ctrl+Shift", u"", ctrlShift, false, true},
        {"-window wins over Ctrl+Shift", u"-window", ctrlShift, true, false},
        {"Shift wins over -fullscreen", u"-fullscreen", shift, true, false},
        {"-windowed wins over -fullscreen", u"-fullscreen -windowed", none, true, false},
        {"-fullscreen wins over a stored window with Ctrl held", u"-fullscreen", ctrl, false, true},
        {"options after -lua do not count", u"-lua -windowed", none, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The rows fix the order of precedence: -window or -windowed first, then Shift without
        // Ctrl, then -fullscreen or Ctrl with Shift, and last the stored mode. For example,
        // "-fullscreen" with Shift held gives a window, but with Ctrl held it gives full screen.
        // The "-lua" argument names the option after which the rest is not searched, as the last
        // row shows.
        const CommandLine commandLine(c.options, true, u"-lua", false);
        EXPECT_EQ(OverrideDisplayMode(commandLine, c.keys, c.stored), c.expected);
    }
}

}  // namespace
}  // namespace TarnEngine
