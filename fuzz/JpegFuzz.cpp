// Outside bytes through both JPEG decoders: no crash, no hang, every pixel a
// successful decode reports lies inside its buffer, and the scalar routines
// agree with the SSE2 ones and with those of the processor's own level.
#include "engine/platform/Processor.h"
#include "engine/render/texture/FastJpegDecoder.h"
#include "engine/render/texture/JpegLibDecoder.h"

#include <cstdlib>
#include <cstring>

using namespace TarnEngine;

namespace {

volatile uint32_t s_sink;  // keeps the reads below from being optimised away

// Reads every pixel the caller may read, so that the sanitizer sees any outside the buffer.
uint32_t Checksum(const FastJpegImage& image) {
    uint32_t sum = 0;
    for (uint32_t y = 0; y < image.height; ++y)
        for (uint32_t x = 0; x < image.width; ++x) sum += image.pixels[(size_t(y) * image.rowLength + x) * 4];
    return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FastJpegImage* vector = nullptr;
    if (FastJpegDecode(data, size, &vector) == FastJpegStatus::Success) {
        if (vector->rowLength < vector->width || vector->bitsPerPixel != 32) std::abort();
        s_sink = Checksum(*vector);
        for (const auto level : {Platform::ProcessorLevel::Sse, Platform::ProcessorLevel::Sse2}) {
            FastJpegImage* other = nullptr;
            {
                const Platform::ProcessorLevelOverride processor(level);
                if (FastJpegDecode(data, size, &other) != FastJpegStatus::Success) std::abort();
            }
            if (std::memcmp(other->pixels, vector->pixels, size_t(vector->rowLength) * vector->height * 4) != 0) std::abort();
            FastJpegRelease(other);
        }
        FastJpegRelease(vector);
    }

    JpegLibImage image;
    if (JpegLibDecode(data, size, image)) {
        uint32_t sum = 0;
        for (size_t i = 0; i < size_t(image.width) * image.height * 3; ++i) sum += image.rgb[i];
        s_sink = sum;
    }
    return 0;
}
