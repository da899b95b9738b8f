/*
 * Turns primitive values into bytes and back. The typed readers go through Take, which alone calls
 * the virtual Read and notes short reads, while the typed writers go through the virtual Write.
 * The memory streams supply those two calls over a byte vector, and the file streams build on
 * them: input is loaded in full at opening, output is gathered in memory and reaches the disk only
 * in Close.
 */
#include "game/core/framework/DataStream.h"

#include <algorithm>
#include <cstring>

#include "engine/core/fs/FileSystem.h"
#include "engine/core/fs/Stream.h"

using namespace TarnEngine;

namespace KV {

namespace {

// A 32-bit value takes five groups of 7 bits.
constexpr int kMaxVarUIntGroups = 5;

}  // namespace

// Once the stream is corrupt Read is no longer called, so the destination keeps what the caller
// put there. That is why the integer readers zero their bytes first.
uint32_t CInputStream::Take(void* destination, uint32_t count) {
    const uint32_t read = IsCorrupt() ? 0 : Read(destination, count);
    if (read < count) m_ranShort = true;
    return read;
}

uint8_t CInputStream::ReadByte() {
    uint8_t value = 0;
    Take(&value, 1);
    return value;
}

uint16_t CInputStream::ReadUInt16() {
    uint8_t bytes[2] = {};
    Take(bytes, 2);
    return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
}

uint32_t CInputStream::ReadUInt32() {
    uint8_t bytes[4] = {};
    Take(bytes, 4);
    // Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would be
    // shifted into the sign bit.
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

// The bytes AC 02 give 0x2C + (2 << 7) = 44 + 256 = 300. At the end of the data ReadByte gives 0,
// which has no continuation bit, so the loop stops there.
uint32_t CInputStream::ReadVarUInt() {
    uint32_t value = 0;
    for (int group = 0; group < kMaxVarUIntGroups; ++group) {
        const uint8_t byte = ReadByte();
        value |= uint32_t(byte & 0x7F) << (7 * group);
        if (!(byte & 0x80)) return value;
    }
    MarkCorrupt("a variable-length count runs past five bytes");
    return 0;
}

void CInputStream::ReadString(AString& text) {
    text.clear();
    const uint32_t count = ReadVarUInt();
    if (count == 0) return;
    // Checked before the resize, so a damaged length never causes a large allocation.
    if (count > GetRemaining()) {
        MarkCorrupt("a string is longer than the bytes left");
        return;
    }
    text.resize(count);
    Take(text.data(), count);
}

void CInputStream::ReadWString(WString& text) {
    text.clear();
    const uint32_t count = ReadVarUInt();
    if (count == 0) return;
    // The product is taken in 64 bits; in 32 bits a count of 0x80000000 would double to 0 and
    // pass.
    if (uint64_t(count) * 2 > GetRemaining()) {
        MarkCorrupt("a string is longer than the bytes left");
        return;
    }
    text.reserve(count);
    for (uint32_t i = 0; i < count; ++i) text.push_back(static_cast<char16_t>(ReadUInt16()));
}

uint32_t CInputStream::ReadCount(uint32_t minElementBytes, bool& cut) {
    const uint32_t count = ReadUInt32();
    // An element size of 0 counts as 1 to avoid dividing by zero. With 40 bytes left and 8 per
    // element, a count of 1000 is cut to 5.
    const uint64_t fits = GetRemaining() / std::max<uint32_t>(minElementBytes, 1);
    cut = count > fits;
    return cut ? static_cast<uint32_t>(fits) : count;
}

void CInputStream::MarkCorrupt(const char* fault) {
    // Only the pointer is kept, so the text must outlive the stream, as a literal does.
    if (!m_fault) m_fault = fault;
}

void COutputStream::WriteUInt16(uint16_t value) {
    const uint8_t bytes[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
    Write(bytes, 2);
}

void COutputStream::WriteUInt32(uint32_t value) {
    WriteUInt16(static_cast<uint16_t>(value));
    WriteUInt16(static_cast<uint16_t>(value >> 16));
}

void COutputStream::WriteVarUInt(uint32_t value) {
    // 300 is written as AC 02, and 0 as a single zero byte.
    while (value > 0x7F) {
        WriteByte(static_cast<uint8_t>((value & 0x7F) | 0x80));
        value >>= 7;
    }
    WriteByte(static_cast<uint8_t>(value));
}

void COutputStream::WriteString(const AString& text) {
    WriteVarUInt(static_cast<uint32_t>(text.size()));
    Write(text.data(), static_cast<uint32_t>(text.size()));
}

void COutputStream::WriteWString(const WString& text) {
    WriteVarUInt(static_cast<uint32_t>(text.size()));
    for (char16_t unit : text) WriteUInt16(unit);
}

uint32_t CMemoryInputStream::Read(void* destination, uint32_t count) {
    // The position never passes the size, so this subtraction cannot wrap.
    const size_t taken = std::min<size_t>(count, m_bytes.size() - m_position);
    if (taken > 0) std::memcpy(destination, m_bytes.data() + m_position, taken);
    m_position += taken;
    return static_cast<uint32_t>(taken);
}

uint32_t CMemoryInputStream::Skip(uint32_t count) {
    const size_t taken = std::min<size_t>(count, m_bytes.size() - m_position);
    m_position += taken;
    return static_cast<uint32_t>(taken);
}

void CMemoryInputStream::SetBytes(std::vector<uint8_t> bytes) {
    m_bytes = std::move(bytes);
    m_position = 0;
}

uint32_t CMemoryOutputStream::Write(const void* source, uint32_t count) {
    const auto* bytes = static_cast<const uint8_t*>(source);
    m_bytes.insert(m_bytes.end(), bytes, bytes + count);
    return count;
}

uint32_t CMemoryOutputStream::WriteZeros(uint32_t count) {
    m_bytes.insert(m_bytes.end(), count, 0);
    return count;
}

namespace TROVA {

bool CDataInputStream::Open(const char* path) { return Open(AnsiToWide(path)); }

bool CDataInputStream::Open(const WString& path) {
    if (OpenHead(path) && m_whole) return true;
    // OpenHead may have kept part of the file; a refused file must leave nothing to read.
    SetBytes({});
    return false;
}

bool CDataInputStream::OpenHead(const WString& path) {
    m_whole = false;
    FileSource file(path, false, false);
    if (!file.IsOpen()) return false;
    const uint64_t size = file.GetSize();
    std::vector<uint8_t> bytes(static_cast<size_t>(std::min<uint64_t>(size, kMaxDataFileBytes)));
    uint32_t read = 0;
    const bool readAll = file.ReadAt(0, bytes.data(), static_cast<uint32_t>(bytes.size()), &read) && read == bytes.size();
    // Drops the zero-filled tail after a short read, so GetRemaining counts only bytes that came
    // from the file.
    bytes.resize(read);
    m_whole = readAll && size <= kMaxDataFileBytes;
    SetBytes(std::move(bytes));
    return true;
}

CDataOutputStream::~CDataOutputStream() { Close(); }

// Does not touch the disk: only an empty path is refused here, and a failed write shows after
// Close.
bool CDataOutputStream::Open(const WString& path) {
    m_path = path;
    m_open = !path.empty();
    m_failed = false;
    return m_open;
}

void CDataOutputStream::Close() {
    if (!m_open) return;
    // Cleared first, so the destructor's Close does not write the file a second time.
    m_open = false;
    FileSystemManager* files = FileSystemManager::GetInstance();
    m_failed = !files || !files->WriteReplacing(m_path, GetBytes().data(), GetBytes().size());
}

}  // namespace TROVA

THolder<IDataInputStream> CreateDataInputStream() { return THolder<IDataInputStream>(new TROVA::CDataInputStream); }

THolder<IDataOutputStream> CreateDataOutputStream() {
    return THolder<IDataOutputStream>(new TROVA::CDataOutputStream);
}

}  // namespace KV
