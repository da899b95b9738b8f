/*
 * Mounts ZIP archives as file sources. The constructor reads the end record and the central
 * directory into a map keyed by folded name, and later lookups and listings use that map alone.
 * Open goes back to the archive for the entry's local header and data and returns the contents as
 * a memory stream. The single-file variant wraps such a source and puts each top-level folder in
 * front of the requested path. An archive that fails to open or parse is dropped, and the requests
 * then find nothing.
 */
#include "engine/core/fs/ZipSource.h"

#include <algorithm>
#include <limits>

#include "engine/core/fs/Paths.h"
#include "engine/platform/Cp1252.h"

namespace TarnEngine {
namespace {

// Returns whether the name was new, which lets List count only what it really added, even when the
// caller's vector already holds names.
bool AppendUniqueName(std::vector<WString>& list, const WString& name) {
    if (std::find(list.begin(), list.end(), name) != list.end()) return false;
    list.push_back(name);
    return true;
}

WString FoldName(WString name) {
    for (char16_t& unit : name) unit = Platform::FoldCaseAscii(unit);
    return name;
}

}  // namespace

// --- FSCompressedSource ---

FSCompressedSource::FSCompressedSource(const WString& archiveName, const WString& name)
    : m_archiveName(archiveName), m_name(name) {
    WString path;
    if (!ResolveBelowRoot(GetCurrentFolder(), archiveName, path)) return;
    m_archive = Ref<StreamSourceCounted>(new FileSource(path, false, false));
    m_archiveSize = m_archive->GetSize();
    if (!m_archive->IsOpen() || !ReadDirectory()) {
        // IsOpen tests this handle, so releasing it marks the source as unusable. The directory is
        // cleared because ReadDirectory may have failed after adding some entries.
        m_archive.Release();
        m_directory.clear();
    }
}

WString FSCompressedSource::NormalisePath(const WString& path) {
    WString normal = FoldName(path);
    // Backslashes are turned first so that doubled ones collapse too: "Data\\\\A.txt" written with
    // two backslashes becomes "data//a.txt" and then "data/a.txt".
    normal.ReplaceChar(u'\\', u'/');
    normal.ReplaceAll(u"//", u"/");
    return normal;
}

bool FSCompressedSource::ReadExactly(uint64_t offset, void* buffer, uint32_t count) const {
    // Comparing with the space left avoids a sum that could overflow. In an archive of 100 bytes,
    // offset 90 with count 20 is refused because 20 > 10.
    if (offset > m_archiveSize || count > m_archiveSize - offset) return false;
    uint32_t read = 0;
    return m_archive->ReadAt(static_cast<uint32_t>(offset), buffer, count, &read) && read == count;
}

bool FSCompressedSource::ReadDirectory() {
    uint8_t end[Zip::kEndRecordSize];
    // The end record is expected in the very last 22 bytes, which holds only for an archive
    // without a trailing comment.
    if (m_archiveSize < Zip::kEndRecordSize || !ReadExactly(m_archiveSize - Zip::kEndRecordSize, end, sizeof end))
        return false;
    std::optional<Zip::EndRecord> record = Zip::ParseEndRecord(end);
    if (!record) return false;
    uint64_t position = record->directoryOffset;
    for (uint32_t i = 0; i < record->totalEntries; ++i) {
        uint8_t central[Zip::kCentralRecordSize];
        if (!ReadExactly(position, central, sizeof central)) return false;
        Zip::CentralRecord entry = Zip::ParseCentralRecord(central);
        // This check must precede the read below, which fills a fixed array of kMaxNameLength
        // characters.
        if (entry.nameLength > Zip::kMaxNameLength) return false;
        char name[Zip::kMaxNameLength];
        if (!ReadExactly(position + sizeof central, name, entry.nameLength)) return false;
        // Steps over the fixed part and the three variable parts. A record at 1000 with a 10-byte
        // name, 4 extra bytes and no comment puts the next at 1000 + 46 + 14 = 1060.
        position += sizeof central + uint64_t{entry.nameLength} + entry.extraLength + entry.commentLength;
        // Names that are equal after folding share one key, so the later record replaces the
        // earlier.
        m_directory[FoldName(ANSIToWide(name, entry.nameLength))] = entry;
    }
    return true;
}

bool FSCompressedSource::ReadEntryData(const Zip::CentralRecord& entry, uint8_t* output) const {
    uint8_t header[Zip::kLocalHeaderSize];
    if (!ReadExactly(entry.localHeaderOffset, header, sizeof header)) return false;
    std::optional<Zip::LocalHeader> local = Zip::ParseLocalHeader(header);
    if (!local) return false;
    // The data start is worked out from the local header's own lengths, because its extra field
    // may differ in length from the one in the central directory.
    uint64_t data = uint64_t{entry.localHeaderOffset} + sizeof header + local->nameLength + local->extraLength;
    if (entry.method == Zip::kMethodStored) return ReadExactly(data, output, entry.uncompressedSize);
    // Confirms that the compressed bytes lie wholly inside the archive before memory is allocated
    // for them.
    if (data > m_archiveSize || entry.compressedSize > m_archiveSize - data) return false;
    std::unique_ptr<uint8_t[]> compressed(new uint8_t[entry.compressedSize]);
    return ReadExactly(data, compressed.get(), entry.compressedSize) &&
           Zip::InflateExactly(compressed.get(), entry.compressedSize, output, entry.uncompressedSize);
}

// Sizes come from the archive: those it cannot hold are refused before
// anything is allocated.
bool FSCompressedSource::FitsArchive(const Zip::CentralRecord& entry) const {
    if (entry.method == Zip::kMethodStored) return entry.uncompressedSize <= m_archiveSize;
    return entry.compressedSize <= m_archiveSize && entry.uncompressedSize <= Zip::MaxInflatedSize(entry.compressedSize);
}

Ref<StreamSourceCounted> FSCompressedSource::Open(const WString& path) {
    if (!IsOpen()) return {};
    auto found = m_directory.find(NormalisePath(path));
    if (found == m_directory.end()) return {};
    const Zip::CentralRecord& entry = found->second;
    bool served = entry.method == Zip::kMethodStored || entry.method == Zip::kMethodDeflate;
    if (!served || (entry.flags & Zip::kFlagEncrypted)) return {};
    if (!FitsArchive(entry)) return {};
    std::unique_ptr<uint8_t[]> bytes;
    // A zero-length entry needs no data, so its local header is not read and the stream gets a
    // null array.
    if (entry.uncompressedSize > 0) {
        bytes.reset(new uint8_t[entry.uncompressedSize]);
        if (!ReadEntryData(entry, bytes.get())) return {};
    }
    return Ref<StreamSourceCounted>(new MemorySource(std::move(bytes), entry.uncompressedSize, path, this));
}

std::vector<WString> FSCompressedSource::GetEntryNames() const {
    std::vector<WString> names;
    // The map yields its keys in sorted order, whatever the order of the records in the archive.
    for (const auto& [name, entry] : m_directory) names.push_back(name);
    return names;
}

bool FSCompressedSource::Exists(const WString& path) {
    return IsOpen() && m_directory.count(NormalisePath(path)) > 0;
}

int FSCompressedSource::List(const WString& pattern, std::vector<WString>* files, std::vector<WString>* folders) {
    if (!IsOpen()) return 0;
    WString normal = NormalisePath(pattern);
    size_t prefix = normal.rfind(u'/');
    int added = 0;
    for (const auto& [key, entry] : m_directory) {
        // Folder entries are recognised by their trailing '/'. Either list may be null, and
        // entries of that kind are then skipped and not counted.
        bool isFolder = key.EndsWith(u"/");
        std::vector<WString>* list = isFolder ? folders : files;
        if (!list) continue;
        WString name = isFolder ? key.Left(key.size() - 1) : key;
        if (!WildcardMatch(name, normal, false)) continue;
        if (prefix != WString::npos) {
            size_t keep = name.size() > prefix + 1 ? name.size() - prefix - 1 : 0;
            name = name.Right(keep);
        }
        // What is left may still contain a '/', as "sub/b.txt" does; such an entry lies deeper
        // than the pattern's folder and is left out.
        bool direct = name.find(u'/') == WString::npos || name.StartsWith(u"/");
        if (direct && AppendUniqueName(*list, name)) ++added;
    }
    return added;
}

// --- FSSingleFileCompressedSource ---

FSSingleFileCompressedSource::FSSingleFileCompressedSource(const WString& archiveName, const WString& name)
    : m_archiveName(archiveName), m_name(name), m_inner(new FSCompressedSource(archiveName, u"System")) {
    if (!m_inner->IsOpen()) {
        // m_rootFolders stays empty on this path, so the loops in Open, Exists and List never run
        // and never touch the null m_inner.
        m_inner.reset();
        return;
    }
    // Passing no file list collects folder entries only. The empty pattern has no folder part, so
    // names stay whole and just those without an inner '/' are kept.
    m_inner->List(WString(), nullptr, &m_rootFolders);
}

Ref<StreamSourceCounted> FSSingleFileCompressedSource::Open(const WString& path) {
    for (const WString& root : m_rootFolders) {
        // An entry that is present but cannot be opened does not end the search; the next folder
        // is tried.
        Ref<StreamSourceCounted> stream = m_inner->Open(root + u"/" + path);
        if (stream) return stream;
    }
    return {};
}

bool FSSingleFileCompressedSource::Exists(const WString& path) {
    return std::any_of(m_rootFolders.begin(), m_rootFolders.end(),
                       [&](const WString& root) { return m_inner->Exists(root + u"/" + path); });
}

int FSSingleFileCompressedSource::List(const WString& pattern, std::vector<WString>* files,
                                       std::vector<WString>* folders) {
    int total = 0;
    // All folders add to the same lists, so a name found in two of them is listed and counted
    // once.
    for (const WString& root : m_rootFolders) total += m_inner->List(root + u"/" + pattern, files, folders);
    return total;
}

}  // namespace TarnEngine
