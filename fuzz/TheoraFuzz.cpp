// Reads the input as an Ogg Theora video: headers, then a few frames turned
// into colour and mask pixels.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/scene/media/TheoraDecoder.h"

using namespace TarnEngine;

// Wraps a copy of the input in a memory stream, reads the headers, then makes at most eight decode
// calls. The headers must be read first, because the pixel buffer is sized from the dimensions
// asked for afterwards.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[size]);
    std::memcpy(bytes.get(), data, size);
    Ref<StreamSourceCounted> stream(new MemorySource(std::move(bytes), uint32_t(size), u"fuzz.ogv", nullptr));
    TheoraDecoder decoder(stream, u"fuzz.ogv");
    if (!decoder.ReadHeaders()) return 0;
    std::vector<uint32_t> pixels(size_t(decoder.GetWidth()) * decoder.GetHeight());
    for (int frame = 0; frame < 8; ++frame) {
        const TheoraDecoder::FrameResult result = decoder.DecodeFrame();
        if (result == TheoraDecoder::FrameResult::EndOfStream) break;
        // A call that yields no picture still uses up one of the eight turns.
        if (result != TheoraDecoder::FrameResult::Decoded) continue;
        const int32_t w = int32_t(decoder.GetWidth()), h = int32_t(decoder.GetHeight());
        ConvertYuvToPixels(decoder.GetPlanes(), w, h, pixels.data());
        // The flag is true on turns 0, 2, 4 and 6, so both settings can be reached.
        ConvertMaskToPixels(decoder.GetPlanes(), w, h, frame % 2 == 0, pixels.data());
    }
    return 0;
}
