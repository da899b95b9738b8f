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

int32_t TextLayout::LineWidth(const TextLine& line) {
    if (line.glyphs.empty()) return 0;
    const LayoutGlyph& last = line.glyphs.back();
    return TruncateClamped<int32_t>(std::ceil(last.pen + Advance(last) - line.glyphs.front().pen));
}

// Pass 2: lines wider than the box are wrapped (the rest becomes the next
// line, visited in turn), then each line is aligned.
void TextLayout::WrapAndAlign() {
    for (size_t i = 0; i < m_lines.size(); ++i) {
        m_lines[i].width = LineWidth(m_lines[i]);
        if ((m_format & DT_WORDBREAK) && m_lines[i].width > m_boxWidth && m_lines[i].glyphs.size() >= 2) {
            BreakLine(i);
        }
        TextLine& line = m_lines[i];
        if ((m_format & DT_SINGLELINE) && line.width > m_boxWidth) continue;
        const int64_t room = static_cast<int64_t>(m_boxWidth) - line.width;
        if (m_format & DT_CENTER) line.x = TruncateClamped<int32_t>(static_cast<double>(line.x + room / 2));
        else if (m_format & DT_RIGHT) line.x = TruncateClamped<int32_t>(static_cast<double>(line.x + room));
    }
}

// Breaks at the last soft break that starts inside the box, dropping the
// white space before it; without one, before the last glyph that starts
// inside the box. A first glyph wider than the box still breaks after itself,
// so every break makes progress.
void TextLayout::BreakLine(size_t lineIndex) {
    std::vector<LayoutGlyph>& glyphs = m_lines[lineIndex].glyphs;
    std::u16string characters;
    for (const LayoutGlyph& glyph : glyphs) characters.push_back(glyph.character);
    const std::vector<uint8_t> attributes = Platform::AnalyseLineBreaks(characters);

    const size_t count = glyphs.size();
    size_t k = 0;
    bool soft = false;
    for (size_t i = count - 1; i >= 1 && k == 0; --i) {
        if (glyphs[i].x <= m_boxWidth && (attributes[i] & Platform::kSoftBreak)) {
            k = i;
            soft = true;
        }
    }
    for (size_t i = count - 1; i >= 1 && k == 0; --i) {
        if (glyphs[i].x <= m_boxWidth) k = i;
    }
    if (k == 0) k = 1;

    size_t j = k;
    if (soft) {
        while (j >= 2 && (attributes[j - 1] & Platform::kWhiteSpace)) --j;
        if (j < 2) j = k;
    }

    TextLine rest;
    const int32_t shift = glyphs[k].x;
    rest.glyphs.assign(glyphs.begin() + static_cast<ptrdiff_t>(k), glyphs.end());
    for (LayoutGlyph& glyph : rest.glyphs) glyph.x -= shift;
    for (size_t i = j; i < k; ++i) Release(glyphs[i]);
    glyphs.resize(j);
    m_lines[lineIndex].width = LineWidth(m_lines[lineIndex]);
    m_lines.insert(m_lines.begin() + static_cast<ptrdiff_t>(lineIndex) + 1, std::move(rest));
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
