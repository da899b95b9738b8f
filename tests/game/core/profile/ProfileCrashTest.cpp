/*
 * Checks that a profile file survives a save cut off by SIGKILL. A forked child saves without end
 * while the parent polls for the temporary file, kills the child and loads what is on disk with a
 * fresh CGameData.
 */
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "game/core/GameDataTestSupport.h"
#include "engine/core/fs/Paths.h"
#include "support/ChildProcess.h"

namespace {

using namespace std::chrono_literals;

constexpr int32_t kResults = 20000;

class ProfileCrashTest : public GameDataTest {};

// A save killed at any moment leaves a whole profile file: the old one or the new one.
TEST_F(ProfileCrashTest, ProfileWriteKilledPartWayLeavesAReadableFile) {
    SPlayerProfile& player = NewCurrentPlayer(u"Ann");
    for (int32_t i = 0; i < kResults; ++i) player.results[WString::Format(u"Stage%d_1", i)].score = i;
    // This save puts a whole file on disk before the fork, so Ann can be loaded even if the child
    // dies in its first round.
    ASSERT_TRUE(game.SaveProfiles());
    const std::string temporary = TarnEngine::NativePathOf(game.GetProfilePath() + u".tmp");

    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        for (int32_t round = 1;; ++round) {
            player.money = round;
            game.SaveProfiles();
        }
    }
    // Kill it while it writes its temporary file.
    const auto giveUp = std::chrono::steady_clock::now() + 20s;
    while (access(temporary.c_str(), F_OK) != 0 && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(100us);
    }
    kill(child, SIGKILL);
    const int status = WaitForExit(child, std::chrono::seconds(10));
    EXPECT_TRUE(WIFSIGNALED(status));

    CGameData loaded;
    loaded.LoadProfiles();
    ASSERT_TRUE(loaded.ProfileExists(u"Ann"));
    // Money is not compared, since the round in which the kill landed is unknown.
    EXPECT_EQ(loaded.GetProfile(u"Ann").results.size(), size_t(kResults));
    EXPECT_EQ(loaded.GetCurrentPlayerName(), u"Ann");
}

}  // namespace
