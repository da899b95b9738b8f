#pragma once
// The game framework's binary streams: little-endian primitive values over a
// byte source or sink, and their file-backed forms, which carry
// "leveldata.bin", "gamedata.bin" and the profile file.
//
// Encoding: integers little-endian; booleans one byte (any non-zero reads
// true); floats their raw IEEE-754 bytes; strings a variable-length count (7
// bits a byte, lowest group first, bit 7 set while more follow) and then the
// bytes or UTF-16 units; sequences and maps a 32-bit count and the elements.
//
// Reading past the end gives zeros and empty values. Readers of outside data
// never trust a count: a string length that the bytes left cannot hold, or a
// variable-length count longer than five bytes, marks the stream corrupt and
// reads as 0; a sequence count is cut to the elements the bytes left can hold
// and marks the stream corrupt after them. So a damaged file costs no more
// memory than its size. A corrupt stream reads as if it ended at the fault:
// what came before it reads as written, everything after as zero and empty.

#include <cstdint>
#include <vector>

#include "engine/core/base/StringT.h"
#include "game/core/framework/RefCount.h"

namespace KV {

class CInputStream {
public:
    virtual ~CInputStream() = default;
    // Reads up to count bytes into the destination.
    virtual uint32_t Read(void* destination, uint32_t count) = 0;
    // Drops up to count bytes; how many were dropped.
    virtual uint32_t Skip(uint32_t count) = 0;
    // Bytes left to read.
    virtual uint64_t GetRemaining() const = 0;

    uint8_t ReadByte();
    uint16_t ReadUInt16();
    uint32_t ReadUInt32();
    int32_t ReadInt32() { return static_cast<int32_t>(ReadUInt32()); }
    bool ReadBool() { return ReadByte() != 0; }
    // The value's raw bytes; bytes past the end leave the value as it was.
    template <class T>
    void ReadRaw(T& value) {
        Take(&value, sizeof(T));
    }
    // Up to five groups of 7 bits; a sixth group marks the stream corrupt.
    uint32_t ReadVarUInt();
    // Narrow and wide strings; empty when the length does not fit what is left.
    void ReadString(TarnEngine::AString& text);
    void ReadWString(TarnEngine::WString& text);
    // The 32-bit count of a sequence or map whose elements take at least
    // minElementBytes each, cut down to as many as the bytes left can hold;
    // `cut` tells whether it was. A cut count is a fault the reader marks once
    // it has read the elements that are there.
    uint32_t ReadCount(uint32_t minElementBytes, bool& cut);

    // A reader found the data impossible; the first fault is kept.
    void MarkCorrupt(const char* fault);
    bool IsCorrupt() const { return m_fault != nullptr; }
    const char* GetFault() const { return m_fault; }
    // A read went past the end of the data, or the stream is corrupt: the
    // record being read is not whole.
    bool HasEnded() const { return m_ranShort || IsCorrupt(); }

private:
    // Read, but nothing once the stream is corrupt; notes a read that falls short.
    uint32_t Take(void* destination, uint32_t count);

    const char* m_fault = nullptr;
    bool m_ranShort = false;
};

class COutputStream {
public:
    virtual ~COutputStream() = default;
    // Writes count bytes; count.
    virtual uint32_t Write(const void* source, uint32_t count) = 0;
    // Writes count zero bytes; count.
    virtual uint32_t WriteZeros(uint32_t count) = 0;

    void WriteByte(uint8_t value) { Write(&value, 1); }
    void WriteUInt16(uint16_t value);
    void WriteUInt32(uint32_t value);
    void WriteInt32(int32_t value) { WriteUInt32(static_cast<uint32_t>(value)); }
    void WriteBool(bool value) { WriteByte(value ? 1 : 0); }
    template <class T>
    void WriteRaw(const T& value) {
        Write(&value, sizeof(T));
    }
    void WriteVarUInt(uint32_t value);
    void WriteString(const TarnEngine::AString& text);
    void WriteWString(const TarnEngine::WString& text);
};

class IDataInputStream : public CRefCount, public CInputStream {
public:
    // Opens the file; true when it is open.
    virtual bool Open(const char* path) = 0;
    virtual bool Open(const TarnEngine::WString& path) = 0;
};

class IDataOutputStream : public CRefCount, public COutputStream {
public:
    // Puts what was written in place of the file; a stream that fails is
    // marked failed and the old file stays.
    virtual void Close() = 0;
    // Readies the file for writing; true when it can be written.
    virtual bool Open(const TarnEngine::WString& path) = 0;
    // The last Close could not put the file in place.
    virtual bool HasFailed() const = 0;
};

// Reads bytes held in memory; "opening" a file is not possible.
class CMemoryInputStream : public IDataInputStream {
public:
    CMemoryInputStream() = default;
    explicit CMemoryInputStream(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {}

    uint32_t Read(void* destination, uint32_t count) override;
    uint32_t Skip(uint32_t count) override;
    uint64_t GetRemaining() const override { return m_bytes.size() - m_position; }
    bool Open(const char* path) override { return false; }
    bool Open(const TarnEngine::WString& path) override { return false; }

    // Every byte, read or not.
    const std::vector<uint8_t>& GetBytes() const { return m_bytes; }

protected:
    void SetBytes(std::vector<uint8_t> bytes);

private:
    std::vector<uint8_t> m_bytes;
    size_t m_position = 0;
};

// Collects the bytes written in memory.
class CMemoryOutputStream : public IDataOutputStream {
public:
    uint32_t Write(const void* source, uint32_t count) override;
    uint32_t WriteZeros(uint32_t count) override;
    void Close() override {}
    bool Open(const TarnEngine::WString& path) override { return false; }
    bool HasFailed() const override { return false; }

    const std::vector<uint8_t>& GetBytes() const { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};

namespace TROVA {

inline constexpr uint64_t kMaxDataFileBytes = 64u << 20;

// A file read at opening; paths that are not disk paths are relative to the
// working folder.
class CDataInputStream : public CMemoryInputStream {
public:
    // Only a file read whole: one above kMaxDataFileBytes, or one that cannot
    // be read to its end, is refused and the stream holds nothing.
    bool Open(const char* path) override;
    bool Open(const TarnEngine::WString& path) override;
    // Any file that opens: the stream holds what could be read of its first
    // kMaxDataFileBytes, and IsWhole tells whether that is all of it.
    bool OpenHead(const TarnEngine::WString& path);
    bool IsWhole() const { return m_whole; }

private:
    bool m_whole = false;
};

// A disk file written whole on Close (and on release of the last holder),
// through the file system: to a temporary file beside it, flushed, then moved
// over it, so a crash or a full disk part-way leaves the old file as it was.
class CDataOutputStream : public CMemoryOutputStream {
public:
    ~CDataOutputStream() override;
    bool Open(const TarnEngine::WString& path) override;
    void Close() override;
    bool HasFailed() const override { return m_failed; }

private:
    TarnEngine::WString m_path;
    bool m_open = false;
    bool m_failed = false;
};

}  // namespace TROVA

// New, closed file streams.
THolder<IDataInputStream> CreateDataInputStream();
THolder<IDataOutputStream> CreateDataOutputStream();

}  // namespace KV
