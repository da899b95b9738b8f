#include "engine/render/text/font/GdiFont.h"

#include <algorithm>

#include "engine/platform/text/PlatformFont.h"

namespace TarnEngine {

namespace {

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
bool GdiFont::RenderText(const TextSpec& spec, IResourceTexture* texture) {
    std::vector<uint8_t> coverage;
    if (!texture || !m_font->Draw(spec.text, spec.width, spec.height, spec.format, coverage)) return false;
    int textureWidth = 0;
    int textureHeight = 0;
    texture->GetTextureSize(textureWidth, textureHeight);
    uint8_t* bits = nullptr;
    int pitch = 0;
    if (!texture->LockRect(bits, pitch, false) || !bits) return false;
    const int32_t width = std::min<int32_t>(spec.width, std::min(textureWidth, pitch / 4));
    const int32_t height = std::min<int32_t>(spec.height, textureHeight);
    for (int32_t f = 0; f < height; ++f) {
        const uint8_t* source = coverage.data() + static_cast<size_t>(spec.height - 1 - f) * spec.width;
        uint8_t* row = bits + static_cast<ptrdiff_t>(f) * pitch;
        for (int32_t i = 0; i < width; ++i) {
            row[i * 4 + 0] = 255;
            row[i * 4 + 1] = 255;
            row[i * 4 + 2] = 255;
            row[i * 4 + 3] = CubedAlpha(source[i]);
        }
    }
    texture->UnlockRect();
    return true;
}

}  // namespace TarnEngine
