#pragma once
// What the process was started with.

#include <span>
#include <string>
#include <vector>

namespace TarnEngine::Platform {

// The process's arguments as UTF-8, the program's own path first; empty when
// they cannot be read.
std::vector<std::string> GetProcessArguments();

// Arguments as one command line, as a Windows program receives it:
// separated by single spaces, each argument that is empty or holds white
// space or "//" enclosed in double quotes. Quotes inside an argument stay as
// they are.
std::string JoinArguments(std::span<const std::string> arguments);

// The process's arguments joined, the program's own path first.
std::string GetProcessCommandLine();

// The arguments after the program's path joined: the text a Windows
// program's entry receives as its command line.
std::string GetProcessArgumentLine();

}  // namespace TarnEngine::Platform
