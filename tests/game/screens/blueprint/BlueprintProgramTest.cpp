// The built program under an X server of the test's own, with a prepared
// player whose trap blueprint was found in the quest but not yet solved: from
// the menu to the map and its camp, the camp's blueprint button opens the
// trap's puzzle, "SolveButton" plays the stored solution, the congratulation
// follows and the camp shows the trap's first level owned, in colour. The
// profile written on the way out holds the owned level.

#include "game/core/framework/DataStream.h"
#include "game/screens/camp/CampProgramSupport.h"

namespace {

using namespace TestSupport;

constexpr Box kCampBlueprintButton{800, 8, 200, 44};
// The puzzle's column and its solve button, and the congratulation's frame.
constexpr Box kPuzzleColumn = At(90, 600);
constexpr Box kSolveButton{12, 260, 150, 33};
constexpr Box kCongratulation = At(272, 345);
constexpr uint32_t kPuzzleFill = 0x233C8C;
constexpr uint32_t kCongratulationFill = 0xF0BE28;

using BlueprintProgramTest = CampProgramTestBase;

TEST_F(BlueprintProgramTest, TheCampsBlueprintIsSolvedByItsSolveButtonAndComesBackOwned) {
    PrepareAnn([](SPlayerProfile& ann) { ann.progress[1].levelStates = {1, 0, 0, 0}; });
    if (HasFatalFailure()) return;
    if (!StartProgram({"-windowed", "-nosplash"})) GTEST_SKIP() << "no X server";
    OpenCampFromMenu();
    if (HasFatalFailure()) return;
    ASSERT_FALSE(Shows(Screenshot(), kTrapLevel1, kTrapColour)) << "the trap's level is owned already";

    ASSERT_TRUE(ClickWhenUp(kCampBlueprintButton)) << "the camp's blueprint button does not answer";
    MoveTo(kAside);
    ASSERT_GT(WaitFor(PixelIs(kPuzzleColumn, kPuzzleFill)).width, 0u) << "the blueprint button opens no puzzle";
    ASSERT_TRUE(ClickWhenUp(kSolveButton)) << "the puzzle's solve button does not answer";
    MoveTo(kAside);
    ASSERT_GT(WaitFor(PixelIs(kCongratulation, kCongratulationFill)).width, 0u)
        << "the solution plays to no congratulation";
    ASSERT_GT(WaitFor([](const Image& shot) {
                  return Shows(shot, kListBack, kListFill) && Shows(shot, kTrapLevel1, kTrapColour);
              }).width,
              0u)
        << "the congratulation leads back to no camp with the trap's level owned";

    EndProgram();
    if (HasFatalFailure()) return;
    SProfileList players;
    ASSERT_TRUE(ReadProfileFile(ProfilePath(), players));
    ASSERT_TRUE(players.profiles.contains(u"Ann"));
    EXPECT_EQ(players.profiles.at(u"Ann").progress.at(1).levelStates[0], 3);
}

}  // namespace
