// Writes the demo's media: the clip with its mask, the splash video and
// image, the splash overlay images, and the seed corpus of fuzz_theora.
//   make_media_assets <demo folder> <corpus folder>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tools/media/TheoraClipWriter.h"

using namespace TarnEngine::MediaTool;
namespace fs = std::filesystem;

namespace {

// Creates missing parent folders first. Empty input counts as failure because EncodeTheoraClip
// returns an empty vector when it cannot encode; the empty file is still created.
bool WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out) && !bytes.empty();
}

// An RGBA picture whose pixel (x, y) the function gives as 0xAARRGGBB.
bool WritePng(const fs::path& path, int width, int height, const std::function<uint32_t(int, int)>& pixel) {
    fs::create_directories(path.parent_path());
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back to this point, so a failure in a later png call lands
    // in this branch, which frees both structures and closes the file.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // One row buffer serves the whole picture, with four bytes for each pixel.
    std::vector<uint8_t> row(size_t(width) * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t p = pixel(x, y);
            // The colour is taken apart by shifts, so the bytes come out as red, green, blue,
            // alpha on a machine of either byte order: 0xFF3050A0 gives 30 50 A0 FF.
            row[x * 4 + 0] = uint8_t(p >> 16);
            row[x * 4 + 1] = uint8_t(p >> 8);
            row[x * 4 + 2] = uint8_t(p);
            row[x * 4 + 3] = uint8_t(p >> 24);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    // fclose writes out what is still buffered, so a disk that fills up at the very end is
    // reported as a failure too.
    return std::fclose(file) == 0;
}

// The splash picture: a warm ramp with a light band across it.
uint32_t SplashPixel(int x, int y) {
    const bool band = y > 70 && y < 90;
    // The numbers fit a 320 x 160 picture: red runs from 120 at x = 0 to 219 at x = 319, green
    // from 60 at y = 0 to 139 at y = 159. A larger picture could push a channel past 255 and into
    // its neighbour. The band covers rows 71 to 89.
    const uint32_t r = band ? 250 : 120 + x * 100 / 320, g = band ? 230 : 60 + y * 80 / 160, b = band ? 200 : 90;
    return 0xFF000000u | r << 16 | g << 8 | b;
}

}  // namespace

// Exit status is 2 for wrong arguments, 1 when an asset could not be made and 0 when all were
// written.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_media_assets <demo folder> <corpus folder>\n");
        return 2;
    }
    const fs::path demo = argv[1], corpus = argv[2];
    // The values are width, height, frame rate as a fraction, and quality. The clip and its mask
    // share this layout and a count of 24 frames, so they match frame for frame and last two
    // seconds at 12 frames a second.
    const ClipLayout clip{64, 64, 12, 1, 40};
    // The video splash fills the layout, as the picture that carries it does.
    const ClipLayout splash{1024, 768, 10, 1, 24};
    const ClipLayout tiny{16, 16, 25, 1, 63};
    // Pictures smaller than their coded frame, away from its corner, and the
    // two other chroma layouts.
    const ClipLayout placed{20, 12, 25, 1, 63, ChromaLayout::k420, 2, 4};
    const ClipLayout wideChroma{16, 16, 25, 1, 63, ChromaLayout::k422};
    // 18 x 14 is coded as 32 x 16, with chroma planes of that same size.
    const ClipLayout fullChroma{18, 14, 25, 1, 63, ChromaLayout::k444};
    const std::vector<uint8_t> tinyClip = EncodeTheoraClip(tiny, DemoColourFrames(tiny, 3));
    // Keeps the first three quarters of the bytes, so the stream breaks off before its end. An
    // empty tinyClip gives an empty cut, which WriteFile then refuses.
    const std::vector<uint8_t> cutClip(tinyClip.begin(), tinyClip.begin() + tinyClip.size() * 3 / 4);
    // The chain stops at the first failure, and files written before it stay on disk. The checker
    // has squares of 8 pixels and starts with blue at the top left; frame.png is fully
    // transparent, as its pixels are 0.
    bool ok = WriteFile(demo / "media/clip.ogv", EncodeTheoraClip(clip, DemoColourFrames(clip, 24))) &&
              WriteFile(demo / "media/clip_mask.ogv", EncodeTheoraClip(clip, DemoMaskFrames(clip, 24))) &&
              WriteFile(demo / "media/splash.ogv", EncodeTheoraClip(splash, DemoColourFrames(splash, 20))) &&
              WritePng(demo / "media/splash.png", 320, 160, SplashPixel) &&
              WritePng(demo / "media/checker.png", 32, 32,
                       [](int x, int y) { return ((x / 8 + y / 8) % 2) ? 0xFFE0E0E0u : 0xFF3050A0u; }) &&
              WritePng(demo / "loose/for_fading.png", 1024, 768, [](int, int) { return 0xFFFFFFFFu; }) &&
              WritePng(demo / "loose/for_video.png", 1024, 768, [](int, int) { return 0xFF000000u; }) &&
              WritePng(demo / "media/frame.png", 64, 64, [](int, int) { return 0u; }) &&
              WriteFile(corpus / "tiny.ogv", tinyClip) && WriteFile(corpus / "cut.ogv", cutClip) &&
              WriteFile(corpus / "placed.ogv", EncodeTheoraClip(placed, DemoColourFrames(placed, 3))) &&
              WriteFile(corpus / "chroma422.ogv", EncodeTheoraClip(wideChroma, DemoColourFrames(wideChroma, 3))) &&
              WriteFile(corpus / "chroma444.ogv", EncodeTheoraClip(fullChroma, DemoColourFrames(fullChroma, 3)));
    if (!ok) std::fprintf(stderr, "make_media_assets: could not write the assets\n");
    return ok ? 0 : 1;
}
