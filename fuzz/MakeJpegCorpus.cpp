// Writes the seed corpus of fuzz_jpeg into the folder named on the command
// line: small files of every kind the decoders meet, made with libjpeg.
#include "tests/engine/render/texture/JpegTestImages.h"

#include <cstdio>
#include <fstream>
#include <string>

using namespace TarnEngine::JpegTest;

// Works through a table of sizes and encoding choices, one row per pass: encode, shorten if the
// row asks for it, write. Options a row leaves out keep the defaults of JpegEncoding, so a row
// names just what sets it apart. The folder must exist beforehand, and the first failed write ends
// the run with 1, leaving earlier files in place.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const struct {
        const char* name;
        int width, height;
        JpegEncoding encoding;
        size_t keep;  // bytes kept from the start, 0 for all
    } seeds[] = {
        {"grey_17x9.jpg", 17, 9, {.components = 1}, 0},
        {"ycc444_16x8.jpg", 16, 8, {}, 0},
        {"ycc422_17x9.jpg", 17, 9, {.lumaX = 2}, 0},
        {"ycc420_restart_1_33x17.jpg", 33, 17, {.lumaX = 2, .lumaY = 2, .restartInterval = 1}, 0},
        {"ycc420_optimised_24x24.jpg", 24, 24, {.lumaX = 2, .lumaY = 2, .optimisedTables = true}, 0},
        {"chroma_2x2_luma_1x1_17x9.jpg", 17, 9, {.chromaX = 2, .chromaY = 2}, 0},
        {"luma_4x1_32x8.jpg", 32, 8, {.lumaX = 4}, 0},
        {"progressive_16x16.jpg", 16, 16, {.lumaX = 2, .lumaY = 2, .progressive = true}, 0},
        {"arithmetic_16x8.jpg", 16, 8, {.arithmetic = true}, 0},
        {"scan_per_component_16x8.jpg", 16, 8, {.scanPerComponent = true}, 0},
        {"ycc420_cut_in_scan_32x32.jpg", 32, 32, {.lumaX = 2, .lumaY = 2}, 700},
    };
    for (const auto& seed : seeds) {
        Bytes jpeg = PhotoJpeg(seed.width, seed.height, seed.encoding);
        // The size check means resize can only shorten, never pad with zero bytes. The last row
        // keeps 700 bytes, so its 32x32 picture is cut there if it encodes to more.
        if (seed.keep && seed.keep < jpeg.size()) jpeg.resize(seed.keep);
        std::ofstream out(std::string(argv[1]) + "/" + seed.name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(jpeg.data()), std::streamsize(jpeg.size()));
        if (!out) return 1;
    }
    return 0;
}
