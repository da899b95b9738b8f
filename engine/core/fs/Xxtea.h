#pragma once
// XXTEA, the corrected block TEA, over little-endian 32-bit words in place.

#include <array>
#include <cstddef>
#include <cstdint>

namespace TarnEngine {

using XxteaKey = std::array<uint32_t, 4>;

// Both take the block as wordCount little-endian words at bytes. A block of
// one word runs the same cycles with that word as both neighbours (which,
// unlike longer blocks, does not invert). Nothing happens for zero words.
void XxteaEncipher(uint8_t* bytes, size_t wordCount, const XxteaKey& key);
void XxteaDecipher(uint8_t* bytes, size_t wordCount, const XxteaKey& key);

// A key given as 16 bytes: four little-endian words.
XxteaKey XxteaKeyFromBytes(const uint8_t* bytes);

}  // namespace TarnEngine
