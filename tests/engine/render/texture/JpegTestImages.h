#pragma once
// JPEG files made on the spot with libjpeg's compressor, and libjpeg's own
// decoding of them, for the decoder tests, the benchmark and the fuzz corpus.

#include <cstdint>
#include <string>
#include <vector>

namespace TarnEngine::JpegTest {

using Bytes = std::vector<uint8_t>;

struct JpegEncoding {
    int components = 3;        // 1 grey, 3 YCbCr
    int lumaX = 1, lumaY = 1;      // sampling factors of the first component
    int chromaX = 1, chromaY = 1;  // sampling factors of the others
    int restartInterval = 0;   // in MCUs, 0 for none
    int quality = 90;
    bool optimisedTables = false;  // Huffman tables made for the image instead of the standard ones
    bool progressive = false;
    bool arithmetic = false;
    bool scanPerComponent = false;  // sequential, but one scan for each component
};

// A picture with what photographs have: smooth gradients, fine texture, hard
// edges and noise. `components` bytes per pixel (RGB or grey), top row first.
Bytes MakePhoto(int width, int height, int components);

Bytes EncodeJpeg(const Bytes& pixels, int width, int height, const JpegEncoding& encoding);

// MakePhoto encoded as asked.
Bytes PhotoJpeg(int width, int height, const JpegEncoding& encoding);

// One file of the decoder benchmark's set.
struct BenchmarkImage {
    std::string name;  // size, sampling and quality, e.g. "1024x768_420_q75.jpg"
    int width, height;
    JpegEncoding encoding;
};

// The benchmark's photo-like files: three sizes, 4:4:4, 4:2:2, 4:2:0 and
// grey, qualities 75 and 95.
std::vector<BenchmarkImage> BenchmarkImages();

struct ReferenceImage {
    int width = 0;
    int height = 0;
    Bytes bgra;  // 4 bytes per pixel, blue, green, red, 255 (grey: the value four times)
};

// libjpeg's decoding with the floating-point inverse DCT and chroma samples
// repeated rather than smoothed, as the fast decoder does it.
ReferenceImage DecodeLikeFastDecoder(const Bytes& jpeg);

// libjpeg's decoding with its default settings, red, green, blue per pixel.
Bytes DecodeWithLibjpegDefaults(const Bytes& jpeg);

}  // namespace TarnEngine::JpegTest
