#pragma once
// The layout of FreeType text: glyphs placed by pen advance, kerning (the
// face's own table or its GPOS pair adjustments), tracking and side-bearing
// correction; lines broken at line-break characters and, with DT_WORDBREAK,
// wrapped at the platform's break opportunities; lines aligned in the box and
// stacked from its top by the face's line height. Vertical coordinates grow
// upwards: y = 0 is the bottom edge of the box, y = box height its top.

#include <cstdint>
#include <vector>

#include "engine/core/base/StringT.h"
#include "engine/render/text/font/FontRenderOptions.h"

struct FT_FaceRec_;
struct FT_GlyphRec_;

namespace TarnEngine {

struct LayoutGlyph {
    char16_t character = 0;
    uint32_t index = 0;
    FT_GlyphRec_* glyph = nullptr;  // owned by the layout
    int32_t x = 0;                  // pixels, relative to the line
    int32_t y = 0;
    double pen = 0.0;  // pixels
};

struct TextLine {
    std::vector<LayoutGlyph> glyphs;
    int32_t x = 0;
    int32_t baseline = 0;
    int32_t width = 0;
};

struct TextExtentBox {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

class TextLayout {
public:
    // (line, glyph); a fresh position is before the first glyph.
    struct Position {
        int32_t line = -1;
        int32_t glyph = 0;
    };

    // Lays the text out; the face's character size must already be set.
    TextLayout(FT_FaceRec_* face, const WString& text, int32_t boxWidth, int32_t boxHeight,
               const FontRenderOptions& options, uint32_t format, int32_t fontSize);
    // Releases every glyph.
    ~TextLayout();
    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;

    // Moves to the next glyph, line by line; false once all were visited.
    bool NextGlyph(Position& position) const;
    // The glyph with x and y in box coordinates.
    LayoutGlyph GetGlyph(const Position& position) const;
    // The box the lines take, in box coordinates; all 0 for an empty layout.
    TextExtentBox GetExtent() const;
    // The extent as (width, height).
    void GetSize(int32_t& width, int32_t& height) const;

    const std::vector<TextLine>& GetLines() const { return m_lines; }
    int32_t GetOriginX() const { return m_originX; }
    int32_t GetOriginY() const { return m_originY; }

private:
    void PlaceGlyphs(const WString& text);
    void WrapAndAlign();
    // Appends the line's glyphs to the lines, broken to the box; the glyphs
    // of the white space dropped at a break are released.
    void WrapLine(std::vector<LayoutGlyph>& glyphs, std::vector<TextLine>& lines) const;
    void PlaceLines();
    static int32_t LineWidth(const TextLine& line);
    // The width of the glyphs [from, to) of a line.
    static int32_t SpanWidth(const std::vector<LayoutGlyph>& glyphs, size_t from, size_t to);

    FT_FaceRec_* m_face;
    int32_t m_boxWidth;
    int32_t m_boxHeight;
    FontRenderOptions m_options;
    uint32_t m_format;
    int32_t m_fontSize;
    std::vector<TextLine> m_lines;
    int32_t m_originX = 0;
    int32_t m_originY = 0;
};

}  // namespace TarnEngine
