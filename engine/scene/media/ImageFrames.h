#pragma once
// Where image sources meet image instances: frames go into the image's
// texture, and mask-only videos start from the image's own pixels.

#include <cstdint>
#include <vector>

namespace TarnEngine {

class Instance_Image;

// Copies width x height pixels (0xAARRGGBB) into the image's texture.
void DeliverImageFrame(Instance_Image& image, const uint32_t* pixels, uint32_t width, uint32_t height);

// The image's current pixels at that size; false (pixels untouched) when the
// image has none to give.
bool ReadImagePixels(Instance_Image& image, std::vector<uint32_t>& pixels, uint32_t width, uint32_t height);

}  // namespace TarnEngine
