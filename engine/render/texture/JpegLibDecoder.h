#pragma once
// JPEG decoding through libjpeg, for the files the fast decoder refuses
// (progressive, arithmetic-coded, several scans, other sampling ratios).

#include <cstddef>
#include <cstdint>
#include <memory>

namespace TarnEngine {

struct JpegLibImage {
    uint32_t width = 0;
    uint32_t height = 0;
    std::unique_ptr<uint8_t[]> rgb;  // red, green, blue; width x 3 bytes per row, top row first
};

// Decodes `length` bytes into `image`. False, with `image` untouched, when the
// data is corrupt or ends early, when the decoded image is not three-component
// colour (grey and CMYK are refused), or when a side exceeds ImageMaxSide.
// Nothing is logged.
bool JpegLibDecode(const uint8_t* bytes, size_t length, JpegLibImage& image);

}  // namespace TarnEngine
