#pragma once
// Writes Ogg Theora clips through libtheora's encoder: the demo's videos and
// the clips the video tests and the fuzz corpus are made of.

#include <cstdint>
#include <vector>

namespace TarnEngine::MediaTool {

// How the chroma planes are sampled against the luma plane.
enum class ChromaLayout { k420, k422, k444 };

struct ClipLayout {
    uint32_t width = 32;  // the picture; the coded frame is padded to multiples of 16
    uint32_t height = 32;
    uint32_t fpsNumerator = 25;
    uint32_t fpsDenominator = 1;
    int quality = 63;  // 0 to 63; 63 keeps the pictures closest
    ChromaLayout chroma = ChromaLayout::k420;
    // Where the picture sits in the coded frame, from its top-left corner
    // (even numbers, at most 255).
    uint32_t pictureX = 0;
    uint32_t pictureY = 0;
};

// The chroma planes' size for the layout's picture: half the luma's (rounded
// up) on each subsampled side.
uint32_t ChromaWidth(const ClipLayout& layout);
uint32_t ChromaHeight(const ClipLayout& layout);

// One picture: y is width x height, u and v ChromaWidth x ChromaHeight.
struct YuvFrame {
    std::vector<uint8_t> y, u, v;
};

// A flat frame of one Y, U and V value.
YuvFrame FlatFrame(const ClipLayout& layout, uint8_t y, uint8_t u, uint8_t v);

// The frames encoded as one Theora stream in an Ogg file; empty on failure.
std::vector<uint8_t> EncodeTheoraClip(const ClipLayout& layout, const std::vector<YuvFrame>& frames);

// The demo's colour clip: a bright disc circling over a colour ramp.
std::vector<YuvFrame> DemoColourFrames(const ClipLayout& layout, int count);
// The demo's mask clip: a soft-edged disc that grows and shrinks.
std::vector<YuvFrame> DemoMaskFrames(const ClipLayout& layout, int count);

}  // namespace TarnEngine::MediaTool
