#include "engine/platform/Process.h"

#include <fstream>
#include <iterator>
#include <string_view>

namespace TarnEngine::Platform {

std::vector<std::string> GetProcessArguments() {
    // The kernel keeps the arguments as NUL-terminated strings, one after the other.
    std::ifstream file("/proc/self/cmdline", std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    std::vector<std::string> arguments;
    for (size_t start = 0; start < bytes.size();) {
        size_t end = bytes.find('\0', start);
        if (end == std::string::npos) end = bytes.size();
        arguments.emplace_back(bytes, start, end - start);
        start = end + 1;
    }
    return arguments;
}

namespace {

bool NeedsQuotes(std::string_view argument) {
    return argument.empty() || argument.find_first_of(" \t\n\v\f\r") != std::string_view::npos ||
           argument.find("//") != std::string_view::npos;
}

}  // namespace

std::string JoinArguments(std::span<const std::string> arguments) {
    std::string line;
    for (size_t i = 0; i < arguments.size(); ++i) {
        if (i > 0) line += ' ';
        if (NeedsQuotes(arguments[i])) line += '"' + arguments[i] + '"';
        else line += arguments[i];
    }
    return line;
}

std::string GetProcessCommandLine() { return JoinArguments(GetProcessArguments()); }

std::string GetProcessArgumentLine() {
    const std::vector<std::string> arguments = GetProcessArguments();
    if (arguments.empty()) return {};
    return JoinArguments(std::span<const std::string>(arguments).subspan(1));
}

}  // namespace TarnEngine::Platform
