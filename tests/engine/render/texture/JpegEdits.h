#pragma once
// Finding and editing the marker segments of generated JPEG files, to make
// malformed ones.

#include "tests/engine/render/texture/JpegTestImages.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

namespace TarnEngine::JpegTest {

// Marker codes.
constexpr uint8_t SOF0 = 0xC0, DHT = 0xC4, DQT = 0xDB, SOS = 0xDA, APP0 = 0xE0, COM = 0xFE;

constexpr size_t NotFound = SIZE_MAX;

// Offset (at its 0xFF) of the first header segment with the marker `code`,
// walking from SOI up to the scan.
inline size_t FindSegment(const Bytes& jpeg, uint8_t code) {
    for (size_t at = 2; at + 4 <= jpeg.size() && jpeg[at] == 0xFF; at += 2 + size_t(jpeg[at + 2] << 8 | jpeg[at + 3])) {
        if (jpeg[at + 1] == code) return at;
        if (jpeg[at + 1] == SOS) break;
    }
    return NotFound;
}

inline size_t SegmentAt(const Bytes& jpeg, uint8_t code) {
    const size_t at = FindSegment(jpeg, code);
    if (at != NotFound) return at;
    ADD_FAILURE() << "no segment " << std::hex << int(code);
    return 0;
}

inline void RemoveSegments(Bytes& jpeg, uint8_t code) {
    for (size_t at = FindSegment(jpeg, code); at != NotFound; at = FindSegment(jpeg, code))
        jpeg.erase(jpeg.begin() + long(at), jpeg.begin() + long(at + 2 + size_t(jpeg[at + 2] << 8 | jpeg[at + 3])));
}

// Offset of the first restart marker after the scan header.
inline size_t FirstRestart(const Bytes& jpeg) {
    for (size_t at = SegmentAt(jpeg, SOS); at + 1 < jpeg.size(); ++at)
        if (jpeg[at] == 0xFF && jpeg[at + 1] == 0xD0) return at;
    ADD_FAILURE() << "no restart marker";
    return jpeg.size();
}

inline void SetU16(Bytes& jpeg, size_t at, uint16_t value) {
    jpeg[at] = uint8_t(value >> 8);
    jpeg[at + 1] = uint8_t(value);
}

// Byte offsets inside a frame header segment (from its 0xFF).
constexpr size_t FramePrecision = 4, FrameHeight = 5, FrameWidth = 7, FrameCount = 9, FirstFactors = 11;

}  // namespace TarnEngine::JpegTest
