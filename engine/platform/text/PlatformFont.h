#pragma once
// The system text layer: a font of the installed faces, matched by family
// and style through fontconfig and rasterised with FreeType, that measures
// and draws text the way the platform's own text functions do: white text on
// black, lines broken at line-break characters and, when asked, wrapped at
// break opportunities, aligned by the format flags of DrawTextFlags.h. A
// character the matched face lacks is drawn from an installed face that has it.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/text/DrawTextFlags.h"

namespace TarnEngine::Platform {

class FontSystem;
}  // namespace TarnEngine::Platform

struct FT_FaceRec_;

namespace TarnEngine::Platform {

struct TextExtent {
    int32_t width = 0;
    int32_t height = 0;
};

class PlatformFont {
public:
    // A character height in pixels (0 picks the platform's default height);
    // the family is UTF-8.
    PlatformFont(const std::string& family, int32_t height, bool bold, bool italic, bool underline);
    ~PlatformFont();
    PlatformFont(const PlatformFont&) = delete;
    PlatformFont& operator=(const PlatformFont&) = delete;

    // A face was found for the family.
    bool IsValid() const { return m_face != nullptr; }
    // The whole text as one line: the sum of its advances and the line height.
    TextExtent MeasureLine(std::u16string_view text);
    // The rectangle the text needs when drawn into a box of that width with
    // the format (its widest line may be wider than the box).
    TextExtent MeasureBox(std::u16string_view text, int32_t width, uint32_t format);
    // Draws the text into a coverage image of width × height bytes, top row
    // first, cleared to 0 first. False when the font is not valid or the
    // size is not positive.
    bool Draw(std::u16string_view text, int32_t width, int32_t height, uint32_t format,
              std::vector<uint8_t>& coverage);

private:
    struct Glyph;
    struct Line;

    std::vector<Glyph> Shape(std::u32string_view text);
    static size_t WrapEnd(const std::vector<Glyph>& glyphs, const std::vector<uint8_t>& attributes, size_t start,
                          int32_t width);
    std::vector<Line> BreakLines(std::u16string_view text, int32_t width, uint32_t format);
    FT_FaceRec_* FaceFor(char32_t character);
    int32_t LineHeight() const { return m_ascent + m_descent; }

    std::shared_ptr<FontSystem> m_system;
    FT_FaceRec_* m_face = nullptr;  // owned by the font system
    std::map<char32_t, FT_FaceRec_*> m_fallbacks;
    int32_t m_height;
    int32_t m_ascent = 0;
    int32_t m_descent = 0;
    bool m_bold;
    bool m_italic;
    bool m_underline;
};

}  // namespace TarnEngine::Platform
