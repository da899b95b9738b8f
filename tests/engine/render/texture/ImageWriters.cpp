/*
 * Builds small PNG, TGA and BMP files in memory, with pixels computed from their position. For
 * PNG, PngRow packs the rows and libpng sends the encoded file through AppendToBytes into a byte
 * vector; TGA and BMP headers are filled in byte by byte. A test can call PatternByte or MaskByte
 * again to get the value it should read back.
 */
#include "tests/engine/render/texture/ImageWriters.h"

#include <png.h>

#include <cstdlib>

#include "engine/core/fs/LittleEndian.h"

namespace TarnEngine::ImageTest {

namespace {

int ChannelsOf(PngColor color) {
    switch (color) {
        case PngRgb: return 3;
        case PngGreyAlpha: return 2;
        case PngRgba: return 4;
        default: return 1;
    }
}

void AppendToBytes(png_structp png, png_bytep data, size_t count) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + count);
}

// Passed instead of null, since libpng would then use its default flush, which treats the I/O
// pointer as a FILE.
void NoFlush(png_structp) {}

// One row of packed samples at the layout's depth.
Bytes PngRow(const PngLayout& layout, int y) {
    const int channels = ChannelsOf(layout.color);
    const size_t bits = size_t(layout.width) * channels * layout.bitDepth;
    Bytes row((bits + 7) / 8);
    size_t bit = 0;
    for (int x = 0; x < layout.width; ++x) {
        for (int c = 0; c < channels; ++c, bit += layout.bitDepth) {
            const uint8_t sample = PatternByte(x, y, c);
            if (layout.bitDepth == 16) {
                row[bit / 8] = row[bit / 8 + 1] = sample;
            } else {
                const int value = sample >> (8 - layout.bitDepth);
                // Samples fill a byte from the high bits down: at depth 2 the second one starts at
                // bit 2 and shifts left by 8 - 2 - 2 = 4. The OR relies on the row starting as
                // zeros.
                row[bit / 8] |= uint8_t(value << (8 - layout.bitDepth - bit % 8));
            }
        }
    }
    return row;
}

void PutHeader(Bytes& out, size_t at, uint32_t value) { StoreLE32(out.data() + at, value); }

}  // namespace

uint8_t PatternByte(int x, int y, int channel) {
    return uint8_t(x * 29 + y * 53 + channel * 97 + x * y * 7 + 11);
}

uint8_t MaskByte(int x, int y) { return uint8_t(x * 13 + y * 31 + 5); }

Bytes WritePng(const PngLayout& layout) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back here, so a layout it rejects ends the process. The
    // null checks come first because png_jmpbuf needs a valid struct.
    if (!png || !info || setjmp(png_jmpbuf(png))) std::abort();
    png_set_write_fn(png, &out, AppendToBytes, NoFlush);
    png_set_IHDR(png, info, png_uint_32(layout.width), png_uint_32(layout.height), layout.bitDepth, layout.color,
                 layout.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (layout.color == PngPalette) {
        png_color palette[256];
        const int entries = 1 << layout.bitDepth;
        // Colour i is grey level i, unscaled: at depth 4 a pattern byte of 0xB7 becomes index 11
        // and decodes to 11, not to a value stretched over 0 to 255.
        for (int i = 0; i < entries; ++i) palette[i] = {uint8_t(i), uint8_t(i), uint8_t(i)};
        png_set_PLTE(png, info, palette, entries);
    }
    if (layout.transparentColor) {
        png_color_16 colour{};
        png_set_tRNS(png, info, nullptr, 0, &colour);
    }
    // Writes the palette and transparency chunks, so both must be set before this call.
    png_write_info(png, info);
    std::vector<Bytes> rows;
    std::vector<png_bytep> pointers;
    for (int y = 0; y < layout.height; ++y) rows.push_back(PngRow(layout, y));
    for (Bytes& row : rows) pointers.push_back(row.data());
    // Needs all rows at once, as an interlaced image is gone over once per Adam7 pass.
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

Bytes WriteTga(const TgaLayout& layout) {
    const int bytesPerPixel = layout.depth / 8;
    Bytes out(18 + layout.idLength, 0);
    out[0] = layout.idLength;
    out[2] = layout.imageType;
    out[12] = uint8_t(layout.width);
    out[13] = uint8_t(layout.width >> 8);
    out[14] = uint8_t(layout.height);
    out[15] = uint8_t(layout.height >> 8);
    out[16] = uint8_t(layout.depth);
    out[17] = layout.descriptor;
    for (int i = 0; i < layout.idLength; ++i) out[18 + i] = uint8_t('#');
    // Rows go out in y order whatever the descriptor says, so its orientation bits change only
    // where a reader places them.
    for (int y = 0; y < layout.height; ++y)
        for (int x = 0; x < layout.width; ++x)
            for (int c = 0; c < bytesPerPixel; ++c) out.push_back(PatternByte(x, y, c));
    return out;
}

Bytes WriteBmp(const BmpLayout& layout) {
    const int bytesPerPixel = layout.bitsPerPixel / 8;
    const size_t stride = (size_t(layout.width) * bytesPerPixel + 3) & ~size_t{3};
    const size_t paletteSize = layout.bitsPerPixel == 8 ? 1024 : 0;
    const size_t dataOffset = 54 + paletteSize;
    // The zero fill supplies the row padding and the header fields not set below, such as
    // compression. Five 24-bit pixels take 15 bytes in a stride of 16.
    Bytes out(dataOffset + stride * layout.height, 0);
    out[0] = 'B';
    out[1] = 'M';
    PutHeader(out, BmpField::FileSize, uint32_t(out.size()));
    PutHeader(out, BmpField::DataOffset, uint32_t(dataOffset));
    PutHeader(out, BmpField::InfoSize, 40);
    PutHeader(out, BmpField::Width, uint32_t(layout.width));
    PutHeader(out, BmpField::Height, uint32_t(layout.topDown ? -layout.height : layout.height));
    out[26] = 1;  // planes
    out[BmpField::BitsPerPixel] = uint8_t(layout.bitsPerPixel);
    for (size_t i = 0; i < paletteSize / 4; ++i) out[54 + i * 4] = out[55 + i * 4] = out[56 + i * 4] = uint8_t(i);
    for (int y = 0; y < layout.height; ++y) {
        // Bottom-up files store image row 0 last: with height 3 it becomes file row 2.
        const int fileRow = layout.topDown ? y : layout.height - 1 - y;
        uint8_t* row = out.data() + dataOffset + fileRow * stride;
        for (int x = 0; x < layout.width; ++x)
            for (int c = 0; c < bytesPerPixel; ++c) row[x * bytesPerPixel + c] = MaskByte(x, y);
    }
    return out;
}

}  // namespace TarnEngine::ImageTest
