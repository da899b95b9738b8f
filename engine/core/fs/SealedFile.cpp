/*
 * Recognises a sealed file by its trailer and replaces its stream with one over the deciphered
 * contents in memory; other streams pass through unchanged. The trailer supplies the key, the
 * length and the checksum for the body, which is read whole, checked and then deciphered in place.
 * The checksum covers the stored bytes, so it has to be tested before deciphering overwrites them.
 */
#include "engine/core/fs/SealedFile.h"

#include <zlib.h>

#include "engine/core/fs/LittleEndian.h"
#include "engine/core/fs/Paths.h"

namespace TarnEngine {

std::optional<SealedTrailer> ParseSealedTrailer(const uint8_t* trailer, uint64_t fileSize) {
    uint32_t length = LoadLE32(trailer + 16);
    uint32_t crc = LoadLE32(trailer + 20);
    uint32_t check = LoadLE32(trailer + 24);
    // The sum is done in 64 bits so that a length near the 32-bit limit cannot wrap to a small
    // one. A length of 10 is padded to 12, so the file must have exactly 40 bytes.
    uint64_t paddedLength = (uint64_t{length} + 3) / 4 * 4;
    if (fileSize <= kSealedTrailerSize || fileSize != kSealedTrailerSize + paddedLength ||
        check != static_cast<uint32_t>(length + crc)) {
        return std::nullopt;
    }
    SealedTrailer sealed;
    for (int i = 0; i < 4; ++i) {
        uint32_t word = LoadLE32(trailer + 4 * i);
        sealed.key[i] = i % 2 == 0 ? word + crc : word - crc;
    }
    sealed.length = length;
    sealed.crc = crc;
    return sealed;
}

Ref<StreamSourceCounted> UnsealStream(const Ref<StreamSourceCounted>& stream, const WString& path, IFSSource* source) {
    uint32_t size = stream->GetSize();
    // Also keeps the subtractions of the trailer size below from wrapping.
    if (size <= kSealedTrailerSize) return stream;
    uint8_t trailer[kSealedTrailerSize];
    uint32_t read = 0;
    if (!stream->ReadAt(size - kSealedTrailerSize, trailer, kSealedTrailerSize, &read) || read != kSealedTrailerSize)
        return {};
    std::optional<SealedTrailer> sealed = ParseSealedTrailer(trailer, size);
    if (!sealed) return stream;

    uint32_t bodySize = size - kSealedTrailerSize;
    std::unique_ptr<uint8_t[]> body(new uint8_t[bodySize]);
    if (!stream->ReadAt(0, body.get(), bodySize, &read) || read != bodySize) return {};
    // ParseSealedTrailer has matched the length against the file size, so it cannot run past the
    // body.
    if (crc32(0, body.get(), sealed->length) != sealed->crc) {
        // Handing the enciphered bytes on as content would only move the damage
        // to whoever parses them.
        LogFileSystem("a sealed file fails its CRC", path);
        return {};
    }
    // Deciphering covers the padding as well, but the stream is given the payload length: for 10
    // bytes, three words are deciphered and the last 2 bytes stay hidden.
    XxteaDecipher(body.get(), bodySize / 4, sealed->key);
    return Ref<StreamSourceCounted>(new MemorySource(std::move(body), sealed->length, path, source));
}

}  // namespace TarnEngine
