// Decodes a 1024 x 768 photo-like JPEG (4:2:0, quality 90) with the fast
// decoder and with libjpeg, and prints how their times compare.
#include "engine/render/texture/FastJpegDecoder.h"
#include "engine/render/texture/JpegLibDecoder.h"
#include "tests/engine/render/texture/JpegTestImages.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace TarnEngine;
using namespace TarnEngine::JpegTest;

namespace {

constexpr int Runs = 41;

// Median wall time of one call, in milliseconds.
template <typename Decode>
double MedianMs(Decode decode) {
    std::vector<double> times;
    for (int i = 0; i < Runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        if (!decode()) {
            std::fprintf(stderr, "decode failed\n");
            std::exit(1);
        }
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::nth_element(times.begin(), times.begin() + Runs / 2, times.end());
    return times[Runs / 2];
}

}  // namespace

int main() {
    const Bytes jpeg = PhotoJpeg(1024, 768, {.lumaX = 2, .lumaY = 2, .quality = 90});
    std::printf("image 1024x768 4:2:0 quality 90, %zu bytes, median of %d runs\n", jpeg.size(), Runs);

    const double fast = MedianMs([&] {
        FastJpegImage* image = nullptr;
        const bool decoded = FastJpegDecode(jpeg.data(), jpeg.size(), &image) == FastJpegStatus::Success;
        FastJpegRelease(image);
        return decoded;
    });
    const double library = MedianMs([&] {
        JpegLibImage image;
        return JpegLibDecode(jpeg.data(), jpeg.size(), image);
    });
    std::printf("fast_jpeg %.3f ms\n", fast);
    std::printf("libjpeg %.3f ms\n", library);
    std::printf("ratio fast_jpeg_vs_libjpeg %.3f\n", fast / library);
    return 0;
}
