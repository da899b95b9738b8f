#pragma once
// Bitmap fonts: a description in the XML variant of the BMFont format
// ("common", "pages", "chars", "kernings") with its page images, shared by
// name between every text that uses it through a registry that only watches
// the fonts; and the layout of a text from such a font into one quad per
// glyph, drawn straight from the pages every frame.

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "engine/core/base/Referenced.h"
#include "engine/core/base/StringT.h"
#include "engine/core/config/XmlNode.h"
#include "engine/render/device/RenderMaterial.h"
#include "engine/render/math/Matrix3.h"
#include "engine/render/text/TextTypes.h"

namespace TarnEngine {

// Descriptions may not ask for more pages than this.
inline constexpr int32_t kMaxBitmapFontPages = 256;

struct BitmapCharInfo {
    // (u, v) of the corners: top-left, top-right, bottom-right, bottom-left.
    TPoint<float> texCoords[4];
    int32_t width = 0;
    int32_t height = 0;
    int32_t xOffset = 0;
    int32_t yOffset = 0;
    int32_t xAdvance = 0;
    int32_t page = 0;
    int32_t channel = 0;
};

struct BitmapFontData : Referenced {
    // Enters the font into the registry under its name.
    explicit BitmapFontData(WString fontName);
    // Leaves the registry; the pages are released.
    ~BitmapFontData() override;
    BitmapFontData(const BitmapFontData&) = delete;
    BitmapFontData& operator=(const BitmapFontData&) = delete;

    // The page of the character; empty for a page the font does not have.
    Ref<IResourceTexture> GetPage(int32_t page) const;

    WString name;
    int32_t lineHeight = 0;
    int32_t base = 0;
    std::vector<Ref<IResourceTexture>> pages;
    uint32_t textureWidth = 0;
    uint32_t textureHeight = 0;
    int32_t extraAdvance = 0;
    std::map<char16_t, BitmapCharInfo> characters;
    std::map<std::pair<char16_t, char16_t>, int32_t> kerningPairs;
};

// One laid-out glyph; y grows downwards in the text's local space.
struct BitmapGlyphQuad {
    const BitmapCharInfo* info = nullptr;
    // top-left, top-right, bottom-right, bottom-left
    TPoint<float> corners[4];

    float Left() const { return corners[0].x; }
    float Top() const { return corners[0].y; }
    float Right() const { return corners[2].x; }
    float Bottom() const { return corners[2].y; }
    void Move(float dx, float dy);
};

// The loaded bitmap font of that name, or null.
BitmapFontData* FindBitmapFont(const WString& name);

// "fonts\\" + name as a bitmap font: the registry's font when it has one,
// else read from the document. False, leaving font as it was, when there is
// no such document.
bool LoadBitmapFont(const WString& name, Ref<BitmapFontData>& font);

// Reads a description into the font; page textures are loaded through the
// renderer when there is one. Counts, page ids and scales that cannot be
// right are logged and kept in bounds.
void ReadBitmapFont(const XmlNode& root, BitmapFontData& font);

// Lays the text out into the glyphs and its extent. An empty text leaves no
// glyphs and the extent as it was. Of the format flags DT_CENTER, DT_RIGHT,
// DT_VCENTER, DT_BOTTOM and DT_WORDBREAK apply.
void LayoutBitmapText(const BitmapFontData& font, const WString& text, int32_t boxWidth, int32_t boxHeight,
                      uint32_t format, std::vector<BitmapGlyphQuad>& glyphs, TextSize& extent);

// Queues one quad per glyph through the transform, each textured from its
// page with the material's word and filtering.
void DrawBitmapGlyphs(const BitmapFontData& font, const std::vector<BitmapGlyphQuad>& glyphs,
                      const Matrix3& transform, const RenderMaterial& material, uint32_t color);

}  // namespace TarnEngine
