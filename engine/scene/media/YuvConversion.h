#pragma once
// The engine's own conversion of decoded video planes into 32-bit pixels
// (bytes B, G, R, A; read as a little-endian word 0xAARRGGBB): colour from
// 4:2:0, 4:2:2 or 4:4:4 YUV without expanding the luma range, and grey levels
// from luma for masks.

#include <cstdint>

namespace TarnEngine {

// One decoded frame: three planes, each with its own size and stride (a
// negative stride runs upwards in memory), and where the picture lies in
// them. The picture's top-left pixel is (pictureX, pictureY) of the luma
// plane; the chroma sample of luma pixel (x, y) is (x >> chromaShiftX,
// y >> chromaShiftY), a shift of 1 halving that side and 0 keeping it.
struct YuvPlanes {
    int32_t yWidth = 0, yHeight = 0, yStride = 0;
    int32_t uvWidth = 0, uvHeight = 0, uvStride = 0;
    const uint8_t* y = nullptr;
    const uint8_t* u = nullptr;
    const uint8_t* v = nullptr;
    int32_t pictureX = 0, pictureY = 0;
    int32_t chromaShiftX = 1, chromaShiftY = 1;
};

// The 16.16 fixed-point chroma tables, entry i = (start + i * step) >> 16.
struct YuvTables {
    int32_t rv[256];
    int32_t gv[256];
    int32_t gu[256];
    int32_t bu[256];
};
const YuvTables& GetYuvTables();

// The mask level of a luma value: 0 below 16, 255 from 240, linear between.
uint8_t MaskLevel(uint8_t luma);

// One pixel from its Y and its block's U and V.
uint32_t YuvToPixel(uint8_t y, uint8_t u, uint8_t v);

// True when the planes hold a width x height picture at its place, chroma
// included.
bool PlanesCoverPicture(const YuvPlanes& planes, int32_t width, int32_t height);

// Writes the width x height picture, rows top to bottom; the planes must
// cover it.
void ConvertYuvToPixels(const YuvPlanes& planes, int32_t width, int32_t height, uint32_t* out);

// Grey pixels of the picture's mask levels, alpha 255; with alphaOnly only
// the alpha byte of each pixel is replaced.
void ConvertMaskToPixels(const YuvPlanes& planes, int32_t width, int32_t height, bool alphaOnly, uint32_t* out);

}  // namespace TarnEngine
