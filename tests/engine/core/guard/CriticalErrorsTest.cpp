/*
 * Checks how the engine stops on a fatal error, in child processes, because these paths end or
 * crash the process they run in. EXPECT_EXIT runs its statement in a child, then compares the
 * child's exit code or signal and matches its stderr against a pattern. Crash reporting is
 * therefore never started in the test process itself. Results can come back only through the exit
 * status and stderr, so a variable set inside a statement is lost with the child.
 */
#include "engine/core/guard/CriticalErrors.h"

#include "engine/core/guard/UsageReport.h"
#include "engine/platform/Fatal.h"
#include "game/core/ProgramStrings.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>

using namespace TarnEngine;

namespace {

// The root folder itself holds no library and serves as the "no library" case; the recorders sit
// in its subfolders.
const std::string kRecorders = USAGE_RECORDER_DIR;

class CriticalErrorsTest : public testing::Test {
protected:
    // Runs ahead of the test body, so the strings are registered before a message is looked up by
    // its id.
    void SetUp() override { RegisterProgramStrings(); }
};

}  // namespace

TEST_F(CriticalErrorsTest, VideoMemoryStopEndsWithAFailureCode) {
    EXPECT_EXIT(StopForLackOfVideoMemory(), testing::ExitedWithCode(kVideoMemoryExitCode),
                "Critical Error: Not enough available video memory\\. Please close");
    EXPECT_NE(kVideoMemoryExitCode, 0);
}

TEST_F(CriticalErrorsTest, MessagesGoToStderrUnderTheirCaption) {
    struct Case {
        uint32_t id;
        const char* shown;
    };
    const Case cases[] = {
        {kTextNoUsableDisplay, "Critical Error: We are unable to find a way to display the game adequately\\."},
        {kTextRemoteSession, "Critical Error: You are running in a terminal services session, which is not supported\\."},
        {kTextOutOfVideoMemory, "Critical Error: Not enough available video memory\\."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // The message call returns, so the child has to end itself; code 0 also proves that the
        // call came back.
        EXPECT_EXIT(
            {
                ShowCriticalMessage(c.id);
                Platform::EndProcessNow(0);
            },
            testing::ExitedWithCode(0), c.shown);
    }
}

TEST_F(CriticalErrorsTest, NoSessionIsRefusedAsRemote) { EXPECT_FALSE(IsRemoteSession()); }

TEST_F(CriticalErrorsTest, OwnCrashHandlerOnlyWhenTheLibraryIsAbsentOrRefuses) {
    struct Case {
        const char* what;
        std::string folder;
        bool libraryTakesOver;
    };
    const Case cases[] = {
        {"library accepts", kRecorders + "/accept", true},
        {"library refuses", kRecorders + "/refuse", false},
        {"no library", kRecorders, false},
    };
    // The child's exit code: 1 for the engine's own handler, 2 for a library
    // that took over crash reporting.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both answers share one exit code. A result of 3 would mean that both handlers are active
        // and 0 that neither is, so either mistake fails the check.
        EXPECT_EXIT(
            {
                UsageReport usage;
                const bool tookOver = StartCrashReporting(usage, c.folder, u"Quarnel", nullptr);
                Platform::EndProcessNow((Platform::IsCrashHandlerInstalled() ? 1 : 0) + (tookOver ? 2 : 0));
            },
            testing::ExitedWithCode(c.libraryTakesOver ? 2 : 1), "");
    }
}

TEST_F(CriticalErrorsTest, CrashWithoutLibraryReportsTheGameAndDiesByItsSignal) {
    // The handler has to let the signal kill the process after its message; a normal exit from it
    // would fail KilledBySignal.
    EXPECT_EXIT(
        {
            UsageReport usage;
            StartCrashReporting(usage, kRecorders, u"Quarnel", nullptr);
            std::raise(SIGSEGV);
        },
        testing::KilledBySignal(SIGSEGV),
        "Critical Error: We're sorry, but Quarnel has encountered a critical error and must be shut down\\.");
}

// The engine hands over the release of the mouse grab here.
TEST_F(CriticalErrorsTest, CrashWithoutLibraryCallsTheEnginesCallback) {
    // The pattern runs across the line break, so the callback's output must directly follow the
    // end of the message.
    EXPECT_EXIT(
        {
            UsageReport usage;
            StartCrashReporting(usage, kRecorders, u"Quarnel", [] { std::fprintf(stderr, "grab released\n"); });
            std::raise(SIGSEGV);
        },
        testing::KilledBySignal(SIGSEGV), "this has caused\\.\ngrab released");
}
