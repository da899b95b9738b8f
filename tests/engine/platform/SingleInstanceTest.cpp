/*
 * Claims on a game name are made twice in one process, across two processes, and with names or
 * folders that cannot work. The first claim on a name wins while its object lives, and a refused
 * claim leaves a raise request for the winner to take. Each claim's outcome is checked before the
 * request it should or should not have left.
 */
#include "engine/platform/SingleInstance.h"

#include "engine/platform/Fatal.h"

#include <gtest/gtest.h>

#include <random>

using namespace TarnEngine::Platform;

namespace {

// Test runs of other checkouts share this user's runtime folder: every test
// claims a game name of its own.
std::string UniqueGameName() {
    std::random_device random;
    return "GuardTest" + std::to_string(random()) + std::to_string(random());
}

}  // namespace

TEST(SingleInstanceTest, SecondClaimIsRefusedAndAsksFirstToRaise) {
    const std::string name = UniqueGameName();
    SingleInstance first(name);
    ASSERT_EQ(first.Claim(), InstanceClaim::First);
    EXPECT_FALSE(first.TakeRaiseRequest());

    SingleInstance second(name);
    EXPECT_EQ(second.Claim(), InstanceClaim::Second);
    EXPECT_TRUE(first.TakeRaiseRequest());
    // Taking a request uses it up, so one refused claim raises the window once.
    EXPECT_FALSE(first.TakeRaiseRequest());
}

TEST(SingleInstanceTest, ClaimIsFreeAgainOnceTheFirstEnds) {
    const std::string name = UniqueGameName();
    {
        // The inner scope ends the first object, and its claim with it, before the name is claimed
        // again.
        SingleInstance first(name);
        ASSERT_EQ(first.Claim(), InstanceClaim::First);
    }
    SingleInstance next(name);
    EXPECT_EQ(next.Claim(), InstanceClaim::First);
}

TEST(SingleInstanceTest, OtherGamesDoNotCollide) {
    SingleInstance one(UniqueGameName());
    SingleInstance other(UniqueGameName());
    EXPECT_EQ(one.Claim(), InstanceClaim::First);
    EXPECT_EQ(other.Claim(), InstanceClaim::First);
}

TEST(SingleInstanceTest, SecondProcessIsRefusedAndFirstHearsIt) {
    const std::string name = UniqueGameName();
    SingleInstance first(name);
    ASSERT_EQ(first.Claim(), InstanceClaim::First);
    // The statement runs in a child process, whose exit code is what the parent checks: 1 for a
    // refused claim, 0 for any other outcome.
    EXPECT_EXIT(
        {
            SingleInstance second(name);
            EndProcessNow(second.Claim() == InstanceClaim::Second ? 1 : 0);
        },
        testing::ExitedWithCode(1), "");
    // The request was made in the child, so it has to reach this process and outlast the child's
    // exit.
    EXPECT_TRUE(first.TakeRaiseRequest());
}

TEST(SingleInstanceTest, ClaimFailsWithoutAUsableLockFile) {
    struct Case {
        const char* what;
        std::string name;
        std::string folder;
    };
    // Each row spoils either the folder or the name and keeps the other usable, so a failure has
    // one cause.
    const Case cases[] = {
        {"missing folder", UniqueGameName(), SingleInstance::UserRuntimeFolder() + "/no-such-folder"},
        {"relative folder", UniqueGameName(), "relative"},
        {"no folder", UniqueGameName(), ""},
        {"empty name", "", SingleInstance::UserRuntimeFolder()},
        {"name leaving the folder", "../" + UniqueGameName(), SingleInstance::UserRuntimeFolder()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SingleInstance instance(c.name, c.folder);
        EXPECT_EQ(instance.Claim(), InstanceClaim::Failed);
        EXPECT_FALSE(instance.TakeRaiseRequest());
    }
}

TEST(SingleInstanceTest, RuntimeFolderIsAnAbsolutePath) {
    const std::string folder = SingleInstance::UserRuntimeFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder[0], '/');
}
