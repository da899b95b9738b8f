#pragma once
// The records of a ZIP archive that the archive sources read, and raw
// deflate through zlib. Only what the game's archives use: one disk, no
// archive comment, entries stored or deflated, no encryption.

#include <cstdint>
#include <optional>

namespace TarnEngine::Zip {

constexpr uint32_t kEndRecordSize = 22;
constexpr uint32_t kCentralRecordSize = 46;
constexpr uint32_t kLocalHeaderSize = 30;
// Longer entry names end the indexing of their archive.
constexpr uint32_t kMaxNameLength = 259;

constexpr uint16_t kMethodStored = 0;
constexpr uint16_t kMethodDeflate = 8;
constexpr uint16_t kFlagEncrypted = 1;

struct EndRecord {
    uint16_t totalEntries = 0;
    uint32_t directoryOffset = 0;
};

struct CentralRecord {
    uint16_t flags = 0;
    uint16_t method = 0;
    uint32_t crc = 0;
    uint32_t compressedSize = 0;
    uint32_t uncompressedSize = 0;
    uint16_t nameLength = 0;
    uint16_t extraLength = 0;
    uint16_t commentLength = 0;
    uint32_t localHeaderOffset = 0;
};

struct LocalHeader {
    uint16_t nameLength = 0;
    uint16_t extraLength = 0;
};

// The end record when the 22 bytes hold one the sources accept: its
// signature, the directory on disk 0 and every entry on this disk.
std::optional<EndRecord> ParseEndRecord(const uint8_t* bytes);
// The central record's fields; its signature is not required.
CentralRecord ParseCentralRecord(const uint8_t* bytes);
// The local header when its signature is right.
std::optional<LocalHeader> ParseLocalHeader(const uint8_t* bytes);

// Inflates raw deflate data that must end its stream and fill the output
// exactly; a truncated or damaged stream, or one of another length, fails.
bool InflateExactly(const uint8_t* input, uint32_t inputSize, uint8_t* output, uint32_t outputSize);

// The largest output that deflate data of this size can hold (a 258-byte
// match costs at least two bits), used to refuse sizes no entry could have.
uint64_t MaxInflatedSize(uint32_t compressedSize);

}  // namespace TarnEngine::Zip
