/*
 * Draws a line or box of text into a texture through the platform font that the constructor
 * creates and the object owns. Measuring passes straight through to that font. Drawing goes in two
 * stages: the font fills a coverage buffer the size of the requested box, then the part that
 * ClipTextBox leaves is copied into the locked texture as white pixels with the coverage in alpha.
 */
#include "engine/render/text/font/GdiFont.h"

#include <algorithm>

#include "engine/platform/text/PlatformFont.h"
#include "engine/render/texture/TextureLock.h"

namespace TarnEngine {

namespace {

// The division by 255 squared keeps 255 at 255, while 128 falls to 32. The largest product,
// 16581375, fits in 32 bits.
uint8_t CubedAlpha(uint32_t coverage) { return static_cast<uint8_t>(coverage * coverage * coverage / 65025); }

}  // namespace

GdiFont::GdiFont(const FontDesc& desc)
    : m_font(std::make_unique<Platform::PlatformFont>(ToUtf8(desc.face), desc.size, desc.bold != 0, desc.italic != 0,
                                                      desc.underline != 0)) {}

GdiFont::~GdiFont() = default;

bool GdiFont::IsValid() const { return m_font->IsValid(); }

TextSize GdiFont::MeasureText(const WString& text, const MeasureOptions&) {
    const Platform::TextExtent extent = m_font->MeasureLine(text);
    return {extent.width, extent.height};
}

TextSize GdiFont::MeasureTextBox(const WString& text, int32_t width, const MeasureOptions&) {
    const Platform::TextExtent extent = m_font->MeasureBox(text, width, DT_CALCRECT | DT_WORDBREAK);
    return {extent.width, extent.height};
}

// The system layer draws top row first; the texture holds the bottom row first.
bool GdiFont::RenderText(const TextSpec& textRecord, IResourceTexture* texture) {
    std::vector<uint8_t> coverage;
    if (!texture || !m_font->Draw(textRecord.text, textRecord.width, textRecord.height, textRecord.format, coverage)) return false;
    int width = 0;
    int height = 0;
    ClipTextBox(texture, textRecord, width, height);
    if (width == 0 || height == 0) return true;  // nothing to write
    const TextureLock pixels(texture, width, height);
    if (!pixels) return false;
    for (int32_t f = 0; f < height; ++f) {
        // The row stride is the requested width, not the clipped one. With a requested height of
        // 20, texture row 0 takes source row 19, so a smaller clipped height leaves out the top
        // rows.
        const uint8_t* source = coverage.data() + static_cast<size_t>(textRecord.height - 1 - f) * textRecord.width;
        uint8_t* row = pixels.Row(f);
        for (int32_t i = 0; i < width; ++i) {
            row[i * 4 + 0] = 255;
            row[i * 4 + 1] = 255;
            row[i * 4 + 2] = 255;
            row[i * 4 + 3] = CubedAlpha(source[i]);
        }
    }
    return true;
}

}  // namespace TarnEngine
