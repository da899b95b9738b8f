#pragma once
// Image files made on the spot for the texture-loader tests and the fuzz
// corpus: PNG through libpng's writer, TGA and BMP by hand. Every sample is
// PatternByte of its position, so a test can say what each pixel must be.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace TarnEngine::ImageTest {

using Bytes = std::vector<uint8_t>;

// The sample of channel `channel` at column x, row y (top row 0).
uint8_t PatternByte(int x, int y, int channel);

// PNG colour types as the format numbers them.
enum PngColor : int { PngGrey = 0, PngRgb = 2, PngPalette = 3, PngGreyAlpha = 4, PngRgba = 6 };

struct PngLayout {
    int width = 5;
    int height = 3;
    PngColor color = PngRgba;
    int bitDepth = 8;
    bool interlaced = false;
    bool transparentColor = false;  // a tRNS chunk (not for the alpha types)
};

// Channel c of a pixel is PatternByte(x, y, c), reduced to the bit depth
// (16-bit samples repeat it in both bytes); palette images index a grey ramp.
Bytes WritePng(const PngLayout& layout);

struct TgaLayout {
    int width = 5;
    int height = 3;
    int depth = 32;
    uint8_t imageType = 2;      // uncompressed true colour
    uint8_t descriptor = 0x28;  // top row first, 8 alpha bits
    uint8_t idLength = 0;       // bytes of image ID after the header
};

// Pixel bytes PatternByte(x, r, c) for c below depth / 8, where r counts the
// file's rows from its first.
Bytes WriteTga(const TgaLayout& layout);

struct BmpLayout {
    int width = 5;
    int height = 3;
    int bitsPerPixel = 8;
    bool topDown = false;  // stored top row first, with a negative height
};

// The value at column x of image row y (top row 0) of a mask.
uint8_t MaskByte(int x, int y);

// An uncompressed BMP with a 256-entry palette when 8-bit. Every byte of the
// pixel at (x, y) is MaskByte(x, y); rows are padded to 4 bytes.
Bytes WriteBmp(const BmpLayout& layout);

// Offsets of the BMP header fields the tests edit.
namespace BmpField {
constexpr size_t FileSize = 2;
constexpr size_t DataOffset = 10;
constexpr size_t InfoSize = 14;
constexpr size_t Width = 18;
constexpr size_t Height = 22;
constexpr size_t BitsPerPixel = 28;
constexpr size_t Compression = 30;
}  // namespace BmpField

}  // namespace TarnEngine::ImageTest
