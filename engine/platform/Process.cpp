#include "engine/platform/Process.h"

#include <fstream>
#include <iterator>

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

}  // namespace TarnEngine::Platform
