// The built program under an X server of the test's own, with a prepared
// player whose trap blueprint was found in the quest but not yet solved: from
// the menu to the map and its camp, the camp's blueprint button opens the
// trap's puzzle, "SolveButton" plays the stored solution, the congratulation
// follows and the camp shows the trap's first level owned, in colour. The
// profile written on the way out holds the owned level.

#include <signal.h>

#include "game/core/framework/DataStream.h"
#include "support/PreparedProfile.h"
#include "support/ProgramUnderX.h"

namespace {

using namespace TestSupport;

constexpr Box At(int x, int y) { return {x - 10, y - 10, 20, 20}; }

constexpr Box kSea{480, 620, 20, 20};
constexpr Box kMapCampButton{205, 698, 200, 44};
constexpr Box kListBack = At(25, 300);
constexpr Box kTrapLevel1 = At(75, 135);
constexpr Box kCampBlueprintButton{800, 8, 200, 44};
// The puzzle's column and its solve button, and the congratulation's frame.
constexpr Box kPuzzleColumn = At(90, 600);
constexpr Box kSolveButton{12, 260, 150, 33};
constexpr Box kCongratulation = At(272, 345);
constexpr Box kAside{-120, 800, 4, 4};
constexpr uint32_t kSeaFill = 0x143C78;
constexpr uint32_t kListFill = 0x281E14;
constexpr uint32_t kTrapColour = 0xC83C32;
constexpr uint32_t kPuzzleFill = 0x233C8C;
constexpr uint32_t kCongratulationFill = 0xF0BE28;

class BlueprintProgramTest : public ProgramUnderXTest {
protected:
    void PreparePlayer() {
        PreparedProfile prepared;
        ASSERT_TRUE(prepared.DataRead());
        SPlayerProfile& ann = prepared.AddPlayer(u"Ann");
        ann.progress[1].levelStates = {1, 0, 0, 0};
        // No intro before the map, no help in the camp.
        ann.firstTime[kFirstTimeCutScene].clear();
        ann.firstTime[kFirstTimeModes].clear();
        ASSERT_TRUE(prepared.WriteInto(runtime.UserFolders()));
    }
    bool ClickWhenUp(const Box& button) {
        if (!HoverUntil(button, kButtonOver)) return false;
        Mouse({"click", "1"});
        MoveTo(kAside);
        return true;
    }
};

TEST_F(BlueprintProgramTest, TheCampsBlueprintIsSolvedByItsSolveButtonAndComesBackOwned) {
    PreparePlayer();
    if (HasFatalFailure()) return;
    if (!StartProgram({"-windowed", "-nosplash"})) GTEST_SKIP() << "no X server";
    ASSERT_GT(WaitFor(PixelIs(kMenuBack, kMenuFill), std::chrono::seconds(240)).width, 0u) << "no menu";
    ASSERT_TRUE(ClickWhenUp(kQuestButton)) << "the menu's quest button does not answer";
    ASSERT_GT(WaitFor(PixelIs(kSea, kSeaFill)).width, 0u) << "the quest leads to no map";
    ASSERT_TRUE(ClickWhenUp(kMapCampButton)) << "the map's camp button does not answer";
    ASSERT_GT(WaitFor([](const Image& shot) {
                  return Shows(shot, kListBack, kListFill) && !Shows(shot, kTrapLevel1, kTrapColour);
              }).width,
              0u)
        << "the camp shows no list, or the trap's level is owned already";

    ASSERT_TRUE(ClickWhenUp(kCampBlueprintButton)) << "the camp's blueprint button does not answer";
    ASSERT_GT(WaitFor(PixelIs(kPuzzleColumn, kPuzzleFill)).width, 0u) << "the blueprint button opens no puzzle";
    ASSERT_TRUE(ClickWhenUp(kSolveButton)) << "the puzzle's solve button does not answer";
    ASSERT_GT(WaitFor(PixelIs(kCongratulation, kCongratulationFill)).width, 0u)
        << "the solution plays to no congratulation";
    ASSERT_GT(WaitFor([](const Image& shot) {
                  return Shows(shot, kListBack, kListFill) && Shows(shot, kTrapLevel1, kTrapColour);
              }).width,
              0u)
        << "the congratulation leads back to no camp with the trap's level owned";

    ASSERT_EQ(kill(program, SIGTERM), 0);
    const int status = WaitForProgramEnd();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    SProfileList players;
    ASSERT_TRUE(ReadProfileFile(ProfilePath(), players));
    ASSERT_TRUE(players.profiles.contains(u"Ann"));
    EXPECT_EQ(players.profiles.at(u"Ann").progress.at(1).levelStates[0], 3);
}

}  // namespace
