/*
 * Creates fonts on demand and keeps them, so a text request is a lookup by description followed by
 * a call to the font found. Ordinary fonts live in a map and debug fonts in an array indexed by
 * size. Both come from the same creation step, which turns an unusable font into null and a log
 * line.
 */
#include "engine/render/text/TextRenderer.h"

#include "engine/render/text/TextLog.h"
#include "engine/render/text/font/FontLibrary.h"
#include "engine/render/text/font/FreeTypeFont.h"
#include "engine/render/text/font/GdiFont.h"

namespace TarnEngine {

namespace {

const char16_t kDebugFace[] = u"Lucida Console";

}  // namespace

TextRenderer::TextRenderer() : m_library(std::make_unique<FontLibrary>()) {}

// The library is declared last and would by default be destroyed first; resetting by hand makes
// the fonts go before it.
TextRenderer::~TextRenderer() {
    for (auto& font : m_debugFonts) font.reset();
    for (auto& [desc, font] : m_fonts) font.reset();
    m_library.reset();
    m_fonts.clear();
}

std::unique_ptr<Font> TextRenderer::CreateFont(const FontDesc& desc, bool plainMetrics, bool useGdi) {
    std::unique_ptr<Font> font;
    if (useGdi) font = std::make_unique<GdiFont>(desc);
    else font = std::make_unique<FreeTypeFont>(desc, plainMetrics);
    if (!font->IsValid()) {
        LogText("no font for the face", WString::Format(u"%s %d", desc.face.c_str(), desc.size));
        return nullptr;
    }
    return font;
}

Font* TextRenderer::GetFont(const FontDesc& desc, bool plainMetrics, bool useGdi) {
    const auto found = m_fonts.find(desc);
    if (found != m_fonts.end()) return found->second.get();
    // A failed font is stored as null too, so its creation and log line aren't repeated on later
    // requests.
    return m_fonts.emplace(desc, CreateFont(desc, plainMetrics, useGdi)).first->second.get();
}

TextureRegion TextRenderer::GetTextTexture(const FontDesc& desc, const TextSpec& textRecord, bool plainMetrics,
                                           bool useGdi) {
    Font* font = GetFont(desc, plainMetrics, useGdi);
    return font ? font->GetTextTexture(desc, textRecord) : TextureRegion();
}

FontDesc TextRenderer::DefaultFontDesc(int size) { return {kDebugFace, size, 0, 0, 0}; }

Font* TextRenderer::GetDefaultFont(int size) {
    if (size < 0 || size >= kDebugFontSlots) return nullptr;
    if (!m_debugTried[size]) {
        // A null slot alone can't tell a size that failed from one not yet tried; this flag limits
        // each size to one attempt.
        m_debugTried[size] = true;
        m_debugFonts[size] = CreateFont(DefaultFontDesc(size), true, true);
    }
    return m_debugFonts[size].get();
}

}  // namespace TarnEngine
