/*
 * Decodes ZIP records from raw bytes at fixed little-endian offsets and inflates entry data in one
 * call. The parsers check no lengths, so the caller must supply as many bytes as the matching size
 * constant in the header says.
 */
#include "engine/core/fs/ZipFormat.h"

#include <zlib.h>

#include "engine/core/fs/LittleEndian.h"

namespace TarnEngine::Zip {
namespace {

constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kLocalSignature = 0x04034b50;

}  // namespace

std::optional<EndRecord> ParseEndRecord(const uint8_t* bytes) {
    if (LoadLE32(bytes) != kEndSignature) return std::nullopt;
    uint16_t directoryDisk = LoadLE16(bytes + 6);
    uint16_t entriesHere = LoadLE16(bytes + 8);
    uint16_t totalEntries = LoadLE16(bytes + 10);
    if (directoryDisk != 0 || entriesHere != totalEntries) return std::nullopt;
    return EndRecord{totalEntries, LoadLE32(bytes + 16)};
}

CentralRecord ParseCentralRecord(const uint8_t* bytes) {
    CentralRecord record;
    record.flags = LoadLE16(bytes + 8);
    record.method = LoadLE16(bytes + 10);
    record.crc = LoadLE32(bytes + 16);
    record.compressedSize = LoadLE32(bytes + 20);
    record.uncompressedSize = LoadLE32(bytes + 24);
    record.nameLength = LoadLE16(bytes + 28);
    record.extraLength = LoadLE16(bytes + 30);
    record.commentLength = LoadLE16(bytes + 32);
    record.localHeaderOffset = LoadLE32(bytes + 42);
    return record;
}

std::optional<LocalHeader> ParseLocalHeader(const uint8_t* bytes) {
    if (LoadLE32(bytes) != kLocalSignature) return std::nullopt;
    return LocalHeader{LoadLE16(bytes + 26), LoadLE16(bytes + 28)};
}

bool InflateExactly(const uint8_t* input, uint32_t inputSize, uint8_t* output, uint32_t outputSize) {
    z_stream stream{};
    // Negative window bits select raw deflate, without the zlib header and checksum, which is how
    // ZIP stores it.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return false;
    stream.next_in = const_cast<Bytef*>(input);
    stream.avail_in = inputSize;
    stream.next_out = output;
    stream.avail_out = outputSize;
    int result = inflate(&stream, Z_FINISH);
    // Output that would overrun the buffer never reaches Z_STREAM_END, and the total catches a
    // stream that ends early. Both tests are needed for an exact fit.
    bool complete = result == Z_STREAM_END && stream.total_out == outputSize;
    inflateEnd(&stream);
    return complete;
}

// Widened before multiplying, since the product can exceed 32 bits. For 10 compressed bytes the
// limit is 10 * 1032 + 1032 = 11352.
uint64_t MaxInflatedSize(uint32_t compressedSize) { return uint64_t{compressedSize} * 1032 + 1032; }

}  // namespace TarnEngine::Zip
