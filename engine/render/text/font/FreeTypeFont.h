#pragma once
// The font of all scene text: rasterises with FreeType from a face of the
// font library, lays glyphs out with the text layout and writes them into a
// text texture as 32-bit pixels whose alpha carries the glyph coverage
// (through the gamma table) and whose colour comes from the colour markup.
// It draws no underline.

#include "engine/render/text/font/Font.h"
#include "engine/render/text/font/FontRenderOptions.h"

struct FT_FaceRec_;

namespace TarnEngine {

class FreeTypeFont : public Font {
public:
    // Gamma values at or below this are raised to it.
    static constexpr double kMinGamma = 0.05;

    FreeTypeFont(const FontDesc& desc, bool plainMetrics);

    bool IsValid() const override { return m_face != nullptr; }
    TextSize MeasureText(const WString& text, const MeasureOptions& options) override;
    TextSize MeasureTextBox(const WString& text, int32_t width, const MeasureOptions& options) override;
    bool RenderText(const TextSpec& textRecord, IResourceTexture* texture) override;

    const FontRenderOptions& GetRenderOptions() const { return m_options; }

    // The alpha table of the gamma: T[i] = 255 × (i / 255)^(1 / gamma).
    static void MakeGammaTable(double gamma, uint8_t table[256]);
    // The sub-pixel origin (in 1/64 pixel) a glyph at that pen position is
    // rasterised with: small sizes use quarter positions.
    static int32_t SubPixelOrigin(double pen, int32_t fontSize);

private:
    bool SetCharSize() const;
    FontRenderOptions MeasureLayoutOptions(const MeasureOptions& options) const;

    FT_FaceRec_* m_face = nullptr;
    int32_t m_size = 0;
    FontRenderOptions m_options;
};

}  // namespace TarnEngine
