/*
 * Compares the kinds of stream source (file, memory block, growable buffer) and the cursor that
 * reads them with a position. Small helpers wrap the same bytes as each kind, so one table can
 * show where the kinds agree and where they differ. The later tests take each class alone and pin
 * down its flags, its closed state and what happens at the end of the data. Tests that open files
 * need a live ScratchFolder, because the names they use are relative to the working folder.
 */
#include "engine/core/fs/Stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "FsTestSupport.h"
#include "engine/core/fs/StreamCursor.h"

namespace TarnEngine {
namespace {

using Testing::Bytes;
using Testing::ScratchFolder;

// Byte i holds the value i, so the first byte of a read tells which offset it came from.
Bytes Hundred() {
    Bytes bytes(100);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i);
    return bytes;
}

// The source takes ownership of a private copy, so the caller's bytes may go away. The name must
// not be empty if the stream is to report open.
Ref<StreamSourceCounted> MemoryOf(const Bytes& bytes, const WString& name = u"memory") {
    std::unique_ptr<uint8_t[]> copy(new uint8_t[bytes.size()]);
    std::memcpy(copy.get(), bytes.data(), bytes.size());
    return Ref<StreamSourceCounted>(new MemorySource(std::move(copy), static_cast<uint32_t>(bytes.size()), name, nullptr));
}

// The local buffer is destroyed on return, so the stream handed out has to keep the bytes alive by
// itself.
Ref<StreamSourceCounted> BufferOf(const Bytes& bytes) {
    ByteBuffer buffer;
    buffer.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return buffer.GetStream();
}

struct ReadCase {
    const char* stream;
    uint32_t offset;
    bool ok;
    uint32_t read;
};

class StreamKindsTest : public ::testing::Test {
protected:
    // The same hundred bytes as each kind of stream.
    Ref<StreamSourceCounted> Make(const std::string& kind) {
        // The file is written again on each call and opened by its bare name, which resolves
        // because m_folder is the working folder. A kind other than "file" or "memory" falls
        // through to the buffer.
        if (kind == "file") {
            m_folder.Write("hundred.bin", Hundred());
            return Ref<StreamSourceCounted>(new FileSource(u"hundred.bin", false, false));
        }
        return kind == "memory" ? MemoryOf(Hundred()) : BufferOf(Hundred());
    }

    ScratchFolder m_folder;
};

TEST_F(StreamKindsTest, ReadAtClampsTheCountAndTreatsOffsetsPastTheEndByKind) {
    // Ten bytes are requested each time. At offset 95 of 100 only 5 remain, and the short read
    // still succeeds. Exactly at the end, a read of nothing succeeds for each kind. Beyond the end
    // the kinds part: a file still reports success with 0 bytes, while memory and buffer fail.
    const ReadCase cases[] = {
        {"file", 95, true, 5},    {"memory", 95, true, 5},  {"buffer", 95, true, 5},
        {"file", 100, true, 0},   {"memory", 100, true, 0}, {"buffer", 100, true, 0},
        {"file", 120, true, 0},   {"memory", 120, false, 0}, {"buffer", 120, false, 0},
        {"file", 0, true, 10},    {"memory", 0, true, 10},  {"buffer", 0, true, 10},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(std::string(c.stream) + " at " + std::to_string(c.offset));
        Ref<StreamSourceCounted> stream = Make(c.stream);
        ASSERT_TRUE(stream->IsOpen());
        EXPECT_EQ(stream->GetSize(), 100u);
        uint8_t buffer[10] = {};
        // Starts at a value no row expects, so the check also proves that the count is set to 0
        // when the read fails.
        uint32_t read = 99;
        EXPECT_EQ(stream->ReadAt(c.offset, buffer, 10, &read), c.ok);
        EXPECT_EQ(read, c.read);
        if (c.read > 0) {
            EXPECT_EQ(buffer[0], static_cast<uint8_t>(c.offset));
        }
    }
}

TEST_F(StreamKindsTest, MemoryRegionIsAnIndependentCopy) {
    for (const char* kind : {"file", "memory"}) {
        SCOPED_TRACE(kind);
        Ref<StreamSourceCounted> stream = Make(kind);
        Ref<MemoryRegionCounted> region = stream->GetMemoryRegion();
        // Dropping the stream before the region is looked at shows that the region does not borrow
        // the stream's bytes.
        stream.Release();
        ASSERT_TRUE(region);
        ASSERT_EQ(region->GetSize(), 100u);
        EXPECT_EQ(Bytes(region->GetBytes(), region->GetBytes() + 100), Hundred());
    }
    // A buffer stream offers no region, which is why it is left out of the loop above.
    EXPECT_FALSE(Make("buffer")->GetMemoryRegion());
}

TEST(FileSourceTest, WriteFlagEmptiesAnExistingFileAndCreateFlagMakesAMissingOne) {
    ScratchFolder folder;
    folder.Write("old.txt", "previous contents");

    // The second argument is the create flag and the third the write flag. Opening for writing
    // without create empties an existing file.
    FileSource truncated(u"old.txt", false, true);
    ASSERT_TRUE(truncated.IsOpen());
    EXPECT_EQ(truncated.GetSize(), 0u);

    // The write flag alone does not bring a file into being, and the failed open leaves nothing
    // behind on disk.
    FileSource missing(u"missing.txt", false, true);
    EXPECT_FALSE(missing.IsOpen());
    EXPECT_FALSE(folder.Has("missing.txt"));

    FileSource created(u"new.txt", true, true);
    ASSERT_TRUE(created.IsOpen());
    EXPECT_EQ(created.GetPath(), u"new.txt");
    uint32_t written = 0;
    EXPECT_TRUE(created.WriteAt(0, "abc", 3, &written));
    EXPECT_EQ(written, 3u);
    EXPECT_TRUE(created.WriteAt(50, "de", 2, &written));  // lands at the end
    // The source is still open here, so written bytes must be visible to another reader without
    // closing it first.
    EXPECT_EQ(Testing::ToText(folder.Read("new.txt")), "abcde");
}

TEST(FileSourceTest, ClosedStreamFailsEveryOperation) {
    ScratchFolder folder;
    FileSource closed(u"nothing-here", false, false);
    uint8_t byte = 0;
    EXPECT_FALSE(closed.IsOpen());
    EXPECT_FALSE(closed.ReadAt(0, &byte, 1));
    EXPECT_FALSE(closed.WriteAt(0, &byte, 1));
    EXPECT_EQ(closed.GetSize(), 0u);
    EXPECT_FALSE(closed.GetMemoryRegion());
}

TEST(FileSourceTest, RelativeAndDiskPathsNameTheSameFile) {
    ScratchFolder folder;
    folder.Write("sub/x.txt", "x");
    EXPECT_TRUE(FileSource(u"sub\\x.txt", false, false).IsOpen());
    EXPECT_TRUE(FileSource(folder.EnginePath() + u"sub/x.txt", false, false).IsOpen());
}

TEST(MemorySourceTest, EmptyBytesOrEmptyNameReportClosed) {
    // Having no bytes is enough to report closed, even with a name given; the next line shows the
    // opposite case.
    EXPECT_FALSE(MemorySource(nullptr, 0, u"empty", nullptr).IsOpen());
    EXPECT_FALSE(MemoryOf({1, 2, 3}, u"")->IsOpen());
    EXPECT_TRUE(MemoryOf({1, 2, 3}, u"named")->IsOpen());
    // Memory sources refuse writes, and the preset 7 shows that the count is cleared on refusal.
    uint32_t written = 7;
    EXPECT_FALSE(MemoryOf({1, 2, 3})->WriteAt(0, "x", 1, &written));
    EXPECT_EQ(written, 0u);
}

TEST(ByteBufferTest, WritePastTheEndAppendsAtTheEnd) {
    ByteBuffer buffer;
    buffer.Write("0123456789", 10);
    uint32_t written = 0;
    // Offset 50 lies past the 10 bytes held, and no gap is filled in: the result is 12 bytes long.
    // The stream writes into the buffer's own storage, so the change shows up in Bytes().
    EXPECT_TRUE(buffer.GetStream()->WriteAt(50, "ab", 2, &written));
    EXPECT_EQ(written, 2u);
    EXPECT_EQ(Testing::ToText(buffer.Bytes()), "0123456789ab");
}

TEST(ByteBufferTest, EncipherPadsToWholeWordsAndDecipherGivesThePaddedBytesBack) {
    const uint8_t key[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    const Bytes original = Testing::ToBytes("eighteen bytes!!!!");
    ASSERT_EQ(original.size(), 18u);
    ByteBuffer buffer;
    buffer.Write(original.data(), 18);
    // The cipher works on 4-byte words, so 18 bytes grow to 20, or five words, and the write
    // position moves along with them.
    buffer.Encipher(key);
    EXPECT_EQ(buffer.Bytes().size(), 20u);
    EXPECT_EQ(buffer.GetWritePosition(), 20u);
    EXPECT_NE(Bytes(buffer.Bytes().begin(), buffer.Bytes().begin() + 18), original);
    buffer.Decipher(key);
    // Deciphering does not cut the padding off, so two zero bytes follow the original text. A
    // caller that needs the exact length must keep it elsewhere.
    Bytes expected = original;
    expected.resize(20, 0);
    EXPECT_EQ(buffer.Bytes(), expected);
}

TEST(ByteBufferTest, DataAtReadFollowsTheReadPositionAndClearResets) {
    ByteBuffer buffer;
    // The pointer is null while there is nothing to read, so it must be checked before use.
    EXPECT_EQ(buffer.DataAtRead(), nullptr);
    buffer.Write("abc", 3);
    uint8_t first = 0;
    buffer.Read(&first, 1);
    ASSERT_NE(buffer.DataAtRead(), nullptr);
    EXPECT_EQ(*buffer.DataAtRead(), 'b');
    buffer.Clear();
    EXPECT_EQ(buffer.DataAtRead(), nullptr);
    EXPECT_EQ(buffer.GetReadPosition(), 0u);
    EXPECT_EQ(buffer.GetWritePosition(), 0u);
}

TEST(StreamCursorTest, ReadAdvancesByWhatWasReadAndReadAllLeavesThePosition) {
    StreamCursor cursor(MemoryOf(Testing::ToBytes("abcdef")));
    char two[2];
    uint32_t read = 0;
    EXPECT_TRUE(cursor.Read(two, 2, &read));
    EXPECT_EQ(read, 2u);
    EXPECT_EQ(cursor.GetRemaining(), 4u);
    // Gives the bytes from the current position on, here the last 4 of 6, without moving it. The
    // read that follows therefore gets the same 4 bytes, although it asks for 10.
    std::unique_ptr<uint8_t[]> rest = cursor.ReadAll();
    ASSERT_TRUE(rest);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(rest.get()), 4), "cdef");
    EXPECT_EQ(cursor.GetReadPosition(), 2u);
    char more[10];
    EXPECT_TRUE(cursor.Read(more, 10, &read));
    EXPECT_EQ(read, 4u);
    EXPECT_EQ(cursor.GetRemaining(), 0u);
    // With nothing left the result is null, not an empty array.
    EXPECT_FALSE(cursor.ReadAll());
}

TEST(StreamCursorTest, ClosedCursorReportsNothing) {
    StreamCursor empty;
    char byte;
    EXPECT_FALSE(empty.IsOpen());
    EXPECT_FALSE(empty.Read(&byte, 1));
    EXPECT_EQ(empty.GetSize(), 0u);
    EXPECT_EQ(empty.GetRemaining(), 0u);
    EXPECT_FALSE(empty.ReadAll());
}

TEST(StreamCursorTest, CopyFromMovesTheRemainingBytesAndFailsOnAnEmptyStream) {
    StreamCursor source(MemoryOf(Testing::ToBytes("xyz")));
    char skip;
    source.Read(&skip, 1);
    ByteBuffer target;
    // Copying starts at the source's position, after the skipped "x", and uses the source up. That
    // is why copying from it again below fails.
    EXPECT_TRUE(target.CopyFrom(source));
    EXPECT_EQ(Testing::ToText(target.Bytes()), "yz");
    EXPECT_EQ(source.GetRemaining(), 0u);

    ByteBuffer empty;
    ByteBuffer other;
    EXPECT_FALSE(other.CopyFrom(empty));
    EXPECT_FALSE(other.CopyFrom(source));  // nothing left
}

}  // namespace
}  // namespace TarnEngine
