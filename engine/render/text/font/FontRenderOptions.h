#pragma once
// How a face is rasterised and placed: FreeType load flags, tracking, gamma,
// line-height multiplier and the pixel offsets of the three alignments.
// "fonts\\fonts.xml" sets them per face and size; a cleared record is all 0.

#include <cstdint>

#include "engine/core/config/XmlNode.h"

namespace TarnEngine {

// FreeType load flags the options use (FreeType's own values).
constexpr uint32_t kLoadNoHinting = 0x2;
constexpr uint32_t kLoadNoBitmap = 0x8;
constexpr uint32_t kLoadForceAutohint = 0x20;
constexpr uint32_t kLoadNoAutohint = 0x8000;
constexpr uint32_t kLoadTargetLight = 0x10000;
constexpr uint32_t kLoadTargetMono = 0x20000;
constexpr uint32_t kLoadTargetBits = 0x30000;

struct FontRenderOptions {
    uint32_t loadFlags = 0;
    int32_t tracking = 0;      // thousandths of the font size added to every advance
    double gamma = 0.0;
    double heightMultiplier = 0.0;  // 0 means 1
    XmlPoint leftOffset;
    XmlPoint centerOffset;
    XmlPoint rightOffset;

    bool operator==(const FontRenderOptions&) const = default;

    // The options before "fonts\\fonts.xml" is read.
    static FontRenderOptions BuiltInDefaults();
    // The options an element's attributes give over the defaults.
    static FontRenderOptions Read(const XmlNode& element, const FontRenderOptions& defaults);
};

}  // namespace TarnEngine
