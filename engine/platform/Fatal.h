#pragma once
// How the process ends when it cannot go on: fatal conditions end it quietly
// with a fixed exit code; crashes are reported and the process then dies by
// the signal that stopped it.

#include <chrono>
#include <functional>
#include <string>

namespace TarnEngine::Platform {

// Exit code of every fatal condition that ends through the abort path.
constexpr int kAbortExitCode = 3;

// Memory exhaustion in operator new, std::terminate (pure virtual calls and
// exceptions nobody catches) and SIGABRT all end the process with
// kAbortExitCode, without a message. Stays for the rest of the run.
void InstallFatalHandlers();

// Ends the process at once with `code`: no destructors, no exit handlers,
// nothing saved.
[[noreturn]] void EndProcessNow(int code);

// What the crash handler reports; prepared before any crash happens.
struct CrashNotice {
    std::string text;     // UTF-8; written to stderr as "caption: text"
    std::string caption;  // UTF-8
    // Shows the box. It runs on the crash handler's own thread, made at
    // installation, never inside the signal handler. Null: no box.
    std::function<void(const std::string& text, const std::string& caption)> showBox;
    // Runs first, on the same thread as the box and within the same time
    // limit; whatever it throws is swallowed. Null: nothing.
    std::function<void()> onCrash;
    // The crashing thread waits at most this long for the box.
    std::chrono::milliseconds boxTimeLimit{30000};
};

// Catches SIGSEGV, SIGBUS, SIGFPE and SIGILL on an alternate stack: the text
// goes to stderr, the box (when there is one) gets at most its time limit,
// then the process dies by the signal that stopped it. Only the first call
// installs; later calls do nothing.
void InstallCrashHandler(CrashNotice notice);

// True once InstallCrashHandler has installed.
bool IsCrashHandlerInstalled();

}  // namespace TarnEngine::Platform
