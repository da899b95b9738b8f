#include "engine/render/text/layout/TextLayout.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H

#include <algorithm>
#include <cmath>

#include "engine/core/base/Numeric.h"
#include "engine/platform/text/DrawTextFlags.h"
#include "engine/platform/text/LineBreaks.h"
#include "engine/render/text/opentype/OtfFont.h"

namespace TarnEngine {

namespace {

double Advance(const LayoutGlyph& glyph) { return static_cast<double>(glyph.glyph->advance.x) / 65536.0; }

void Release(LayoutGlyph& glyph) {
    if (glyph.glyph) FT_Done_Glyph(glyph.glyph);
    glyph.glyph = nullptr;
}

}  // namespace

TextLayout::TextLayout(FT_FaceRec_* face, const WString& text, int32_t boxWidth, int32_t boxHeight,
                       const FontRenderOptions& options, uint32_t format, int32_t fontSize)
    : m_face(face),
      m_boxWidth(boxWidth),
      m_boxHeight(boxHeight),
      m_options(options),
      m_format(format),
      m_fontSize(fontSize) {
    m_lines.emplace_back();
    if (!m_face) return;
    PlaceGlyphs(text);
    WrapAndAlign();
    PlaceLines();
    std::erase_if(m_lines, [](const TextLine& line) { return line.glyphs.empty(); });
}

TextLayout::~TextLayout() {
    for (TextLine& line : m_lines) {
        for (LayoutGlyph& glyph : line.glyphs) Release(glyph);
    }
}

// Pass 1: every character's glyph, placed on its line by the pen.
void TextLayout::PlaceGlyphs(const WString& text) {
    const bool ignoreLineFeeds = text.find(u'\r') != WString::npos;
    auto* otf = static_cast<IOtfFont*>(m_face->generic.data);
    const IOtfGposTable* gpos = otf ? otf->GetGpos() : nullptr;
    const bool faceKerning = FT_HAS_KERNING(m_face);
    FT_Pos recordedRsb = 0;
    for (const char16_t character : text) {
        if (character == u'\r' || (character == u'\n' && !ignoreLineFeeds)) {
            if (!(m_format & DT_SINGLELINE)) m_lines.emplace_back();
            continue;
        }
        if (character == u'\n') continue;
        LayoutGlyph glyph;
        glyph.character = character;
        glyph.index = FT_Get_Char_Index(m_face, character);
        if (FT_Load_Glyph(m_face, glyph.index, static_cast<FT_Int32>(m_options.loadFlags)) != 0 ||
            FT_Get_Glyph(m_face->glyph, &glyph.glyph) != 0) {
            continue;
        }
        std::vector<LayoutGlyph>& glyphs = m_lines.back().glyphs;
        if (!glyphs.empty()) {
            const LayoutGlyph& previous = glyphs.back();
            glyph.pen = previous.pen + Advance(previous);
            FT_Vector kerning{};
            OtfValueRecord pair;
            if (faceKerning) {
                if (FT_Get_Kerning(m_face, previous.index, glyph.index, FT_KERNING_DEFAULT, &kerning) == 0) {
                    glyph.pen += static_cast<double>(kerning.x) / 64.0;
                }
            } else if (gpos && gpos->GetPairAdjustment(previous.index, glyph.index, &pair, nullptr)) {
                glyph.pen += static_cast<double>(m_face->size->metrics.x_scale) * pair.xAdvance / 65536.0 / 64.0;
            }
            if (m_options.tracking != 0) glyph.pen += static_cast<double>(m_fontSize) * m_options.tracking / 1000.0;
            glyph.pen -= static_cast<double>(recordedRsb - m_face->glyph->lsb_delta) / 64.0;
            recordedRsb = m_face->glyph->rsb_delta;
        }
        glyph.x = TruncateClamped<int32_t>(glyph.pen);
        glyphs.push_back(glyph);
    }
}

int32_t TextLayout::LineWidth(const TextLine& line) { return SpanWidth(line.glyphs, 0, line.glyphs.size()); }

int32_t TextLayout::SpanWidth(const std::vector<LayoutGlyph>& glyphs, size_t from, size_t to) {
    if (from >= to) return 0;
    const LayoutGlyph& last = glyphs[to - 1];
    return TruncateClamped<int32_t>(std::ceil(last.pen + Advance(last) - glyphs[from].pen));
}

// Pass 2: lines wider than the box are wrapped, then each line is aligned.
void TextLayout::WrapAndAlign() {
    if (m_format & DT_WORDBREAK) {
        std::vector<TextLine> wrapped;
        wrapped.reserve(m_lines.size());
        for (TextLine& line : m_lines) WrapLine(line.glyphs, wrapped);
        m_lines = std::move(wrapped);
    }
    for (TextLine& line : m_lines) {
        line.width = LineWidth(line);
        if ((m_format & DT_SINGLELINE) && line.width > m_boxWidth) continue;
        const int64_t room = static_cast<int64_t>(m_boxWidth) - line.width;
        if (m_format & DT_CENTER) line.x = TruncateClamped<int32_t>(static_cast<double>(line.x + room / 2));
        else if (m_format & DT_RIGHT) line.x = TruncateClamped<int32_t>(static_cast<double>(line.x + room));
    }
}

// A line wider than the box breaks at the last soft break that starts inside
// the box, dropping the white space before it; without one, before the last
// glyph that starts inside the box. A first glyph wider than the box still
// breaks after itself, so every break makes progress. The rest breaks in turn,
// its positions counted from its own first glyph.
//
// The work stays linear in the glyphs: the last glyph inside the box is found
// by bisection over the lowest positions still to come, the break analysis
// covers only the part of the rest that can hold the break (and a few units
// past it, the analysis's context), and every glyph is copied once.
void TextLayout::WrapLine(std::vector<LayoutGlyph>& glyphs, std::vector<TextLine>& lines) const {
    // Units of text past the last place a break may be taken that the analysis
    // still sees, so that it judges that place as it would within the whole line.
    constexpr size_t kBreakContext = 16;
    const size_t count = glyphs.size();
    // lowest[i]: the least position of glyphs i and later; it never falls as i grows.
    std::vector<int32_t> lowest(count);
    for (size_t i = count; i-- > 0;) lowest[i] = i + 1 < count ? std::min(glyphs[i].x, lowest[i + 1]) : glyphs[i].x;
    // The glyphs [from, to) as a line of their own, positioned from origin.
    const auto emit = [&](size_t from, size_t to, int32_t origin) {
        TextLine& line = lines.emplace_back();
        line.glyphs.assign(glyphs.begin() + static_cast<ptrdiff_t>(from), glyphs.begin() + static_cast<ptrdiff_t>(to));
        for (LayoutGlyph& glyph : line.glyphs) glyph.x -= origin;
    };
    std::u16string characters;
    size_t start = 0;
    for (;;) {
        // The first line keeps its own positions; each later one starts at 0.
        const int32_t origin = start == 0 ? 0 : glyphs[start].x;
        if (count - start < 2 || SpanWidth(glyphs, start, count) <= m_boxWidth) {
            emit(start, count, origin);
            return;
        }
        const int64_t limit = int64_t{origin} + m_boxWidth;
        // Glyphs start + 1 … end - 1 are those after the first up to the last that starts inside the box.
        const size_t end = static_cast<size_t>(
            std::upper_bound(lowest.begin() + static_cast<ptrdiff_t>(start) + 1, lowest.end(), limit,
                             [](int64_t bound, int32_t x) { return bound < x; }) -
            lowest.begin());
        size_t k = 0;
        bool soft = false;
        std::vector<uint8_t> attributes;
        if (end > start + 1) {
            characters.clear();
            for (size_t i = start; i < std::min(count, end + kBreakContext); ++i) characters.push_back(glyphs[i].character);
            attributes = Platform::AnalyseLineBreaks(characters);
            for (size_t i = end - 1; i > start && k == 0; --i) {
                if (glyphs[i].x <= limit && (attributes[i - start] & Platform::kSoftBreak)) {
                    k = i;
                    soft = true;
                }
            }
            if (k == 0) k = end - 1;
        } else {
            k = start + 1;
        }
        size_t j = k;
        if (soft) {
            while (j >= start + 2 && (attributes[j - 1 - start] & Platform::kWhiteSpace)) --j;
            if (j < start + 2) j = k;
        }
        emit(start, j, origin);
        for (size_t i = j; i < k; ++i) Release(glyphs[i]);
        start = k;
    }
}

// Pass 3: baselines from the top of the box, then the block's origin.
void TextLayout::PlaceLines() {
    const FT_Size_Metrics& metrics = m_face->size->metrics;
    const FT_Pos h = metrics.height;
    const FT_Pos d = metrics.descender;
    const double multiplier = m_options.heightMultiplier != 0.0 ? m_options.heightMultiplier : 1.0;
    int32_t baseline = m_boxHeight - static_cast<int32_t>((h + d) >> 6);
    for (TextLine& line : m_lines) {
        line.baseline = baseline;
        baseline -= TruncateClamped<int32_t>(static_cast<double>(h) / 64.0 * multiplier);
    }
    const int32_t block = static_cast<int32_t>(m_lines.size()) * static_cast<int32_t>(h >> 6);
    if (m_format & DT_VCENTER) m_originY += (m_boxHeight - block) / -2;
    else if (m_format & DT_BOTTOM) m_originY += block - m_boxHeight;

    const XmlPoint& offset = (m_format & DT_CENTER) ? m_options.centerOffset
                             : (m_format & DT_RIGHT) ? m_options.rightOffset
                                                     : m_options.leftOffset;
    m_originX += offset.x;
    if (m_format & DT_BOTTOM) m_originY -= offset.y;
    else if (!(m_format & DT_VCENTER)) m_originY += offset.y;
}

bool TextLayout::NextGlyph(Position& position) const {
    if (position.line < 0) {
        position = {0, 0};
    } else {
        ++position.glyph;
    }
    while (position.line < static_cast<int32_t>(m_lines.size())) {
        if (position.glyph < static_cast<int32_t>(m_lines[position.line].glyphs.size())) return true;
        ++position.line;
        position.glyph = 0;
    }
    return false;
}

LayoutGlyph TextLayout::GetGlyph(const Position& position) const {
    const TextLine& line = m_lines[position.line];
    LayoutGlyph glyph = line.glyphs[position.glyph];
    glyph.x += line.x + m_originX;
    glyph.y += line.baseline + m_originY;
    return glyph;
}

TextExtentBox TextLayout::GetExtent() const {
    if (m_lines.empty()) return {};
    const FT_Size_Metrics& metrics = m_face->size->metrics;
    const int32_t ascent = static_cast<int32_t>((metrics.height + metrics.descender) >> 6);
    const int32_t lineHeight = static_cast<int32_t>(metrics.height >> 6);
    TextExtentBox box;
    bool first = true;
    for (const TextLine& line : m_lines) {
        const int32_t left = line.glyphs.front().x + line.x;
        const int32_t right = left + line.width;
        const int32_t top = line.baseline + ascent + line.glyphs.front().y;
        const int32_t bottom = top - lineHeight;
        if (first) {
            box = {left, top, right, bottom};
            first = false;
            continue;
        }
        box.left = std::min(box.left, left);
        box.top = std::max(box.top, top);
        box.right = std::max(box.right, right);
        box.bottom = std::min(box.bottom, bottom);
    }
    box.left += m_originX;
    box.top += m_originY;
    box.right += m_originX + std::max(m_options.leftOffset.x, 0);
    box.bottom += m_originY + std::min(m_options.leftOffset.y, 0);
    return box;
}

void TextLayout::GetSize(int32_t& width, int32_t& height) const {
    const TextExtentBox box = GetExtent();
    width = box.right - box.left;
    height = box.top - box.bottom;
}

}  // namespace TarnEngine
