#pragma once
// Images for golden tests: 32-bit ARGB pixels, PNG files, and comparison with
// a golden PNG kept in the source tree.

#include <cstdint>
#include <string>
#include <vector>

namespace TestSupport {

// ARGB values, rows top to bottom.
struct Image {
    uint32_t width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(uint32_t x, uint32_t y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    // The rectangle of that size whose top-left pixel is (x, y); it must lie inside.
    Image Crop(uint32_t x, uint32_t y, uint32_t cropWidth, uint32_t cropHeight) const;
};

// Writes the image as a PNG file; false when it cannot be written.
bool WritePng(const std::string& path, const Image& image);

// The largest difference in any channel of any pixel; images of different
// sizes differ by 256.
int MaxChannelDifference(const Image& a, const Image& b);

// Compares with <source>/<folder>/<name>.png, each channel within `tolerance`;
// folder is relative to the source tree. With QUARNEL_UPDATE_GOLDENS=1 in the
// environment the golden is written instead. A mismatch leaves
// <name>.actual.png in the working folder.
void ExpectMatchesGolden(const std::string& folder, const std::string& name, const Image& image, int tolerance = 2);

}  // namespace TestSupport
