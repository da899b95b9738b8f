#pragma once
// The records that describe a text request: the font (FontDesc), the text with
// its layout parameters (TextSpec), and the textured answer (TextureRegion).
// Format flags carry the values of the platform's text-drawing flags.

#include <compare>
#include <cstdint>

#include "engine/core/base/Referenced.h"
#include "engine/core/base/StringT.h"
#include "engine/platform/text/DrawTextFlags.h"
#include "engine/render/device/DeviceResources.h"

namespace TarnEngine {

class Font;

// A font: the key of the text renderer's font map and of each font's cache.
// Ordered by face name, then size, then bold, italic and underline (clear first).
struct FontDesc {
    WString face;
    int32_t size = 0;
    uint8_t bold = 0;
    uint8_t italic = 0;
    uint8_t underline = 0;

    auto operator<=>(const FontDesc&) const = default;
    bool operator==(const FontDesc&) const = default;
};

// A text and how it is laid out. Width and height are the box in pixels (the
// width is also that of the rendered bitmap); zero line spacing and gamma mean
// the font's own; tracking is in thousandths of the font size.
struct TextSpec {
    WString text;
    int32_t width = 0;
    int32_t height = 0;
    uint32_t format = 0;
    double lineSpacing = 0.0;
    double gamma = 0.0;
    int32_t tracking = 0;
    int32_t colorMarkup = 0;  // tested as a byte

    bool operator==(const TextSpec&) const = default;
    bool UsesColorMarkup() const { return (colorMarkup & 0xFF) != 0; }
};

// Where a text lies in its texture. The text is stored bottom row first, so
// top is the larger v.
struct TextureRegion {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    Ref<IResourceTexture> texture;
    Font* font = nullptr;  // not owned

    bool IsEmpty() const { return !texture || !font; }
};

// What measuring may change of a font's own settings.
struct MeasureOptions {
    double lineSpacing = 0.0;
    int32_t tracking = 0;
    uint8_t colorMarkup = 0;
};

// A measured extent in pixels.
struct TextSize {
    int32_t width = 0;
    int32_t height = 0;
    bool operator==(const TextSize&) const = default;
};

}  // namespace TarnEngine
