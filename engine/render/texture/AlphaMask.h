#pragma once
// The alpha channel of JPEG textures: an 8-bit BMP file beside the image,
// whose 8-bit index itself is the alpha value (the palette is not used).

#include <cstddef>
#include <cstdint>

#include "engine/core/base/StringT.h"

namespace TarnEngine {

// The image name without its last extension (from the last '.' on), then ".bmp".
WString AlphaMaskName(const WString& imageName);

// Sets the alpha byte of width x height pixels (4 bytes each: blue, green,
// red, alpha; rows pitch bytes apart, top row first) from the BMP file held in
// `file`. Only an uncompressed 8-bit bitmap no larger than the image is used;
// for anything else the pixels stay as they are and the result is false.
// Rows are read as the image's rows, width padded to 4 bytes apart (a mask is
// meant to have the image's size); pixels whose row lies beyond the bitmap's
// pixel data keep their alpha.
bool ApplyAlphaMask(const uint8_t* file, size_t size, uint8_t* pixels, int pitch, int width, int height);

}  // namespace TarnEngine
