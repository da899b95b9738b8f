/*
 * Reads the process's own arguments from /proc and joins them into command lines, and starts the
 * desktop's opener for a web address. Both line getters read the arguments afresh and pass them to
 * JoinArguments, so nothing is cached between calls. OpenWebPage checks the address before it
 * spawns anything and records the child's pid in g_openers. The next call begins by reaping the
 * children that have ended, so an ended opener stays a zombie until then.
 */
#include "engine/platform/Process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string_view>

namespace TarnEngine::Platform {

std::vector<std::string> GetProcessArguments() {
    // The kernel keeps the arguments as NUL-terminated strings, one after the other.
    std::ifstream file("/proc/self/cmdline", std::ios::binary);
    // A file that did not open yields an empty string here, which the loop below turns into no
    // arguments.
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    std::vector<std::string> arguments;
    for (size_t start = 0; start < bytes.size();) {
        size_t end = bytes.find('\0', start);
        // The last argument may lack its NUL and then runs to the end. For the bytes "game\0-w\0"
        // the loop takes 0 to 4, then 5 to 7, and stops with start at 8, the size. Two NULs in a
        // row give an empty argument, which is kept.
        if (end == std::string::npos) end = bytes.size();
        arguments.emplace_back(bytes, start, end - start);
        start = end + 1;
    }
    return arguments;
}

namespace {

// Openers started and not yet reaped.
std::vector<pid_t> g_openers;

void ReapEndedOpeners() {
    // With WNOHANG, waitpid returns 0 only while the child still runs. A reaped pid and an error
    // (no such child) both drop the entry.
    std::erase_if(g_openers, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
               return lower(a) == lower(b);
           });
}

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

bool IsWebPageAddress(std::string_view address) {
    size_t schemeLength = 0;
    if (StartsWithIgnoringCase(address, "http://")) schemeLength = 7;
    else if (StartsWithIgnoringCase(address, "https://")) schemeLength = 8;
    if (schemeLength == 0 || address.size() == schemeLength) return false;
    // A byte above 0x7F fails whichever way char is signed: as a negative value the first test, as
    // a positive one the second.
    return std::all_of(address.begin(), address.end(), [](char c) { return c > ' ' && c < 0x7F; });
}

bool OpenWebPage(const std::string& address) {
    // Comes before the address check, so that even a refused call cleans up.
    ReapEndedOpeners();
    if (!IsWebPageAddress(address)) return false;
    std::string program = "xdg-open";
    std::string argument = address;
    char* const arguments[] = {program.data(), argument.data(), nullptr};
    // The opener (and the browser it starts) gets default signal handling
    // and a process group of its own, so that the game's signals stay the game's.
    posix_spawnattr_t attributes;
    if (posix_spawnattr_init(&attributes) != 0) return false;
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setpgroup(&attributes, 0);
    // The three attributes set above take effect only through these flags. Group 0 means that the
    // child's own pid becomes its group.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
    pid_t pid = 0;
    const int failed = posix_spawnp(&pid, program.c_str(), nullptr, &attributes, arguments, environ);
    posix_spawnattr_destroy(&attributes);
    if (failed != 0) return false;
    g_openers.push_back(pid);
    return true;
}

}  // namespace TarnEngine::Platform
