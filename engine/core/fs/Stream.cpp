/*
 * Serves bytes at explicit offsets, either from an open disk file or from an owned memory block,
 * and copies whole contents into regions. The streams keep no position of their own, so readers
 * that share one cannot move each other's place. A failed open leaves a closed object, so callers
 * ask IsOpen before relying on it.
 */
#include "engine/core/fs/Stream.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "engine/core/fs/Paths.h"

namespace TarnEngine {

MemoryRegion::MemoryRegion(uint32_t size) : m_bytes(size ? new uint8_t[size] : nullptr), m_size(size) {}

MemoryRegion::MemoryRegion(const void* bytes, uint32_t size) {
    if (!bytes || size == 0) return;
    m_bytes.reset(new uint8_t[size]);
    std::memcpy(m_bytes.get(), bytes, size);
    m_size = size;
}

Ref<MemoryRegionCounted> StreamSourceCounted::GetMemoryRegion() { return {}; }

// --- FileSource ---

FileSource::FileSource(const WString& path, bool create, bool write) {
    // The current folder is applied once, here; m_path still keeps the spelling that was passed.
    std::string native = NativePathOf(IsDiskPath(path) ? path : MakeAbsolutePath(path));
    if (native.empty()) return;
    if (Platform::GetPathKind(native) == Platform::PathKind::File) {
        // The write flag empties an existing file at once, before the first WriteAt;
        // WriteReplacing spares the old contents by opening a temporary file instead.
        m_file.Open(native, write ? Platform::File::Mode::ReadWriteTruncate : Platform::File::Mode::Read);
    } else if (create) {
        m_file.Create(native, write);
    }
    if (m_file.IsOpen()) m_path = path;
}

bool FileSource::IsOpen() { return m_file.IsOpen() && !m_path.empty(); }

uint32_t FileSource::GetSize() {
    if (!IsOpen()) return 0;
    return static_cast<uint32_t>(std::min<uint64_t>(m_file.GetSize(), std::numeric_limits<uint32_t>::max()));
}

bool FileSource::ReadAt(uint32_t offset, void* buffer, uint32_t count, uint32_t* read) {
    if (read) *read = 0;
    if (!IsOpen()) return false;
    uint32_t size = GetSize();
    // The offset is clamped first so that size - offset cannot wrap. With 100 bytes, a read of 20
    // at 90 is cut to 10, and a read at 150 becomes one of 0 bytes, which succeeds even with a
    // null buffer.
    offset = std::min(offset, size);
    count = std::min(count, size - offset);
    if (count == 0) return true;
    if (!buffer) return false;
    size_t got = 0;
    bool ok = m_file.ReadAt(offset, buffer, count, &got);
    if (read) *read = static_cast<uint32_t>(got);
    return ok;
}

bool FileSource::WriteAt(uint32_t offset, const void* buffer, uint32_t count, uint32_t* written) {
    if (written) *written = 0;
    if (!IsOpen() || (!buffer && count > 0)) return false;
    size_t put = 0;
    // A write past the end lands at the end and leaves no gap: at offset 150 in a file of 100
    // bytes it starts at 100.
    bool ok = m_file.WriteAt(std::min(offset, GetSize()), buffer, count, &put);
    if (written) *written = static_cast<uint32_t>(put);
    return ok;
}

bool FileSource::Flush() { return IsOpen() && m_file.Sync(); }

Ref<MemoryRegionCounted> FileSource::GetMemoryRegion() {
    if (!IsOpen()) return {};
    uint32_t size = GetSize();
    Ref<MemoryRegionCounted> region(new MemoryRegionCounted(size));
    uint32_t read = 0;
    // A short read gives an empty handle, because the rest of the region would be uninitialised.
    // An empty file gives a valid region without bytes.
    if (!ReadAt(0, region->GetBytes(), size, &read) || read != size) return {};
    return region;
}

// --- MemorySource ---

MemorySource::MemorySource(std::unique_ptr<uint8_t[]> bytes, uint32_t size, const WString& name, IFSSource* source)
    : m_bytes(std::move(bytes)), m_size(m_bytes ? size : 0), m_name(name), m_source(source) {}

bool MemorySource::IsOpen() { return m_bytes && m_size != 0 && !m_name.empty(); }

bool MemorySource::ReadAt(uint32_t offset, void* buffer, uint32_t count, uint32_t* read) {
    if (read) *read = 0;
    // An offset equal to the size succeeds with 0 bytes; one beyond it fails, unlike in
    // FileSource, and would make the subtraction below wrap.
    if (!IsOpen() || offset > m_size) return false;
    count = std::min(count, m_size - offset);
    if (count > 0 && !buffer) return false;
    if (count > 0) std::memcpy(buffer, m_bytes.get() + offset, count);
    if (read) *read = count;
    return true;
}

bool MemorySource::WriteAt(uint32_t, const void*, uint32_t, uint32_t* written) {
    if (written) *written = 0;
    return false;
}

Ref<MemoryRegionCounted> MemorySource::GetMemoryRegion() {
    if (!IsOpen()) return {};
    // The region gets its own copy of the bytes, so it may outlive this stream.
    return Ref<MemoryRegionCounted>(new MemoryRegionCounted(m_bytes.get(), m_size));
}

}  // namespace TarnEngine
