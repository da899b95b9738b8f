#include "engine/platform/Fatal.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <exception>
#include <fcntl.h>
#include <new>
#include <poll.h>
#include <pthread.h>
#include <thread>
#include <unistd.h>

namespace TarnEngine::Platform {

namespace {

constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL};

// Everything the signal handler touches is made before any crash: it only
// writes, polls and raises.
struct CrashState {
    std::string line;  // "caption: text\n"
    int requestFd = -1;  // signal handler -> box thread
    int doneFd = -1;     // box thread -> signal handler
    int timeLimitMs = 0;
};

CrashState* g_crash = nullptr;
std::atomic<bool> g_crashing{false};
alignas(16) char g_alternateStack[64 * 1024];

void QuietAbort() { EndProcessNow(kAbortExitCode); }

extern "C" void OnAbortSignal(int) { _exit(kAbortExitCode); }

void WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t written = write(fd, data, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        data += written;
        size -= static_cast<size_t>(written);
    }
}

void DieBy(int signal) {
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    sigaction(signal, &standard, nullptr);
    // The signal stays blocked until the handler returns; a fault then repeats
    // its instruction and a raised signal is delivered, both with the default
    // action.
    raise(signal);
}

void WaitForBox(const CrashState& crash) {
    const char request = 1;
    WriteAll(crash.requestFd, &request, 1);
    pollfd done {crash.doneFd, POLLIN, 0};
    while (poll(&done, 1, crash.timeLimitMs) < 0 && errno == EINTR) {
    }
}

extern "C" void OnCrashSignal(int signal, siginfo_t*, void*) {
    // A second crash while the first is being reported ends the process at once.
    if (!g_crashing.exchange(true) && g_crash) {
        WriteAll(STDERR_FILENO, g_crash->line.data(), g_crash->line.size());
        if (g_crash->requestFd >= 0) WaitForBox(*g_crash);
    }
    DieBy(signal);
}

void RunBoxThread(int requestFd, int doneFd, CrashNotice notice) {
    // Only the crash signals may reach this thread; every other signal stays
    // with the threads that handle it.
    sigset_t blocked;
    sigfillset(&blocked);
    for (int signal : kCrashSignals) sigdelset(&blocked, signal);
    sigdelset(&blocked, SIGABRT);
    pthread_sigmask(SIG_BLOCK, &blocked, nullptr);
    char request = 0;
    ssize_t got;
    while ((got = read(requestFd, &request, 1)) < 0 && errno == EINTR) {
    }
    if (got != 1) return;
    if (notice.onCrash) {
        try {
            notice.onCrash();
        } catch (...) {
        }
    }
    if (notice.showBox) notice.showBox(notice.text, notice.caption);
    const char done = 1;
    WriteAll(doneFd, &done, 1);
}

// Starts the thread that waits, idle, for a crash to run the callback and
// show the box.
bool StartBoxThread(CrashState& crash, CrashNotice& notice) {
    int request[2], done[2];
    if (pipe2(request, O_CLOEXEC) != 0) return false;
    if (pipe2(done, O_CLOEXEC) != 0) {
        close(request[0]);
        close(request[1]);
        return false;
    }
    std::thread(RunBoxThread, request[0], done[1], std::move(notice)).detach();
    crash.requestFd = request[1];
    crash.doneFd = done[0];
    return true;
}

void UseAlternateStack() {
    stack_t stack {};
    stack.ss_sp = g_alternateStack;
    stack.ss_size = sizeof(g_alternateStack);
    sigaltstack(&stack, nullptr);
}

}  // namespace

void EndProcessNow(int code) { _exit(code); }

void InstallFatalHandlers() {
    std::set_new_handler(QuietAbort);
    std::set_terminate(QuietAbort);
    struct sigaction action {};
    action.sa_handler = OnAbortSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGABRT, &action, nullptr);
}

void InstallCrashHandler(CrashNotice notice) {
    if (g_crash) return;
    auto* crash = new CrashState;
    crash->line = notice.caption + ": " + notice.text + "\n";
    crash->timeLimitMs = static_cast<int>(notice.boxTimeLimit.count());
    if (notice.showBox || notice.onCrash) StartBoxThread(*crash, notice);
    g_crash = crash;

    UseAlternateStack();
    struct sigaction action {};
    action.sa_sigaction = OnCrashSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int signal : kCrashSignals) sigaction(signal, &action, nullptr);
}

bool IsCrashHandlerInstalled() { return g_crash != nullptr; }

}  // namespace TarnEngine::Platform
