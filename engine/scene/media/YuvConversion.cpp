/*
 * Decoded luma and chroma planes become 32-bit pixels through lookup tables that are built once,
 * on first use. The picture converters walk the output row by row and find their samples from the
 * picture's offset in the planes. They check no bounds themselves, so PlanesCoverPicture has to
 * hold for the same size beforehand.
 */
#include "engine/scene/media/YuvConversion.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace TarnEngine {

namespace {

YuvTables BuildTables() {
    struct Row {
        int32_t* table;
        int32_t start;
        int32_t step;
    };
    YuvTables tables{};
    // Each start equals 32768 minus 128 steps, so entry 128 is (32768 >> 16) = 0 and neutral
    // chroma adds nothing. At the top end, rv[255] is 14440029 >> 16 = 220.
    const Row rows[] = {{tables.rv, -14487936, 113443},
                        {tables.gv, -5822464, 45744},
                        {tables.gu, -2785792, 22020},
                        {tables.bu, -14496256, 113508}};
    for (const Row& row : rows) {
        for (int32_t i = 0; i < 256; ++i) row.table[i] = (row.start + i * row.step) >> 16;
    }
    return tables;
}

std::array<uint8_t, 256> BuildMaskLevels() {
    std::array<uint8_t, 256> levels{};
    for (int32_t y = 0; y < 256; ++y) {
        if (y < 16) levels[y] = 0;
        else if (y >= 240) levels[y] = 255;
        else levels[y] = uint8_t(double(y - 16) * 255.0 * 0.004464285913854837);
    }
    return levels;
}

const std::array<uint8_t, 256>& MaskLevels() {
    static const std::array<uint8_t, 256> levels = BuildMaskLevels();
    return levels;
}

uint32_t Clamp(int32_t value) { return uint32_t(std::clamp(value, 0, 255)); }

}  // namespace

const YuvTables& GetYuvTables() {
    static const YuvTables tables = BuildTables();
    return tables;
}

uint8_t MaskLevel(uint8_t luma) { return MaskLevels()[luma]; }

uint32_t YuvToPixel(uint8_t y, uint8_t u, uint8_t v) {
    const YuvTables& t = GetYuvTables();
    // Luma below 16 counts as 16. With y 235 and neutral chroma each channel is 219, giving
    // 0xFFDBDBDB.
    const int32_t luma = std::max(int32_t(y) - 16, 0);
    const uint32_t blue = Clamp(luma + t.bu[u]);
    const uint32_t green = Clamp(luma - (t.gv[v] + t.gu[u]));
    const uint32_t red = Clamp(luma + t.rv[v]);
    return blue | (green << 8) | (red << 16) | 0xFF000000u;
}

bool PlanesCoverPicture(const YuvPlanes& planes, int32_t width, int32_t height) {
    if (width <= 0 || height <= 0 || planes.pictureX < 0 || planes.pictureY < 0) return false;
    // The sums are 64-bit so a large offset cannot overflow. They name the last pixel: column 639
    // with a shift of 1 needs chroma column 319, so a uvWidth of 320 is enough.
    const int64_t right = int64_t(planes.pictureX) + width - 1;
    const int64_t bottom = int64_t(planes.pictureY) + height - 1;
    return right < planes.yWidth && bottom < planes.yHeight && (right >> planes.chromaShiftX) < planes.uvWidth &&
           (bottom >> planes.chromaShiftY) < planes.uvHeight;
}

void ConvertYuvToPixels(const YuvPlanes& planes, int32_t width, int32_t height, uint32_t* out) {
    for (int32_t row = 0; row < height; ++row) {
        const int32_t lumaRow = planes.pictureY + row;
        const ptrdiff_t chromaRow = ptrdiff_t(lumaRow >> planes.chromaShiftY) * planes.uvStride;
        const uint8_t* y = planes.y + ptrdiff_t(lumaRow) * planes.yStride + planes.pictureX;
        const uint8_t* u = planes.u + chromaRow;
        const uint8_t* v = planes.v + chromaRow;
        uint32_t* line = out + size_t(row) * size_t(width);
        for (int32_t x = 0; x < width; ++x) {
            // The offset is added before the shift: with pictureX 1 and a shift of 1, pixels 0, 1
            // and 2 use chroma samples 0, 1 and 1.
            const int32_t chroma = (planes.pictureX + x) >> planes.chromaShiftX;
            line[x] = YuvToPixel(y[x], u[chroma], v[chroma]);
        }
    }
}

void ConvertMaskToPixels(const YuvPlanes& planes, int32_t width, int32_t height, bool alphaOnly, uint32_t* out) {
    const std::array<uint8_t, 256>& levels = MaskLevels();
    for (int32_t row = 0; row < height; ++row) {
        const uint8_t* y = planes.y + ptrdiff_t(planes.pictureY + row) * planes.yStride + planes.pictureX;
        uint32_t* line = out + size_t(row) * size_t(width);
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t level = levels[y[x]];
            // With alphaOnly the old pixel is read back, so the buffer must hold colours before
            // the call.
            line[x] = alphaOnly ? (line[x] & 0x00FFFFFFu) | (level << 24)
                                : level | (level << 8) | (level << 16) | 0xFF000000u;
        }
    }
}

}  // namespace TarnEngine
