#pragma once
// What the process was started with, and the one program it starts: the
// desktop's opener for a web page.

#include <span>
#include <string>
#include <string_view>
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

// Whether the address may be handed to the desktop: "http://" or "https://"
// (scheme in any letter case) followed by at least one character, and only
// printable ASCII, so no control character, blank or non-ASCII byte reaches
// the opener.
bool IsWebPageAddress(std::string_view address);

// Starts "xdg-open" from the search path with the address as its one
// argument (no shell), in a process group of its own with default signal
// handling, and does not wait for it; openers that have ended are reaped at
// the next call. False, starting nothing, for an address
// that IsWebPageAddress refuses or when the opener cannot be started.
bool OpenWebPage(const std::string& address);

}  // namespace TarnEngine::Platform
