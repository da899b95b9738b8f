// The built program under an X server of the test's own that goes away while
// the program runs: a lost display is a close request, so the program saves
// the profile and ends by its normal way out, at once.

#include <chrono>
#include <filesystem>

#include "support/PreparedProfile.h"
#include "support/ProgramUnderX.h"

namespace {

class LostDisplayProgramTest : public TestSupport::ProgramUnderXTest {};

TEST_F(LostDisplayProgramTest, AProgramWhoseDisplayGoesAwaySavesTheProfileAndEnds) {
    TestSupport::PreparedProfile profile;
    ASSERT_TRUE(profile.DataRead());
    profile.AddPlayer(u"Ann");
    ASSERT_TRUE(profile.WriteInto(runtime.UserFolders()));
    if (!StartProgram({"-windowed", "-nosplash"})) GTEST_SKIP() << "no X server";
    ASSERT_GT(WaitFor(PixelIs(TestSupport::kMenuBack, TestSupport::kMenuFill), std::chrono::seconds(240)).width, 0u)
        << "the menu never showed";
    // The program has read the profile; what is there after it ends it wrote on its way out.
    ASSERT_TRUE(std::filesystem::remove(ProfilePath()));

    display.Stop();
    const int status = WaitForExit(program, std::chrono::seconds(30));
    program = 0;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << " (-1: still running)";
    SProfileList players;
    ASSERT_TRUE(TestSupport::ReadProfileFile(ProfilePath(), players)) << "no profile saved";
    EXPECT_TRUE(players.profiles.contains(u"Ann"));
    EXPECT_EQ(players.currentPlayer, u"Ann");
}

}  // namespace
