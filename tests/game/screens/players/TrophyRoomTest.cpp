// The trophy room on the demo data, in process on the manual clock: the
// trophies on the frames of the player's grades, the pop-ups for each grade,
// levels from a profile beyond the grades, the records tables with the
// player's row in green, the usage report of the visit and the cheat key.

#include "game/screens/players/TrophyRoomScreen.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/app/EngineManager.h"
#include "engine/platform/SharedLibrary.h"
#include "engine/scene/text/Instance_Text.h"
#include "engine/scene/ui/UserInterface.h"
#include "game/core/data/CheatMode.h"
#include "game/screens/base/FadeChanger.h"
#include "game/screens/rooms/MenuRooms.h"

namespace {

using namespace TarnEngine;

// The stand-in that hears the visit's item.
const std::string kRecorder = std::string(USAGE_RECORDER_DIR) + "/items";
// Colours without their top byte; the tests mask text colours with 0xFFFFFF before comparing them.
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kTrophyGreen = 0x00FF00;
// The demo's achievements by id.
constexpr int32_t kFrenzyBest = 3;
// The achievement most tests use; its pop-up texts count quest points against 1000, 5000 and
// 20000.
constexpr int32_t kTotalScore = 4;
constexpr int32_t kTimeToSpare = 5;
constexpr int32_t kFrenzyCoins = 6;
// In the order of the built-in rows, best first: index 0 is row 1. The expected tables below are
// built from these indexes, so the order matters.
const std::vector<std::u16string> kQuestNames = {u"Mara", u"Tobin", u"Iris", u"Caspar", u"Nell",
                                                 u"Orrin", u"Pia", u"Quill", u"Rhea", u"Sol"};
const std::vector<std::u16string> kFrenzyNames = {u"Vex", u"Wren", u"Yara", u"Zeno", u"Ada",
                                                  u"Bram", u"Cleo", u"Dax", u"Elin", u"Finn"};

// Opens the room through the menu with Ann as the player and reads trophies, pop-ups and tables
// back from the scene by name. Profile values must be set before OpenRoom, since the tests read
// what the room made of them on opening.
class TrophyRoomTest : public RoomsTesting::MenuRoomsTest {
protected:
    // The recorder library is loaded first, then the usage report is bound to the same folder.
    // ClearReports comes last because it calls into that library, and it leaves the log empty for
    // the test.
    TrophyRoomTest()
        : MenuRoomsTest(u"Ann"), m_recorder(Platform::SharedLibrary::OpenInFolder(kRecorder, "ZEPHClient.so")) {
        demo.engine.GetUsageReport().Bind(kRecorder, 0);
        ClearReports();
    }
    // The cheat mode is set through a free function and not held in the fixture, so it would carry
    // over into later tests. The destructor resets it even when an ASSERT ends a test early.
    ~TrophyRoomTest() override { SetCheatModeForTesting(false); }

    static SPlayerProfile& Player() { return Data().GetCurrentProfile(); }
    static TrophyRoomScreen* Room() { return Open<TrophyRoomScreen>(u"trophyroom"); }
    // From the menu's trophy button the first time, from the room itself after.
    TrophyRoomScreen* OpenRoom() {
        // Fading from the room to itself opens it afresh, so that changed profile values show. The
        // 45 frames cover the fade. Use the pointer returned here, not one kept from an earlier
        // call.
        if (Room()) {
            StartDarkFade(u"trophyroom", u"trophyroom", nullptr, false, WString());
        } else {
            Click(MenuButton(u"TrophyRoomButton"));
        }
        Frames(45);
        return Room();
    }
    // Replaces the whole state, so leaving out the counter sets it back to 0.
    static void SetAchievement(int32_t id, int32_t level, int32_t counter = 0) {
        Player().achievements[id] = SAchievementState{level, counter};
    }

    static Instance_Movie* Holder(TrophyRoomScreen& room, const char16_t* name) {
        return room.FindChildMovie(name);
    }
    // The frame of the holder's trophy; -1 for an empty holder.
    static int32_t TrophyFrame(TrophyRoomScreen& room, const char16_t* name) {
        // A missing holder also gives -1, the same as an empty one. A test that expects empty
        // holders therefore checks first that the holder exists.
        Instance_Movie* holder = Holder(room, name);
        Instance_Movie* trophy = holder ? holder->FindChildMovie(u"O_O") : nullptr;
        return trophy ? trophy->GetFrame() : -1;
    }
    static Instance_Text* TextAt(const Instance_Movie& movie, const WString& path) {
        return DynamicCast<Instance_Text>(movie.GetChildByName(path).Get());
    }
    // A node that does not exist counts as hidden, so a false here does not prove that the node is
    // there.
    static bool Shown(const Instance_Movie& movie, const char16_t* path) {
        const Instance_Base* node = movie.GetChildByName(path).Get();
        return node && node->GetVisible();
    }

    // The mouse onto the middle of the holder's trophy place, or far away from everything.
    void HoverOver(TrophyRoomScreen& room, const char16_t* name) {
        // The ASSERT leaves this helper, not the test; the mouse then stays where it was.
        Instance_Movie* holder = Holder(room, name);
        ASSERT_NE(holder, nullptr) << ToUtf8(WString(name));
        const auto at = holder->GetGlobalPosition();
        // The offset of 32 goes from the holder's corner into its trophy place. The two frames let
        // the room notice the mouse, but are too short for the pop-up to begin fading in.
        UserInterface::GetInstance()->OnMouseMove(int32_t(at.x) + 32, int32_t(at.y) + 32);
        Frames(2);
    }
    void MoveAway() {
        UserInterface::GetInstance()->OnMouseMove(1000, 20);
        Frames(2);
    }

    // What one table row shows, with the colour already stripped of its top byte.
    struct Row {
        std::u16string name;
        std::u16string score;
        uint32_t colour;
    };
    // Rows count from 1. If one of the three texts is missing the result is an empty row with
    // colour 0, which is neither white nor green, so a comparison fails instead of reading through
    // null.
    static Row RowOf(const TrophyRoomScreen& room, RecordTable table, int32_t row) {
        Instance_Text* player = TextAt(room, RecordTextName(table, u"player", row));
        Instance_Text* score = TextAt(room, RecordTextName(table, u"score", row));
        Instance_Text* number = TextAt(room, RecordTextName(table, u"number", row));
        if (!player || !score || !number) return {};
        // A row is green or white as a whole.
        const uint32_t colour = player->GetColor() & 0xFFFFFF;
        EXPECT_EQ(score->GetColor() & 0xFFFFFF, colour) << "row " << row;
        EXPECT_EQ(number->GetColor() & 0xFFFFFF, colour) << "row " << row;
        return {player->GetText(), score->GetText(), colour};
    }
    // The names from row 1 down, so index 0 of the result is row 1.
    static std::vector<std::u16string> Names(const TrophyRoomScreen& room, RecordTable table) {
        std::vector<std::u16string> names;
        for (int32_t row = 1; row <= kRecordRows; ++row) names.push_back(RowOf(room, table, row).name);
        return names;
    }

    // The library hands out plain addresses, so these casts must match the real signatures of the
    // functions; the compiler cannot check them.
    void ClearReports() { reinterpret_cast<void (*)()>(m_recorder->Find("UsageRecorder_Clear"))(); }
    // Copies the log into a string, so the result stays valid after a later ClearReports.
    std::string Reports() { return reinterpret_cast<const char* (*)()>(m_recorder->Find("UsageRecorder_Log"))(); }

private:
    // Must stay loaded for as long as the tests call the functions found in it.
    std::unique_ptr<Platform::SharedLibrary> m_recorder;
};

TEST_F(TrophyRoomTest, ANewPlayerFindsEveryHolderEmptyAndTheRecordsHidden) {
    TrophyRoomScreen* room = OpenRoom();
    ASSERT_NE(room, nullptr) << "the menu's trophy button opens no trophy room";
    for (const char16_t* name : {u"FrenzyBest", u"TotalScore", u"TimeToSpare", u"FrenzyCoins"}) {
        // Without this check a misspelt holder would pass as empty, since both give -1.
        ASSERT_NE(Holder(*room, name), nullptr) << ToUtf8(WString(name));
        EXPECT_EQ(TrophyFrame(*room, name), -1) << ToUtf8(WString(name));
    }
    EXPECT_FALSE(Shown(*room, u"records"));
    // The visit must report the empty kind and not the other one, besides the use of the room
    // itself.
    EXPECT_NE(Reports().find("emptytrophy"), std::string::npos) << Reports();
    EXPECT_EQ(Reports().find("withtrophy"), std::string::npos) << Reports();
    EXPECT_NE(Reports().find("trophyroomuse"), std::string::npos) << Reports();
    EXPECT_TRUE(room->GetMenuButton()->IsEnabled());
    EXPECT_TRUE(room->GetRecordsButton()->IsEnabled());
    EXPECT_TRUE(room->GetTrophyButton()->IsEnabled());
}

// A level read from the profile picks the frame of the nearest grade; 0 and below show no trophy.
TEST_F(TrophyRoomTest, EachTrophyShowsTheFrameOfItsGradeWithLevelsBeyondTheGradesClamped) {
    struct Case {
        int32_t level;
        int32_t frame;
    };
    // Grades 1 to 3 stand on frames 0 to 2. A level of 7 or INT32_MAX is held at grade 3, frame 2,
    // while 0, -2 and INT32_MIN give no trophy. The two extremes would show a level that wraps
    // around when 1 is added or taken away.
    const Case cases[] = {{0, -1}, {1, 0}, {2, 1}, {3, 2}, {7, 2}, {-2, -1}, {INT32_MAX, 2}, {INT32_MIN, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        SetAchievement(kTotalScore, c.level);
        // Cleared before each opening, so that the report found below belongs to this visit and
        // not to an earlier pass.
        ClearReports();
        TrophyRoomScreen* room = OpenRoom();
        ASSERT_NE(room, nullptr);
        EXPECT_EQ(TrophyFrame(*room, u"TotalScore"), c.frame);
        EXPECT_NE(Reports().find(c.frame >= 0 ? "withtrophy" : "emptytrophy"), std::string::npos) << Reports();
    }
}

TEST_F(TrophyRoomTest, TheTrophiesOfSeveralAchievementsStandInTheirOwnHolders) {
    // The levels 1, 3, 0 and 2 all differ, so the frames 0, 2, none and 1 would reveal a trophy
    // put into the wrong holder.
    SetAchievement(kFrenzyBest, 1);
    SetAchievement(kTotalScore, 3);
    SetAchievement(kTimeToSpare, 0);
    SetAchievement(kFrenzyCoins, 2);
    // Achievements without a trophy of their own, and one the data does not know.
    SetAchievement(1, 3);
    SetAchievement(40, 2);
    TrophyRoomScreen* room = OpenRoom();
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(TrophyFrame(*room, u"FrenzyBest"), 0);
    EXPECT_EQ(TrophyFrame(*room, u"TotalScore"), 2);
    EXPECT_EQ(TrophyFrame(*room, u"TimeToSpare"), -1);
    EXPECT_EQ(TrophyFrame(*room, u"FrenzyCoins"), 1);
}

// What the pop-up of "Treasure Hunter" (thresholds 1000, 5000, 20000) says at each level.
TEST_F(TrophyRoomTest, ThePopupNamesTheGradeReachedTheNextOneAndTheProgress) {
    // The expected state of one pop-up. An empty text stands for a hidden node, so its wording is
    // not compared.
    struct Case {
        int32_t level;
        int32_t counter;
        std::u16string revard;     // empty: hidden
        std::u16string get;        // empty: hidden
        bool play;
        bool available;
    };
    // With 1500 points at level 1 the pop-up names the bronze threshold as won and measures 1500
    // against the next one, 5000. TrophyPlay shows while no grade is reached and TrophyAvailable
    // once gold is. Level 7 reads like 3 and level -2 like 0.
    const Case cases[] = {
        {0, 250, u"", u"Next, Bronze: 1000 quest points (250/1000).", true, false},
        {1, 1500, u"Bronze cup won: 1000 quest points.", u"Next, Silver: 5000 quest points (1500/5000).", false, false},
        {2, 6000, u"Silver cup won: 5000 quest points.", u"Next, Gold: 20000 quest points (6000/20000).", false, false},
        {3, 25000, u"Gold cup won: 20000 quest points.", u"", false, true},
        // Levels beyond the grades, as a damaged profile may hold them.
        {7, 25000, u"Gold cup won: 20000 quest points.", u"", false, true},
        {-2, 40, u"", u"Next, Bronze: 1000 quest points (40/1000).", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        SetAchievement(kTotalScore, c.level, c.counter);
        TrophyRoomScreen* room = OpenRoom();
        ASSERT_NE(room, nullptr);
        // Starts from outside, so that the move onto the holder is a fresh entry in every pass.
        MoveAway();
        HoverOver(*room, u"TotalScore");
        CToolTip* popup = room->GetPopup();
        ASSERT_NE(popup, nullptr) << "hovering opens no pop-up";
        EXPECT_EQ(Shown(*popup, u"TrophyPlay"), c.play);
        EXPECT_EQ(Shown(*popup, u"TrophyAvailable"), c.available);
        EXPECT_EQ(Shown(*popup, u"TrophyRevard"), !c.revard.empty());
        EXPECT_EQ(Shown(*popup, u"TrophyGet"), !c.get.empty());
        if (!c.revard.empty()) {
            EXPECT_EQ(TextAt(*popup, u"TrophyRevard")->GetText(), c.revard);
        }
        if (!c.get.empty()) {
            EXPECT_EQ(TextAt(*popup, u"TrophyGet")->GetText(), c.get);
        }
        // The pop-up pointer is not used after this; the room is asked again and must answer null.
        MoveAway();
        EXPECT_EQ(room->GetPopup(), nullptr) << "leaving the holder keeps the pop-up";
    }
}

TEST_F(TrophyRoomTest, ThePopupWaitsHalfASecondThenFadesInAndOnlyOneIsOpen) {
    SetAchievement(kTotalScore, 1, 1500);
    TrophyRoomScreen* room = OpenRoom();
    ASSERT_NE(room, nullptr);
    MoveAway();
    HoverOver(*room, u"TotalScore");
    CToolTip* popup = room->GetPopup();
    ASSERT_NE(popup, nullptr);
    // The pop-up exists as soon as the mouse is noticed but stays invisible during its wait. The
    // 40 frames that follow are enough for both the wait and the whole fade.
    EXPECT_EQ(popup->GetOpacity(), 0.0f);
    Frames(40);
    EXPECT_EQ(popup->GetOpacity(), 1.0f);
    // Straight onto the next holder: the first pop-up goes and the next one opens.
    HoverOver(*room, u"TimeToSpare");
    CToolTip* next = room->GetPopup();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, popup);
    // This holder is empty, as no level was set for it, and still has a pop-up; its title shows
    // that it belongs to the new holder.
    EXPECT_EQ(TextAt(*next, u"title")->GetText(), u"Beat the Clock");
}

TEST_F(TrophyRoomTest, WithTheRecordsShownHoveringOpensNothing) {
    SetAchievement(kTotalScore, 2, 6000);
    TrophyRoomScreen* room = OpenRoom();
    ASSERT_NE(room, nullptr);
    MoveAway();
    // The hover comes after the records are shown, so this checks that none opens, not that an
    // open one goes away.
    Click(room->GetRecordsButton());
    Frames(2);
    EXPECT_TRUE(Shown(*room, u"records"));
    HoverOver(*room, u"TotalScore");
    EXPECT_EQ(room->GetPopup(), nullptr) << "a pop-up over the records";
    MoveAway();
    Click(room->GetTrophyButton());
    Frames(2);
    EXPECT_FALSE(Shown(*room, u"records"));
    // The same hover as before, now with the tables hidden: the block on pop-ups must have been
    // lifted with them.
    HoverOver(*room, u"TotalScore");
    EXPECT_NE(room->GetPopup(), nullptr) << "the records hidden again, hovering opens nothing";
}

// Ten built-in rows in each table: the player joins them, ranked by score; the player's row is green.
TEST_F(TrophyRoomTest, TheRecordsRankThePlayersAmongTheBuiltInRowsAndMarkThePlayerGreen) {
    // The current player's score, the other players with theirs, the ten names expected from the
    // top, and the row that must be green.
    struct Case {
        const char* what;
        int32_t annScore;
        std::map<std::u16string, int32_t> others;
        std::vector<std::u16string> names;
        int32_t annRow;
    };
    // Spells an expected table with numbers: 0 to 9 pick a built-in name, negative keys pick a
    // player from the map. So 0, -2, 1, 2, 3, -1 with Ann as -1 and Bob as -2 reads Mara, Bob,
    // Tobin, Iris, Caspar, Ann, which puts Ann on row 6.
    auto quest = [](std::initializer_list<int> picks, std::map<int, std::u16string> inserted) {
        std::vector<std::u16string> names;
        for (int k : picks) names.push_back(inserted.contains(k) ? inserted[k] : kQuestNames[size_t(k)]);
        return names;
    };
    // The table keeps ten rows, so every player who ranks pushes a built-in name off the end: with
    // Ann and Bob in, Rhea and Sol are gone. A current player below all ten still gets row 10, in
    // place of the name that stood there.
    const Case cases[] = {
        {"below all ten: row 10 is the player's", 0, {},
         quest({0, 1, 2, 3, 4, 5, 6, 7, 8, -1}, {{-1, u"Ann"}}), 10},
        {"ranked fifth", 18000, {}, quest({0, 1, 2, 3, -1, 4, 5, 6, 7, 8}, {{-1, u"Ann"}}), 5},
        {"another player ranks too", 18000, {{u"Bob", 45000}},
         quest({0, -2, 1, 2, 3, -1, 4, 5, 6, 7}, {{-1, u"Ann"}, {-2, u"Bob"}}), 6},
        // In the store's order Bea comes before Cid: a lower score after a higher one still ranks.
        {"players in any order of the store", 0, {{u"Bea", 45000}, {u"Cid", 42000}},
         quest({0, -2, -3, 1, 2, 3, 4, 5, 6, -1}, {{-1, u"Ann"}, {-2, u"Bea"}, {-3, u"Cid"}}), 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set anew in each pass, because the profile keeps the score of the previous case.
        // Creating the others does not select them, so Ann stays current.
        Player().score = c.annScore;
        for (const auto& [name, score] : c.others) {
            Data().CreatePlayer(name, false);
            Data().GetProfile(name).score = score;
        }
        TrophyRoomScreen* room = OpenRoom();
        ASSERT_NE(room, nullptr);
        EXPECT_EQ(Names(*room, RecordTable::Quest), c.names);
        EXPECT_EQ(room->GetPlayerRow(RecordTable::Quest), c.annRow);
        for (int32_t row = 1; row <= kRecordRows; ++row) {
            EXPECT_EQ(RowOf(*room, RecordTable::Quest, row).colour, row == c.annRow ? kTrophyGreen : kWhite) << row;
        }
        // Row 10 shows Ann's own score even when it is 0, not the score of the built-in row she
        // replaced.
        EXPECT_EQ(RowOf(*room, RecordTable::Quest, c.annRow).score, WString::Format(u"%d", c.annScore));
        // Without this the players of one case would rank in the next one too.
        for (const auto& [name, score] : c.others) Data().DeletePlayer(name);
    }
}

TEST_F(TrophyRoomTest, TheFrenzyTableRanksTheBestFrenzyScores) {
    // 26000 falls between Vex and Wren, so Ann takes row 2 and Finn drops off the end. Her quest
    // score of 0 puts her on row 10 of the other table, so a mix-up of the two scores would show
    // in both row numbers.
    Player().bestFrenzyScore = 26000;
    Player().score = 0;
    TrophyRoomScreen* room = OpenRoom();
    ASSERT_NE(room, nullptr);
    std::vector<std::u16string> names = {u"Vex", u"Ann", u"Wren", u"Yara", u"Zeno",
                                         u"Ada", u"Bram", u"Cleo", u"Dax", u"Elin"};
    EXPECT_EQ(Names(*room, RecordTable::Frenzy), names);
    EXPECT_EQ(room->GetPlayerRow(RecordTable::Frenzy), 2);
    EXPECT_EQ(RowOf(*room, RecordTable::Frenzy, 2).colour, kTrophyGreen);
    EXPECT_EQ(RowOf(*room, RecordTable::Frenzy, 2).score, u"26000");
    // The quest score of 0 puts Ann below all ten in the quest table.
    EXPECT_EQ(room->GetPlayerRow(RecordTable::Quest), 10);
}

TEST_F(TrophyRoomTest, TwoPlayersWithEqualScoresAreBothListed) {
    // Four built-in names stand above 15000 and Nell has exactly that, so the tie begins on row 5.
    Player().score = 15000;
    Data().CreatePlayer(u"Bob", false);
    Data().GetProfile(u"Bob").score = 15000;
    TrophyRoomScreen* room = OpenRoom();
    ASSERT_NE(room, nullptr);
    const std::vector<std::u16string> names = Names(*room, RecordTable::Quest);
    // Nell's built-in 15000 ties with both: the three share rows 5 to 7 in some order.
    const std::set<std::u16string> tied(names.begin() + 4, names.begin() + 7);
    EXPECT_EQ(tied, (std::set<std::u16string>{u"Nell", u"Ann", u"Bob"}));
    const int32_t annRow = room->GetPlayerRow(RecordTable::Quest);
    // The bounds are settled first, since the lines below read the row by this number.
    ASSERT_GE(annRow, 5);
    ASSERT_LE(annRow, 7);
    EXPECT_EQ(RowOf(*room, RecordTable::Quest, annRow).name, u"Ann");
    for (int32_t row = 5; row <= 7; ++row) {
        EXPECT_EQ(RowOf(*room, RecordTable::Quest, row).colour, row == annRow ? kTrophyGreen : kWhite) << row;
    }
}

TEST_F(TrophyRoomTest, TheCheatKeyRaisesTheAchievementsButNoneBeyondGold) {
    SetAchievement(kFrenzyBest, 0);
    SetAchievement(kTotalScore, 3);
    SetAchievement(kTimeToSpare, 2);
    TrophyRoomScreen* room = OpenRoom();
    ASSERT_NE(room, nullptr);
    // The first press comes with the cheat mode off and must change nothing: no level rises and no
    // fade starts.
    UserInterface::GetInstance()->OnKeyDown('U');
    Frames(2);
    EXPECT_EQ(Player().achievements[kTotalScore].level, 3) << "without the cheat mode the key does nothing";
    EXPECT_EQ(GetRunningFadeChanger(), nullptr);
    SetCheatModeForTesting(true);
    // Each level rises by one, up to 3: 0 becomes 1, 2 becomes 3 and 3 stays. The levels are
    // checked before a frame has run, so the key handler itself changes them.
    UserInterface::GetInstance()->OnKeyDown('U');
    EXPECT_EQ(Player().achievements[kFrenzyBest].level, 1);
    EXPECT_EQ(Player().achievements[kTotalScore].level, 3);
    EXPECT_EQ(Player().achievements[kTimeToSpare].level, 3);
    ASSERT_NE(GetRunningFadeChanger(), nullptr) << "the room does not open again";
    // The room fades to itself, which is how the new trophies get onto their holders.
    EXPECT_EQ(GetRunningFadeChanger()->GetTargetName(), u"trophyroom");
    Frames(45);
    // Looked up again, since the fade has opened the room anew and the earlier pointer must not be
    // used.
    room = Room();
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(TrophyFrame(*room, u"FrenzyBest"), 0);
    EXPECT_EQ(TrophyFrame(*room, u"TotalScore"), 2);
    EXPECT_EQ(TrophyFrame(*room, u"TimeToSpare"), 2);
}

TEST_F(TrophyRoomTest, TheMenuButtonLeavesForTheMenuAndTheRoomTakesNoMoreInput) {
    TrophyRoomScreen* room = OpenRoom();
    ASSERT_NE(room, nullptr);
    Click(room->GetMenuButton());
    ASSERT_NE(GetRunningFadeChanger(), nullptr);
    EXPECT_EQ(GetRunningFadeChanger()->GetTargetName(), u"MainMenuScreen");
    // Read straight after the click, with the fade still running: the room has already let go of
    // its handler and switched its button off, so further input cannot reach it while it leaves.
    EXPECT_EQ(room->GetEventHandler(), nullptr);
    EXPECT_FALSE(room->GetMenuButton()->IsEnabled()) << "the buttons stay on under the fade";
    Frames(45);
    EXPECT_EQ(Room(), nullptr);
    EXPECT_NE(Menu(), nullptr);
}

// Before the first player is named nobody's row is marked: the built-in rows stay as they are.
class TrophyRoomWithoutPlayerTest : public RoomsTesting::MenuRoomsTest {};

TEST_F(TrophyRoomWithoutPlayerTest, NoRowIsMarkedWithoutACurrentPlayer) {
    // The whole test rests on this, so it is settled first: the fixture names no player.
    ASSERT_TRUE(Data().GetCurrentPlayerName().empty());
    // Opens the room with a fade from the menu, without going through the trophy button.
    StartDarkFade(u"MainMenuScreen", u"trophyroom", nullptr, false, WString());
    Frames(45);
    auto* room = Open<TrophyRoomScreen>(u"trophyroom");
    ASSERT_NE(room, nullptr);
    for (RecordTable table : {RecordTable::Quest, RecordTable::Frenzy}) {
        // Rows count from 1, so 0 means that no row belongs to the player.
        EXPECT_EQ(room->GetPlayerRow(table), 0);
        const std::vector<std::u16string>& builtIn = table == RecordTable::Quest ? kQuestNames : kFrenzyNames;
        for (int32_t row = 1; row <= kRecordRows; ++row) {
            auto* player = DynamicCast<Instance_Text>(room->GetChildByName(RecordTextName(table, u"player", row)).Get());
            ASSERT_NE(player, nullptr);
            // The last built-in name must still stand on row 10. With a current player below all
            // ten it would have been replaced.
            EXPECT_EQ(player->GetText(), builtIn[size_t(row - 1)]);
            EXPECT_EQ(player->GetColor() & 0xFFFFFF, kWhite);
        }
    }
}

}  // namespace
