// Reads the input as an OpenType font, and as the GPOS table of an 'OTTO'
// font, then asks for the adjustments of a block of glyph pairs.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/text/opentype/OtfFont.h"

using namespace TarnEngine;

namespace {

// 'OTTO', one table, and the 'GPOS' record pointing just past the header.
std::vector<uint8_t> WrapAsGpos(const uint8_t* data, size_t size) {
    std::vector<uint8_t> font = {'O', 'T', 'T', 'O', 0, 1, 0, 16, 0, 0, 0, 0, 'G', 'P', 'O', 'S',
                                 0,   0,   0,   0,   0, 0, 0, 28, 0, 0, 0, 0};
    font.insert(font.end(), data, data + size);
    return font;
}

void AskPairs(const uint8_t* data, size_t size) {
    const std::unique_ptr<IOtfFont> font(ReadOtfFont(data, size));
    OtfValueRecord value1, value2;
    for (uint32_t first = 0; first < 48; ++first) {
        for (uint32_t second = 0; second < 48; ++second) {
            font->GetGpos()->GetPairAdjustment(first, second, &value1, &value2);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    AskPairs(data, size);
    const std::vector<uint8_t> wrapped = WrapAsGpos(data, size);
    AskPairs(wrapped.data(), wrapped.size());
    return 0;
}
