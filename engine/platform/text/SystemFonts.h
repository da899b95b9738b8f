#pragma once
// The system's installed fonts through fontconfig: reading a font file by its
// bare file name, matching a face by family and style, and finding a face
// that has a character the chosen one lacks. Platform names of fonts that
// the system does not carry map to faces it does ("Lucida Console" is a
// monospace face here).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace TarnEngine::Platform {

// A face in a font file.
struct SystemFontFile {
    std::string path;  // native UTF-8
    int index = 0;
    bool operator==(const SystemFontFile&) const = default;
};

// The whole file of the installed font whose file name equals the name
// (ignoring the case of A to Z); empty when there is none or it cannot be read.
std::vector<uint8_t> ReadSystemFontFile(const std::string& fileName);

// The installed face that best fits the family (UTF-8) and style; nothing
// when fontconfig offers none.
std::optional<SystemFontFile> MatchSystemFont(const std::string& family, bool bold, bool italic);

// An installed face of that style that has the character; nothing when no
// installed face has it.
std::optional<SystemFontFile> MatchSystemFontFor(char32_t character, bool bold, bool italic);

// The whole file at the native path; empty when it cannot be read or is
// larger than the fonts this layer accepts.
std::vector<uint8_t> ReadFontFile(const std::string& path);

}  // namespace TarnEngine::Platform
