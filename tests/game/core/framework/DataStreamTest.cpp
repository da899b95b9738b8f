/*
 * Checks the byte layout of the data streams and what they do with short, damaged or unopenable
 * input. The in-memory tests let a lambda write into a memory output stream, then compare the
 * bytes with literals or feed them, sometimes cut or altered, to a memory input stream. The file
 * tests use a scratch folder and depend on when the output stream is closed or released. The last
 * test follows a reference count up to the deletion of its object.
 */
#include "game/core/framework/DataStream.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/fs/FileSystem.h"
#include "engine/core/fs/FsTestSupport.h"
#include "game/core/framework/RecordIO.h"

namespace {

using Bytes = std::vector<uint8_t>;
using TarnEngine::WString;

Bytes Written(const std::function<void(KV::COutputStream&)>& write) {
    KV::CMemoryOutputStream out;
    write(out);
    return out.GetBytes();
}

TEST(DataStreamTest, ValuesAreWrittenAsTheFileFormatLaysThemOut) {
    // A VarUInt keeps seven bits per byte, lowest group first, with the top bit set while more
    // bytes follow: 300 is 2 * 128 + 44, so it becomes 44 | 0x80 = 0xAC and then 0x02. A wide
    // string puts such a count before its two-byte units, whereas a sequence starts with a fixed
    // four-byte count.
    const struct {
        const char* what;
        std::function<void(KV::COutputStream&)> write;
        Bytes bytes;
    } cases[] = {
        {"count 0", [](KV::COutputStream& o) { o.WriteVarUInt(0); }, {0x00}},
        {"count 127", [](KV::COutputStream& o) { o.WriteVarUInt(127); }, {0x7F}},
        {"count 128", [](KV::COutputStream& o) { o.WriteVarUInt(128); }, {0x80, 0x01}},
        {"count 300", [](KV::COutputStream& o) { o.WriteVarUInt(300); }, {0xAC, 0x02}},
        {"count 16384", [](KV::COutputStream& o) { o.WriteVarUInt(16384); }, {0x80, 0x80, 0x01}},
        {"wide string", [](KV::COutputStream& o) { o.WriteWString(u"Tester"); },
         {0x06, 0x54, 0, 0x65, 0, 0x73, 0, 0x74, 0, 0x65, 0, 0x72, 0}},
        {"sequence of 1, 2, 3", [](KV::COutputStream& o) { KV::WriteRecord(o, std::vector<int32_t>{1, 2, 3}); },
         {3, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0}},
        {"16-bit", [](KV::COutputStream& o) { o.WriteUInt16(0x1234); }, {0x34, 0x12}},
        {"32-bit", [](KV::COutputStream& o) { o.WriteInt32(-2); }, {0xFE, 0xFF, 0xFF, 0xFF}},
        {"float 1.0", [](KV::COutputStream& o) { o.WriteRaw(1.0f); }, {0x00, 0x00, 0x80, 0x3F}},
        {"boolean", [](KV::COutputStream& o) { o.WriteBool(true); }, {0x01}},
        {"zeros", [](KV::COutputStream& o) { o.WriteZeros(3); }, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Written(c.write), c.bytes);
        KV::CMemoryInputStream in(c.bytes);
        EXPECT_EQ(in.GetRemaining(), c.bytes.size());
    }
}

TEST(DataStreamTest, ReadingGivesBackWhatWasWritten) {
    // The bytes carry no type marks, so the reads below must repeat the order and types of these
    // writes.
    KV::CMemoryInputStream in(Written([](KV::COutputStream& o) {
        o.WriteVarUInt(16384);
        o.WriteWString(u"Tester");
        o.WriteString("script");
        o.WriteInt32(-7);
        o.WriteRaw(2.5f);
    }));
    EXPECT_EQ(in.ReadVarUInt(), 16384u);
    WString wide;
    in.ReadWString(wide);
    EXPECT_EQ(wide, u"Tester");
    TarnEngine::AString narrow;
    in.ReadString(narrow);
    EXPECT_EQ(narrow, "script");
    EXPECT_EQ(in.ReadInt32(), -7);
    float value = 0;
    in.ReadRaw(value);
    EXPECT_EQ(value, 2.5f);
    EXPECT_EQ(in.GetRemaining(), 0u);
    EXPECT_FALSE(in.IsCorrupt());
}

TEST(DataStreamTest, SkipStopsAtTheEnd) {
    KV::CMemoryInputStream in(Bytes{1, 2, 3});
    EXPECT_EQ(in.Skip(2), 2u);
    // One byte is left of the three, so asking for five answers 1, the number really skipped.
    EXPECT_EQ(in.Skip(5), 1u);
    EXPECT_EQ(in.GetRemaining(), 0u);
}

TEST(DataStreamTest, AnyNonZeroByteReadsAsTrue) {
    KV::CMemoryInputStream in(Bytes{0x02, 0x00});
    EXPECT_TRUE(in.ReadBool());
    EXPECT_FALSE(in.ReadBool());
}

TEST(DataStreamTest, ReadingPastTheEndGivesZerosAndEmptyValues) {
    // Two bytes cannot fill a 32-bit read; the missing high bytes count as zero, which gives
    // 0x1234. Running out like this is a plain end and does not make the stream corrupt.
    KV::CMemoryInputStream in(Bytes{0x34, 0x12});
    EXPECT_EQ(in.ReadUInt32(), 0x1234u);
    EXPECT_EQ(in.ReadInt32(), 0);
    EXPECT_FALSE(in.ReadBool());
    WString text = u"old";
    in.ReadWString(text);
    EXPECT_TRUE(text.empty());
    EXPECT_FALSE(in.IsCorrupt());
}

// The stream ends at the fault: bytes after it are never read.
TEST(DataStreamTest, CountsAndLengthsThatTheBytesLeftCannotHoldMarkTheStreamCorruptAndEndIt) {
    // The first three rows promise more than follows: 0x7FFFFFFF integers, 4 << 14 = 65536 wide
    // characters and 5 narrow ones, each with two bytes left. In the last row the fifth byte of
    // the count still has its continuation bit set.
    const struct {
        const char* what;
        Bytes bytes;
        std::function<void(KV::CInputStream&)> read;
    } cases[] = {
        {"sequence count", {0xFF, 0xFF, 0xFF, 0x7F, 1, 2}, [](KV::CInputStream& in) {
             std::vector<int32_t> list;
             KV::ReadRecord(in, list);
             EXPECT_TRUE(list.empty());
         }},
        {"wide string length", {0x80, 0x80, 0x04, 'a', 0}, [](KV::CInputStream& in) {
             WString text;
             in.ReadWString(text);
             EXPECT_TRUE(text.empty());
         }},
        {"narrow string length", {0x05, 'a', 'b'}, [](KV::CInputStream& in) {
             TarnEngine::AString text;
             in.ReadString(text);
             EXPECT_TRUE(text.empty());
         }},
        {"six-byte count", {0x80, 0x80, 0x80, 0x80, 0x80, 0x01}, [](KV::CInputStream& in) {
             EXPECT_EQ(in.ReadVarUInt(), 0u);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KV::CMemoryInputStream in(c.bytes);
        c.read(in);
        EXPECT_TRUE(in.IsCorrupt());
        EXPECT_TRUE(in.HasEnded());
        EXPECT_EQ(in.ReadByte(), 0);
    }
}

template <class T>
Bytes RecordBytes(const T& value) {
    return Written([&](KV::COutputStream& o) { KV::WriteRecord(o, value); });
}

// fromEnd must not exceed the size, or the unsigned subtraction wraps to a huge length.
Bytes Cut(Bytes bytes, size_t fromEnd) {
    bytes.resize(bytes.size() - fromEnd);
    return bytes;
}

Bytes Damaged(Bytes bytes, size_t at, uint8_t value) {
    bytes[at] = value;
    return bytes;
}

// Builds the check for one row. The expected value is captured by copy because the returned
// function runs after this call has ended.
template <class T>
std::function<void(KV::CInputStream&)> Reads(T expected) {
    return [expected](KV::CInputStream& in) {
        T read{};
        KV::ReadRecord(in, read);
        EXPECT_EQ(read, expected);
    };
}

// A file cut short or damaged inside a list keeps the elements before the
// one the fault falls in; that one and the rest are dropped, and the stream
// reads as ended.
TEST(DataStreamTest, ListsKeepTheWholeElementsReadBeforeTheFault) {
    using Ints = std::vector<int32_t>;
    using Lists = std::vector<Ints>;
    using Map = std::map<int32_t, int32_t>;
    // The integers take 4 + 3 * 4 = 16 bytes: cutting 2 leaves half of the third, cutting 4 ends
    // right after the second while the count still says 3. The map loses key 2 together with its
    // incomplete value. In the last row offset 19 is the high byte of the second list's count, so
    // 1 becomes 0x7F000001, and the undamaged third list is dropped too.
    const struct {
        const char* what;
        Bytes bytes;
        std::function<void(KV::CInputStream&)> read;
    } cases[] = {
        {"integers cut inside the third", Cut(RecordBytes(Ints{1, 2, 3}), 2), Reads(Ints{1, 2})},
        {"integers cut after the second", Cut(RecordBytes(Ints{1, 2, 3}), 4), Reads(Ints{1, 2})},
        {"texts cut inside the second", Cut(RecordBytes(std::vector<WString>{u"ab", u"cd"}), 1),
         Reads(std::vector<WString>{u"ab"})},
        {"map cut inside the second value", Cut(RecordBytes(Map{{1, 10}, {2, 20}}), 1), Reads(Map{{1, 10}})},
        {"set cut inside the third", Cut(RecordBytes(std::set<int32_t>{5, 6, 7}), 3), Reads(std::set<int32_t>{5, 6})},
        {"lists cut inside the second", Cut(RecordBytes(Lists{{1, 2}, {3, 4}}), 2), Reads(Lists{{1, 2}})},
        // Count, first list (count and two values), then the second list's count.
        {"inner count damaged", Damaged(RecordBytes(Lists{{1, 2}, {3}, {4}}), 4 + 12 + 3, 0x7F), Reads(Lists{{1, 2}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KV::CMemoryInputStream in(c.bytes);
        c.read(in);
        EXPECT_TRUE(in.HasEnded());
        EXPECT_EQ(in.ReadInt32(), 0);
    }
}

TEST(DataStreamTest, FiveByteCountIsTheLongestRead) {
    // Four bytes supply 28 bits and 0x0F the remaining four, which fills 32 bits exactly.
    KV::CMemoryInputStream in(Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0x0F});
    EXPECT_EQ(in.ReadVarUInt(), 0xFFFFFFFFu);
    EXPECT_FALSE(in.IsCorrupt());
}

TEST(DataStreamTest, MapEntriesAreFiledUnderTheirKeyTheLaterWinning) {
    // The count says two, but both entries have key 7, so one entry with the second value remains.
    KV::CMemoryInputStream in(Bytes{2, 0, 0, 0, 7, 0, 0, 0, 1, 0, 0, 0, 7, 0, 0, 0, 2, 0, 0, 0});
    std::map<int32_t, int32_t> map;
    KV::ReadRecord(in, map);
    EXPECT_EQ(map, (std::map<int32_t, int32_t>{{7, 2}}));
}

TEST(DataFileStreamTest, FileIsReplacedWholeWhenTheLastHolderLetsGo) {
    TarnEngine::Testing::ScratchFolder folder;
    TarnEngine::FileSystemManager files;
    folder.Write("data.bin", Bytes{9, 9, 9, 9, 9});
    const WString path = folder.EnginePath() + u"data.bin";
    {
        // Leaving this scope drops the last holder, which is what puts the new content in place
        // without an explicit Close. Until then the path still reads as the five old bytes.
        THolder<KV::IDataOutputStream> out = KV::CreateDataOutputStream();
        ASSERT_TRUE(out->Open(path));
        out->WriteInt32(7);
        EXPECT_EQ(folder.Read("data.bin"), (Bytes{9, 9, 9, 9, 9}));
    }
    EXPECT_EQ(folder.Read("data.bin"), (Bytes{7, 0, 0, 0}));
    EXPECT_FALSE(folder.Has("data.bin.tmp"));

    THolder<KV::IDataInputStream> in = KV::CreateDataInputStream();
    ASSERT_TRUE(in->Open(path));
    EXPECT_EQ(in->ReadInt32(), 7);
    EXPECT_FALSE(KV::CreateDataInputStream()->Open(folder.EnginePath() + u"missing.bin"));
}

TEST(DataFileStreamTest, FileThatCannotBeWrittenIsReportedAndNothingIsLeft) {
    TarnEngine::Testing::ScratchFolder folder;
    TarnEngine::FileSystemManager files;
    THolder<KV::IDataOutputStream> out = KV::CreateDataOutputStream();
    // Open succeeds although the folder does not exist. The failure shows in HasFailed after
    // Close, so checking Open alone would miss it.
    ASSERT_TRUE(out->Open(folder.EnginePath() + u"no folder\\data.bin"));
    out->WriteInt32(7);
    out->Close();
    EXPECT_TRUE(out->HasFailed());
    EXPECT_FALSE(folder.Has("no folder"));
}

// Reports its deletion through a flag held by reference, so the flag must outlive the object.
struct Counted : KV::CRefCount {
    explicit Counted(bool& deleted) : deleted(deleted) {}
    ~Counted() override { deleted = true; }
    bool& deleted;
};

TEST(RefCountTest, LastHolderDeletesTheObject) {
    bool deleted = false;
    auto* object = new Counted(deleted);
    // A new object counts 0, so this AddRef answers 1. The holder makes it 2, the AddRef in the
    // scope 3 and the Release 2; the end of the holder leaves 1 for the final Release.
    EXPECT_EQ(object->AddRef(), 1);
    {
        THolder<Counted> holder(object);
        // If self-assignment gave up a reference without taking it again, the next AddRef would
        // answer 2 instead of 3.
        holder = holder;
        EXPECT_EQ(object->AddRef(), 3);
        EXPECT_EQ(object->Release(), 2);
    }
    EXPECT_FALSE(deleted);
    EXPECT_EQ(object->Release(), 0);
    EXPECT_TRUE(deleted);
}

}  // namespace
