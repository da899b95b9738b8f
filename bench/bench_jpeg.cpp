// Decodes photo-like JPEGs of several sizes, samplings and qualities, made in
// this run, from memory to 32-bit blue-green-red pixels with the fast decoder
// and with libjpeg at its default settings, and prints how their times compare.
#include "engine/render/texture/FastJpegDecoder.h"
#include "tests/engine/render/texture/JpegTestImages.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

// After <cstdio>: the library's header uses FILE without declaring it.
#include <jpeglib.h>

using namespace TarnEngine;
using namespace TarnEngine::JpegTest;

namespace {

struct Size {
    int width, height;
};

struct Sampling {
    const char* name;
    int components, lumaX, lumaY;
};

constexpr Size Sizes[] = {{256, 256}, {1024, 768}, {2048, 2048}};
constexpr Sampling Samplings[] = {{"444", 3, 1, 1}, {"422", 3, 2, 1}, {"420", 3, 2, 2}, {"grey", 1, 1, 1}};
constexpr int Qualities[] = {75, 95};

// Each timing repeats its call at least this often and for at least this long.
constexpr int MinRuns = 5;
constexpr double MinTotalMs = 300;

void Fail(const std::string& what) {
    std::fprintf(stderr, "%s\n", what.c_str());
    std::exit(1);
}

// Median wall time of one call, in milliseconds.
template <typename Decode>
double MedianMs(Decode decode) {
    std::vector<double> times;
    double total = 0;
    while (int(times.size()) < MinRuns || total < MinTotalMs) {
        const auto start = std::chrono::steady_clock::now();
        decode();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        total += times.back();
    }
    const auto middle = times.begin() + times.size() / 2;
    std::nth_element(times.begin(), middle, times.end());
    return *middle;
}

bool DecodeOurs(const Bytes& jpeg) {
    FastJpegImage* image = nullptr;
    const bool decoded = FastJpegDecode(jpeg.data(), jpeg.size(), &image) == FastJpegStatus::Success;
    FastJpegRelease(image);
    return decoded;
}

// libjpeg with its default decoding settings, asked for blue, green, red, pad.
// The corpus is made by this program, so libjpeg's default error handling
// (which ends the process) is enough.
void DecodeTurbo(const Bytes& jpeg) {
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_EXT_BGRX;
    jpeg_start_decompress(&cinfo);
    const size_t rowBytes = size_t(cinfo.output_width) * 4;
    const std::unique_ptr<uint8_t[]> pixels(new uint8_t[rowBytes * cinfo.output_height]);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = pixels.get() + size_t(cinfo.output_scanline) * rowBytes;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
}

}  // namespace

int main() {
    std::printf("%-24s %10s %10s %8s\n", "file", "ours_ms", "turbo_ms", "ratio");
    double logRatios = 0;
    int files = 0;
    for (const Size& size : Sizes) {
        for (const Sampling& sampling : Samplings) {
            const Bytes pixels = MakePhoto(size.width, size.height, sampling.components);
            for (const int quality : Qualities) {
                const JpegEncoding encoding{
                    .components = sampling.components, .lumaX = sampling.lumaX, .lumaY = sampling.lumaY, .quality = quality};
                const Bytes jpeg = EncodeJpeg(pixels, size.width, size.height, encoding);
                const std::string name = std::to_string(size.width) + "x" + std::to_string(size.height) + "_" +
                                         sampling.name + "_q" + std::to_string(quality) + ".jpg";
                if (!DecodeOurs(jpeg)) Fail("our decoder refused " + name);
                const double ours = MedianMs([&] { DecodeOurs(jpeg); });
                const double turbo = MedianMs([&] { DecodeTurbo(jpeg); });
                std::printf("%-24s %10.3f %10.3f %8.3f\n", name.c_str(), ours, turbo, ours / turbo);
                logRatios += std::log(ours / turbo);
                ++files;
            }
        }
    }
    std::printf("ratio jpeg_decode_vs_turbo %.3f\n", std::exp(logRatios / files));
    return 0;
}
