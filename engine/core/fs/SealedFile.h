#pragma once
// Sealed data files: a body enciphered with XXTEA, padded to whole words,
// followed by a 28-byte trailer of seven little-endian words:
//   K0 K1 K2 K3 (key words), L (payload length), C (CRC-32 of the first L
//   bytes of the body as stored), S (check word, L + C).
// A file is sealed when it is longer than the trailer, its size is the
// trailer plus L rounded up to a multiple of 4, and S = L + C. The cipher key
// is K0 + C, K1 - C, K2 + C, K3 - C.

#include <cstdint>
#include <optional>

#include "engine/core/base/Referenced.h"
#include "engine/core/base/StringT.h"
#include "engine/core/fs/Stream.h"
#include "engine/core/fs/Xxtea.h"

namespace TarnEngine {

constexpr uint32_t kSealedTrailerSize = 28;

struct SealedTrailer {
    XxteaKey key{};  // the cipher key, C already applied
    uint32_t length = 0;
    uint32_t crc = 0;
};

// The trailer when the last 28 bytes of a file of that size mark it sealed.
std::optional<SealedTrailer> ParseSealedTrailer(const uint8_t* trailer, uint64_t fileSize);

// The stream's contents for a reader: the stream itself when it is not
// sealed, else a MemorySource of the deciphered payload named path and
// remembering source. Empty when the trailer or the body cannot be read or
// the body fails its CRC.
Ref<StreamSourceCounted> UnsealStream(const Ref<StreamSourceCounted>& stream, const WString& path, IFSSource* source);

}  // namespace TarnEngine
