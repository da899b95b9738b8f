// The built program under an X server of the test's own. A player who has
// won level 1-1 and plays against the clock opens level 1-2 from the map and
// waits: its forty seconds run out, the lost letters play, then the lost
// dialog, whose "Try again" starts the level afresh with its clock full.
// Escape opens the in-game menu; its island button asks whether to leave,
// and yes leads back to the map.

#include "game/core/profile/PlayerProfile.h"
#include "support/PreparedProfile.h"
#include "support/ProgramUnderX.h"

namespace {

using namespace TestSupport;

// The map: its sea and the button of level 1-2, probed above and left of where the pointer rests, both
// left of the journal mark at its centre.
constexpr Box kSea{480, 620, 20, 20};
constexpr Box kLevel12Button{306, 316, 28, 28};
constexpr Box kAside{-120, 800, 4, 4};
constexpr uint32_t kSeaFill = 0x143C78;
constexpr uint32_t kLevelButton = 0xE69628;
constexpr uint32_t kLevelButtonOver = 0xFFDC64;
// The level screen: the left panel's foot, its time left, the board, where the lost banner's
// letters show, and the lost dialog's plate with its replay button.
constexpr Box kPanelFoot{12, 656, 24, 90};
constexpr Box kTimeLeft{10, 162, 154, 32};
constexpr Box kBoardArea{180, 56, 830, 706};
constexpr Box kResultPlate{282, 274, 460, 20};
constexpr Box kReplayButton{292, 414, 200, 44};
constexpr uint32_t kPanelFill = 0x3A2616;
constexpr uint32_t kLetterFill = 0xFF5A46;
constexpr uint32_t kLostFill = 0x962828;
// The in-game menu's plate and its island button, beside "Resume".
constexpr Box kPausedPlate{240, 600, 20, 20};
constexpr Box kIslandButton{562, 534, 200, 44};
constexpr uint32_t kPausedFill = 0x283C5A;

class LevelRoadProgramTest : public ProgramUnderXTest {
protected:
    // Ann has won 1-1, answered the timed question with yes and seen every tutorial.
    void PrepareAnn() {
        PreparedProfile prepared;
        ASSERT_TRUE(prepared.DataRead());
        SPlayerProfile& ann = prepared.AddPlayer(u"Ann");
        ann.tutorials = false;
        ann.untimed = false;
        ann.chapter = 1;
        ann.level = 2;
        LevelResult& won = ann.results[u"Stage1_1"];
        won.levelName = u"Stage1_1";
        won.percent = 100;
        won.rewardFound = true;
        ann.firstTime[kFirstTimeScreens].clear();
        ann.firstTime[kFirstTimeCutScene].clear();
        ann.firstTime[kFirstTimeModes].clear();
        ASSERT_TRUE(prepared.WriteInto(runtime.UserFolders()));
    }
    bool ShowsTheLevel(const Image& shot) { return Shows(shot, kPanelFoot, kPanelFill); }
};

TEST_F(LevelRoadProgramTest, TheClockOfLevelOneTwoRunsOutTheReplayStartsItAfreshAndTheMenuLeadsBackToTheIsland) {
    PrepareAnn();
    if (!StartProgram({"-windowed", "-nosplash"})) GTEST_SKIP() << "no X server";
    ASSERT_GT(WaitFor(PixelIs(kMenuBack, kMenuFill), std::chrono::seconds(240)).width, 0u) << "no menu";
    ASSERT_TRUE(HoverUntil(kQuestButton, kButtonOver)) << "the menu's quest button does not answer";
    Mouse({"click", "1"});
    MoveTo(kAside);
    ASSERT_GT(WaitFor([](const Image& shot) { return Shows(shot, kSea, kSeaFill) && Shows(shot, kLevel12Button, kLevelButton); },
                      std::chrono::seconds(240))
                  .width,
              0u)
        << "no map with level 1-2 open";
    ASSERT_TRUE(HoverUntil(kLevel12Button, kLevelButtonOver)) << "level 1-2's button does not answer";
    Mouse({"click", "1"});
    MoveTo(kAside);
    const Image opened = WaitFor([this](const Image& shot) { return ShowsTheLevel(shot); }, std::chrono::seconds(240));
    KeepLast(opened);
    ASSERT_GT(opened.width, 0u) << "level 1-2 never opened";

    // Nobody plays: the clock runs out, the letters play, then the lost dialog comes.
    const auto showsLetters = [](const Image& shot) { return PixelsNear(shot, kBoardArea, kLetterFill) > 200; };
    const Image letters = WaitFor(showsLetters, std::chrono::seconds(400));
    ASSERT_GT(letters.width, 0u) << "no lost letters";
    EXPECT_FALSE(Shows(letters, kResultPlate, kLostFill)) << "the lost dialog came with the letters";
    const Image lost = WaitFor(PixelIs(kResultPlate, kLostFill), std::chrono::seconds(240));
    ASSERT_GT(lost.width, 0u) << "no lost dialog";

    // "Try again" plays the level afresh: the dialog goes, and the clock shows more time than at the end.
    ASSERT_TRUE(HoverUntil(kReplayButton, kButtonOver)) << "the replay button does not answer";
    Mouse({"click", "1"});
    MoveTo(kAside);
    const Image again = WaitFor(
        [&](const Image& shot) {
            return ShowsTheLevel(shot) && !Shows(shot, kResultPlate, kLostFill) &&
                   !showsLetters(shot) && Differences(lost, shot, kTimeLeft) > 20;
        },
        std::chrono::seconds(240));
    ASSERT_GT(again.width, 0u) << "the replay did not start the level afresh";

    // Escape pauses behind the in-game menu; the island button asks, and yes leaves for the map.
    Mouse({"key", "Escape"});
    ASSERT_GT(WaitFor(PixelIs(kPausedPlate, kPausedFill), std::chrono::seconds(120)).width, 0u)
        << "Escape opened no in-game menu";
    ASSERT_TRUE(HoverUntil(kIslandButton, kButtonOver)) << "the island button does not answer";
    Mouse({"click", "1"});
    MoveTo(kAside);
    ASSERT_GT(WaitFor(PixelIs(kQuestion, kQuestionFill), std::chrono::seconds(120)).width, 0u)
        << "leaving asks nothing";
    ASSERT_TRUE(HoverUntil(kYesButton, kButtonOver)) << "the question's yes does not answer";
    Mouse({"click", "1"});
    MoveTo(kAside);
    const Image map = WaitFor(PixelIs(kSea, kSeaFill), std::chrono::seconds(240));
    KeepLast(map);
    EXPECT_GT(map.width, 0u) << "yes did not lead back to the map";
}

}  // namespace
