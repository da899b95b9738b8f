#pragma once
// The engine's own JPEG decoder: baseline sequential Huffman-coded files with
// one interleaved scan, grey or YCbCr, decoded from memory straight into
// 32-bit pixels. Anything else is refused with a status, so that the caller
// can decode the file through libjpeg instead.

#include <cstddef>
#include <cstdint>

namespace TarnEngine {

enum class FastJpegStatus : uint8_t {
    Truncated = 0,    // the data ended early or is not decodable
    OutOfMemory = 1,  // the work area or the pixel buffer could not be allocated
    Success = 2,
    NoSse = 3,        // the processor lacks SSE
    Unsupported = 5,  // the stream uses what this decoder does not decode, or is invalid
};

// A decoded image, valid until FastJpegRelease. Pixels are 4 bytes each:
// blue, green, red, then a byte callers ignore (grey images repeat the grey
// value there). Rows run top to bottom, rowLength pixels apart; the buffer
// covers the image padded to whole MCUs.
struct FastJpegImage {
    uint32_t width;
    uint32_t height;
    uint32_t rowLength;  // the width padded up to whole MCUs
    uint8_t* pixels;
    uint32_t bitsPerPixel;  // always 32
    uint32_t guard;         // FastJpegGuard while the handle is valid
    FastJpegStatus status;
};

constexpr uint32_t FastJpegGuard = 0xABCDDCBA;

// Decodes `length` bytes. `handle` is set to null first and to the decoded
// image only on Success. Decodes run one at a time across the process.
FastJpegStatus FastJpegDecode(const uint8_t* bytes, size_t length, FastJpegImage** handle);

// Frees a decoded image; null is ignored. A handle whose guard is wrong is a
// programming error and ends the process.
void FastJpegRelease(FastJpegImage* handle);

}  // namespace TarnEngine
