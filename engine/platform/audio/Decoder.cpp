/*
 * Picks a decoder for sound data in memory by its leading bytes and passes the data on to the
 * matching opener.
 */
#include "engine/platform/audio/Decoder.h"

#include <cstring>

namespace TarnEngine::Platform::Audio::Detail {

namespace {

bool StartsWith(std::span<const uint8_t> data, size_t offset, const char* magic) {
    const size_t length = std::strlen(magic);
    return data.size() >= offset + length && std::memcmp(data.data() + offset, magic, length) == 0;
}

}  // namespace

Result OpenDecoder(std::span<const uint8_t> data, std::unique_ptr<Decoder>* decoder) {
    // Bytes 4 to 7 between the tags go unchecked; data under 12 bytes cannot match.
    if (StartsWith(data, 0, "RIFF") && StartsWith(data, 8, "WAVE")) return OpenWav(data, decoder);
    if (StartsWith(data, 0, "OggS")) return OpenVorbis(data, decoder);
    return Result::ErrFormat;
}

}  // namespace TarnEngine::Platform::Audio::Detail
