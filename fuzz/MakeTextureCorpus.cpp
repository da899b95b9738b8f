// Writes the seed corpora of fuzz_png, fuzz_tga and fuzz_bmpmask into their
// folders below the folder named on the command line: small files of the
// kinds the loaders take and of the kinds they refuse.
#include "tests/engine/render/texture/ImageWriters.h"

#include <cstdio>
#include <fstream>
#include <string>

using namespace TarnEngine::ImageTest;

namespace {

// Pairs file names with bytes built in memory and writes them in three groups, one folder for each
// target. Cut and MaskInput shape the truncated and the mask inputs, and WriteAll stores one
// group. The three folders must exist beforehand, since opening a file creates none.
struct Seed {
    const char* name;
    Bytes bytes;
};

// Works on its own copy, so cutting the shared PNG leaves the original whole. keep must not exceed
// the size, or resize would append zero bytes instead of cutting.
Bytes Cut(Bytes bytes, size_t keep) {
    bytes.resize(keep);
    return bytes;
}

// The mask harness reads the image's width and height less one first.
Bytes MaskInput(int width, int height, const BmpLayout& layout) {
    // One byte per dimension covers 1 to 256: a 5x3 image gives the bytes 4 and 2.
    Bytes input{uint8_t(width - 1), uint8_t(height - 1)};
    // The bitmap's size comes from layout alone, which lets a 3x2 bitmap be paired with a 5x3
    // image.
    const Bytes bmp = WriteBmp(layout);
    input.insert(input.end(), bmp.begin(), bmp.end());
    return input;
}

bool WriteAll(const std::string& folder, const std::initializer_list<Seed>& seeds) {
    for (const Seed& seed : seeds) {
        std::ofstream out(folder + "/" + seed.name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(seed.bytes.data()), std::streamsize(seed.bytes.size()));
        if (!out) return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    const std::string root = argv[1];
    const Bytes rgba = WritePng({.width = 13, .height = 9});
    // The calls are joined with &&, so a failure in one folder skips the later ones and the
    // program returns 1. The last mask seed is set to 1090 bytes: the 2 size bytes MaskInput puts
    // first, then 1088 of bitmap.
    const bool written =
        WriteAll(root + "/fuzz_png",
                 {
                     {"rgba_8_13x9.png", rgba},
                     {"rgb_8_5x3.png", WritePng({.color = PngRgb})},
                     {"rgba_8_interlaced_13x9.png", WritePng({.width = 13, .height = 9, .interlaced = true})},
                     {"rgb_8_transparent_colour.png", WritePng({.color = PngRgb, .transparentColor = true})},
                     {"grey_8.png", WritePng({.color = PngGrey})},
                     {"grey_alpha_16.png", WritePng({.color = PngGreyAlpha, .bitDepth = 16})},
                     {"palette_4.png", WritePng({.color = PngPalette, .bitDepth = 4})},
                     {"rgba_16.png", WritePng({.color = PngRgba, .bitDepth = 16})},
                     {"rgba_8_cut_in_image_data.png", Cut(rgba, rgba.size() / 2)},
                 }) &&
        WriteAll(root + "/fuzz_tga",
                 {
                     {"top_origin_5x3.tga", WriteTga({})},
                     {"bottom_origin_flag_5x3.tga", WriteTga({.descriptor = 0x08})},
                     {"image_id_7.tga", WriteTga({.idLength = 7})},
                     {"depth_24.tga", WriteTga({.depth = 24})},
                     {"cut_in_pixels.tga", Cut(WriteTga({}), 40)},
                 }) &&
        WriteAll(root + "/fuzz_bmpmask",
                 {
                     {"exact_5x3", MaskInput(5, 3, {})},
                     {"top_down_5x3", MaskInput(5, 3, {.topDown = true})},
                     {"smaller_3x2_in_5x3", MaskInput(5, 3, {.width = 3, .height = 2})},
                     {"bitmap_24_bit", MaskInput(5, 3, {.bitsPerPixel = 24})},
                     {"cut_in_pixels", Cut(MaskInput(5, 3, {}), 2 + 54 + 1024 + 10)},
                 });
    return written ? 0 : 1;
}
