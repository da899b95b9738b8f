// The built program under an X server of the test's own. A new player comes
// through the intro to the map, opens level 1-1 without the clock (a loaded
// machine can take longer than the level's five minutes over the test's
// swaps), plays its guided first move and the four swaps that break its
// cage: the results come at least a second after the boss is freed, a click
// places the map pieces, and the island map button leads to the map, where
// the piece flies onto 1-1, which turns green, and 1-2 opens. A player who
// has won level 1-1 and plays against the clock opens level 1-2 from the map
// and waits: its forty seconds run out, the lost letters play, then the lost
// dialog, whose "Try again" starts the level afresh with its clock full.
// Escape opens the in-game menu; its island button asks whether to leave, and
// yes leads back to the map.

#include <algorithm>
#include <optional>
#include <thread>
#include <utility>

#include "game/core/profile/PlayerProfile.h"
#include "game/screens/map/MapProgramSupport.h"
#include "support/PreparedProfile.h"
#include "support/ProgramUnderX.h"

namespace {

using namespace TestSupport;
using namespace MapProgram;

// The first level's board: its boss's red disk, a selected cell's ground, the first move's help and
// the two helps that follow with their OK buttons (probed at their top-left corners), the results'
// plate, the corners of the placed pieces and the island map button.
constexpr uint32_t kBossFill = 0xD71E1E;
constexpr uint32_t kSelectedFill = 0xFFFFBC;
constexpr Box kFirstMoveOk{686, 221, 208, 52};
constexpr Box kMapHelpOk{406, 641, 208, 52};
constexpr Box kBossHelpOk{498, 405, 208, 52};
constexpr uint32_t kHelpOkFace = 0x465AA0;
constexpr uint32_t kHelpOkOverFace = 0x6482DC;
constexpr uint32_t kCompleteFill = 0x288C46;
constexpr Box kPieceCorners[] = {{266, 318, 4, 4}, {354, 318, 4, 4}, {266, 406, 4, 4}, {354, 406, 4, 4}};
constexpr uint32_t kParchment = 0xEBD7A0;
constexpr Box kQuestResultButton{422, 534, 180, 44};
// The guided first move of level 1-1, then the swaps that break its cage three tiles at a time; each
// swap's first cell lies outside the cage, whose tiles hide a selected cell's ground.
using CellPlace = std::pair<int, int>;
constexpr CellPlace kGuidedMove[] = {{3, 8}, {3, 9}};
constexpr CellPlace kCageSwaps[][2] = {{{6, 2}, {6, 3}}, {{2, 3}, {3, 3}}, {{7, 6}, {6, 6}}, {{2, 6}, {3, 6}}};

// The map's button of level 1-2, probed above and left of where the pointer rests, left of the journal
// mark at its centre.
constexpr Box kLevel12Button{306, 316, 28, 28};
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

class LevelRoadProgramTest : public MapProgramTest {
protected:
    // The layout place of the board's top-left cell. The view moves as the
    // board is explored, so it is found anew from the boss's red disk, the
    // centre of its 2 x 2 cells from (4, 4).
    std::optional<CellPlace> BoardCorner() {
        const Image shot = Screenshot();
        long sumX = 0, sumY = 0, count = 0;
        for (int y = kBoardArea.y; y < kBoardArea.y + kBoardArea.height; ++y) {
            for (int x = kBoardArea.x; x < kBoardArea.x + kBoardArea.width; ++x) {
                if (!Near(shot.At(kLayoutX + x, kLayoutY + y), kBossFill, 8)) continue;
                sumX += x;
                sumY += y;
                ++count;
            }
        }
        if (count < 300) return std::nullopt;
        return CellPlace{static_cast<int>(sumX / count) - 5 * 64, static_cast<int>(sumY / count) - 5 * 64};
    }
    void ClickCell(CellPlace corner, CellPlace cell) {
        Click({corner.first + 64 * cell.first + 16, corner.second + 64 * cell.second + 16, 32, 32});
    }
    // Swaps two cells of the board, found anew once it stands still; with
    // settle, waits for it to come to rest after the swap.
    bool Swap(CellPlace first, CellPlace second, bool settle = true) {
        WaitStill();
        const std::optional<CellPlace> corner = BoardCorner();
        if (!corner) return false;
        // A click can be lost while the program is busy: the first cell is clicked until it shows selected.
        const Box ground{corner->first + 64 * first.first + 3, corner->second + 64 * first.second + 3, 4, 4};
        for (int attempt = 0; attempt < 3; ++attempt) {
            ClickCell(*corner, first);
            if (WaitFor(PixelIs(ground, kSelectedFill), std::chrono::seconds(10)).width > 0) break;
        }
        ClickCell(*corner, second);
        MoveTo(kAside);
        if (settle) WaitStill();
        return true;
    }
    // Screenshots 0.7 s apart until three in a row agree on the board (the
    // view moves after a match and after a help); the last.
    Image WaitStill() {
        Image last = Screenshot();
        for (int quiet = 0, tries = 0; quiet < 2 && tries < 90 && ProgramRunning(); ++tries) {
            std::this_thread::sleep_for(std::chrono::milliseconds(700));
            Image shot = Screenshot();
            quiet = Differences(last, shot, kBoardArea, 24) == 0 ? quiet + 1 : 0;
            last = std::move(shot);
        }
        return last;
    }
    // An OK button of the tutorial's helps, at rest or under the pointer.
    static bool ShowsOk(const Image& shot, const Box& ok) {
        return Shows(shot, ok, kHelpOkFace) || Shows(shot, ok, kHelpOkOverFace);
    }
    // Waits for a help's OK button, clicks it and waits for the help to go.
    bool CloseHelp(const Box& ok) {
        if (WaitFor([&ok](const Image& shot) { return ShowsOk(shot, ok); }, std::chrono::seconds(120)).width == 0) return false;
        // The button takes a click once it shows the pointer over it.
        if (!HoverUntil(ok, kHelpOkOverFace)) return false;
        Mouse({"click", "1"});
        return WaitFor([&ok](const Image& shot) { return !ShowsOk(shot, ok); }, std::chrono::seconds(120)).width > 0;
    }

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

TEST_F(LevelRoadProgramTest, ANewPlayerWinsTheFirstLevelFromTheMapSeesItsResultsAndItsPieceFliesOntoTheMap) {
    if (!StartProgram({"-windowed", "-nosplash"})) GTEST_SKIP() << "no X server";
    ASSERT_TRUE(NewPlayerSeesTheIntro("Ann")) << "no menu, no first player named or no intro";
    ASSERT_TRUE(HoverUntil(kSkipButton, kButtonOver)) << "the intro's skip button does not answer";
    Mouse({"click", "1"});
    MoveTo(kAside);
    ASSERT_GT(WaitFor(PixelIs(kSea, kSeaFill), std::chrono::seconds(120)).width, 0u) << "skipping the intro leads to no map";
    ASSERT_TRUE(HoverUntil(kLevel11Button, kLevelButtonOver)) << "level 1-1's button does not answer";
    Mouse({"click", "1"});
    ASSERT_GT(WaitFor(PixelIs(kQuestion, kQuestionFill)).width, 0u) << "the first level asks no timed question";
    ASSERT_TRUE(HoverUntil(kNoButton, kButtonOver)) << "the question's no does not answer";
    Mouse({"click", "1"});
    MoveTo(kAside);

    // The guided first move while its help shows, then the two helps that follow.
    ASSERT_GT(WaitFor([](const Image& shot) { return ShowsOk(shot, kFirstMoveOk); }, std::chrono::seconds(240)).width, 0u)
        << "the first move's help never appeared";
    ASSERT_TRUE(Swap(kGuidedMove[0], kGuidedMove[1])) << "no board";
    ASSERT_TRUE(CloseHelp(kMapHelpOk)) << "the map help did not come and go";
    ASSERT_TRUE(CloseHelp(kBossHelpOk)) << "the boss help did not come and go";

    // The four swaps break the cage; the results come at least a second after the last.
    for (const auto& swap : kCageSwaps) {
        ASSERT_TRUE(Swap(swap[0], swap[1], &swap != &kCageSwaps[3])) << "the board went";
    }
    const auto bossShows = [](const Image& shot) { return PixelsNear(shot, kBoardArea, kBossFill) > 300; };
    ASSERT_GT(WaitFor([&](const Image& shot) { return !bossShows(shot); }, std::chrono::seconds(120)).width, 0u)
        << "the boss stayed";
    const auto won = std::chrono::steady_clock::now();
    const Image complete = WaitFor(PixelIs(kResultPlate, kCompleteFill), std::chrono::seconds(300));
    ASSERT_GT(complete.width, 0u) << "no results: the cage was not broken";
    EXPECT_GE(std::chrono::steady_clock::now() - won, std::chrono::seconds(1));
    Click(kResultPlate);
    ASSERT_GT(WaitFor(
                  [](const Image& shot) {
                      return std::all_of(std::begin(kPieceCorners), std::end(kPieceCorners),
                                         [&](const Box& place) { return PixelsNear(shot, place, kParchment) >= 12; });
                  },
                  std::chrono::seconds(120))
                  .width,
              0u)
        << "the map pieces were never placed";

    // The island map button leads to the map: the piece flies onto 1-1, which turns green, and 1-2 opens.
    Image map;
    for (int attempt = 0; attempt < 10 && map.width == 0; ++attempt) {
        Click(kQuestResultButton);
        map = WaitFor(PixelIs(kSea, kSeaFill), std::chrono::seconds(20));
    }
    ASSERT_GT(map.width, 0u) << "the island map button led to no map";
    MoveTo(kAside);
    const Image done = WaitFor(
        [](const Image& shot) { return Shows(shot, kLevel11Ring, kGreen) && Shows(shot, kLevel12Button, kLevelButton); },
        std::chrono::seconds(240));
    KeepLast(done);
    EXPECT_GT(done.width, 0u) << "1-1 did not turn green or 1-2 did not open";
}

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
    ASSERT_TRUE(PressUntil("Escape", PixelIs(kPausedPlate, kPausedFill))) << "Escape opened no in-game menu";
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
