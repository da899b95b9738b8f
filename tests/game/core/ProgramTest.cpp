// Starts the built program and ends it the way a session manager would.

#include <gtest/gtest.h>

#include "support/PrivateRuntimeFolder.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace {

// The program's exit status, or -1 when it has not ended by the deadline (it is then killed).
int WaitForExit(pid_t pid, std::chrono::seconds deadline) {
    const auto giveUp = std::chrono::steady_clock::now() + deadline;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > giveUp) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return status;
}

TEST(ProgramTest, TerminationSignalEndsTheProgramWithExitCodeZero) {
    // The signal is sent at once but stays blocked until the program can
    // turn it into a close request, so the test does not race its start-up.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGTERM);
    posix_spawnattr_setsigmask(&attributes, &blocked);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    char program[] = QUARNEL_PROGRAM;
    char* arguments[] = {program, nullptr};
    pid_t pid = 0;
    TestSupport::PrivateRuntimeFolder runtime;
    TestSupport::EnvironmentWithRuntimeFolder environment(runtime);
    ASSERT_EQ(posix_spawn(&pid, program, nullptr, &attributes, arguments, environment.Get()), 0);
    posix_spawnattr_destroy(&attributes);

    kill(pid, SIGTERM);
    const int status = WaitForExit(pid, std::chrono::seconds(60));

    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
