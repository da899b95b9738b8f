// A second start of the game, in-process and as a second program.

#include "engine/core/app/EngineManager.h"
#include "engine/platform/FileIo.h"
#include "engine/platform/Window.h"
#include "support/PrivateRuntimeFolder.h"
#include "support/ScratchUserFolders.h"
#include "support/ChildProcess.h"
#include "support/QuietGame.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <thread>
#include <vector>

using namespace TarnEngine;

namespace {

// Records what the engine reports during startup and teardown, in the order of the calls, so a
// test can ask how far a start got.
class StepObserver : public IEngineObserver {
public:
    bool OnStartupStep(StartupStep step) override {
        steps.push_back(step);
        return true;
    }
    void OnServiceDestroyed(EngineService service) override { destroyed.push_back(service); }
    void OnFrameDrawn() override {}

    std::vector<StartupStep> steps;
    std::vector<EngineService> destroyed;
};

STarnGameInitParams ParamsFor(const WString& name) {
    STarnGameInitParams params;
    params.name = name;
    params.title = name;
    params.width = 1024;
    params.height = 768;
    return params;
}

// Polls every 10 ms. The file is looked for before the clock is read, so a file that is already
// there counts even when the deadline has passed. The steady clock keeps changes of the system
// time out of the wait.
bool WaitForFile(const std::string& path, std::chrono::seconds deadline) {
    const auto giveUp = std::chrono::steady_clock::now() + deadline;
    while (Platform::GetPathKind(path) == Platform::PathKind::Missing) {
        if (std::chrono::steady_clock::now() > giveUp) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// SIGTERM stays blocked until the program turns it into a close request.
pid_t StartProgram(char** environment) {
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGTERM);
    posix_spawnattr_setsigmask(&attributes, &blocked);
    // The mask set above takes effect only with this flag; without it the child would inherit the
    // mask of the test.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    // The argument list takes pointers to writable characters, so the strings are local arrays and
    // not literals.
    char program[] = QUARNEL_PROGRAM;
    // A program ended during the splash screens beside it exits with 1.
    char noSplash[] = "-nosplash";
    char* arguments[] = {program, noSplash, nullptr};
    pid_t pid = 0;
    // posix_spawn returns an error number and leaves the pid unspecified on failure, so it is put
    // back to 0, the value callers test for.
    if (posix_spawn(&pid, program, nullptr, &attributes, arguments, environment) != 0) pid = 0;
    posix_spawnattr_destroy(&attributes);
    return pid;
}

}  // namespace

TEST(SecondStartTest, SecondEngineOfTheGameFailsBeforeItHasAWindow) {
    TestSupport::ScratchUserFolders userFolders;
    std::random_device random;
    // Both engines must share a name to collide, while a random one keeps them clear of other runs
    // on the same machine.
    const WString name = WString::Format(u"GuardEngine%u%u", random(), random());
    QuietGame game;
    EngineManager first(true);
    ASSERT_TRUE(first.Initialize(ParamsFor(name), &game));

    QuietGame secondGame;
    StepObserver observer;
    EngineManager second(true);
    second.SetObserver(&observer);
    EXPECT_FALSE(second.Run(ParamsFor(name), &secondGame));

    // The claim is the step that fails: nothing after it ran, no window was made.
    auto has = [](const auto& list, auto item) { return std::find(list.begin(), list.end(), item) != list.end(); };
    EXPECT_TRUE(has(observer.steps, StartupStep::CrashReporting));
    EXPECT_FALSE(has(observer.steps, StartupStep::SingleInstance));
    // The service was destroyed although its step was never reported, so it had been created and
    // then failed to claim the name.
    EXPECT_TRUE(has(observer.destroyed, EngineService::SingleInstance));
    EXPECT_FALSE(has(observer.destroyed, EngineService::Window));
    first.Shutdown();
}

TEST(SecondStartTest, SecondProgramExitsWithOneWhileTheFirstRuns) {
    // A folder of its own keeps a game already running on this machine out of the test, and lets
    // the last check expect it to be empty.
    TestSupport::PrivateRuntimeFolder runtime;
    TestSupport::EnvironmentWithRuntimeFolder environment(runtime);
    const pid_t first = StartProgram(environment.Get());
    ASSERT_NE(first, 0);
    // The socket appears once the first program holds the lock.
    ASSERT_TRUE(WaitForFile(runtime.Path() + "/Vantry_Quarnel_Singleton.sock", std::chrono::seconds(60)));

    const pid_t second = StartProgram(environment.Get());
    ASSERT_NE(second, 0);
    // The second program is awaited before the first is told to close; otherwise it could find the
    // claim free and start normally.
    const int secondStatus = WaitForExit(second, std::chrono::seconds(60));
    kill(first, SIGTERM);
    const int firstStatus = WaitForExit(first, std::chrono::seconds(60));

    // Both waits are over before the first status check, because a failing ASSERT leaves the test
    // at once.
    ASSERT_TRUE(WIFEXITED(secondStatus)) << "status " << secondStatus;
    EXPECT_EQ(WEXITSTATUS(secondStatus), 1);
    // A program killed by SIGTERM would fail here, so this shows that the signal became an orderly
    // close.
    ASSERT_TRUE(WIFEXITED(firstStatus)) << "status " << firstStatus;
    EXPECT_EQ(WEXITSTATUS(firstStatus), 0);
    EXPECT_TRUE(Platform::ListFolder(runtime.Path()).empty());
}
