/*
 * Finds installed font files through fontconfig's current configuration and loads their bytes
 * through the engine's File class. Every fontconfig lookup passes InitFontconfig first. The two
 * match functions then build a style pattern, add a family or a character, and let BestMatch
 * resolve it to a path and face index. The lookup by bare file name lists the installed files and
 * compares names instead. Patterns free themselves through unique_ptr, while font, object and
 * character sets are destroyed by hand on each way out.
 */
#include "engine/platform/text/SystemFonts.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string_view>

#include "engine/platform/FileIo.h"

namespace TarnEngine::Platform {

namespace {

// Font files larger than this are not read: no real face comes near it.
constexpr uint64_t kMaxFontFileSize = 64u << 20;

// The first name is matched without regard to ASCII case; the second is a generic family that
// fontconfig resolves to an installed face.
struct FamilyAlias {
    std::string_view from;
    std::string_view to;
};

// Families the game's data names that this system carries under other names.
constexpr std::array<FamilyAlias, 4> kFamilyAliases = {{
    {"lucida console", "monospace"},
    {"courier new", "monospace"},
    {"arial", "sans-serif"},
    {"times new roman", "serif"},
}};

// The four-iterator std::equal also compares lengths, so a name that is only a prefix of the other
// does not match. Only A to Z are folded, whatever the locale, and the other bytes of a UTF-8 name
// must be identical.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

// "Arial" gives "sans-serif"; a name not in the table comes back as it was. The view may point
// into the argument, so it must not outlive it.
std::string_view SystemFamily(std::string_view family) {
    for (const FamilyAlias& alias : kFamilyAliases) {
        if (EqualsIgnoringAsciiCase(alias.from, family)) return alias.to;
    }
    return family;
}

struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

// fontconfig is started on first use and shut down at exit, so nothing it
// built stays behind.
class Fontconfig {
public:
    Fontconfig() : m_ready(FcInit() == FcTrue) {}
    ~Fontconfig() {
        // FcFini runs only to balance an FcInit that succeeded.
        if (m_ready) FcFini();
    }
    Fontconfig(const Fontconfig&) = delete;
    Fontconfig& operator=(const Fontconfig&) = delete;

    bool IsReady() const { return m_ready; }

private:
    bool m_ready;
};

bool InitFontconfig() {
    // A function-local static is built once, even with several threads, so a failed start is
    // remembered and not tried again.
    static const Fontconfig fontconfig;
    return fontconfig.IsReady();
}

std::optional<SystemFontFile> BestMatch(FcPattern* pattern) {
    // FcFontMatch expects both substitutions to have been made, the configuration's rules before
    // the defaults. They change the caller's pattern in place.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    Pattern match(FcFontMatch(nullptr, pattern, &result));
    if (!match) return std::nullopt;
    FcChar8* file = nullptr;
    int index = 0;
    if (FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch || !file) return std::nullopt;
    // The result is ignored on purpose of the default: without an index in the match, face 0 of
    // the file is used.
    FcPatternGetInteger(match.get(), FC_INDEX, 0, &index);
    // The file string belongs to the match, so it is copied into the result before the match is
    // freed.
    return SystemFontFile{reinterpret_cast<const char*>(file), index};
}

Pattern StylePattern(bool bold, bool italic) {
    Pattern pattern(FcPatternCreate());
    if (!pattern) return pattern;
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern.get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    return pattern;
}

}  // namespace

std::vector<uint8_t> ReadFontFile(const std::string& path) {
    File file;
    if (!file.Open(path, File::Mode::Read)) return {};
    const uint64_t size = file.GetSize();
    if (size == 0 || size > kMaxFontFileSize) return {};
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    size_t read = 0;
    // A short read counts as a failure, so callers get the whole file or nothing.
    if (!file.ReadAt(0, bytes.data(), bytes.size(), &read) || read != bytes.size()) return {};
    return bytes;
}

std::vector<uint8_t> ReadSystemFontFile(const std::string& fileName) {
    if (fileName.empty() || !InitFontconfig()) return {};
    Pattern pattern(FcPatternCreate());
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, nullptr);
    // An empty pattern matches every installed font, and the object set limits what is returned
    // for each to its file path.
    FcFontSet* fonts = pattern && objects ? FcFontList(nullptr, pattern.get(), objects) : nullptr;
    std::string found;
    for (int i = 0; fonts && i < fonts->nfont && found.empty(); ++i) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) != FcResultMatch || !file) continue;
        const std::string_view path(reinterpret_cast<const char*>(file));
        const size_t slash = path.find_last_of('/');
        const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
        // The path points into the font set, so it is copied before the set is destroyed. The
        // first equal name ends the loop.
        if (EqualsIgnoringAsciiCase(name, fileName)) found = path;
    }
    if (fonts) FcFontSetDestroy(fonts);
    if (objects) FcObjectSetDestroy(objects);
    return found.empty() ? std::vector<uint8_t>() : ReadFontFile(found);
}

std::optional<SystemFontFile> MatchSystemFont(const std::string& family, bool bold, bool italic) {
    if (!InitFontconfig()) return std::nullopt;
    Pattern pattern = StylePattern(bold, italic);
    if (!pattern) return std::nullopt;
    const std::string name(SystemFamily(family));
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    return BestMatch(pattern.get());
}

std::optional<SystemFontFile> MatchSystemFontFor(char32_t character, bool bold, bool italic) {
    if (!InitFontconfig()) return std::nullopt;
    Pattern pattern = StylePattern(bold, italic);
    FcCharSet* wanted = FcCharSetCreate();
    if (!pattern || !wanted) {
        if (wanted) FcCharSetDestroy(wanted);
        return std::nullopt;
    }
    // The pattern keeps its own reference to the set, so this one can be released as soon as it
    // has been added.
    FcCharSetAddChar(wanted, character);
    FcPatternAddCharSet(pattern.get(), FC_CHARSET, wanted);
    FcCharSetDestroy(wanted);
    std::optional<SystemFontFile> match = BestMatch(pattern.get());
    if (!match) return match;
    // fontconfig answers its best face even when none has the character.
    Pattern check(FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(match->path.c_str()), match->index, nullptr,
                                  nullptr));
    // The set found here is owned by the queried pattern and must not be destroyed separately.
    FcCharSet* has = nullptr;
    if (!check || FcPatternGetCharSet(check.get(), FC_CHARSET, 0, &has) != FcResultMatch ||
        !FcCharSetHasChar(has, character)) {
        return std::nullopt;
    }
    return match;
}

}  // namespace TarnEngine::Platform
