// Hostile script text through the preprocessor: no crash, no hang, no
// unbounded growth, and every text it accepts keeps its line count. The input
// holds the script and up to three files it may include ("a.lua", "b.lua",
// "c.lua"), separated by lines "===".
#include "engine/core/lua/Preprocessor.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "tests/engine/core/lua/MemoryScripts.h"

using namespace TarnEngine;

namespace {

size_t Newlines(std::string_view text) { return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Testing::ScriptFileSystem* const fileSystem = new Testing::ScriptFileSystem;

    constexpr std::string_view separator = "\n===\n";
    std::vector<std::string_view> parts;
    for (std::string_view rest(reinterpret_cast<const char*>(data), size);;) {
        const size_t at = rest.find(separator);
        parts.push_back(rest.substr(0, at));
        if (at == std::string_view::npos) break;
        rest.remove_prefix(at + separator.size());
    }
    const char16_t* const names[] = {u"script\\a.lua", u"script\\b.lua", u"script\\c.lua"};
    Testing::MemoryScripts& files = fileSystem->Scripts();
    files.Clear();
    for (size_t i = 1; i < parts.size() && i <= std::size(names); ++i) files.Add(names[i - 1], AString(parts[i]));
    const std::string_view script = parts.front();

    Preprocessor preprocessor;
    AString output;
    if (!preprocessor.Process(AString(script), output)) return 0;
    if (output.size() > Preprocessor::MaxTextBytes) std::abort();
    if (Newlines(output) != Newlines(script)) std::abort();
    return 0;
}
