/*
 * Reads bitmap fonts from XML descriptions, lays text out as one quad per glyph and sends the
 * quads to the renderer. Loading goes through a registry by name, so a font still alive is shared
 * instead of read again. Layout walks the text once, moving a pen and wrapping at spaces, then
 * shifts lines and the whole block for alignment. The quads point into the font's character table,
 * so the font must stay alive until they are drawn.
 */
#include "engine/render/text/bitmap/BitmapFont.h"

#include <algorithm>
#include <cmath>

#include "engine/core/base/Numeric.h"
#include "engine/core/config/XmlDocumentCache.h"
#include "engine/render/Renderer.h"
#include "engine/render/text/TextLog.h"

namespace TarnEngine {

namespace {

const char16_t kFontsFolder[] = u"fonts\\";

// Not owning: a font enters itself when made and leaves when destroyed.
std::map<WString, BitmapFontData*>& Registry() {
    static std::map<WString, BitmapFontData*> registry;
    return registry;
}

void ReadPages(const XmlNode& root, BitmapFontData& font) {
    const XmlNode* common = root.FindNode(u"common");
    int32_t count = common ? common->GetAttributeInt(u"pages", 0) : 0;
    if (count < 0 || count > kMaxBitmapFontPages) {
        LogText("bitmap font page count out of range", font.name);
        count = std::clamp(count, 0, kMaxBitmapFontPages);
    }
    // Each page gets an empty slot first, so ids stay valid as indices even when there is no
    // device to load a texture. With 2 pages, ids 0 and 1 fit, while 2 is logged and skipped.
    font.pages.assign(static_cast<size_t>(count), Ref<IResourceTexture>());
    std::vector<XmlNode*> pages;
    root.FindNodes(u"pages/page", pages);
    Renderer* renderer = Renderer::GetInstance();
    for (const XmlNode* page : pages) {
        const int32_t id = page->GetAttributeInt(u"id", 0);
        if (id < 0 || id >= count) {
            LogText("bitmap font page id out of range", font.name);
            continue;
        }
        if (renderer && renderer->GetDevice()) {
            font.pages[static_cast<size_t>(id)] = renderer->LoadTexture(kFontsFolder + page->GetAttribute(u"file", WString()), 0);
        }
    }
}

void ReadCharacters(const XmlNode& root, BitmapFontData& font) {
    // Without a texture size there is nothing to divide by, so the glyphs keep their metrics and
    // their default texture coordinates.
    const bool scaled = font.textureWidth != 0 && font.textureHeight != 0;
    if (!scaled) LogText("bitmap font without a texture size", font.name);
    const float w = static_cast<float>(font.textureWidth);
    const float h = static_cast<float>(font.textureHeight);
    std::vector<XmlNode*> chars;
    root.FindNodes(u"chars/char", chars);
    for (const XmlNode* element : chars) {
        BitmapCharInfo info;
        info.width = element->GetAttributeInt(u"width", 0);
        info.height = element->GetAttributeInt(u"height", 0);
        const float x = element->GetAttributeFloat(u"x", 0.0f);
        const float y = element->GetAttributeFloat(u"y", 0.0f);
        info.xOffset = element->GetAttributeInt(u"xoffset", 0);
        info.yOffset = element->GetAttributeInt(u"yoffset", 0);
        info.xAdvance = element->GetAttributeInt(u"xadvance", 0);
        info.page = element->GetAttributeInt(u"page", 0);
        info.channel = element->GetAttributeInt(u"chnl", 0);
        if (scaled) {
            // Pixels become fractions of the texture: x = 64 and width = 32 on a texture 256 wide
            // give u from 0.25 to 0.375.
            const float u0 = x / w;
            const float v0 = y / h;
            const float u1 = u0 + static_cast<float>(info.width) / w;
            const float v1 = v0 + static_cast<float>(info.height) / h;
            // Clockwise from the top left, the same order as the quad corners in the layout,
            // because the two arrays are paired when drawn.
            info.texCoords[0] = {u0, v0};
            info.texCoords[1] = {u1, v0};
            info.texCoords[2] = {u1, v1};
            info.texCoords[3] = {u0, v1};
        }
        font.characters[static_cast<char16_t>(element->GetAttributeInt(u"id", 0))] = info;
    }
}

void ReadKerning(const XmlNode& root, BitmapFontData& font) {
    std::vector<XmlNode*> pairs;
    root.FindNodes(u"kernings/kerning", pairs);
    for (const XmlNode* pair : pairs) {
        const auto first = static_cast<char16_t>(pair->GetAttributeInt(u"first", 0));
        const auto second = static_cast<char16_t>(pair->GetAttributeInt(u"second", 0));
        // Keyed by the ordered pair, so AV and VA are separate; a repeated pair keeps the last
        // amount.
        font.kerningPairs[{first, second}] = pair->GetAttributeInt(u"amount", 0);
    }
}

// The extent box of a layout, grown only where a glyph widens it.
struct ExtentBox {
    float left = 1.0f;
    float top = 1.0f;
    float right = -1.0f;
    float bottom = -1.0f;

    void Take(const BitmapGlyphQuad& quad) {
        left = std::min(left, quad.Left());
        top = std::min(top, quad.Top());
        right = std::max(right, quad.Right());
        bottom = std::max(bottom, quad.Bottom());
    }
};

void MoveRange(std::vector<BitmapGlyphQuad>& glyphs, size_t from, size_t to, float dx, float dy) {
    for (size_t i = from; i < std::min(to, glyphs.size()); ++i) glyphs[i].Move(dx, dy);
}

}  // namespace

// Registers under the member because the parameter has been moved from. A second font of the same
// name takes over the entry.
BitmapFontData::BitmapFontData(WString fontName) : name(std::move(fontName)) { Registry()[name] = this; }

BitmapFontData::~BitmapFontData() {
    auto found = Registry().find(name);
    // A newer font of the same name may hold the entry by now, and that one must stay.
    if (found != Registry().end() && found->second == this) Registry().erase(found);
}

Ref<IResourceTexture> BitmapFontData::GetPage(int32_t page) const {
    // Page numbers in the character list aren't checked when read, so a number without a page ends
    // here as an empty texture.
    if (page < 0 || static_cast<size_t>(page) >= pages.size()) return {};
    return pages[static_cast<size_t>(page)];
}

void BitmapGlyphQuad::Move(float dx, float dy) {
    for (TPoint<float>& corner : corners) {
        corner.x += dx;
        corner.y += dy;
    }
}

BitmapFontData* FindBitmapFont(const WString& name) {
    const auto found = Registry().find(name);
    return found == Registry().end() ? nullptr : found->second;
}

bool LoadBitmapFont(const WString& name, Ref<BitmapFontData>& font) {
    XmlDocumentCache* documents = XmlDocumentCache::GetInstance();
    // The description is looked up even for a font already registered; without it the call fails
    // and font stays as it was.
    const XmlNode* root = documents ? documents->GetDocument(kFontsFolder + name) : nullptr;
    if (!root) return false;
    font = FindBitmapFont(name);
    if (font) return true;
    font = new BitmapFontData(name);
    ReadBitmapFont(*root, *font);
    return true;
}

void ReadBitmapFont(const XmlNode& root, BitmapFontData& font) {
    ReadPages(root, font);
    if (const XmlNode* common = root.FindNode(u"common")) {
        font.lineHeight = common->GetAttributeInt(u"lineHeight", 0);
        font.base = common->GetAttributeInt(u"base", 0);
        // Must be set before the characters are read, which divide by it. A negative size becomes
        // 0 and counts as missing instead of wrapping to a huge unsigned value.
        font.textureWidth = static_cast<uint32_t>(std::max(common->GetAttributeInt(u"scaleW", 0), 0));
        font.textureHeight = static_cast<uint32_t>(std::max(common->GetAttributeInt(u"scaleH", 0), 0));
        font.extraAdvance = common->GetAttributeInt(u"xadvance", 0);
    }
    ReadCharacters(root, font);
    ReadKerning(root, font);
}

void LayoutBitmapText(const BitmapFontData& font, const WString& text, int32_t boxWidth, int32_t boxHeight,
                      uint32_t format, std::vector<BitmapGlyphQuad>& glyphs, TextSize& extent) {
    glyphs.clear();
    // An empty text yields no glyphs and leaves extent as the caller set it.
    if (text.empty()) return;
    const auto lineHeight = static_cast<float>(font.lineHeight);
    float penX = 0.0f;
    float lineY = 0.0f;
    // The glyph after the last space of the current line; 0 for none.
    size_t afterSpace = 0;
    std::vector<size_t> lineEnds;
    ExtentBox box;

    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\r' || c == u'\n') {
            lineY += lineHeight;
            penX = 0.0f;
            // A line end is the glyph index one past the line's last glyph. A blank line repeats
            // the previous index, and alignment skips that empty range.
            lineEnds.push_back(glyphs.size());
            afterSpace = 0;
            continue;
        }
        const auto found = font.characters.find(c);
        // Characters the font lacks get no quad and no advance, so glyph indices can fall behind
        // text indices.
        if (found == font.characters.end()) continue;
        const BitmapCharInfo& info = found->second;
        if (i > 0) {
            const auto kerning = font.kerningPairs.find({text[i - 1], c});
            if (kerning != font.kerningPairs.end()) penX += static_cast<float>(kerning->second);
        }
        BitmapGlyphQuad quad;
        quad.info = &info;
        const float left = penX + static_cast<float>(info.xOffset);
        const float top = lineY + static_cast<float>(info.yOffset);
        const float right = left + static_cast<float>(info.width);
        const float bottom = top + static_cast<float>(info.height);
        quad.corners[0] = {left, top};
        quad.corners[1] = {right, top};
        quad.corners[2] = {right, bottom};
        quad.corners[3] = {left, bottom};
        glyphs.push_back(quad);
        if (c == u' ') afterSpace = glyphs.size();
        // Added in 64 bits so that two large advances can't overflow.
        penX += static_cast<float>(static_cast<int64_t>(font.extraAdvance) + info.xAdvance);

        // A space that itself overhangs the box doesn't wrap, since afterSpace then equals the
        // glyph count.
        if ((format & DT_WORDBREAK) && right > static_cast<float>(boxWidth) && afterSpace >= 1 &&
            afterSpace <= glyphs.size() - 1) {
            const BitmapGlyphQuad& start = glyphs[afterSpace];
            // The pen position where the word began. With glyphs 10 wide, advances of 10, no
            // offsets and a box of 45, the d of "ab cde" ends at 50: shift is 30, c and d move to
            // 0 and 10 on the next line, and the pen goes from 50 to 20.
            const float shift = std::trunc(start.Left()) - static_cast<float>(start.info->xOffset);
            MoveRange(glyphs, afterSpace, glyphs.size(), -shift, lineHeight);
            lineY += lineHeight;
            penX -= shift;
            // Ends the line before the space, so that space isn't the glyph the line is aligned
            // by; in "ab cde" the line end is 2.
            lineEnds.push_back(afterSpace - 1);
            // The new line has no space of its own yet: a word longer than
            // the box stays whole on it instead of sliding down line by line.
            afterSpace = 0;
        }
        box.Take(glyphs.back());
    }
    lineEnds.push_back(glyphs.size());
    // Taken before alignment, so centring or right alignment doesn't change it.
    extent = {TruncateClamped<int32_t>(static_cast<double>(box.right) - box.left),
              TruncateClamped<int32_t>(static_cast<double>(box.bottom) - box.top)};

    if (lineEnds.front() != 0 && (format & (DT_CENTER | DT_RIGHT))) {
        size_t lineStart = 0;
        for (const size_t lineEnd : lineEnds) {
            if (lineEnd > lineStart && lineEnd <= glyphs.size()) {
                const BitmapGlyphQuad& last = glyphs[lineEnd - 1];
                const int32_t w = TruncateClamped<int32_t>(
                    static_cast<double>(boxWidth) - (static_cast<double>(last.Left()) - last.info->xOffset));
                // DT_CENTER wins when both flags are set. Integer halving keeps the shift at whole
                // pixels: w = 15 moves the line by 7.
                const int32_t dx = (format & DT_CENTER) ? w / 2 : w;
                MoveRange(glyphs, lineStart, lineEnd, static_cast<float>(dx), 0.0f);
            }
            lineStart = lineEnd;
        }
    }
    if (!glyphs.empty() && (format & (DT_VCENTER | DT_BOTTOM))) {
        const BitmapGlyphQuad& last = glyphs.back();
        const int32_t h = TruncateClamped<int32_t>(static_cast<double>(boxHeight) -
                                                   (static_cast<double>(last.Bottom()) - last.info->yOffset));
        const int32_t dy = (format & DT_VCENTER) ? h / 2 : h;
        // The block moves as one, unlike the horizontal shift, which is worked out per line.
        MoveRange(glyphs, 0, glyphs.size(), 0.0f, static_cast<float>(dy));
    }
}

void DrawBitmapGlyphs(const BitmapFontData& font, const std::vector<BitmapGlyphQuad>& glyphs,
                      const Matrix3& transform, const RenderMaterial& material, uint32_t color) {
    Renderer* renderer = Renderer::GetInstance();
    if (!renderer || !renderer->GetDevice()) return;
    // Copied so that the caller's material stays untouched while the texture changes with each
    // glyph's page.
    RenderMaterial glyphMaterial = material;
    for (const BitmapGlyphQuad& glyph : glyphs) {
        glyphMaterial.texture = font.GetPage(glyph.info->page);
        TPoint<float> corners[4];
        for (int i = 0; i < 4; ++i) Matrix3::TransformPoint(corners[i], glyph.corners[i], transform);
        renderer->AddQuad(glyphMaterial, corners, glyph.info->texCoords, color, false);
    }
}

}  // namespace TarnEngine
