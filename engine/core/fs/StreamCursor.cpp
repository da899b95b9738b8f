/*
 * Carries out reads and writes at a cursor's own two positions over a shared stream, and supplies
 * the growable in-memory stream behind ByteBuffer. A position moves only after the stream call
 * succeeds, and by the count the stream reports, so a failed call can be repeated from the same
 * place. CopyFrom goes through a temporary array made by ReadAll. Encipher and Decipher first pad
 * the bytes to whole words, because the cipher works on 32-bit units.
 */
#include "engine/core/fs/StreamCursor.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace TarnEngine {

bool StreamCursor::IsOpen() const { return m_stream && m_stream->IsOpen(); }

bool StreamCursor::Read(void* buffer, uint32_t count, uint32_t* read) {
    if (read) *read = 0;
    if (!IsOpen() || !buffer) return false;
    uint32_t done = 0;
    if (!m_stream->ReadAt(m_readPosition, buffer, count, &done)) return false;
    m_readPosition += done;
    if (read) *read = done;
    return true;
}

bool StreamCursor::Write(const void* buffer, uint32_t count, uint32_t* written) {
    if (written) *written = 0;
    if (!IsOpen() || !buffer) return false;
    uint32_t done = 0;
    if (!m_stream->WriteAt(m_writePosition, buffer, count, &done)) return false;
    m_writePosition += done;
    if (written) *written = done;
    return true;
}

uint32_t StreamCursor::GetSize() const { return IsOpen() ? m_stream->GetSize() : 0; }

uint32_t StreamCursor::GetRemaining() const {
    uint32_t size = GetSize();
    return m_readPosition < size ? size - m_readPosition : 0;
}

std::unique_ptr<uint8_t[]> StreamCursor::ReadAll() const {
    uint32_t remaining = GetRemaining();
    if (remaining == 0) return nullptr;
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[remaining]);
    uint32_t read = 0;
    // A short read counts as failure, so a caller that gets an array may rely on GetRemaining()
    // for its length.
    if (!m_stream->ReadAt(m_readPosition, bytes.get(), remaining, &read) || read != remaining) return nullptr;
    return bytes;
}

bool StreamCursor::CopyFrom(StreamCursor& other) {
    if (!IsOpen()) return false;
    std::unique_ptr<uint8_t[]> bytes = other.ReadAll();
    if (!bytes) return false;
    uint32_t written = 0;
    // ReadAll left the other's read position alone, so GetRemaining still gives the length of the
    // array; advancing that position before this call would make the count wrong.
    if (!Write(bytes.get(), other.GetRemaining(), &written)) return false;
    other.m_readPosition += written;
    return true;
}

// --- ByteBuffer ---

bool ByteBuffer::BufferSource::ReadAt(uint32_t offset, void* buffer, uint32_t count, uint32_t* read) {
    if (read) *read = 0;
    if (!buffer || offset > m_bytes.size()) return false;
    // An offset equal to the size passes the check above and reads 0 bytes successfully. With 10
    // bytes held, offset 8 and count 5, the count becomes 2.
    count = std::min<uint32_t>(count, GetSize() - offset);
    if (count > 0) std::memcpy(buffer, m_bytes.data() + offset, count);
    if (read) *read = count;
    return true;
}

bool ByteBuffer::BufferSource::WriteAt(uint32_t offset, const void* buffer, uint32_t count, uint32_t* written) {
    if (written) *written = 0;
    if (!buffer) return false;
    uint64_t start = std::min<uint64_t>(offset, m_bytes.size());
    // The sum is made in 64 bits so that it cannot wrap, and the limit keeps the size
    // representable in the 32 bits GetSize returns.
    if (start + count > std::numeric_limits<uint32_t>::max()) return false;
    if (m_bytes.size() < start + count) m_bytes.resize(start + count);
    if (count > 0) std::memcpy(m_bytes.data() + start, buffer, count);
    if (written) *written = count;
    return true;
}

ByteBuffer::ByteBuffer()
    : StreamCursor(Ref<StreamSourceCounted>(new BufferSource)),
      m_buffer(static_cast<BufferSource*>(GetStream().Get())) {}

uint8_t* ByteBuffer::DataAtRead() const {
    std::vector<uint8_t>& bytes = Bytes();
    if (bytes.empty() || GetReadPosition() > bytes.size()) return nullptr;
    return bytes.data() + GetReadPosition();
}

void ByteBuffer::Clear() {
    Bytes().clear();
    SetReadPosition(0);
    SetWritePosition(0);
}

void ByteBuffer::PadToWords() {
    std::vector<uint8_t>& bytes = Bytes();
    // Rounds up to a multiple of 4: 5 bytes become (5 + 3) / 4 * 4 = 8, while 8 stay 8.
    bytes.resize((bytes.size() + 3) / 4 * 4, 0);
    SetWritePosition(static_cast<uint32_t>(bytes.size()));
}

void ByteBuffer::Encipher(const uint8_t (&key)[16]) {
    PadToWords();
    XxteaEncipher(Bytes().data(), Bytes().size() / 4, XxteaKeyFromBytes(key));
}

void ByteBuffer::Decipher(const uint8_t (&key)[16]) {
    // Padding added before enciphering is still there after deciphering, so a caller that needs
    // the exact length must keep it separately.
    PadToWords();
    XxteaDecipher(Bytes().data(), Bytes().size() / 4, XxteaKeyFromBytes(key));
}

}  // namespace TarnEngine
