#pragma once
// Limits shared by the image decoders.

#include <cstdint>

namespace TarnEngine {

// Largest width or height a decoded image may have. It lies beyond any texture
// the devices create and bounds what a hostile header can make a decoder
// allocate (8192 x 8192 x 4 bytes at most).
constexpr uint32_t ImageMaxSide = 8192;

}  // namespace TarnEngine
