#pragma once
// Writes Ogg Theora clips through libtheora's encoder: the demo's videos and
// the clips the video tests and the fuzz corpus are made of.

#include <cstdint>
#include <vector>

namespace TarnEngine::MediaTool {

// One 4:2:0 picture: y is width x height, u and v (width/2) x (height/2).
struct YuvFrame {
    std::vector<uint8_t> y, u, v;
};

struct ClipLayout {
    uint32_t width = 32;   // a multiple of 16
    uint32_t height = 32;  // a multiple of 16
    uint32_t fpsNumerator = 25;
    uint32_t fpsDenominator = 1;
    int quality = 63;  // 0 to 63; 63 keeps the pictures closest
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
