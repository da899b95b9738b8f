#pragma once
// The FreeType library instance and every font face the game can use: the
// ".ttf" and ".otf" files under "fonts" of the data, the system fonts that
// "fonts\\fonts.xml" names (with fallbacks), face aliases, bitmap-font
// aliases and per-face render options. It tells which face and which render
// options belong to a font description. The text renderer creates it and
// deletes it; it is published while it lives. Font files are read whole once
// and stay in memory, since FreeType reads the faces from there.

#include <map>
#include <memory>
#include <vector>

#include "engine/core/base/Referenced.h"
#include "engine/core/base/Singleton.h"
#include "engine/core/base/StringT.h"
#include "engine/core/fs/Stream.h"
#include "engine/render/text/TextTypes.h"
#include "engine/render/text/font/FontRenderOptions.h"

struct FT_FaceRec_;
struct FT_LibraryRec_;

namespace TarnEngine {

class IOtfFont;

class FontLibrary : public Singleton<FontLibrary> {
public:
    struct FontFace {
        WString familyName;
        uint8_t bold = 0;
        uint8_t italic = 0;
        FT_FaceRec_* face = nullptr;
        WString fileName;
        Ref<MemoryRegionCounted> bytes;
        std::unique_ptr<IOtfFont> otf;  // also in the face's generic data slot
    };

    struct FontAlias {
        WString fromName;
        uint8_t fromBold = 0;
        uint8_t fromItalic = 0;
        WString toName;
        uint8_t toBold = 0;
        uint8_t toItalic = 0;
    };

    struct FontRenderEntry {
        FontDesc desc;  // underline always clear
        FontRenderOptions options;
    };

    // The face a description finds, and its render options.
    struct FaceMatch {
        FT_FaceRec_* face = nullptr;
        FontRenderOptions options;
    };

    // Opens the fonts of the data and reads "fonts\\fonts.xml".
    FontLibrary();
    // Releases every face and the FreeType library.
    ~FontLibrary();

    // The face opened under the name (the file below "fonts\\", or with
    // system set a system font's bare file name), opening it on first use;
    // null when the file is missing or FreeType rejects it.
    FT_FaceRec_* OpenFace(const WString& name, bool system);
    // The face and options for the description; the options of plain metrics
    // have no line-height multiplier and no alignment offsets.
    FaceMatch FindFace(const FontDesc& desc, bool plainMetrics) const;
    // The bitmap-font name the face name is aliased to, or the name itself.
    WString GetBitmapAlias(const WString& faceName) const;

    const FontRenderOptions& GetDefaultOptions() const { return m_defaultOptions; }
    const std::vector<FontFace>& GetFaces() const { return m_faces; }

private:
    void ReadConfiguration(const XmlNode& root);
    void ReadAliases(const XmlNode& parent);
    const FontFace* FindOpened(const WString& name) const;

    FT_LibraryRec_* m_library = nullptr;
    std::vector<FontFace> m_faces;
    std::vector<FontAlias> m_aliases;
    std::vector<FontRenderEntry> m_renderEntries;
    FontRenderOptions m_defaultOptions;
    std::map<WString, WString> m_bitmapAliases;
};

}  // namespace TarnEngine
