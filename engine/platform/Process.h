#pragma once
// What the process was started with.

#include <string>
#include <vector>

namespace TarnEngine::Platform {

// The process's arguments as UTF-8, the program's own path first; empty when
// they cannot be read.
std::vector<std::string> GetProcessArguments();

// The arguments as one command line, as a Windows program receives it:
// separated by spaces, each argument that is empty or holds white space or
// "//" enclosed in double quotes. Quotes inside an argument stay as they are.
std::string GetProcessCommandLine();

}  // namespace TarnEngine::Platform
