// The built program under an X server of the test's own. A new player's
// quest button plays the intro (its second scene comes without a fade) and
// skipping it leads to the map, where only the first level's button shows;
// hovering it shows its pop-up, a click asks whether to play against the
// clock, and "no" is kept in the profile. A player who has won the first
// chapter sees its closing cutscene first, then both levels in their colours
// and the chapter's marker.

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/core/framework/DataStream.h"
#include "game/screens/map/MapProgramSupport.h"
#include "support/PreparedProfile.h"
#include "support/ProgramUnderX.h"

namespace {

using namespace TestSupport;
using namespace MapProgram;

// Layout places of the demo map beside the shared ones: the other levels'
// buttons and rings, the first chapter's marker, and the pop-up of level
// 1-1, which stands right of it and above (towards the layout's centre).
constexpr Box kMapLevel12Button = ButtonOf(330, 330);
constexpr Box kLevel12Ring = RingOf(330, 330);
constexpr Box kLevel21Button = ButtonOf(680, 430);
constexpr Box kLevel22Button = ButtonOf(800, 280);
constexpr Box kChapter1Marker{150, 250, 20, 20};
constexpr Box kLevel11Popup{226, 452, 4, 4};
constexpr uint32_t kNeutral = 0x808080;
constexpr uint32_t kRed = 0xC82828;
constexpr uint32_t kMarkerFill = 0xDC1EA0;
constexpr uint32_t kPopupFill = 0x1E5A6E;

// The intro's second scene and the second cutscene's first, on the cutscenes' screen.
constexpr uint32_t kIntroSecondScene = 0x965028;
constexpr uint32_t kSecondCutsceneFirstScene = 0x1E6E3C;

class QuestMapProgramTest : public MapProgramTest {
protected:
    // The skip button, once it answers, until the map shows.
    bool SkipToTheMap() {
        if (!HoverUntil(kSkipButton, kButtonOver)) return false;
        Mouse({"click", "1"});
        MoveTo(kAside);
        return WaitFor(PixelIs(kSea, kSeaFill)).width > 0;
    }
};

TEST_F(QuestMapProgramTest, ANewPlayerComesThroughTheIntroToTheFirstLevelAndItsTimedQuestion) {
    if (!StartProgram({"-windowed", "-nosplash"})) GTEST_SKIP() << "no X server";
    ASSERT_TRUE(NewPlayerSeesTheIntro("Ann")) << "no menu, no first player named or no intro";
    // From the first scene to the second no shot shows anything between them.
    bool between = false;
    const Image second = WaitFor([&between](const Image& shot) {
        const bool first = Shows(shot, kSceneCorner, kIntroFirstScene);
        const bool next = Shows(shot, kSceneCorner, kIntroSecondScene);
        between = between || (!first && !next);
        return next;
    });
    ASSERT_GT(second.width, 0u) << "the intro's second scene never shows";
    EXPECT_FALSE(between) << "the second scene is entered through a fade";
    ASSERT_TRUE(SkipToTheMap()) << "skipping the intro leads to no map";

    EXPECT_GT(WaitFor([](const Image& shot) {
                  return Shows(shot, kLevel11Button, kLevelButton) && Shows(shot, kLevel11Ring, kNeutral) &&
                         Shows(shot, kMapLevel12Button, kNeutral) && Shows(shot, kLevel21Button, kNeutral);
              }).width,
              0u)
        << "level 1-1 alone should show its button";
    ASSERT_TRUE(HoverUntil(kLevel11Button, kLevelButtonOver)) << "level 1-1's button does not answer";
    ASSERT_GT(WaitFor(PixelIs(kLevel11Popup, kPopupFill)).width, 0u) << "no pop-up beside level 1-1";
    Mouse({"click", "1"});
    ASSERT_GT(WaitFor(PixelIs(kQuestion, kQuestionFill)).width, 0u) << "the first level asks no timed question";
    ASSERT_TRUE(HoverUntil(kNoButton, kButtonOver)) << "the question's no does not answer";
    Mouse({"click", "1"});
    MoveTo(kAside);
    ASSERT_GT(WaitFor([](const Image& shot) {
                  return !Shows(shot, kSea, kSeaFill) && !Shows(shot, kQuestion, kQuestionFill);
              }).width,
              0u)
        << "the answer starts no level";

    EndProgram();
    if (HasFatalFailure()) return;
    SProfileList players;
    ASSERT_TRUE(ReadProfileFile(ProfilePath(), players));
    ASSERT_TRUE(players.profiles.contains(u"Ann"));
    const SPlayerProfile& ann = players.profiles.at(u"Ann");
    const auto screens = ann.firstTime.find(kFirstTimeScreens);
    EXPECT_TRUE(screens == ann.firstTime.end() || screens->second.empty()) << "the question is asked once";
    EXPECT_TRUE(ann.untimed);
}

TEST_F(QuestMapProgramTest, AChapterWonPlaysItsCutsceneThenShowsItsLevelsInTheirColoursAndItsMarker) {
    {
        PreparedProfile prepared;
        ASSERT_TRUE(prepared.DataRead());
        SPlayerProfile& ann = prepared.AddPlayer(u"Ann");
        ann.chapter = 2;
        ann.level = 1;
        for (const auto& [stage, percent] : {std::pair{u"Stage1_1", 67}, std::pair{u"Stage1_2", 100}}) {
            LevelResult& result = ann.results[stage];
            result.levelName = stage;
            result.percent = percent;
            result.rewardFound = true;
            result.opensCutScene = percent == 100;
        }
        ann.firstTime[kFirstTimeCutScene] = {u"CutScene_2"};
        ann.firstTime[kFirstTimeModes].clear();
        ASSERT_TRUE(prepared.WriteInto(runtime.UserFolders()));
    }
    if (!StartProgram({"-windowed", "-nosplash"})) GTEST_SKIP() << "no X server";
    ASSERT_GT(WaitFor(PixelIs(kMenuBack, kMenuFill), std::chrono::seconds(240)).width, 0u) << "no menu";
    ASSERT_TRUE(HoverUntil(kQuestButton, kButtonOver)) << "the menu's quest button does not answer";
    Mouse({"click", "1"});
    MoveTo(kAside);
    ASSERT_GT(WaitFor(PixelIs(kSceneCorner, kSecondCutsceneFirstScene)).width, 0u) << "no second cutscene";
    ASSERT_TRUE(SkipToTheMap()) << "skipping the cutscene leads to no map";
    EXPECT_GT(WaitFor([](const Image& shot) {
                  return Shows(shot, kLevel11Ring, kRed) && Shows(shot, kLevel12Ring, kGreen) &&
                         Shows(shot, kChapter1Marker, kMarkerFill) && Shows(shot, kLevel21Button, kLevelButton) &&
                         Shows(shot, kLevel22Button, kNeutral);
              }).width,
              0u)
        << "1-1 red, 1-2 green, the first chapter's marker and 2-1 open";
}

}  // namespace
