#pragma once
// The text service: owns every font object, keyed by font description, hands
// out the cached texture of a text for a font description and a text record,
// and keeps the debug fonts of the on-screen diagnostics. Constructing it
// builds the font library. The Renderer creates it when it initialises and
// deletes it at teardown.

#include <array>
#include <map>
#include <memory>

#include "engine/core/base/Singleton.h"
#include "engine/render/text/TextTypes.h"

namespace TarnEngine {

class Font;
class FontLibrary;

class TextRenderer : public Singleton<TextRenderer> {
public:
    static constexpr int kDebugFontSlots = 128;

    // Publishes the service and creates the font library.
    TextRenderer();
    // Deletes the debug fonts, every font of the map, then the font library.
    ~TextRenderer();

    // A new font for the description (a system-text font with useGdi, else a
    // FreeType font); null when it is not valid.
    std::unique_ptr<Font> CreateFont(const FontDesc& desc, bool plainMetrics, bool useGdi);
    // The font registered for the description (whatever the flags), created
    // on first request; a description without a valid font stays null.
    Font* GetFont(const FontDesc& desc, bool plainMetrics, bool useGdi);
    // The font's cached texture of the text; empty when there is no font.
    TextureRegion GetTextTexture(const FontDesc& desc, const TextSpec& textRecord, bool plainMetrics, bool useGdi);
    // The debug font of that size ("Lucida Console", system text, plain
    // metrics), created on first use; null for sizes outside 0 to 127.
    Font* GetDefaultFont(int size);
    // The description the debug font of that size is kept under.
    static FontDesc DefaultFontDesc(int size);

    FontLibrary* GetFontLibrary() const { return m_library.get(); }

private:
    std::map<FontDesc, std::unique_ptr<Font>> m_fonts;
    std::array<std::unique_ptr<Font>, kDebugFontSlots> m_debugFonts;
    std::array<bool, kDebugFontSlots> m_debugTried{};
    std::unique_ptr<FontLibrary> m_library;
};

}  // namespace TarnEngine
