/*
 * Lays out and rasterises text with FreeType into a buffer of 8-bit coverage. Text is split into
 * paragraphs, shaped into one glyph per code point and wrapped into lines; measuring and drawing
 * share this path, so their sizes agree. Faces belong to a font system shared by the living fonts,
 * and fonts only borrow them. Because fonts of different heights may share a face, the pixel size
 * is set again before each glyph load. A font without a usable face measures as empty and refuses
 * to draw.
 */
#include "engine/platform/text/PlatformFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <cmath>

#include "engine/platform/text/LineBreaks.h"
#include "engine/platform/text/SystemFonts.h"

namespace TarnEngine::Platform {

// One FreeType library and every face opened from an installed file, shared
// by the fonts that live at the same time.
class FontSystem {
public:
    // The static pointer is weak, so it doesn't keep the system alive: the last font to go closes
    // the library, and the next Acquire starts afresh.
    static std::shared_ptr<FontSystem> Acquire() {
        static std::weak_ptr<FontSystem> shared;
        std::shared_ptr<FontSystem> system = shared.lock();
        if (!system) {
            system = std::make_shared<FontSystem>();
            shared = system;
        }
        return system;
    }

    FontSystem() {
        // A failed start leaves the library null, which makes Open return null for every file.
        if (FT_Init_FreeType(&m_library) != 0) m_library = nullptr;
    }
    ~FontSystem() {
        // This also frees every face opened from the library, so the map needs no clean-up of its
        // own and no face may be used afterwards.
        if (m_library) FT_Done_FreeType(m_library);
    }
    FontSystem(const FontSystem&) = delete;
    FontSystem& operator=(const FontSystem&) = delete;

    // The face of the file, opened on first use; null when it cannot be opened.
    FT_Face Open(const SystemFontFile& file) {
        if (!m_library) return nullptr;
        const auto key = std::make_pair(file.path, file.index);
        auto found = m_faces.find(key);
        if (found != m_faces.end()) return found->second;
        FT_Face face = nullptr;
        if (FT_New_Face(m_library, file.path.c_str(), file.index, &face) != 0) face = nullptr;
        // Failures are stored too, as null, so a file that can't be opened is tried only once.
        m_faces.emplace(key, face);
        return face;
    }

private:
    FT_Library m_library = nullptr;
    std::map<std::pair<std::string, int>, FT_Face> m_faces;
};

namespace {

constexpr int32_t kDefaultHeight = 12;

// UTF-16 to code points; a lone surrogate stands for itself.
std::u32string ToCodePoints(std::u16string_view text) {
    // A pair becomes one code point: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    std::u32string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            out.push_back(0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else {
            out.push_back(unit);
        }
    }
    return out;
}

// Rounds 26.6 fixed point up to whole pixels: 64 gives 1, 65 gives 2.
int32_t Ceil26Dot6(FT_Pos value) { return static_cast<int32_t>((value + 63) >> 6); }

}  // namespace

// A null face marks a glyph that draws nothing, such as a control character. The advance is in
// whole pixels.
struct PlatformFont::Glyph {
    FT_Face face = nullptr;
    FT_UInt index = 0;
    int32_t advance = 0;
};

// A line of the text as drawn: its glyphs and the room they take.
struct PlatformFont::Line {
    std::vector<Glyph> glyphs;
    // In pixels, without the white space trimmed at a wrap, though those glyphs stay in the list.
    int32_t width = 0;
};

PlatformFont::PlatformFont(const std::string& family, int32_t height, bool bold, bool italic, bool underline)
    : m_system(FontSystem::Acquire()),
      m_height(height > 0 ? height : kDefaultHeight),
      m_bold(bold),
      m_italic(italic),
      m_underline(underline) {
    if (const std::optional<SystemFontFile> file = MatchSystemFont(family, bold, italic)) {
        m_face = m_system->Open(*file);
    }
    // Any failure here ends with a null face, the one sign of an unusable font that the public
    // methods test.
    if (m_face && FT_Set_Pixel_Sizes(m_face, 0, static_cast<FT_UInt>(m_height)) == 0) {
        m_ascent = Ceil26Dot6(m_face->size->metrics.ascender);
        // FreeType gives the descender as negative below the baseline, so it is negated to a
        // positive distance.
        m_descent = Ceil26Dot6(-m_face->size->metrics.descender);
    } else {
        m_face = nullptr;
    }
}

PlatformFont::~PlatformFont() = default;

// Needs a non-null matched face. The result is null when no fallback has the character, and that
// answer is cached as well, sparing another system font search.
FT_FaceRec_* PlatformFont::FaceFor(char32_t character) {
    if (FT_Get_Char_Index(m_face, character) != 0) return m_face;
    auto found = m_fallbacks.find(character);
    if (found != m_fallbacks.end()) return found->second;
    FT_Face fallback = nullptr;
    if (const std::optional<SystemFontFile> file = MatchSystemFontFor(character, m_bold, m_italic)) {
        fallback = m_system->Open(*file);
    }
    // The system's match is only a suggestion, so the face itself is asked whether it has the
    // character.
    if (fallback && FT_Get_Char_Index(fallback, character) == 0) fallback = nullptr;
    m_fallbacks.emplace(character, fallback);
    return fallback;
}

// Control characters take no room; a character no installed face has is
// drawn as the matched face's missing-glyph box.
std::vector<PlatformFont::Glyph> PlatformFont::Shape(std::u32string_view text) {
    std::vector<Glyph> glyphs;
    glyphs.reserve(text.size());
    for (char32_t character : text) {
        Glyph glyph;
        // Control characters still get an entry, with no face and no advance, so that glyph
        // indices stay in step with the break attributes.
        if (character >= 0x20) {
            FT_Face face = FaceFor(character);
            glyph.face = face ? face : m_face;
            glyph.index = FT_Get_Char_Index(glyph.face, character);
            if (FT_Set_Pixel_Sizes(glyph.face, 0, static_cast<FT_UInt>(m_height)) == 0 &&
                FT_Load_Glyph(glyph.face, glyph.index, FT_LOAD_DEFAULT) == 0) {
                // Rounds to the nearest pixel: 100 in 26.6, about 1.56 pixels, becomes 132 >> 6 =
                // 2.
                glyph.advance = static_cast<int32_t>((glyph.face->glyph->advance.x + 32) >> 6);
                // Leaves a pixel for the emboldening that Draw applies under the same condition.
                if (m_bold && !(glyph.face->style_flags & FT_STYLE_FLAG_BOLD)) glyph.advance += 1;
            }
        }
        glyphs.push_back(glyph);
    }
    return glyphs;
}

// Where the line that begins at start ends when wrapped to the width: at
// the last break opportunity before which the line's visible part (trailing
// white space left out) still fits; a first word wider than the box stays
// whole and ends at the next opportunity.
size_t PlatformFont::WrapEnd(const std::vector<Glyph>& glyphs, const std::vector<uint8_t>& attributes, size_t start,
                             int32_t width) {
    // The sum counts everything so far, while the visible width stops at the last unit that isn't
    // white space. With advances of 10 and a width of 25, "ab cd" is 20 visible at the break
    // before "c", which fits, and 50 at the end, so the line ends at index 3.
    int32_t sum = 0;
    int32_t visible = 0;
    size_t best = start;
    for (size_t i = start; i < glyphs.size(); ++i) {
        // A break at the start itself is ignored, so a non-empty remainder always yields a line of
        // at least one glyph and the caller's loop moves on.
        if (i > start && (attributes[i] & kSoftBreak)) {
            if (visible > width) return best > start ? best : i;
            best = i;
        }
        sum += glyphs[i].advance;
        if (!(attributes[i] & kWhiteSpace)) visible = sum;
    }
    // The last word has no break after it to trigger the test in the loop, so it is checked here.
    return visible > width && best > start ? best : glyphs.size();
}

std::vector<PlatformFont::Line> PlatformFont::BreakLines(std::u16string_view text, int32_t width, uint32_t format) {
    // Paragraphs end at a carriage return, a line feed or the pair of both,
    // unless the text is drawn as one line, which drops them.
    std::vector<std::u16string> paragraphs(1);
    // Starting with one paragraph means empty text still gives one line. "a\r\n\nb" gives "a", an
    // empty paragraph and "b".
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit != u'\r' && unit != u'\n') {
            paragraphs.back().push_back(unit);
        } else if (!(format & DT_SINGLELINE)) {
            if (unit == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
            paragraphs.emplace_back();
        }
    }

    std::vector<Line> lines;
    for (const std::u16string& paragraph : paragraphs) {
        const std::u32string points = ToCodePoints(paragraph);
        const std::vector<Glyph> glyphs = Shape(points);
        std::vector<uint8_t> units = AnalyseLineBreaks(paragraph);
        // Attributes of each code point: those of its first unit.
        std::vector<uint8_t> attributes;
        // Skips the second half of a surrogate pair by the same test as ToCodePoints, so each
        // attribute lines up with its glyph.
        for (size_t u = 0; u < units.size(); ++u) {
            attributes.push_back(units[u]);
            if (paragraph[u] >= 0xD800 && paragraph[u] < 0xDC00 && u + 1 < units.size() &&
                paragraph[u + 1] >= 0xDC00 && paragraph[u + 1] < 0xE000) {
                ++u;
            }
        }
        const bool wrap = (format & DT_WORDBREAK) && !(format & DT_SINGLELINE);
        size_t start = 0;
        // The body runs at least once, giving an empty paragraph its blank line.
        do {
            const size_t end = wrap ? WrapEnd(glyphs, attributes, start, width) : points.size();
            Line line;
            line.glyphs.assign(glyphs.begin() + static_cast<ptrdiff_t>(start), glyphs.begin() + static_cast<ptrdiff_t>(end));
            // Trailing white space takes no room at a wrap.
            size_t kept = line.glyphs.size();
            // Only a wrapped line is trimmed; white space at the end of a paragraph counts towards
            // its width.
            if (end < points.size()) {
                while (kept > 0 && (attributes[start + kept - 1] & kWhiteSpace)) --kept;
            }
            for (size_t i = 0; i < kept; ++i) line.width += line.glyphs[i].advance;
            lines.push_back(std::move(line));
            start = end;
        } while (start < points.size());
    }
    return lines;
}

// Doesn't split the text: line breaks in it are control characters and add no width.
TextExtent PlatformFont::MeasureLine(std::u16string_view text) {
    if (!m_face) return {};
    TextExtent extent{0, LineHeight()};
    for (const Glyph& glyph : Shape(ToCodePoints(text))) extent.width += glyph.advance;
    return extent;
}

// The width is that of the widest line, which can exceed the requested width when a word doesn't
// fit or wrapping is off.
TextExtent PlatformFont::MeasureBox(std::u16string_view text, int32_t width, uint32_t format) {
    if (!m_face) return {};
    const std::vector<Line> lines = BreakLines(text, width, format);
    TextExtent extent{0, static_cast<int32_t>(lines.size()) * LineHeight()};
    for (const Line& line : lines) extent.width = std::max(extent.width, line.width);
    return extent;
}

bool PlatformFont::Draw(std::u16string_view text, int32_t width, int32_t height, uint32_t format,
                        std::vector<uint8_t>& coverage) {
    if (!m_face || width <= 0 || height <= 0) return false;
    // One byte per pixel, row by row from the top, replacing the old contents. On the early return
    // above, the caller's buffer is left as it was.
    coverage.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    const std::vector<Line> lines = BreakLines(text, width, format);

    int32_t top = 0;
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER) top = (height - LineHeight()) / 2;
        else if (format & DT_BOTTOM) top = height - LineHeight();
    }
    // Clips to the box and keeps the stronger coverage where glyphs or the underline overlap.
    auto plot = [&](int32_t x, int32_t y, uint8_t value) {
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        uint8_t& pixel = coverage[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
        pixel = std::max(pixel, value);
    };

    for (const Line& line : lines) {
        int32_t pen = 0;
        // A line wider than the box starts at a negative position: 130 in 100 centres at -15 and
        // loses both ends.
        if (format & DT_CENTER) pen = (width - line.width) / 2;
        else if (format & DT_RIGHT) pen = width - line.width;
        const int32_t baseline = top + m_ascent;
        // The pen moves on with each glyph, so the underline needs the start kept apart.
        const int32_t lineStart = pen;
        for (const Glyph& glyph : line.glyphs) {
            if (glyph.face && glyph.advance >= 0 &&
                FT_Set_Pixel_Sizes(glyph.face, 0, static_cast<FT_UInt>(m_height)) == 0 &&
                FT_Load_Glyph(glyph.face, glyph.index, FT_LOAD_DEFAULT) == 0) {
                FT_GlyphSlot slot = glyph.face->glyph;
                // Both synthetic styles alter the loaded glyph, so they go between loading and
                // rendering, and only where the face lacks the style.
                if (m_bold && !(glyph.face->style_flags & FT_STYLE_FLAG_BOLD)) FT_GlyphSlot_Embolden(slot);
                if (m_italic && !(glyph.face->style_flags & FT_STYLE_FLAG_ITALIC)) FT_GlyphSlot_Oblique(slot);
                if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0) {
                    const FT_Bitmap& bitmap = slot->bitmap;
                    for (unsigned r = 0; r < bitmap.rows; ++r) {
                        const unsigned char* row = bitmap.buffer + static_cast<ptrdiff_t>(r) * bitmap.pitch;
                        for (unsigned c = 0; c < bitmap.width; ++c) {
                            uint8_t value = 0;
                            // Monochrome bitmaps pack eight pixels to a byte, leftmost in the high
                            // bit: column 10 is bit 0x20 of byte 1.
                            if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) value = row[c];
                            else if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) value = (row[c >> 3] & (0x80 >> (c & 7))) ? 255 : 0;
                            // The bitmap's top is measured upwards from the baseline while rows
                            // count downwards: baseline 12 and top 9 put the first row at 3.
                            plot(pen + slot->bitmap_left + static_cast<int32_t>(c),
                                 baseline - slot->bitmap_top + static_cast<int32_t>(r), value);
                        }
                    }
                }
            }
            // Moves on even when the glyph couldn't be drawn, keeping the line at its measured
            // width.
            pen += glyph.advance;
        }
        if (m_underline) {
            // Half the descent below the baseline, but at least one pixel, so it never touches the
            // baseline row.
            const int32_t y = baseline + std::max(1, m_descent / 2);
            for (int32_t x = lineStart; x < lineStart + line.width; ++x) plot(x, y, 255);
        }
        top += LineHeight();
    }
    return true;
}

}  // namespace TarnEngine::Platform
