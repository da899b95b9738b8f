/*
 * Opens font files into FreeType faces and answers which face and options suit a description.
 * Construction opens the data's own fonts first, then applies the configuration, so faces, aliases
 * and render entries end up in lists whose order decides: FindFace takes the first match in each.
 * A lookup goes from alias to face to render entry, and the result points at a face the library
 * still owns. Faces are shared by whoever asks for them, so a size set on one is seen by its other
 * users.
 */
#include "engine/render/text/font/FontLibrary.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include "engine/core/config/XmlDocumentCache.h"
#include "engine/core/fs/FileSystem.h"
#include "engine/platform/text/SystemFonts.h"
#include "engine/render/text/TextLog.h"
#include "engine/render/text/opentype/OtfFont.h"

namespace TarnEngine {

namespace {

const char16_t kFontsFolder[] = u"fonts\\";
const char16_t kConfiguration[] = u"fonts\\fonts.xml";

bool EndsWithIgnoringCase(const WString& name, const char16_t* suffix) {
    const size_t length = std::char_traits<char16_t>::length(suffix);
    return name.size() >= length && WStrNICmp(name.c_str() + name.size() - length, suffix, length) == 0;
}

bool EqualsIgnoringCase(const WString& a, const WString& b) {
    return a.size() == b.size() && WStrNICmp(a.c_str(), b.c_str(), a.size()) == 0;
}

// The whole file through the engine's file system, or a system font file.
Ref<MemoryRegionCounted> ReadFontBytes(const WString& name, bool system) {
    if (system) {
        // The bytes are copied into a counted region, because the local vector ends with this
        // block while FreeType goes on reading the font.
        const std::vector<uint8_t> bytes = Platform::ReadSystemFontFile(ToUtf8(name));
        if (bytes.empty()) return {};
        return Ref<MemoryRegionCounted>(new MemoryRegionCounted(bytes.data(), static_cast<uint32_t>(bytes.size())));
    }
    FileSystemManager* files = FileSystemManager::GetInstance();
    if (!files) return {};
    Ref<StreamSourceCounted> stream = files->Open(kFontsFolder + name);
    if (!stream) return {};
    return stream->GetMemoryRegion();
}

struct AliasSide {
    WString name;
    uint8_t bold = 0;
    uint8_t italic = 0;
};

AliasSide ReadAliasSide(const XmlNode& element) {
    return {element.GetAttribute(u"name", WString()), element.GetAttributeBool(u"bold", false),
            element.GetAttributeBool(u"italic", false)};
}

}  // namespace

FontLibrary::FontLibrary() {
    // With a null library OpenFace and FindFace return early, so a failed start leaves an object
    // that finds no fonts.
    if (FT_Init_FreeType(&m_library) != 0) {
        m_library = nullptr;
        LogText("FreeType does not start", WString());
        return;
    }
    m_defaultOptions = FontRenderOptions::BuiltInDefaults();
    if (FileSystemManager* files = FileSystemManager::GetInstance()) {
        std::vector<WString> names;
        files->List(u"fonts/*", &names, nullptr);
        for (const WString& name : names) {
            if (EndsWithIgnoringCase(name, u".ttf") || EndsWithIgnoringCase(name, u".otf")) OpenFace(name, false);
        }
    }
    XmlDocumentCache* documents = XmlDocumentCache::GetInstance();
    if (const XmlNode* root = documents ? documents->GetDocument(kConfiguration) : nullptr) ReadConfiguration(*root);
}

FontLibrary::~FontLibrary() {
    for (FontFace& face : m_faces) {
        // The slot points at the object that the next line deletes, so it is cleared first.
        if (face.face) face.face->generic.data = nullptr;
        face.otf.reset();
    }
    // Frees the faces along with the library. It must run before m_faces is cleared, because that
    // releases the file bytes the faces read from.
    if (m_library) FT_Done_FreeType(m_library);
    m_bitmapAliases.clear();
    m_renderEntries.clear();
    m_aliases.clear();
    m_faces.clear();
}

void FontLibrary::ReadConfiguration(const XmlNode& root) {
    // Read before the render elements, which take these defaults for the attributes they lack.
    if (const XmlNode* options = root.FindChild(u"options")) {
        m_defaultOptions = FontRenderOptions::Read(*options, m_defaultOptions);
    }
    for (const auto& child : root.GetChildren()) {
        if (child->GetName() != u"file") continue;
        if (OpenFace(child->GetAttribute(u"src", WString()), child->GetAttributeBool(u"system", false))) continue;
        // Fallbacks are tried in document order only when the main file does not open, and the
        // first that opens ends the search. Its own aliases are read with it, so names meant for
        // the missing font can lead to the substitute.
        for (const auto& fallback : child->GetChildren()) {
            if (fallback->GetName() != u"fallback") continue;
            if (OpenFace(fallback->GetAttribute(u"src", WString()), fallback->GetAttributeBool(u"system", false))) {
                ReadAliases(*fallback);
                break;
            }
        }
    }
    // These aliases land behind those of the fallbacks, so a fallback's alias wins over a general
    // one for the same face and style.
    ReadAliases(root);
    for (const auto& child : root.GetChildren()) {
        if (child->GetName() != u"bitmapalias") continue;
        const WString source = child->GetAttribute(u"src", WString());
        const WString dest = child->GetAttribute(u"dest", WString());
        // A later element with the same src replaces the earlier one.
        if (!source.empty() && !dest.empty()) m_bitmapAliases[source] = dest;
    }
    for (const auto& child : root.GetChildren()) {
        if (child->GetName() != u"render") continue;
        FontRenderEntry entry;
        entry.desc.face = child->GetAttribute(u"name", WString());
        // A missing size reads as 0, which FindFace accepts for every size.
        entry.desc.size = child->GetAttributeInt(u"size", 0);
        entry.desc.bold = child->GetAttributeBool(u"bold", false);
        entry.desc.italic = child->GetAttributeBool(u"italic", false);
        entry.options = FontRenderOptions::Read(*child, m_defaultOptions);
        m_renderEntries.push_back(std::move(entry));
    }
}

void FontLibrary::ReadAliases(const XmlNode& parent) {
    for (const auto& child : parent.GetChildren()) {
        if (child->GetName() != u"alias") continue;
        const XmlNode* from = child->FindChild(u"from");
        const XmlNode* to = child->FindChild(u"to");
        if (!from || !to) continue;
        const AliasSide fromSide = ReadAliasSide(*from);
        const AliasSide toSide = ReadAliasSide(*to);
        if (fromSide.name.empty() || toSide.name.empty()) continue;
        m_aliases.push_back(
            {fromSide.name, fromSide.bold, fromSide.italic, toSide.name, toSide.bold, toSide.italic});
    }
}

const FontLibrary::FontFace* FontLibrary::FindOpened(const WString& name) const {
    for (const FontFace& face : m_faces) {
        if (EqualsIgnoringCase(face.fileName, name)) return &face;
    }
    return nullptr;
}

// Faces are stored once per file name, ignoring case, and the system flag is not part of that key.
// The returned face belongs to the library and must not be freed by the caller.
FT_FaceRec_* FontLibrary::OpenFace(const WString& name, bool system) {
    if (name.empty() || !m_library) return nullptr;
    if (system && !EndsWithIgnoringCase(name, u".ttf") && !EndsWithIgnoringCase(name, u".ttc") &&
        !EndsWithIgnoringCase(name, u".otf")) {
        return nullptr;
    }
    if (const FontFace* opened = FindOpened(name)) return opened->face;
    Ref<MemoryRegionCounted> bytes = ReadFontBytes(name, system);
    // A missing data file is passed over silently, while a missing system font goes on to the log
    // line below.
    if (!system && !bytes) return nullptr;
    FT_Face face = nullptr;
    const FT_Byte* data = bytes ? bytes->GetBytes() : nullptr;
    const FT_Long size = bytes ? static_cast<FT_Long>(bytes->GetSize()) : 0;
    // Index 0 opens the first face of the file, so a ".ttc" collection yields just that one.
    // FreeType does not copy the data, which is why the record keeps the bytes.
    if (!data || FT_New_Memory_Face(m_library, data, size, 0, &face) != 0) {
        LogText("font file not read", name);
        return nullptr;
    }
    FontFace record;
    record.familyName = AnsiToWide(face->family_name);
    record.bold = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
    record.italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
    record.face = face;
    record.fileName = name;
    record.bytes = bytes;
    // The extra reader is used only for proportional ".otf" fonts in which FreeType sees no
    // kerning of its own.
    if (EndsWithIgnoringCase(name, u".otf") && !FT_HAS_KERNING(face) && !FT_IS_FIXED_WIDTH(face)) {
        record.otf.reset(ReadOtfFont(bytes->GetBytes(), bytes->GetSize()));
        // The pointer stays good when the record is moved into m_faces or the vector grows, since
        // the object itself lives on the heap.
        face->generic.data = record.otf.get();
    }
    m_faces.push_back(std::move(record));
    return face;
}

FontLibrary::FaceMatch FontLibrary::FindFace(const FontDesc& desc, bool plainMetrics) const {
    if (!m_library) return {};
    FontDesc wanted = desc;
    // One alias at most is applied: the first whose name and both styles match. Its target is not
    // looked up again, so with A to B and B to C a request for A ends at B.
    for (const FontAlias& alias : m_aliases) {
        if (EqualsIgnoringCase(alias.fromName, desc.face) && alias.fromBold == desc.bold &&
            alias.fromItalic == desc.italic) {
            wanted.face = alias.toName;
            wanted.bold = alias.toBold;
            wanted.italic = alias.toItalic;
            break;
        }
    }
    FaceMatch match;
    // Bold and italic must match exactly; a regular face does not stand in for a missing bold one.
    // Among equals the face opened first wins.
    for (const FontFace& face : m_faces) {
        if (face.familyName == wanted.face && face.bold == wanted.bold && face.italic == wanted.italic) {
            match.face = face.face;
            break;
        }
    }
    if (!match.face) return {};
    match.options = m_defaultOptions;
    bool entryFound = false;
    // Size 0 on either side matches any size, and the first fitting entry wins. An entry without a
    // size placed before one for size 12 therefore also takes size 12, so specific entries belong
    // first. Entries carry no underline, so an underlined description gets the defaults.
    for (const FontRenderEntry& entry : m_renderEntries) {
        if (EqualsIgnoringCase(entry.desc.face, wanted.face) && entry.desc.bold == wanted.bold &&
            entry.desc.italic == wanted.italic && entry.desc.underline == wanted.underline &&
            (entry.desc.size == wanted.size || entry.desc.size == 0 || wanted.size == 0)) {
            match.options = entry.options;
            entryFound = true;
            break;
        }
    }
    // Plain metrics clear only the defaults; values from a matching render entry are kept. A
    // multiplier of 0 counts as 1.
    if (!entryFound && plainMetrics) {
        match.options.heightMultiplier = 0.0;
        match.options.leftOffset = {};
        match.options.centerOffset = {};
        match.options.rightOffset = {};
    }
    return match;
}

WString FontLibrary::GetBitmapAlias(const WString& faceName) const {
    const auto found = m_bitmapAliases.find(faceName);
    return found == m_bitmapAliases.end() ? faceName : found->second;
}

}  // namespace TarnEngine
