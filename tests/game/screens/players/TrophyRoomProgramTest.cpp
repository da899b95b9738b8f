// The built program under an X server of the test's own, with a profile
// prepared beforehand: Ann holds the silver cup of "Treasure Hunter" and a
// quest score that ranks fifth. From the menu's trophy button the room shows
// that cup on its second frame; hovering over it opens its pop-up; the
// records button shows the tables with Ann's quest row and, below all ten
// Frenzy scores, her Frenzy row on row 10 in green.

#include <string>

#include "support/PreparedProfile.h"
#include "support/ProgramUnderX.h"

namespace {

using namespace TestSupport;

// Layout places of the demo's trophy room: its back, a point of the bowl of
// the "Treasure Hunter" cup clear of its emblem, the cup itself, its pop-up,
// the records button and table, and the name columns of quest row 4 and 5
// and Frenzy row 9 and 10.
constexpr Box kTrophyButton{412, 500, 200, 44};
constexpr Box kRoomBack{20, 120, 40, 40};
constexpr Box kCupBowl{402, 223, 4, 4};
constexpr Box kCup{380, 200, 64, 64};
constexpr Box kPopup{252, 420, 320, 150};
constexpr Box kRecordsButton{412, 680, 200, 44};
constexpr Box kRecords{112, 90, 800, 560};
constexpr Box kQuestRow4{202, 332, 180, 30};
constexpr Box kQuestRow5{202, 376, 180, 30};
constexpr Box kFrenzyRow9{602, 552, 180, 30};
constexpr Box kFrenzyRow10{602, 596, 180, 30};
constexpr Box kTrophyAside{-120, 800, 4, 4};
constexpr uint32_t kRoomFill = 0x462D23;
constexpr uint32_t kSilver = 0xC8CDD7;
constexpr uint32_t kPopupFill = 0x1E2846;
constexpr uint32_t kRecordsFill = 0x141E32;
constexpr uint32_t kGreen = 0x00FF00;

// Pixels of the box close to pure green: the letters of the player's row.
int GreenPixels(const Image& shot, const Box& box) {
    int count = 0;
    for (int y = 0; y < box.height; ++y) {
        for (int x = 0; x < box.width; ++x) count += Near(shot.At(kLayoutX + box.x + x, kLayoutY + box.y + y), kGreen, 60);
    }
    return count;
}

class TrophyRoomProgramTest : public ProgramUnderXTest {
protected:
    // Ann, current, with the silver cup of the total score and 18000 quest points.
    bool PrepareAnn() {
        PreparedProfile prepared;
        if (!prepared.DataRead()) return false;
        SPlayerProfile& ann = prepared.AddPlayer(u"Ann");
        ann.achievements[4] = SAchievementState{2, 6000};
        ann.score = 18000;
        return prepared.WriteInto(runtime.UserFolders());
    }
};

TEST_F(TrophyRoomProgramTest, TheSilverCupShowsItsPopupAndTheRecordsMarkThePlayersRowsInGreen) {
    ASSERT_TRUE(PrepareAnn()) << "the profile could not be prepared";
    if (!StartProgram({"-windowed", "-nosplash"})) GTEST_SKIP() << "no X server";
    ASSERT_GT(WaitFor(PixelIs(kMenuBack, kMenuFill), std::chrono::seconds(240)).width, 0u) << "no menu";
    ASSERT_TRUE(HoverUntil(kTrophyButton, kButtonOver)) << "the trophy button does not answer";
    Mouse({"click", "1"});
    MoveTo(kTrophyAside);
    ASSERT_GT(WaitFor(PixelIs(kRoomBack, kRoomFill)).width, 0u) << "the trophy button leads to no trophy room";
    // The room may still be fading in when its back first shows.
    const Image room = WaitFor([](const Image& shot) { return Shows(shot, kCupBowl, kSilver); }, std::chrono::seconds(30));
    ASSERT_GT(room.width, 0u) << "the cup is not on its second, silver frame";
    EXPECT_FALSE(Shows(room, kPopup, kPopupFill)) << "a pop-up before the mouse came";
    WritePng("trophy_room.png", room);

    MoveTo(kCup);
    const Image popup = WaitFor(PixelIs(kPopup, kPopupFill));
    ASSERT_GT(popup.width, 0u) << "hovering over the cup opens no pop-up";
    WritePng("trophy_room_popup.png", popup);
    MoveTo(kTrophyAside);
    ASSERT_GT(WaitFor([](const Image& shot) { return !Shows(shot, kPopup, kPopupFill); }).width, 0u)
        << "the pop-up stays once the mouse has left";

    ASSERT_TRUE(HoverUntil(kRecordsButton, kButtonOver)) << "the records button does not answer";
    Mouse({"click", "1"});
    MoveTo(kTrophyAside);
    const Image records = WaitFor(PixelIs(kRecords, kRecordsFill));
    ASSERT_GT(records.width, 0u) << "the records button shows no records";
    WritePng("trophy_room_records.png", records);
    EXPECT_GT(GreenPixels(records, kQuestRow5), 40) << "Ann's quest row, the fifth, is not green";
    EXPECT_EQ(GreenPixels(records, kQuestRow4), 0) << "a row above Ann's is green";
    EXPECT_GT(GreenPixels(records, kFrenzyRow10), 40) << "Ann's Frenzy row, the tenth, is not green";
    EXPECT_EQ(GreenPixels(records, kFrenzyRow9), 0) << "a Frenzy row above Ann's is green";
}

}  // namespace
