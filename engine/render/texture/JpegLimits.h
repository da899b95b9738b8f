#pragma once
// Limits shared by both JPEG decoders.

#include <cstdint>

namespace TarnEngine {

// Largest width or height a JPEG texture may have. It lies beyond any texture
// the devices create and bounds what a hostile header can make a decoder
// allocate (8192 x 8192 x 4 bytes at most).
constexpr uint32_t JpegMaxSide = 8192;

}  // namespace TarnEngine
