#include "lumo/dialog/SdkString.h"

#include <glib.h>

namespace lumo {

namespace {

constexpr const char* kAnsi = "WINDOWS-1252";

// Copies a GLib string and frees it; null, which a failed conversion returns, becomes empty text.
std::string Take(gchar* text) {
    std::string kept = text ? text : "";
    g_free(text);
    return kept;
}

}  // namespace

CSdkString::CSdkString(const char* ansi) {
    if (ansi) m_text = Take(g_convert_with_fallback(ansi, -1, "UTF-8", kAnsi, "?", nullptr, nullptr, nullptr));
}

CSdkString::CSdkString(const char16_t* wide) {
    static_assert(sizeof(char16_t) == sizeof(gunichar2));
    if (wide) m_text = Take(g_utf16_to_utf8(reinterpret_cast<const gunichar2*>(wide), -1, nullptr, nullptr, nullptr));
}

// The "?" stands in only for characters the code page lacks; malformed UTF-8 fails the whole
// conversion and gives an empty string.
FBString CSdkString::ToAnsi(const char* utf8) {
    if (!utf8) return FBString();
    return FBString(Take(g_convert_with_fallback(utf8, -1, kAnsi, "UTF-8", "?", nullptr, nullptr, nullptr)).c_str());
}

}  // namespace lumo
