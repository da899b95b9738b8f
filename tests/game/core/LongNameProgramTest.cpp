// The built program under an X server of the test's own, on a profile whose
// player has a name of 300 000 characters: the menu greets the player at
// once, and a termination signal ends the program with the profile saved.

#include <chrono>
#include <string>

#include "support/PreparedProfile.h"
#include "support/ProgramUnderX.h"

namespace {

class LongNameProgramTest : public TestSupport::ProgramUnderXTest {};

TEST_F(LongNameProgramTest, AVeryLongNameNeitherHoldsTheMenuNorTheQuit) {
    TestSupport::PreparedProfile profile;
    ASSERT_TRUE(profile.DataRead());
    std::u16string name;
    while (name.size() < 300000) name += u"Ann ";
    name += u"Lee";
    profile.AddPlayer(TarnEngine::WString(name));
    ASSERT_TRUE(profile.WriteInto(runtime.UserFolders()));
    if (!StartProgram({"-windowed", "-nosplash"})) GTEST_SKIP() << "no X server";
    ASSERT_GT(WaitFor(PixelIs(TestSupport::kMenuBack, TestSupport::kMenuFill), std::chrono::seconds(240)).width, 0u)
        << "the menu never showed";
    ASSERT_TRUE(HoverUntil(TestSupport::kQuestButton, TestSupport::kButtonOver)) << "the menu never answered";

    EndProgram();
    SProfileList players;
    ASSERT_TRUE(TestSupport::ReadProfileFile(ProfilePath(), players)) << "no profile saved";
    EXPECT_EQ(players.currentPlayer, TarnEngine::WString(name));
}

}  // namespace
