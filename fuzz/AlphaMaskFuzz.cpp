// Outside mask bitmaps over images of every small size: the first two bytes
// are the image's width and height less one, the rest is the BMP file. No
// read outside the file, no write outside the image's alpha bytes.
#include "engine/render/texture/AlphaMask.h"

#include <cstdlib>
#include <vector>

using namespace TarnEngine;

namespace {

constexpr uint8_t Colour = 0x5A;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const int width = data[0] + 1;
    const int height = data[1] + 1;
    const int pitch = (width + 1) * 4;
    std::vector<uint8_t> pixels(size_t(pitch) * height, Colour);
    // The file in a block of its own, so that a read past its end is caught.
    const std::vector<uint8_t> file(data + 2, data + size);
    ApplyAlphaMask(file.data(), file.size(), pixels.data(), pitch, width, height);
    for (size_t i = 0; i < pixels.size(); ++i) {
        const bool alpha = i % 4 == 3 && int(i % pitch) / 4 < width;
        if (!alpha && pixels[i] != Colour) std::abort();
    }
    return 0;
}
