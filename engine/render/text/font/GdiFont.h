#pragma once
// The font of the debug text: measures and draws with the system text layer
// (installed faces matched by family, the platform's own line breaking and
// alignment) instead of FreeType faces of the data. The format flags go to
// the system layer unchanged; line spacing, gamma, tracking and colour markup
// are ignored. Text is white; alpha is the cube of the coverage.

#include <memory>

#include "engine/render/text/font/Font.h"

namespace TarnEngine {

namespace Platform {
class PlatformFont;
}

class GdiFont : public Font {
public:
    explicit GdiFont(const FontDesc& desc);
    ~GdiFont() override;

    bool IsValid() const override;
    TextSize MeasureText(const WString& text, const MeasureOptions& options) override;
    TextSize MeasureTextBox(const WString& text, int32_t width, const MeasureOptions& options) override;
    bool RenderText(const TextSpec& textRecord, IResourceTexture* texture) override;

private:
    std::unique_ptr<Platform::PlatformFont> m_font;
};

}  // namespace TarnEngine
