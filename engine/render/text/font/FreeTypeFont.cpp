/*
 * Measures and rasterises text with a FreeType face borrowed from the font library. Each operation
 * first sets the character size, then lets a TextLayout place the glyphs; measuring asks it for
 * the extent, rendering walks its glyphs and writes their coverage into a locked four-byte
 * texture. Gamma goes into the alpha through a table, and colours come from the markup runs in
 * step with the glyph walk.
 */
#include "engine/render/text/font/FreeTypeFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/platform/text/DrawTextFlags.h"
#include "engine/render/text/font/FontLibrary.h"
#include "engine/render/text/layout/ColorMarkup.h"
#include "engine/render/text/layout/TextLayout.h"
#include "engine/render/texture/TextureLock.h"

namespace TarnEngine {

namespace {

// Fonts this size and larger keep their exact sub-pixel origin.
constexpr int32_t kExactOriginSize = 26;
// The box height measuring wrapped text allows.
constexpr int32_t kMeasureBoxHeight = 1000000;

FT_Render_Mode RenderMode(uint32_t loadFlags) {
    if (loadFlags & kLoadTargetLight) return FT_RENDER_MODE_LIGHT;
    if (loadFlags & kLoadTargetMono) return FT_RENDER_MODE_MONO;
    return FT_RENDER_MODE_NORMAL;
}

// Bitmap glyphs of strikes and bitmap faces come in every depth FreeType
// knows; each is read as a coverage byte within its own row.
uint8_t Coverage(const FT_Bitmap& bitmap, unsigned row, unsigned column) {
    // Packed pixels start at the high bits of a byte: in 2-bit data column 5 is in byte 1, shifted
    // down by 4. The factors spread the range to 255, as 3 * 85 and 15 * 17. BGRA bitmaps give
    // only their alpha, the fourth byte.
    const unsigned char* line = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
    switch (bitmap.pixel_mode) {
    case FT_PIXEL_MODE_MONO: return (line[column >> 3] & (0x80 >> (column & 7))) ? 255 : 0;
    case FT_PIXEL_MODE_GRAY2: return static_cast<uint8_t>(((line[column >> 2] >> (6 - 2 * (column & 3))) & 3) * 85);
    case FT_PIXEL_MODE_GRAY4: return static_cast<uint8_t>(((line[column >> 1] >> (4 - 4 * (column & 1))) & 15) * 17);
    case FT_PIXEL_MODE_BGRA: return line[static_cast<size_t>(column) * 4 + 3];
    default: return line[column];
    }
}

// Colour switches of the markup, the first one last.
class ColorCursor {
public:
    ColorCursor(std::vector<ColorRun> runs) : m_runs(std::move(runs)) { std::reverse(m_runs.begin(), m_runs.end()); }

    // Call once per glyph in text order. A run's count is the number of non-space characters
    // before its colour starts: with a count of 2, two characters keep the old colour and the
    // third gets the new one. Runs with a count of 0 are taken at once, so of several in a row the
    // last one wins.
    uint32_t Next(char16_t character) {
        while (!m_runs.empty() && m_runs.back().visible == 0) {
            m_color = m_runs.back().color;
            m_runs.pop_back();
        }
        if (character != u' ' && !m_runs.empty()) --m_runs.back().visible;
        return m_color;
    }

private:
    std::vector<ColorRun> m_runs;
    uint32_t m_color = kMarkupStartColor;
};

}  // namespace

// Without a library or a matching face m_face stays null; SetCharSize then fails, measuring gives
// an empty size and RenderText returns false.
FreeTypeFont::FreeTypeFont(const FontDesc& desc, bool plainMetrics) : m_size(desc.size) {
    if (const FontLibrary* library = FontLibrary::GetInstance()) {
        const FontLibrary::FaceMatch match = library->FindFace(desc, plainMetrics);
        m_face = match.face;
        m_options = match.options;
    }
}

bool FreeTypeFont::SetCharSize() const {
    // The face is shared with fonts of other sizes, so the size must be set again before each
    // layout. FreeType takes 1/64 points, and a resolution of 0 means 72 dpi, so size 12 is passed
    // as 768 and gives 12 pixels per em.
    return m_face && FT_Set_Char_Size(m_face, 0, static_cast<FT_F26Dot6>(m_size) * 64, 0, 0) == 0;
}

FontRenderOptions FreeTypeFont::MeasureLayoutOptions(const MeasureOptions& options) const {
    FontRenderOptions layout = m_options;
    layout.heightMultiplier = options.lineSpacing;
    layout.tracking = options.tracking;
    return layout;
}

TextSize FreeTypeFont::MeasureText(const WString& text, const MeasureOptions& options) {
    if (!SetCharSize()) return {};
    const WString shown = options.colorMarkup ? StripColorMarkup(text) : text;
    const TextLayout layout(m_face, shown, 0, 0, MeasureLayoutOptions(options), 0, m_size);
    TextSize size;
    layout.GetSize(size.width, size.height);
    return size;
}

TextSize FreeTypeFont::MeasureTextBox(const WString& text, int32_t width, const MeasureOptions& options) {
    if (!SetCharSize()) return {};
    // The box is made very tall so that only the width limits the wrapped text.
    const TextLayout layout(m_face, StripColorMarkup(text), width, kMeasureBoxHeight, MeasureLayoutOptions(options),
                            DT_WORDBREAK, m_size);
    TextSize size;
    layout.GetSize(size.width, size.height);
    return size;
}

void FreeTypeFont::MakeGammaTable(double gamma, uint8_t table[256]) {
    // Exponent 1/g lifts the middle tones when gamma is above 1 and leaves 0 and 255 fixed: with
    // gamma 2, coverage 64 becomes 127.
    const double g = gamma > kMinGamma ? gamma : kMinGamma;
    for (int i = 0; i < 256; ++i) {
        table[i] = static_cast<uint8_t>(std::pow(i / 255.0, 1.0 / g) * 255.0);
    }
}

int32_t FreeTypeFont::SubPixelOrigin(double pen, int32_t fontSize) {
    double f = pen - std::trunc(pen);
    if (fontSize < kExactOriginSize) {
        if (f > 0.0 && f < 0.5) f = 0.25;
        else if (f > 0.5 && f < 1.0) f = 0.75;
    }
    return static_cast<int32_t>(f * 64.0);
}

bool FreeTypeFont::RenderText(const TextSpec& textRecord, IResourceTexture* texture) {
    if (!texture || !SetCharSize()) return false;
    int width = 0;
    int height = 0;
    ClipTextBox(texture, textRecord, width, height);
    if (width == 0 || height == 0) return true;  // nothing to write
    const TextureLock pixels(texture, width, height);
    if (!pixels) return false;
    // The glyph loop compares with the alpha already present, so pixels left from an earlier fill
    // would otherwise show through.
    std::memset(pixels.Row(0), 0, static_cast<size_t>(height) * static_cast<size_t>(pixels.Pitch()));

    double gamma = textRecord.gamma;
    // 0 means not set: the text record comes first, then the font's options, then the library
    // defaults.
    if (gamma == 0.0) gamma = m_options.gamma;
    if (gamma == 0.0 && FontLibrary::GetInstance()) gamma = FontLibrary::GetInstance()->GetDefaultOptions().gamma;
    uint8_t table[256];
    MakeGammaTable(gamma, table);

    std::vector<ColorRun> runs;
    const WString text = textRecord.UsesColorMarkup() ? StripColorMarkup(textRecord.text, &runs) : textRecord.text;
    ColorCursor colors(std::move(runs));

    FontRenderOptions options = m_options;
    if (textRecord.lineSpacing != 0.0) options.heightMultiplier = textRecord.lineSpacing;
    if (textRecord.gamma != 0.0) options.gamma = textRecord.gamma;
    // Unlike line spacing and gamma, a tracking of 0 is taken as given and replaces the font's
    // own.
    options.tracking = textRecord.tracking;
    // The layout gets the full box, not the clipped one, so a smaller texture cuts glyphs off
    // without moving them.
    const TextLayout layout(m_face, text, textRecord.width, textRecord.height, options, textRecord.format, m_size);

    const FT_Render_Mode mode = RenderMode(m_options.loadFlags);
    TextLayout::Position position;
    while (layout.NextGlyph(position)) {
        const LayoutGlyph glyph = layout.GetGlyph(position);
        // Must come before the skip below, because glyphs that are not drawn still count towards
        // the colour runs.
        const uint32_t color = textRecord.UsesColorMarkup() ? colors.Next(glyph.character) : kMarkupStartColor;
        if (IsCSpace(glyph.character) || glyph.index == 0) continue;
        // A glyph that is a bitmap already (embedded strikes, BDF and PCF
        // faces) comes back as it is and stays the layout's to free.
        FT_Glyph image = glyph.glyph;
        FT_Vector origin{SubPixelOrigin(glyph.pen, m_size), 0};
        // The last argument keeps the source glyph alive, since the layout owns it; on success
        // image may point to a new bitmap glyph.
        if (FT_Glyph_To_Bitmap(&image, mode, &origin, 0) != 0) continue;
        const auto* bitmapGlyph = reinterpret_cast<FT_BitmapGlyph>(image);
        const FT_Bitmap& bitmap = bitmapGlyph->bitmap;
        const int32_t x0 = bitmapGlyph->left + glyph.x;
        const int32_t y0 = bitmapGlyph->top + glyph.y;
        for (unsigned r = 0; r < bitmap.rows; ++r) {
            // Bitmap rows run downwards and texture rows upwards, so y falls as r grows: with y0
            // at 20, row 3 lands on 17.
            const int32_t y = y0 - static_cast<int32_t>(r);
            if (y < 0 || y >= height) continue;
            uint8_t* row = pixels.Row(y);
            for (unsigned c = 0; c < bitmap.width; ++c) {
                const int32_t x = x0 + static_cast<int32_t>(c);
                if (x < 0 || x >= width) continue;
                const uint8_t alpha = table[Coverage(bitmap, r, c)];
                uint8_t* pixel = row + static_cast<ptrdiff_t>(x) * 4;
                // Where glyphs overlap the stronger coverage wins with its own colour; nothing is
                // blended, and zero coverage writes nothing.
                if (alpha > pixel[3]) {
                    // The lowest colour byte goes first, so 0x112233 is stored as 0x33, 0x22,
                    // 0x11. The colour's top byte is not used; alpha is the coverage.
                    pixel[0] = static_cast<uint8_t>(color);
                    pixel[1] = static_cast<uint8_t>(color >> 8);
                    pixel[2] = static_cast<uint8_t>(color >> 16);
                    pixel[3] = alpha;
                }
            }
        }
        // Frees only a bitmap made by the conversion.
        if (image != glyph.glyph) FT_Done_Glyph(image);
    }
    return true;
}

}  // namespace TarnEngine
