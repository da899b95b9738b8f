// Decodes photo-like JPEGs of several sizes, samplings and qualities, made in
// this run, from memory to 32-bit blue-green-red pixels with the fast decoder
// and with libjpeg at its default settings, and prints how their times compare.
// Before timing a file it checks that the fast decoder's routine sets of every
// level the processor has give identical pixels, and prints their largest
// difference to libjpeg's decoding without smoothing.
#include "engine/platform/Processor.h"
#include "engine/render/texture/FastJpegDecoder.h"
#include "tests/engine/render/texture/JpegTestImages.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// After <cstdio>: the library's header uses FILE without declaring it.
#include <jpeglib.h>

using namespace TarnEngine;
using namespace TarnEngine::JpegTest;

namespace {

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

using Platform::ProcessorLevel;

struct ImageDeleter {
    void operator()(FastJpegImage* image) const { FastJpegRelease(image); }
};
using ImageHandle = std::unique_ptr<FastJpegImage, ImageDeleter>;

ImageHandle DecodeAt(ProcessorLevel level, const Bytes& jpeg) {
    const Platform::ProcessorLevelOverride processor(level);
    FastJpegImage* image = nullptr;
    FastJpegDecode(jpeg.data(), jpeg.size(), &image);
    return ImageHandle(image);
}

// The largest difference of any channel to libjpeg's decoding without
// smoothing, after checking that every routine set gives the same pixels.
int CheckedDifference(const std::string& name, const Bytes& jpeg) {
    const ImageHandle scalar = DecodeAt(ProcessorLevel::Sse, jpeg);
    if (!scalar) Fail("our decoder refused " + name);
    const size_t bytes = size_t(scalar->rowLength) * scalar->height * 4;
    for (const ProcessorLevel level : {ProcessorLevel::Sse2, ProcessorLevel::Avx2}) {
        if (Platform::GetProcessorLevel() < level) continue;
        const ImageHandle vector = DecodeAt(level, jpeg);
        if (!vector || std::memcmp(vector->pixels, scalar->pixels, bytes) != 0)
            Fail("level " + std::to_string(int(level)) + " differs from the scalar routines on " + name);
    }
    const ReferenceImage reference = DecodeLikeFastDecoder(jpeg);
    int worst = 0;
    for (int y = 0; y < reference.height; ++y)
        for (int x = 0; x < reference.width; ++x)
            for (int k = 0; k < 3; ++k)  // blue, green, red
                worst = std::max(worst, std::abs(scalar->pixels[(size_t(y) * scalar->rowLength + x) * 4 + k] -
                                                 reference.bgra[(size_t(y) * reference.width + x) * 4 + k]));
    return worst;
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
    std::printf("%-24s %10s %10s %8s %9s\n", "file", "ours_ms", "turbo_ms", "ratio", "max_diff");
    double logRatios = 0;
    int files = 0;
    for (const BenchmarkImage& image : BenchmarkImages()) {
        const Bytes jpeg = PhotoJpeg(image.width, image.height, image.encoding);
        const int difference = CheckedDifference(image.name, jpeg);
        const double ours = MedianMs([&] { DecodeOurs(jpeg); });
        const double turbo = MedianMs([&] { DecodeTurbo(jpeg); });
        std::printf("%-24s %10.3f %10.3f %8.3f %9d\n", image.name.c_str(), ours, turbo, ours / turbo, difference);
        logRatios += std::log(ours / turbo);
        ++files;
    }
    std::printf("ratio jpeg_decode_vs_turbo %.3f\n", std::exp(logRatios / files));
    return 0;
}
