/*
 * Checks how a process ends after a fatal error, with the handlers of InstallFatalHandlers and of
 * InstallCrashHandler. Each case is a death test, so the handlers are installed and the process
 * dies in a child, and the parent judges its exit status and stderr output. Abort paths end with
 * an exit code, while crash signals write a notice, run the optional callback and box, and then
 * still kill the process by the same signal.
 */
#include "engine/platform/Fatal.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <stdexcept>
#include <thread>

using namespace TarnEngine::Platform;

namespace {

// showBox and onCrash are left unset, so a test adds just the ones it looks at.
CrashNotice TestNotice() {
    CrashNotice notice;
    notice.text = "Test Game has encountered a critical error";
    notice.caption = "Critical Error";
    return notice;
}

constexpr const char* kCrashLine = "Critical Error: Test Game has encountered a critical error";

// Deep enough to run off the end of any thread's stack.
__attribute__((noinline)) int Recurse(volatile char* previous, long depth) {
    // The volatile accesses and the addition after the inner call keep the compiler from dropping
    // the frame or turning the recursion into a loop, so each level uses at least 4 KiB of stack.
    volatile char frame[4096];
    frame[0] = *previous;
    if (depth == 0) return frame[0];
    return Recurse(frame, depth - 1) + frame[1];
}

void WriteToUnmappedPage() {
    // Address 64 lies in the first page, which is normally left unmapped. The volatile qualifiers
    // make the compiler carry out the write.
    volatile int* volatile nowhere = reinterpret_cast<int*>(uintptr_t{64});
    *nowhere = 1;
}

}  // namespace

TEST(FatalHandlersTest, AbortPathsEndQuietlyWithTheAbortExitCode) {
    struct Case {
        const char* what;
        void (*trigger)();
    };
    // The new handler is called directly, which tests its effect without using up memory. The
    // throwing case uses a thread because an exception that leaves a thread function goes to
    // std::terminate.
    const Case cases[] = {
        {"memory exhausted in operator new", [] { std::get_new_handler()(); }},
        {"terminate (pure virtual call, uncaught exception)", [] { std::terminate(); }},
        {"exception nobody catches", [] { std::thread([] { throw std::runtime_error("nobody catches this"); }).join(); }},
        {"abort", [] { std::abort(); }},
        {"SIGABRT from elsewhere", [] { std::raise(SIGABRT); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EXIT(
            {
                InstallFatalHandlers();
                c.trigger();
            },
            testing::ExitedWithCode(kAbortExitCode), "");
    }
}

TEST(CrashHandlerTest, EachCrashSignalWritesTheNoticeAndDiesByThatSignal) {
    for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL}) {
        SCOPED_TRACE(signal);
        EXPECT_EXIT(
            {
                InstallCrashHandler(TestNotice());
                std::raise(signal);
            },
            testing::KilledBySignal(signal), kCrashLine);
    }
}

TEST(CrashHandlerTest, RealFaultsAreCaughtIncludingStackOverflow) {
    struct Case {
        const char* what;
        void (*trigger)();
    };
    // After a stack overflow the thread's own stack has no room left, so the signal handler needs
    // a separate stack to run on.
    const Case cases[] = {
        {"write to an unmapped page", WriteToUnmappedPage},
        {"stack overflow", [] {
             volatile char start = 0;
             // 2^40 levels of 4 KiB are far more than a stack holds, so the fault comes long
             // before depth 0.
             Recurse(&start, 1L << 40);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EXIT(
            {
                InstallCrashHandler(TestNotice());
                c.trigger();
            },
            testing::KilledBySignal(SIGSEGV), kCrashLine);
    }
}

TEST(CrashHandlerTest, BoxIsShownOffTheCrashingThreadThenTheProcessDies) {
    EXPECT_EXIT(
        {
            CrashNotice notice = TestNotice();
            notice.showBox = [](const std::string& text, const std::string& caption) {
                std::fprintf(stderr, "box [%s] [%s]\n", caption.c_str(), text.c_str());
            };
            InstallCrashHandler(std::move(notice));
            std::raise(SIGSEGV);
        },
        testing::KilledBySignal(SIGSEGV),
        "Critical Error: Test Game.*box \\[Critical Error\\] \\[Test Game has encountered a critical error\\]");
}

TEST(CrashHandlerTest, BoxThatNeverClosesDoesNotKeepTheProcessAlive) {
    EXPECT_EXIT(
        {
            CrashNotice notice = TestNotice();
            notice.showBox = [](const std::string&, const std::string&) {
                // Printed before the sleep, to show that the box was really started. It would stay
                // for 24 hours, so the process has to end by the limit of 1000 ms.
                std::fprintf(stderr, "box stuck\n");
                std::this_thread::sleep_for(std::chrono::hours(24));
            };
            notice.boxTimeLimit = std::chrono::milliseconds(1000);
            InstallCrashHandler(std::move(notice));
            std::raise(SIGSEGV);
        },
        testing::KilledBySignal(SIGSEGV), "box stuck");
}

TEST(CrashHandlerTest, CallbackRunsBeforeTheBoxAndWhatItThrowsIsSwallowed) {
    EXPECT_EXIT(
        {
            CrashNotice notice = TestNotice();
            notice.onCrash = [] {
                std::fprintf(stderr, "callback\n");
                // The exception must not escape the handler: the box still has to appear after it,
                // and the process still has to die by SIGSEGV.
                throw std::runtime_error("from the callback");
            };
            notice.showBox = [](const std::string&, const std::string&) { std::fprintf(stderr, "box\n"); };
            InstallCrashHandler(std::move(notice));
            std::raise(SIGSEGV);
        },
        testing::KilledBySignal(SIGSEGV), "callback\nbox");
}

TEST(CrashHandlerTest, CallbackRunsWhenThereIsNoBox) {
    EXPECT_EXIT(
        {
            CrashNotice notice = TestNotice();
            notice.onCrash = [] { std::fprintf(stderr, "callback\n"); };
            InstallCrashHandler(std::move(notice));
            std::raise(SIGSEGV);
        },
        testing::KilledBySignal(SIGSEGV), "critical error\ncallback");
}
