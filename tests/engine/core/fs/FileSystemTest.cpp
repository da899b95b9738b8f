#include "engine/core/fs/FileSystem.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>

#include "FsTestSupport.h"
#include "engine/core/fs/LittleEndian.h"
#include "engine/core/fs/ZipSource.h"

namespace TarnEngine {
namespace {

using Testing::Bytes;
using Testing::ScratchFolder;
using Testing::ZipWriter;

std::string ReadText(const Ref<StreamSourceCounted>& stream) {
    if (!stream || !stream->IsOpen()) return "<none>";
    std::string text(stream->GetSize(), '\0');
    uint32_t read = 0;
    stream->ReadAt(0, text.data(), static_cast<uint32_t>(text.size()), &read);
    text.resize(read);
    return text;
}

class FileSystemTest : public ::testing::Test {
protected:
    // Declared first so that the working folder is switched before the manager exists, and deleted
    // only after the manager and its open files are gone.
    ScratchFolder m_folder;
    FileSystemManager m_files;
};

TEST_F(FileSystemTest, ManagerIsPublishedWhileItLives) {
    EXPECT_EQ(FileSystemManager::GetInstance(), &m_files);
}

TEST_F(FileSystemTest, SystemSourcesAreSearchedInMountOrder) {
    // zero.xml is an empty entry here but has text in the data folder, which shows whether an
    // empty archive entry ends the search.
    m_folder.Write("data.dat", ZipWriter().Add("both.xml", "from data.dat").Add("zero.xml", "", 0).Build());
    m_folder.Write("resources.dat", ZipWriter()
                                        .AddFolder("hd/")
                                        .Add("hd/both.xml", "from resources.dat")
                                        .Add("hd/res.xml", "from resources.dat")
                                        .Build());
    m_folder.Write("input/both.xml", "from input");
    m_folder.Write("input/res.xml", "from input");
    m_folder.Write("input/loose.xml", "from input");
    m_folder.Write("data/loose.xml", "from data");
    m_folder.Write("data/zero.xml", "from data");
    m_folder.Write("data/last.xml", "from data");
    ASSERT_TRUE(MountSystemSources(m_files));

    // The order is data.dat, then resources.dat below its hd/ folder, then input, then data.
    // both.xml exists in the first three and comes from data.dat; zero.xml falls through to the
    // data folder because the empty archive entry is passed over.
    const std::pair<const char16_t*, const char*> cases[] = {
        {u"both.xml", "from data.dat"},      {u"res.xml", "from resources.dat"}, {u"loose.xml", "from input"},
        {u"last.xml", "from data"},          {u"zero.xml", "from data"},         {u"none.xml", "<none>"},
    };
    for (const auto& [path, expected] : cases) {
        SCOPED_TRACE(ToUtf8(path));
        EXPECT_EQ(ReadText(m_files.Open(path)), expected);
        // Exists has to agree with Open for the same path, including for the missing file.
        EXPECT_EQ(m_files.Exists(path), std::string(expected) != "<none>");
    }
    EXPECT_TRUE(m_files.HasSource(u"System"));
    EXPECT_FALSE(m_files.HasSource(u"system"));
}

TEST_F(FileSystemTest, LiveStreamIsSharedPerExactPath) {
    m_folder.Write("data/Sub/a.xml", "a");
    m_files.AddSource(new FSLooseFiles(u"data\\", u"System"));

    Ref<StreamSourceCounted> first = m_files.Open(u"Sub\\a.xml");
    ASSERT_TRUE(first);
    EXPECT_EQ(m_files.Open(u"Sub\\a.xml"), first);
    // The same file on disk, but the table of live streams compares the path exactly, so another
    // spelling opens a second stream.
    Ref<StreamSourceCounted> otherSpelling = m_files.Open(u"sub\\a.xml");
    ASSERT_TRUE(otherSpelling);
    EXPECT_NE(otherSpelling, first);

    // Drops the reference held by the test; opening the path again must still give a readable
    // stream, not a dead entry.
    first.Release();
    EXPECT_EQ(ReadText(m_files.Open(u"Sub\\a.xml")), "a");
}

TEST_F(FileSystemTest, LooseNamesMatchIgnoringCase) {
    m_folder.Write("Data/Textures/Button.PNG", "png");
    m_files.AddSource(new FSLooseFiles(u"data\\", u"System"));
    for (const char16_t* path : {u"textures\\button.png", u"TEXTURES/BUTTON.png", u"Textures\\Button.PNG"}) {
        SCOPED_TRACE(ToUtf8(path));
        EXPECT_TRUE(m_files.Exists(path));
        EXPECT_EQ(ReadText(m_files.Open(path)), "png");
    }
    EXPECT_FALSE(m_files.Exists(u"textures"));  // a folder is not a file
}

TEST_F(FileSystemTest, LooseListingLowerCasesAndCollectsEachNameOnce) {
    // On a case-sensitive disk Sounds and sounds are two folders, and the listing has to merge
    // them.
    m_folder.Write("data/Sounds/Click.OGG", "1");
    m_folder.Write("data/sounds/other.ogg", "2");
    m_folder.Write("data/sounds/read.txt", "3");
    m_folder.Write("data/sounds/Sub/deep.ogg", "4");
    m_folder.Write("input/sounds/click.ogg", "5");
    m_files.AddSource(new FSLooseFiles(u"data\\", u"System"));
    m_files.AddSource(new FSLooseFiles(u"input\\", u"System"));

    std::vector<WString> files, folders;
    // click.ogg is found under both roots but counted once, and other.ogg makes two. read.txt
    // fails the pattern, and deep.ogg lies one folder further down.
    EXPECT_EQ(m_files.List(u"sounds\\*.ogg", &files, &folders), 2);
    // The order of the listing is not part of what is checked.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<WString>{u"click.ogg", u"other.ogg"}));
    EXPECT_TRUE(folders.empty());

    files.clear();
    // With a null list the files are neither collected nor counted, so only the subfolder makes up
    // the result. A trailing slash lists the whole folder.
    EXPECT_EQ(m_files.List(u"sounds/", nullptr, &folders), 1);
    EXPECT_EQ(folders, std::vector<WString>{u"sub"});
    // A pattern that climbs out of the working folder matches nothing.
    EXPECT_EQ(m_files.List(u"../../*", &files, &folders), 0);
}

TEST_F(FileSystemTest, DiskPathsGoStraightToTheDisk) {
    m_folder.Write("outside/file.txt", "disk");
    m_folder.Write("data/unrelated.txt", "x");
    m_files.AddSource(new FSLooseFiles(u"data\\", u"System"));
    WString disk = m_folder.EnginePath() + u"outside\\file.txt";

    EXPECT_EQ(ReadText(m_files.Open(disk)), "disk");
    EXPECT_FALSE(m_files.Exists(disk));  // Exists looks below every root only

    StreamCursor created = m_files.OpenCursor(m_folder.EnginePath() + u"new.txt", true, true);
    ASSERT_TRUE(created.IsOpen());
    created.Write("abc", 3);
    // The cursor is still open here, so the written bytes must have reached the disk without
    // waiting for a close.
    EXPECT_EQ(Testing::ToText(m_folder.Read("new.txt")), "abc");
}

TEST_F(FileSystemTest, PathsLeavingTheWorkingFolderAreRefused) {
    m_folder.Write("SplashScreens.xml", "splash");
    m_folder.Write("data/a.xml", "a");
    m_files.AddSource(new FSLooseFiles(u"data\\", u"System"));

    EXPECT_EQ(ReadText(m_files.Open(u"..\\SplashScreens.xml")), "splash");
    EXPECT_TRUE(m_files.Exists(u"sub\\..\\a.xml"));
    const WString leaving = u"..\\..\\" + FromUtf8(m_folder.Path().filename().string()) + u"\\data\\a.xml";
    EXPECT_FALSE(m_files.Exists(leaving));
    EXPECT_FALSE(m_files.Open(leaving));
}

TEST_F(FileSystemTest, RenameWorksOnlyWithinOneFolder) {
    m_folder.Write("prefs/System.prefs.tmp", "new");
    m_folder.Write("prefs/System.prefs", "old");
    m_folder.Write("other/x", "x");
    WString base = m_folder.EnginePath();

    // A refused rename must leave the source in place and create nothing at the target.
    EXPECT_FALSE(m_files.Rename(base + u"prefs\\System.prefs.tmp", base + u"other\\System.prefs"));
    EXPECT_TRUE(m_folder.Has("prefs/System.prefs.tmp"));
    EXPECT_FALSE(m_folder.Has("other/System.prefs"));

    // Within one folder an existing target is replaced: "old" gives way to "new" and the temporary
    // name is gone.
    EXPECT_TRUE(m_files.Rename(base + u"prefs\\System.prefs.tmp", base + u"prefs\\System.prefs"));
    EXPECT_EQ(Testing::ToText(m_folder.Read("prefs/System.prefs")), "new");
    EXPECT_FALSE(m_folder.Has("prefs/System.prefs.tmp"));

    EXPECT_TRUE(m_files.DeleteFile(base + u"other\\x"));
    EXPECT_FALSE(m_folder.Has("other/x"));
    EXPECT_FALSE(m_files.DeleteFile(base + u"other\\x"));
}

// --- sealed files ---

constexpr XxteaKey kKey = {0x01234567, 0x89ABCDEF, 0xFEDCBA98, 0x76543210};

// Appends the 28-byte trailer to a body taken as it is, without enciphering it, so that length,
// CRC and check word can be made to disagree. The layout is four key words, length, CRC, check.
// Key words with an even index are stored minus the CRC and the others plus the CRC, in wrapping
// 32-bit arithmetic, so a reader can restore them from the CRC word.
Bytes Trailer(const Bytes& body, uint32_t length, uint32_t crc, uint32_t check, const XxteaKey& cipherKey) {
    Bytes file = body;
    file.resize(body.size() + 28);
    uint8_t* trailer = file.data() + body.size();
    for (int i = 0; i < 4; ++i) StoreLE32(trailer + 4 * i, i % 2 == 0 ? cipherKey[i] - crc : cipherKey[i] + crc);
    StoreLE32(trailer + 16, length);
    StoreLE32(trailer + 20, crc);
    StoreLE32(trailer + 24, check);
    return file;
}

uint32_t Crc(const Bytes& bytes, size_t length) {
    return static_cast<uint32_t>(crc32(0, bytes.data(), static_cast<uInt>(length)));
}

TEST_F(FileSystemTest, SealedFilesAreDecipheredOrReturnedAsStored) {
    const Bytes fiveBytes = Testing::ToBytes("hello");
    const Bytes sealedFive = Testing::Seal(fiveBytes, kKey);
    // Five bytes are padded to eight, and the trailer adds 28.
    ASSERT_EQ(sealedFive.size(), 36u);

    Bytes badCrc = sealedFive;
    badCrc[0] ^= 1;  // the body no longer matches the stored CRC

    const Bytes oneWord = {0x78, 0x56, 0x34, 0x12};
    // The length is 3 in a four-byte body, so the CRC covers three stored bytes and the deciphered
    // result is cut to three.
    const Bytes sealedOneWord = Trailer(oneWord, 3, Crc(oneWord, 3), 3 + Crc(oneWord, 3), kKey);

    // The check word is consistent here, 0 = 0 + 0, so only the size can make the reader treat the
    // file as plain: there is no body before the trailer.
    const Bytes twentyEight = Trailer({}, 0, 0, 0, kKey);
    // Eight body bytes are right for a length of 5, which leaves the zero check word as the one
    // thing wrong.
    const Bytes badCheck = Trailer({1, 2, 3, 4, 5, 6, 7, 8}, 5, Crc({1, 2, 3, 4, 5}, 5), 0, kKey);
    // A length of 5 needs 8 + 28 = 36 bytes, but this file has 32. The check word does match
    // length plus CRC, so the size is what gives it away.
    const Bytes wrongSize = Trailer({1, 2, 3, 4}, 5, Crc({1, 2, 3, 4, 0}, 5), 5 + Crc({1, 2, 3, 4, 0}, 5), kKey);
    const Bytes shortPlain = Testing::ToBytes("short plain text");

    struct Case {
        const char* what;
        Bytes file;
        bool opens;
        Bytes contents;
    };
    const Case cases[] = {
        {"five-byte payload in an eight-byte body", sealedFive, true, fiveBytes},
        {"one-word body deciphered by the final step alone", sealedOneWord, true, {0x57, 0x75, 0x0e}},
        {"exactly 28 bytes", twentyEight, true, twentyEight},
        {"check word is not L + C", badCheck, true, badCheck},
        {"size is not the trailer plus the padded length", wrongSize, true, wrongSize},
        {"CRC mismatch is an error", badCrc, false, {}},
        {"plain file", shortPlain, true, shortPlain},
    };
    m_files.AddSource(new FSLooseFiles(u"data\\", u"System"));
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Separate names keep one case from getting a stream that belongs to another.
        std::string name = "file" + std::to_string(index++);
        m_folder.Write("data/" + name, c.file);
        Ref<StreamSourceCounted> stream = m_files.Open(FromUtf8(name));
        ASSERT_EQ(static_cast<bool>(stream), c.opens);
        if (c.opens) {
            EXPECT_EQ(Testing::ToBytes(ReadText(stream)), c.contents);
        }
    }
}

TEST_F(FileSystemTest, SealedEntryBecomesAMemorySourceThatRemembersItsSource) {
    const Bytes payload = Testing::ToBytes("<Engine><OpenGL/></Engine>");
    Testing::ZipWriter::Entry entry;
    entry.name = "engine.xml";
    entry.data = Testing::Seal(payload, kKey);
    m_folder.Write("data.dat", ZipWriter().Add(entry).Build());
    // The pointer is kept to compare it with the source that the opened stream reports.
    auto* archive = new FSCompressedSource(u"data.dat", u"System");
    m_files.AddSource(archive);

    Ref<StreamSourceCounted> stream = m_files.Open(u"Engine.XML");
    // The cast gives null for other kinds of stream, so this proves the contents were unpacked
    // into memory.
    auto* memory = dynamic_cast<MemorySource*>(stream.Get());
    ASSERT_NE(memory, nullptr);
    // The entry is stored as engine.xml and found ignoring case, but the stream keeps the spelling
    // it was asked for.
    EXPECT_EQ(memory->GetName(), u"Engine.XML");
    EXPECT_EQ(memory->GetSource(), archive);
    EXPECT_EQ(Testing::ToBytes(ReadText(stream)), payload);
    EXPECT_EQ(m_files.Open(u"Engine.XML"), stream);
}

}  // namespace
}  // namespace TarnEngine
