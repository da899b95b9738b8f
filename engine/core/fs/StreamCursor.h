#pragma once
// Sequential access to a shared stream: a read and a write position over a
// Ref, so several cursors may share one stream. ByteBuffer is a cursor over a
// growable buffer of its own.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/fs/Stream.h"
#include "engine/core/fs/Xxtea.h"

namespace TarnEngine {

class StreamCursor {
public:
    StreamCursor() = default;
    explicit StreamCursor(Ref<StreamSourceCounted> stream) : m_stream(std::move(stream)) {}

    // The handle holds a stream that reports itself open.
    bool IsOpen() const;
    // Reads at the read position, which advances by the count read.
    bool Read(void* buffer, uint32_t count, uint32_t* read = nullptr);
    // Writes at the write position, which advances by the count written.
    bool Write(const void* buffer, uint32_t count, uint32_t* written = nullptr);
    // The stream's size; 0 when closed.
    uint32_t GetSize() const;
    // Bytes from the read position to the end; 0 when closed or at the end.
    uint32_t GetRemaining() const;
    // A new array of all remaining bytes (the read position stays); null when
    // closed, when nothing remains or when they cannot all be read.
    std::unique_ptr<uint8_t[]> ReadAll() const;
    // Writes the other cursor's remaining bytes here; the other's read
    // position advances by the count written. False when either is closed,
    // the other has nothing left or the write fails.
    bool CopyFrom(StreamCursor& other);

    const Ref<StreamSourceCounted>& GetStream() const { return m_stream; }
    uint32_t GetReadPosition() const { return m_readPosition; }
    uint32_t GetWritePosition() const { return m_writePosition; }
    void SetReadPosition(uint32_t position) { m_readPosition = position; }
    void SetWritePosition(uint32_t position) { m_writePosition = position; }

private:
    Ref<StreamSourceCounted> m_stream;
    uint32_t m_readPosition = 0;
    uint32_t m_writePosition = 0;
};

class ByteBuffer : public StreamCursor {
public:
    // A growable vector of bytes as a stream; always open.
    class BufferSource : public StreamSourceCounted {
    public:
        BufferSource() { m_bytes.reserve(4096); }
        // Fails for a null buffer or an offset past the end; the count is clamped.
        bool ReadAt(uint32_t offset, void* buffer, uint32_t count, uint32_t* read = nullptr) override;
        // Writes at min(offset, size), growing the vector as needed.
        bool WriteAt(uint32_t offset, const void* buffer, uint32_t count, uint32_t* written = nullptr) override;
        uint32_t GetSize() override { return static_cast<uint32_t>(m_bytes.size()); }
        bool IsOpen() override { return true; }

        std::vector<uint8_t>& Bytes() { return m_bytes; }

    private:
        std::vector<uint8_t> m_bytes;
    };

    ByteBuffer();

    // The bytes at the read position; null while the buffer is empty.
    uint8_t* DataAtRead() const;
    // Empties the buffer and sets both positions to 0.
    void Clear();
    // Pads the buffer with zero bytes to whole words (the write position moves
    // to the end), then enciphers or deciphers it in place with XXTEA under a
    // key of four little-endian words.
    void Encipher(const uint8_t (&key)[16]);
    void Decipher(const uint8_t (&key)[16]);

    std::vector<uint8_t>& Bytes() const { return m_buffer->Bytes(); }

private:
    void PadToWords();

    BufferSource* m_buffer;
};

}  // namespace TarnEngine
