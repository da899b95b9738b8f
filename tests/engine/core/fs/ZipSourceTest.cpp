/*
 * Mounts small archives built in memory and checks what the ZIP-backed sources index, find, open
 * and list. An archive is written to the scratch folder, then a source is constructed on its
 * relative name and questioned through Exists, Open and List. Damage has two levels: a bad tail or
 * an over-long name leaves the whole source closed, while a bad entry is still indexed and fails
 * only when opened. The last tests cover the variant that searches top-level folders, and the
 * limits on where an archive may lie.
 */
#include "engine/core/fs/ZipSource.h"

#include <gtest/gtest.h>

#include "FsTestSupport.h"

namespace TarnEngine {
namespace {

using Testing::Bytes;
using Testing::ScratchFolder;
using Testing::ZipWriter;

std::string ReadAll(const Ref<StreamSourceCounted>& stream) {
    if (!stream || !stream->IsOpen()) return "<none>";
    std::string text(stream->GetSize(), '\0');
    uint32_t read = 0;
    stream->ReadAt(0, text.data(), static_cast<uint32_t>(text.size()), &read);
    return text.substr(0, read);
}

std::string Repeat(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

class ZipSourceTest : public ::testing::Test {
protected:
    // Each call overwrites the same file and destroys the source mounted before, so a reference
    // from an earlier call must not be used afterwards.
    FSCompressedSource& Mount(const Bytes& archive) {
        m_folder.Write("test.dat", archive);
        m_source = std::make_unique<FSCompressedSource>(u"test.dat", u"Test");
        return *m_source;
    }

    // Declared before the source so that it is destroyed after it: the source is gone by the time
    // the folder is removed.
    ScratchFolder m_folder;
    std::unique_ptr<FSCompressedSource> m_source;
};

TEST_F(ZipSourceTest, ArchiveTailsThatDoNotEndInTheEndRecordServeNothing) {
    const Bytes good = ZipWriter().Add("a.txt", "a").Build();
    Bytes garbage = good;
    garbage.push_back(0);
    garbage.push_back(0);
    struct Case {
        const char* what;
        Bytes archive;
        bool indexed;
    };
    // The end record is 22 bytes long and is accepted only as the very last bytes of the file.
    // Even a one-byte comment shifts it and leaves the archive unindexed, just like trailing
    // garbage. The 21-byte case is one byte short of a record.
    const Case cases[] = {
        {"plain archive", good, true},
        {"one-byte comment", ZipWriter().Add("a.txt", "a").Comment(1).Build(), false},
        {"long comment", ZipWriter().Add("a.txt", "a").Comment(300).Build(), false},
        {"two bytes of trailing garbage", garbage, false},
        {"shorter than an end record", Bytes(good.end() - 21, good.end()), false},
        {"empty file", Bytes{}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FSCompressedSource& source = Mount(c.archive);
        EXPECT_EQ(source.IsOpen(), c.indexed);
        EXPECT_EQ(source.Exists(u"a.txt"), c.indexed);
        EXPECT_EQ(ReadAll(source.Open(u"a.txt")), c.indexed ? "a" : "<none>");
    }
    FSCompressedSource missing(u"no-such.dat", u"Test");
    EXPECT_FALSE(missing.IsOpen());
    EXPECT_EQ(missing.GetRoot(), u"no-such.dat");
}

TEST_F(ZipSourceTest, NamesOfUpTo259BytesIndexAndLongerOnesEndTheIndex) {
    // 255 letters and the 4 of ".txt" make 259 bytes, the longest name that still indexes; the
    // next line makes 260.
    const std::string name259 = std::string(255, 'n') + ".txt";
    const std::string name260 = std::string(256, 'n') + ".txt";
    FSCompressedSource& fits = Mount(ZipWriter().Add(name259, "fits").Build());
    EXPECT_EQ(ReadAll(fits.Open(FromUtf8(name259))), "fits");

    // The short entry comes first and is sound, yet it is lost as well: one over-long name
    // discards the whole index, not just its own entry.
    FSCompressedSource& tooLong = Mount(ZipWriter().Add("first.txt", "1").Add(name260, "long").Build());
    EXPECT_FALSE(tooLong.IsOpen());
    EXPECT_FALSE(tooLong.Exists(u"first.txt"));
}

TEST_F(ZipSourceTest, RequestsAreNormalisedBeforeLookup) {
    FSCompressedSource& source = Mount(ZipWriter().Add("Sounds/Click.ogg", "click").Build());
    // Case, separator style and doubled separators are evened out before the lookup. The stored
    // name has capitals too, so both sides must be folded for these to match.
    for (const char16_t* path : {u"Sounds\\Click.OGG", u"sounds/click.ogg", u"sounds//click.ogg", u"SOUNDS\\\\CLICK.OGG"}) {
        SCOPED_TRACE(ToUtf8(path));
        EXPECT_TRUE(source.Exists(path));
        Ref<StreamSourceCounted> stream = source.Open(path);
        EXPECT_EQ(ReadAll(stream), "click");
        auto* memory = dynamic_cast<MemorySource*>(stream.Get());
        ASSERT_NE(memory, nullptr);
        // The stream carries the path as the caller wrote it, not the normalised form, along with
        // a pointer back to the source that made it.
        EXPECT_EQ(memory->GetName(), WString(path));
        EXPECT_EQ(memory->GetSource(), &source);
    }
}

TEST_F(ZipSourceTest, WindowsCodePageNamesDecodeAndFoldOnlyAsciiLetters) {
    // The byte 0xC9 is a capital E with acute in Windows-1252. Folding leaves it alone while "TXT"
    // matches "txt", so the request with the small letter 0xE9 is a different name.
    FSCompressedSource& source = Mount(ZipWriter().Add("Caf\xC9.txt", "cafe").Build());
    EXPECT_EQ(ReadAll(source.Open(u"caf\u00C9.TXT")), "cafe");
    EXPECT_FALSE(source.Exists(u"caf\u00E9.txt"));
}

TEST_F(ZipSourceTest, EntriesOpenOnlyWhenWholeAndReadable) {
    const std::string text = Repeat("The quick brown fox jumps over the lazy dog. ", 40);
    // Builds an entry with the shared text and lets the caller's function alter it, so each line
    // below shows only what is unusual about that entry.
    auto entry = [&](const char* name, auto change) {
        ZipWriter::Entry e;
        e.name = name;
        e.data = Testing::ToBytes(text);
        change(e);
        return e;
    };
    ZipWriter writer;
    // The text is 45 characters repeated 40 times, or 1800 bytes, so the two near-miss sizes are
    // 1801 and 1799. Both must fail: the inflated length has to equal the recorded size exactly.
    // Flag value 1 is ZIP's encryption bit, which blocks an entry whatever its method.
    writer.Add(entry("stored.txt", [](auto& e) { e.method = 0; }))
        .Add(entry("deflated.txt", [](auto&) {}))
        .Add(entry("wrong-crc.txt", [](auto& e) { e.wrongCrc = true; }))
        .Add(entry("method12.txt", [](auto& e) { e.method = 12; }))
        .Add(entry("encrypted-stored.txt", [](auto& e) { e.method = 0; e.flags = 1; }))
        .Add(entry("encrypted-deflated.txt", [](auto& e) { e.flags = 1; }))
        .Add(entry("truncated.txt", [](auto& e) { e.cutCompressed = 10; }))
        .Add(entry("corrupt.txt", [](auto& e) { e.reservedBlockType = true; }))
        .Add(entry("size-too-large.txt", [&](auto& e) { e.uncompressedSize = static_cast<int64_t>(text.size()) + 1; }))
        .Add(entry("size-too-small.txt", [&](auto& e) { e.uncompressedSize = static_cast<int64_t>(text.size()) - 1; }))
        .Add(entry("size-impossible.txt", [](auto& e) { e.uncompressedSize = 0xFFFFFFF0; }))
        .Add(entry("stored-past-end.txt", [](auto& e) { e.method = 0; e.uncompressedSize = 1 << 20; }))
        .Add(entry("deflated-past-end.txt", [](auto& e) {
            e.compressedSize = 0x7FFFFFFF;
            // The field is 64 bits wide, so this is 4294967295 and not the -1 that asks for the
            // true size.
            e.uncompressedSize = 0xFFFFFFFF;
        }))
        .Add("empty.txt", "", 0);
    FSCompressedSource& source = Mount(writer.Build());

    struct Case {
        const char16_t* name;
        bool opens;
    };
    // A wrong CRC does not stop an entry from opening, so a caller gets the bytes without any sign
    // of the mismatch.
    const Case cases[] = {
        {u"stored.txt", true},         {u"deflated.txt", true},         {u"wrong-crc.txt", true},
        {u"method12.txt", false},      {u"encrypted-stored.txt", false}, {u"encrypted-deflated.txt", false},
        {u"truncated.txt", false},     {u"corrupt.txt", false},          {u"size-too-large.txt", false},
        {u"size-too-small.txt", false}, {u"size-impossible.txt", false}, {u"stored-past-end.txt", false},
        {u"deflated-past-end.txt", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToUtf8(c.name));
        // Existence depends on the index alone, so even the entries that cannot be opened are
        // reported as present.
        EXPECT_TRUE(source.Exists(c.name));
        EXPECT_EQ(ReadAll(source.Open(c.name)), c.opens ? text : "<none>");
    }
    // An empty entry differs from a broken one: the reference is set, but the stream reports
    // closed because it holds no bytes.
    Ref<StreamSourceCounted> empty = source.Open(u"empty.txt");
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->IsOpen());
}

TEST_F(ZipSourceTest, ListReturnsTheEntriesDirectlyInThePatternsFolder) {
    FSCompressedSource& source = Mount(ZipWriter()
                                           .Add("readme.txt", "r")
                                           .AddFolder("sounds/")
                                           .Add("sounds/Click.ogg", "c")
                                           .Add("sounds/b.ogg", "b")
                                           .Add("sounds/notes.txt", "n")
                                           .AddFolder("sounds/sub/")
                                           .Add("sounds/sub/deep.ogg", "d")
                                           .Build());
    struct Case {
        const char16_t* pattern;
        bool wantFiles;
        bool wantFolders;
        std::vector<WString> files;
        std::vector<WString> folders;
    };
    const Case cases[] = {
        {u"sounds/*.ogg", true, true, {u"b.ogg", u"click.ogg"}, {}},
        {u"Sounds\\*", true, true, {u"b.ogg", u"click.ogg", u"notes.txt"}, {u"sub"}},
        {u"sounds\\*", false, true, {}, {u"sub"}},
        {u"*", true, true, {u"readme.txt"}, {u"sounds"}},
        {u"", true, false, {u"readme.txt"}, {}},
        {u"sounds/sub/*", true, true, {u"deep.ogg"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToUtf8(c.pattern));
        std::vector<WString> files, folders;
        // A null list means that kind is not wanted, and it then adds nothing to the count.
        int count = source.List(c.pattern, c.wantFiles ? &files : nullptr, c.wantFolders ? &folders : nullptr);
        EXPECT_EQ(files, c.files);
        EXPECT_EQ(folders, c.folders);
        EXPECT_EQ(count, static_cast<int>(c.files.size() + c.folders.size()));
    }
    // The list already holds one of the two matches, so only "click.ogg" is added and counted.
    std::vector<WString> files = {u"b.ogg"};
    EXPECT_EQ(source.List(u"sounds/*.ogg", &files, nullptr), 1);  // names already listed do not count
    // A folder is indexed under its name with the trailing slash, and it is not found without it.
    EXPECT_TRUE(source.Exists(u"sounds/"));
    EXPECT_FALSE(source.Exists(u"sounds"));
}

TEST_F(ZipSourceTest, SingleFileArchiveLooksInEachTopLevelFolderInOrder) {
    // "sd/" is stored ahead of "hd/" and both hold "a.png", so the test can tell archive order
    // from name order.
    m_folder.Write("resources.dat", ZipWriter()
                                        .AddFolder("sd/")
                                        .Add("sd/a.png", "sd a")
                                        .Add("sd/only-sd.png", "sd only")
                                        .AddFolder("hd/")
                                        .Add("hd/a.png", "hd a")
                                        .Add("top.png", "top")
                                        .Build());
    FSSingleFileCompressedSource source(u"resources.dat", u"System");
    // Folders are tried by name, so "hd" wins over "sd"; a file missing there is then looked for
    // in the next one. "top.png" lies in no folder and cannot be reached.
    EXPECT_EQ(ReadAll(source.Open(u"a.png")), "hd a");
    EXPECT_EQ(ReadAll(source.Open(u"only-sd.png")), "sd only");
    EXPECT_EQ(ReadAll(source.Open(u"top.png")), "<none>");
    EXPECT_TRUE(source.Exists(u"A.PNG"));
    EXPECT_FALSE(source.Exists(u"top.png"));
    std::vector<WString> files;
    // "a.png" is in both folders but is listed and counted once.
    EXPECT_EQ(source.List(u"*.png", &files, nullptr), 2);
    EXPECT_EQ(files, (std::vector<WString>{u"a.png", u"only-sd.png"}));
    EXPECT_EQ(source.GetRoot(), u"resources.dat");
    EXPECT_EQ(source.GetName(), u"System");

    FSSingleFileCompressedSource missing(u"missing.dat", u"System");
    EXPECT_FALSE(missing.Open(u"a.png"));
    EXPECT_FALSE(missing.Exists(u"a.png"));
    EXPECT_EQ(missing.List(u"*", &files, nullptr), 0);
}

TEST_F(ZipSourceTest, ArchiveNamesCannotLeaveTheWorkingFolder) {
    // Written only to bring the folder "inner/work" into being, since Write creates the folders on
    // the way.
    m_folder.Write("inner/work/x.txt", "placeholder");
    m_folder.Write("inner/outside.dat", ZipWriter().Add("a.txt", "a").Build());
    // The working folder moves below the archive here; the ScratchFolder puts the original one
    // back at the end.
    std::filesystem::current_path(m_folder.Path() / "inner" / "work");
    EXPECT_FALSE(FSCompressedSource(u"..\\outside.dat", u"Test").IsOpen());
    // After "sub\.." the second ".." steps above the working folder, which is enough to refuse the
    // name; what follows cannot make up for it.
    EXPECT_FALSE(FSCompressedSource(u"sub\\..\\..\\work\\..\\outside.dat", u"Test").IsOpen());
    std::filesystem::current_path(m_folder.Path() / "inner");
    // The same archive opens once its path stays inside: "work\.." returns to "inner", where the
    // file lies. This shows that the refusals above come from the path and not from the archive.
    EXPECT_TRUE(FSCompressedSource(u"work\\..\\outside.dat", u"Test").IsOpen());
}

}  // namespace
}  // namespace TarnEngine
