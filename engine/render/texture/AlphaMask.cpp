#include "engine/render/texture/AlphaMask.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/fs/LittleEndian.h"

namespace TarnEngine {

namespace {

// Offsets in the file header and the info header that follows it.
constexpr size_t FileHeaderSize = 14;
constexpr size_t FileSizeAt = 2;
constexpr size_t DataOffsetAt = 10;
constexpr size_t InfoSizeAt = 14;
constexpr size_t WidthAt = 18;
constexpr size_t HeightAt = 22;
constexpr size_t BitsPerPixelAt = 28;
constexpr size_t CompressionAt = 30;
constexpr uint32_t MinInfoSize = 40;
constexpr size_t HeadersSize = FileHeaderSize + MinInfoSize;

struct MaskLayout {
    size_t dataStart = 0;
    size_t dataEnd = 0;
    bool topDown = false;
};

// The pixel data's place in the file, or false when the file is not a mask
// for an image of that size.
bool ReadLayout(const uint8_t* file, size_t size, int width, int height, MaskLayout& layout) {
    if (size < HeadersSize || file[0] != 'B' || file[1] != 'M') return false;
    const uint32_t infoSize = LoadLE32(file + InfoSizeAt);
    if (infoSize < MinInfoSize || LoadLE16(file + BitsPerPixelAt) != 8 || LoadLE32(file + CompressionAt) != 0) {
        return false;
    }
    const int64_t maskWidth = static_cast<int32_t>(LoadLE32(file + WidthAt));
    // A negative height marks a bitmap stored top row first.
    const int64_t maskHeight = static_cast<int32_t>(LoadLE32(file + HeightAt));
    if (maskWidth <= 0 || maskWidth > width || maskHeight == 0 || std::llabs(maskHeight) > height) return false;
    // The pixels run from the data offset, after both headers, to the file
    // size the header states, and never past the bytes there are.
    layout.dataStart = LoadLE32(file + DataOffsetAt);
    layout.dataEnd = std::min<size_t>(LoadLE32(file + FileSizeAt), size);
    layout.topDown = maskHeight < 0;
    return layout.dataStart >= FileHeaderSize + infoSize && layout.dataStart < layout.dataEnd;
}

}  // namespace

WString AlphaMaskName(const WString& imageName) {
    const size_t dot = imageName.rfind(u'.');
    return WString(dot == WString::npos ? imageName : imageName.Left(dot)) + u".bmp";
}

bool ApplyAlphaMask(const uint8_t* file, size_t size, uint8_t* pixels, int pitch, int width, int height) {
    MaskLayout layout;
    if (!file || !pixels || width <= 0 || height <= 0 || pitch / 4 < width) return false;
    if (!ReadLayout(file, size, width, height, layout)) return false;
    const size_t stride = (static_cast<size_t>(width) + 3) & ~size_t{3};
    for (int y = 0; y < height; ++y) {
        const size_t row = layout.topDown ? y : height - 1 - y;
        const size_t available = layout.dataEnd - layout.dataStart;
        if (row * stride >= available) continue;
        const uint8_t* source = file + layout.dataStart + row * stride;
        const size_t count = std::min<size_t>(width, available - row * stride);
        uint8_t* alpha = pixels + static_cast<ptrdiff_t>(y) * pitch + 3;
        for (size_t x = 0; x < count; ++x) alpha[x * 4] = source[x];
    }
    return true;
}

}  // namespace TarnEngine
