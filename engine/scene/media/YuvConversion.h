#pragma once
// The engine's own conversion of decoded video planes into 32-bit pixels
// (bytes B, G, R, A; read as a little-endian word 0xAARRGGBB): colour from
// 4:2:0 YUV without expanding the luma range, and grey levels from luma for
// masks.

#include <cstdint>

namespace TarnEngine {

// One decoded picture: three planes, each with its own size and stride.
struct YuvPlanes {
    int32_t yWidth = 0, yHeight = 0, yStride = 0;
    int32_t uvWidth = 0, uvHeight = 0, uvStride = 0;
    const uint8_t* y = nullptr;
    const uint8_t* u = nullptr;
    const uint8_t* v = nullptr;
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

// Writes width x height pixels, rows top to bottom; the planes must cover
// the size (chroma at half resolution or more).
void ConvertYuvToPixels(const YuvPlanes& planes, int32_t width, int32_t height, uint32_t* out);

// Grey pixels of the mask levels, alpha 255; with alphaOnly only the alpha
// byte of each pixel is replaced.
void ConvertMaskToPixels(const YuvPlanes& planes, int32_t width, int32_t height, bool alphaOnly, uint32_t* out);

}  // namespace TarnEngine
