#pragma once
// What the process was started with.

#include <string>
#include <vector>

namespace TarnEngine::Platform {

// The process's arguments as UTF-8, the program's own path first; empty when
// they cannot be read.
std::vector<std::string> GetProcessArguments();

}  // namespace TarnEngine::Platform
