#pragma once
// Byte streams with explicit offsets, shared through Ref: disk files,
// contents already in memory, and whole-file memory regions.
// Offsets, counts and sizes are 32-bit: files past 4 GB are outside the design.

#include <cstdint>
#include <memory>

#include "engine/core/base/Referenced.h"
#include "engine/core/base/StringT.h"
#include "engine/platform/FileIo.h"

namespace TarnEngine {

class IFSSource;

// An owned block of bytes.
class MemoryRegion {
public:
    // A new block of that size (uninitialised); none for size 0.
    explicit MemoryRegion(uint32_t size);
    // A copy of the bytes; none when they are null or the size is 0.
    MemoryRegion(const void* bytes, uint32_t size);
    virtual ~MemoryRegion() = default;

    uint8_t* GetBytes() const { return m_bytes.get(); }
    uint32_t GetSize() const { return m_size; }

private:
    std::unique_ptr<uint8_t[]> m_bytes;
    uint32_t m_size = 0;
};

// A memory region shared through Ref; it lives until the last handle goes.
class MemoryRegionCounted : public MemoryRegion, public Referenced {
public:
    using MemoryRegion::MemoryRegion;
};

// A readable and possibly writable sequence of bytes. The out counts are optional.
class StreamSource {
public:
    virtual ~StreamSource() = default;
    // Copies up to count bytes from the offset; out receives how many.
    virtual bool ReadAt(uint32_t offset, void* buffer, uint32_t count, uint32_t* read = nullptr) = 0;
    // Writes count bytes at the offset; out receives how many.
    virtual bool WriteAt(uint32_t offset, const void* buffer, uint32_t count, uint32_t* written = nullptr) = 0;
    virtual uint32_t GetSize() = 0;
    virtual bool IsOpen() = 0;
    // Pushes written bytes through to the storage device; streams that only
    // live in memory have nothing to push.
    virtual bool Flush() { return IsOpen(); }
};

class StreamSourceCounted : public StreamSource, public Referenced {
public:
    // The whole contents as an independent copy; empty by default.
    virtual Ref<MemoryRegionCounted> GetMemoryRegion();
};

// A disk file, open for the stream's whole life. A file that failed to open
// leaves a valid object that reports itself closed.
class FileSource : public StreamSourceCounted {
public:
    // A path that is not a disk path is taken relative to the current folder.
    // An existing file is opened (emptied with the write flag); a missing one
    // is created only with the create flag.
    FileSource(const WString& path, bool create, bool write);

    // Reads clamp the offset and the count to the file; past the end they
    // succeed with 0 bytes.
    bool ReadAt(uint32_t offset, void* buffer, uint32_t count, uint32_t* read = nullptr) override;
    // Writes at min(offset, size).
    bool WriteAt(uint32_t offset, const void* buffer, uint32_t count, uint32_t* written = nullptr) override;
    // The size, held at 0xFFFFFFFF for larger files; 0 when closed.
    uint32_t GetSize() override;
    bool IsOpen() override;
    bool Flush() override;
    Ref<MemoryRegionCounted> GetMemoryRegion() override;

    // The path as it was passed.
    const WString& GetPath() const { return m_path; }

private:
    Platform::File m_file;
    WString m_path;
};

// Bytes in memory that the stream owns, read only: archive entries and
// deciphered files. Closed when it holds no bytes or has no name.
class MemorySource : public StreamSourceCounted {
public:
    MemorySource(std::unique_ptr<uint8_t[]> bytes, uint32_t size, const WString& name, IFSSource* source);

    // Fails past the end; the count is clamped to what remains.
    bool ReadAt(uint32_t offset, void* buffer, uint32_t count, uint32_t* read = nullptr) override;
    bool WriteAt(uint32_t offset, const void* buffer, uint32_t count, uint32_t* written = nullptr) override;
    uint32_t GetSize() override { return m_size; }
    bool IsOpen() override;
    Ref<MemoryRegionCounted> GetMemoryRegion() override;

    // The path under which it was opened, and the source it came from (may be null).
    const WString& GetName() const { return m_name; }
    IFSSource* GetSource() const { return m_source; }

private:
    std::unique_ptr<uint8_t[]> m_bytes;
    uint32_t m_size;
    WString m_name;
    IFSSource* m_source;
};

}  // namespace TarnEngine
