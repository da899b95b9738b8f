/*
 * Checks drawn images against stored PNG files, or rewrites those files when the environment asks
 * for it. ReadPng and WritePng use the same pixel layout, so loaded and drawn values compare
 * directly. ExpectMatchesGolden and MaxChannelDifference both judge a pixel by PixelDifference,
 * its worst channel.
 */
#include "support/GoldenImage.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdlib>

namespace TestSupport {

namespace {

// Signed, so that subtracting two channels can go below zero before the absolute value is taken.
int Channel(uint32_t pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xFF); }

// The largest difference, not the sum, with alpha included: 0xFF102030 against 0xFF13202E gives 3.
int PixelDifference(uint32_t a, uint32_t b) {
    int largest = 0;
    for (int shift : {0, 8, 16, 24}) largest = std::max(largest, std::abs(Channel(a, shift) - Channel(b, shift)));
    return largest;
}


bool ReadPng(const std::string& path, Image* image) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) return false;
    // Set after the header is read, because that step fills in the file's own format; libpng then
    // converts to this one.
    png.format = PNG_FORMAT_BGRA;
    image->width = png.width;
    image->height = png.height;
    // libpng writes straight into this buffer, so it must have its full size first.
    image->pixels.assign(static_cast<size_t>(png.width) * png.height, 0);
    if (!png_image_finish_read(&png, nullptr, image->pixels.data(), 0, nullptr)) {
        png_image_free(&png);
        return false;
    }
    return true;
}

}  // namespace

// ARGB values in memory are the bytes blue, green, red, alpha on this little-endian target.
bool WritePng(const std::string& path, const Image& image) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = image.width;
    png.height = image.height;
    png.format = PNG_FORMAT_BGRA;
    return png_image_write_to_file(&png, path.c_str(), 0, image.pixels.data(), 0, nullptr) != 0;
}

Image Image::Crop(uint32_t x, uint32_t y, uint32_t cropWidth, uint32_t cropHeight) const {
    Image cropped{cropWidth, cropHeight, {}};
    cropped.pixels.reserve(static_cast<size_t>(cropWidth) * cropHeight);
    for (uint32_t row = 0; row < cropHeight; ++row) {
        for (uint32_t column = 0; column < cropWidth; ++column) cropped.pixels.push_back(At(x + column, y + row));
    }
    return cropped;
}

int MaxChannelDifference(const Image& a, const Image& b) {
    // One more than two channels can differ, so no tolerance up to 255 accepts it.
    if (a.width != b.width || a.height != b.height) return 256;
    int largest = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) largest = std::max(largest, PixelDifference(a.pixels[i], b.pixels[i]));
    return largest;
}

void ExpectMatchesGolden(const std::string& folder, const std::string& name, const Image& image, int tolerance) {
    const std::string path = std::string(QUARNEL_SOURCE_DIR) + "/" + folder + "/" + name + ".png";
    const char* update = std::getenv("QUARNEL_UPDATE_GOLDENS");
    if (update && std::string(update) == "1") {
        // A failed assertion leaves only this function; the calling test goes on.
        ASSERT_TRUE(WritePng(path, image)) << "cannot write " << path;
        return;
    }
    Image golden;
    ASSERT_TRUE(ReadPng(path, &golden)) << "missing golden " << path
                                        << "; run with QUARNEL_UPDATE_GOLDENS=1 to make it";
    // Sizes must agree before the loop, which uses one index for both images.
    ASSERT_EQ(golden.width, image.width);
    ASSERT_EQ(golden.height, image.height);
    size_t differing = 0;
    size_t first = image.pixels.size();
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        // The count is raised only for a pixel over the tolerance, and its old value is zero just
        // once, so the first index is kept. With tolerance 2, a difference of 2 passes and 3
        // counts.
        if (PixelDifference(image.pixels[i], golden.pixels[i]) > tolerance && differing++ == 0) first = i;
    }
    if (differing > 0) {
        WritePng(name + ".actual.png", image);
        // The index is turned back into column and row: 2053 in an image 1024 wide is (5, 2).
        // Hexadecimal output starts after these, keeping them decimal.
        ADD_FAILURE() << name << ": " << differing << " pixels differ, the first at (" << first % image.width << ", "
                      << first / image.width << "): 0x" << std::hex << image.pixels[first] << " instead of 0x"
                      << golden.pixels[first] << "; see " << name << ".actual.png";
    }
}

}  // namespace TestSupport
