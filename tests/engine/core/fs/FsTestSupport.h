#pragma once
// Fixtures for the file-system tests: a scratch folder that is the working
// folder while a test runs, a small ZIP writer, and a sealer for data files.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/base/StringT.h"
#include "engine/core/fs/Xxtea.h"

namespace TarnEngine::Testing {

using Bytes = std::vector<uint8_t>;

Bytes ToBytes(const std::string& text);
std::string ToText(const Bytes& bytes);

// A fresh folder, removed again at the end; while it lives it is the
// process's working folder (the previous one comes back after).
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    // Writes a file below the folder, creating the folders on the way.
    void Write(const std::string& relative, const Bytes& bytes) const;
    void Write(const std::string& relative, const std::string& text) const { Write(relative, ToBytes(text)); }
    Bytes Read(const std::string& relative) const;
    bool Has(const std::string& relative) const;
    // The folder as an engine path with a trailing separator.
    WString EnginePath() const;

private:
    std::filesystem::path m_path;
    std::filesystem::path m_previous;
};

// Builds ZIP archives entry by entry, with knobs to damage them.
class ZipWriter {
public:
    struct Entry {
        std::string name;
        Bytes data;
        uint16_t method = 8;  // 0 stored, 8 deflate, anything else as given
        uint16_t flags = 0;
        // Overrides applied to the central record after the data is laid out.
        bool wrongCrc = false;
        uint32_t cutCompressed = 0;      // bytes dropped from the end of the stored data
        int64_t uncompressedSize = -1;   // -1: the true size
        int64_t compressedSize = -1;     // -1: the true size
        bool reservedBlockType = false;  // the first deflate block claims the reserved type
    };

    ZipWriter& Add(Entry entry);
    ZipWriter& Add(const std::string& name, const std::string& text, uint16_t method = 8);
    // A folder entry: the name ends with '/', no data.
    ZipWriter& AddFolder(const std::string& name);
    // The archive with an archive comment of that many bytes.
    ZipWriter& Comment(uint16_t length);

    Bytes Build() const;

private:
    std::vector<Entry> m_entries;
    uint16_t m_commentLength = 0;
};

// Raw deflate of the bytes (no zlib header).
Bytes Deflate(const Bytes& data);

// The payload sealed under the cipher key: the body padded with zero bytes to
// whole words and enciphered, then the 28-byte trailer whose key words give
// back the cipher key once the body's CRC is applied.
Bytes Seal(const Bytes& payload, const XxteaKey& cipherKey);

}  // namespace TarnEngine::Testing
