/*
 * Drives PreferenceFileStore, which writes an XmlNode tree to a per-user folder and reads it back,
 * either protected with a key behind a leading CRC or as plain text. The fixture points the home
 * and XDG variables into a scratch folder, so that tests can inspect, damage or plant the files on
 * disk. These variables must be set before a store is used. The key is taken from an environment
 * variable if that is well formed, otherwise it is derived from the product name. A refused or
 * unreadable file loads as null.
 */
#include "engine/core/config/PreferenceFileStore.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include "ConfigTestSupport.h"
#include "engine/core/fs/FileSystem.h"
#include "engine/core/fs/FsTestSupport.h"
#include "engine/core/fs/LittleEndian.h"
#include "engine/core/log/Logger.h"

namespace TarnEngine {
namespace {

using Testing::Bytes;
using Testing::ScopedEnvironment;
using Testing::ScratchFolder;

// Only a literal of exactly sixteen characters binds to this parameter, its terminator being the
// seventeenth element. The terminator is not copied.
PreferenceKey KeyOf(const char (&text)[17]) {
    PreferenceKey key;
    std::copy(text, text + 16, key.bytes);
    return key;
}

// The Note value mixes characters that XML must escape with two outside ASCII, so a round trip
// covers both escaping and encoding.
std::unique_ptr<XmlNode> SettingsTree() {
    auto root = std::make_unique<XmlNode>(u"Settings");
    root->SetAttribute(u"Version", u"2");
    root->SetAttribute(u"Fullscreen", u"1");
    root->SetAttribute(u"Note", u"a&b <c> \"d\" \u00FC\u20AC");
    root->InsertChild(std::make_unique<XmlNode>(u"AutoDetectSoftware"))->SetValue(u"0");
    return root;
}

class PreferenceFileStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_environment.Set("HOME", (m_folder.Path() / "home").string());
        m_environment.Set("XDG_CONFIG_HOME", (m_folder.Path() / "cfg").string());
        m_environment.Set("XDG_DATA_HOME", (m_folder.Path() / "data").string());
        // A key set in the surrounding environment would replace the one derived from the name and
        // change the results, so it is removed.
        m_environment.Set(kPreferenceKeyVariable, std::nullopt);
    }

    // Paths below the scratch folder of the two per-user folders.
    static std::string Local(const std::string& name) { return "cfg/Vantry Games/Quarnel/" + name; }
    // Load, Save and DeleteFile choose this folder when their bool argument is false, and the one
    // of Local when it is true.
    static std::string Saved(const std::string& name) { return "data/Vantry Games/Quarnel/" + name; }

    // Members are destroyed in reverse order, so the environment is restored before the folder
    // object goes.
    ScratchFolder m_folder;
    ScopedEnvironment m_environment;
    FileSystemManager m_files;
};

// The name is taken as little-endian UTF-16 bytes, repeated without end. Reading starts at byte 16
// and skips zeros until sixteen bytes are found. "Quarnel" has 14 bytes, so byte 16 is byte 2 of
// the second round, the "u". U+0141 gives two key bytes, 41 and 01, because neither is zero.
TEST(PreferenceKeyTest, KeyTakesTheNonZeroNameBytesFromByteSixteenOnward) {
    const struct {
        const char16_t* name;
        const char* expected;
    } cases[] = {
        {u"Quarnel", "uarnelQuarnelQua"},
        {u"AB", "ABABABABABABABAB"},
        {u"\u0141x", "\x41\x01x\x41\x01x\x41\x01x\x41\x01x\x41\x01x\x41"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToUtf8(c.name));
        PreferenceKey key = DerivePreferenceKey(c.name);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(key.bytes), 16), c.expected);
    }
    EXPECT_EQ(DerivePreferenceKey(u""), PreferenceKey{});
}

TEST(PreferenceKeyTest, ConfiguredKeyComesFromTheEnvironmentWhenWellFormed) {
    ScopedEnvironment environment;
    // A usable value has exactly 32 hex digits in either case. With 30 digits, or one that is not
    // hex, the whole value is dropped in favour of the derived key; no partly read key is used.
    const struct {
        std::optional<std::string> value;
        PreferenceKey expected;
    } cases[] = {
        {std::nullopt, DerivePreferenceKey(u"Quarnel")},
        {"", DerivePreferenceKey(u"Quarnel")},
        {"000102030405060708090a0B0c0D0e0F",
         PreferenceKey{{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}}},
        {"000102030405060708090a0b0c0d0e", DerivePreferenceKey(u"Quarnel")},
        {"000102030405060708090a0b0c0d0e0g", DerivePreferenceKey(u"Quarnel")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.value_or("<unset>"));
        environment.Set(kPreferenceKeyVariable, c.value);
        EXPECT_EQ(ConfiguredPreferenceKey(u"Quarnel"), c.expected);
    }
}

TEST_F(PreferenceFileStoreTest, StoreIsPublishedWhileItLives) {
    PreferenceFileStore store(u"Quarnel");
    EXPECT_EQ(PreferenceFileStore::GetInstance(), &store);
}

TEST_F(PreferenceFileStoreTest, ProtectedFileCarriesTheCrcOfItsWordsAndLoadsBackEqual) {
    PreferenceFileStore store(u"Quarnel");
    std::unique_ptr<XmlNode> tree = SettingsTree();
    ASSERT_TRUE(store.Save(u"System.prefs", true, *tree, true));

    Bytes file = m_folder.Read(Local("System.prefs"));
    // The four bytes of the CRC are read below, so a shorter file must end the test here.
    ASSERT_GT(file.size(), 4u);
    EXPECT_EQ((file.size() - 4) % 4, 0u);
    // The CRC is stored little-endian and covers the bytes as they lie on disk, so it can be
    // recomputed without the key. What follows it is a whole number of 32-bit words.
    EXPECT_EQ(LoadLE32(file.data()), crc32(0, file.data() + 4, static_cast<uInt>(file.size() - 4)));

    std::unique_ptr<XmlNode> loaded = store.Load(u"System.prefs", true);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->ToString(), tree->ToString());
}

TEST_F(PreferenceFileStoreTest, PlainFileIsUtf16WithItsMarkAndLoadsBackEqual) {
    PreferenceFileStore store(u"Quarnel");
    std::unique_ptr<XmlNode> tree = SettingsTree();
    ASSERT_TRUE(store.Save(u"Window.prefs", true, *tree, false));

    Bytes file = m_folder.Read(Local("Window.prefs"));
    WString text = tree->ToString();
    // Two bytes of mark plus two per UTF-16 unit: a text of 100 units makes a file of 202 bytes.
    ASSERT_EQ(file.size(), 2 + 2 * text.size());
    EXPECT_EQ(file[0], 0xFF);
    EXPECT_EQ(file[1], 0xFE);
    EXPECT_EQ(LoadLE16(file.data() + 2), text[0]);

    std::unique_ptr<XmlNode> loaded = store.Load(u"Window.prefs", true);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->ToString(), text);
}

TEST_F(PreferenceFileStoreTest, HandWrittenFilesLoadInEveryEncoding) {
    PreferenceFileStore store(u"Quarnel");
    const std::u16string text = u"<Root><WindowX>12</WindowX></Root>";
    Bytes utf16 = {0xFF, 0xFE};
    // Each unit is written low byte first, to match the FF FE mark.
    for (char16_t unit : text) utf16.insert(utf16.end(), {static_cast<uint8_t>(unit), static_cast<uint8_t>(unit >> 8)});
    const struct {
        const char* label;
        Bytes bytes;
    } cases[] = {
        {"utf-16 with mark", utf16},
        {"utf-8", Testing::ToBytes(ToUtf8(text))},
        {"utf-8 with mark", Testing::ToBytes("\xEF\xBB\xBF" + ToUtf8(text))},
    };
    // Load is not told the encoding; it has to find it from the first bytes, and text without a
    // mark must also be accepted as UTF-8.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        m_folder.Write(Local("Window.prefs"), c.bytes);
        std::unique_ptr<XmlNode> loaded = store.Load(u"Window.prefs", true);
        ASSERT_TRUE(loaded);
        EXPECT_EQ(loaded->GetNodeValue(u"WindowX"), u"12");
    }
}

TEST_F(PreferenceFileStoreTest, DamagedOrShortFilesLoadAsNothing) {
    PreferenceFileStore store(u"Quarnel");
    // The file is encoded once, and each case damages its own copy.
    Bytes protectedFile = store.Encode(*SettingsTree(), true);
    const struct {
        const char* label;
        size_t flip;  // index of a byte to flip; SIZE_MAX for none
        size_t keep;  // bytes kept
    } cases[] = {
        {"flipped after the crc", 9, SIZE_MAX},
        {"flipped in the crc", 1, SIZE_MAX},
        {"last byte flipped", protectedFile.size() - 1, SIZE_MAX},
        {"cut", SIZE_MAX, protectedFile.size() - 3},
        {"four bytes", SIZE_MAX, 4},
        {"empty", SIZE_MAX, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Bytes file = protectedFile;
        if (c.flip != SIZE_MAX) file[c.flip] ^= 0x01;
        // The minimum turns SIZE_MAX into the full size, so resize never lengthens the file.
        file.resize(std::min(c.keep, file.size()));
        m_folder.Write(Local("System.prefs"), file);
        EXPECT_FALSE(store.Load(u"System.prefs", true));
    }
}

TEST_F(PreferenceFileStoreTest, DamagedFileIsReportedInTheLog) {
    Logger logger;
    std::vector<std::u16string> lines;
    // Other channels are filtered out, so the count below covers XML messages alone.
    logger.SetOutput([&](int32_t channel, std::u16string_view line) {
        if (channel == kLogXml) lines.emplace_back(line);
    });
    PreferenceFileStore store(u"Quarnel");
    // The tag is never closed, so the text fails in the parser.
    m_folder.Write(Local("System.prefs"), "<Settings Version='2'");
    EXPECT_FALSE(store.Load(u"System.prefs", true));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(u"System.prefs"), std::u16string::npos);
}

TEST_F(PreferenceFileStoreTest, FilesProtectedUnderAnotherKeyDoNotLoad) {
    std::unique_ptr<XmlNode> tree = SettingsTree();
    // This store is a temporary and is gone at the end of the statement, so the next one starts
    // without another alive beside it.
    ASSERT_TRUE(PreferenceFileStore(u"Quarnel", KeyOf("0123456789abcdef")).Save(u"System.prefs", true, *tree, true));
    EXPECT_FALSE(PreferenceFileStore(u"Quarnel").Load(u"System.prefs", true));
    // These are the ASCII codes of "0123456789abcdef", from 30 for "0" to 66 for "f", so the new
    // store gets the same key that KeyOf gave the first one.
    m_environment.Set(kPreferenceKeyVariable, "30313233343536373839616263646566");
    std::unique_ptr<XmlNode> loaded = PreferenceFileStore(u"Quarnel").Load(u"System.prefs", true);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->ToString(), tree->ToString());
}

TEST_F(PreferenceFileStoreTest, SavedGamesSelectorUsesTheSavedGamesFolder) {
    PreferenceFileStore store(u"Quarnel");
    ASSERT_TRUE(store.Save(u"Setting", false, *SettingsTree(), false));
    EXPECT_TRUE(m_folder.Has(Saved("Setting")));
    EXPECT_FALSE(m_folder.Has(Local("Setting")));
    store.DeleteFile(u"Setting", false);
    EXPECT_FALSE(m_folder.Has(Saved("Setting")));
}

TEST_F(PreferenceFileStoreTest, SaveReplacesTheOldFileAndLeavesNoTemporaryFile) {
    PreferenceFileStore store(u"Quarnel");
    m_folder.Write(Local("System.prefs"), "old contents");
    ASSERT_TRUE(store.Save(u"System.prefs", true, *SettingsTree(), true));
    EXPECT_NE(Testing::ToText(m_folder.Read(Local("System.prefs"))), "old contents");
    // The new contents go to a file with this suffix first and are then moved over the old one, so
    // no such file may remain after success.
    EXPECT_FALSE(m_folder.Has(Local("System.prefs.tmp")));
}

TEST_F(PreferenceFileStoreTest, FailedMoveRemovesTheTemporaryFileAndKeepsWhatWasThere) {
    PreferenceFileStore store(u"Quarnel");
    // Writing a file below it makes System.prefs a folder with contents, which a file cannot
    // replace. Save therefore gets as far as the move, and must then report failure and clean up.
    m_folder.Write(Local("System.prefs/kept"), "in the way");
    EXPECT_FALSE(store.Save(u"System.prefs", true, *SettingsTree(), true));
    EXPECT_FALSE(m_folder.Has(Local("System.prefs.tmp")));
    EXPECT_EQ(Testing::ToText(m_folder.Read(Local("System.prefs/kept"))), "in the way");
}

TEST_F(PreferenceFileStoreTest, NamesThatCouldLeaveTheFolderAreRefusedByEveryOperation) {
    PreferenceFileStore store(u"Quarnel");
    // One victim lies in the parent folder, where "inner\..\..\victim" would lead, and one in a
    // subfolder. Both really exist, so a name that got through would find a file to read,
    // overwrite or delete.
    m_folder.Write("cfg/Vantry Games/victim", "keep me");
    m_folder.Write(Local("inner/victim"), "keep me");
    // The backslash counts as a separator here although the platform allows it in file names. A
    // leading dot or a colon is refused too, as is a path that stays inside the folder.
    const char16_t* names[] = {
        u"", u".hidden", u"..", u"/victim", u"\\victim", u"c:victim", u"inner\\..\\..\\victim", u"inner/victim",
        u"inner\\victim",
    };
    for (const char16_t* name : names) {
        SCOPED_TRACE(ToUtf8(name));
        EXPECT_FALSE(store.Save(name, true, *SettingsTree(), false));
        EXPECT_FALSE(store.Load(name, true));
        // DeleteFile is not checked through a result; the contents read after the loop show
        // whether it touched anything.
        store.DeleteFile(name, true);
    }
    EXPECT_EQ(Testing::ToText(m_folder.Read("cfg/Vantry Games/victim")), "keep me");
    EXPECT_EQ(Testing::ToText(m_folder.Read(Local("inner/victim"))), "keep me");
}

TEST_F(PreferenceFileStoreTest, DeleteFileCreatesNoFolder) {
    PreferenceFileStore store(u"Quarnel");
    store.DeleteFile(u"System.prefs", true);
    store.DeleteFile(u"Setting", false);
    // Resolving a path for deletion must not create the folders on the way, not even the parent
    // that both names share.
    EXPECT_FALSE(m_folder.Has("cfg/Vantry Games"));
    EXPECT_FALSE(m_folder.Has("data/Vantry Games"));
}

TEST_F(PreferenceFileStoreTest, WithoutAUserFolderNothingIsReadOrWritten) {
    // With both variables gone there is no base for the per-user path, so saving and loading must
    // fail and not choose another place.
    m_environment.Set("HOME", std::nullopt);
    m_environment.Set("XDG_CONFIG_HOME", std::nullopt);
    PreferenceFileStore store(u"Quarnel");
    EXPECT_FALSE(store.Save(u"System.prefs", true, *SettingsTree(), true));
    EXPECT_FALSE(store.Load(u"System.prefs", true));
    EXPECT_FALSE(m_folder.Has("Local Data/System.prefs"));
    EXPECT_FALSE(m_folder.Has("Local Data/System.prefs.tmp"));
}

}  // namespace
}  // namespace TarnEngine
