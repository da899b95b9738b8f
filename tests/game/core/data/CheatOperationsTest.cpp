/*
 * Runs the cheat operations on a current player and compares the profile's achievements, equipment
 * progress, slots and journal with exact values. The cheats take no player argument, so a test
 * that expects a change first makes a current player and keeps a reference to its profile. The
 * cheat flag outlives a single test, which is why the fixture switches it off when it is
 * destroyed.
 */
#include "game/core/data/CheatMode.h"
#include "game/core/GameDataTestSupport.h"

namespace {

class CheatOperationsTest : public GameDataTest {
protected:
    ~CheatOperationsTest() override { SetCheatModeForTesting(false); }
};

TEST_F(CheatOperationsTest, TheTestSwitchTurnsTheFlagOnAndOff) {
    EXPECT_FALSE(IsCheatMode());
    SetCheatModeForTesting(true);
    EXPECT_TRUE(IsCheatMode());
    SetCheatModeForTesting(false);
    EXPECT_FALSE(IsCheatMode());
}

TEST_F(CheatOperationsTest, AchievementsThreeToFourteenRiseOneLevelUpToThree) {
    SPlayerProfile& profile = NewCurrentPlayer(u"Ann");
    // Ids 2 and 15 lie just outside the raised range and must keep 0, while id 4 already stands at
    // the cap.
    profile.achievements[2].level = 0;
    profile.achievements[3].level = 2;
    profile.achievements[4].level = 3;
    profile.achievements[14].level = 0;
    profile.achievements[15].level = 0;
    CheatRaiseAchievements();
    EXPECT_EQ(profile.achievements[2].level, 0);
    EXPECT_EQ(profile.achievements[3].level, 3);
    EXPECT_EQ(profile.achievements[4].level, 3);
    EXPECT_EQ(profile.achievements[14].level, 1);
    EXPECT_EQ(profile.achievements[15].level, 0);
    // Ids 5 to 13 had no entry: each rose from 0.
    EXPECT_EQ(profile.achievements[9].level, 1);
    // The range holds 12 ids and id 4 could not rise, so 11 achievements are queued.
    EXPECT_EQ(GetAchievementsInstance().GetQueue().size(), 11u);
    // The lowest level is 1 by now, so two rounds would reach 3 and the third shows that the cap
    // holds.
    for (int round = 0; round < 3; ++round) CheatRaiseAchievements();
    for (int32_t id = 3; id <= 14; ++id) EXPECT_EQ(profile.achievements[id].level, 3) << id;
}

TEST_F(CheatOperationsTest, CompletingAndRevealingTouchEquipmentOneToTenAndOpenTheLastSlots) {
    AddEquipment();
    GetGameData().equipment[11].id = 11;
    SPlayerProfile& profile = NewCurrentPlayer(u"Ann");
    // Revealing lifts a locked stage and one completed by screen to played, but never lowers a
    // completed one.
    profile.progress[1].levelStates = {kStageCompleted, kStageLocked, kStageCompletedByScreen, kStageLocked};
    profile.progress[11].levelStates = {0, 0, 0, 0};
    CheatRevealAllEquipment();
    EXPECT_EQ(profile.progress[1].levelStates,
              (std::vector<int32_t>{kStageCompleted, kStagePlayed, kStagePlayed, kStagePlayed}));
    EXPECT_EQ(profile.progress[2].levelStates, (std::vector<int32_t>(4, kStagePlayed)));
    EXPECT_EQ(profile.progress[11].levelStates, (std::vector<int32_t>(4, kStageLocked)));
    EXPECT_EQ(profile.slotStates, (std::vector<int32_t>{3, 3, 3, 3, 3, 3}));
    CheatCompleteAllEquipment();
    EXPECT_EQ(profile.progress[1].levelStates, (std::vector<int32_t>(4, kStageCompleted)));
    EXPECT_EQ(profile.progress[2].levelStates, (std::vector<int32_t>(4, kStageCompleted)));
    EXPECT_EQ(profile.progress[11].levelStates, (std::vector<int32_t>(4, kStageLocked)));
}

TEST_F(CheatOperationsTest, OpeningTheJournalFindsEveryPage) {
    SPlayerProfile& profile = NewCurrentPlayer(u"Ann");
    game.journalChapters = {0, 0, 1};
    CheatOpenJournal();
    // A page's value is its chapter plus one: chapters 0, 0 and 1 give 1, 1 and 2.
    EXPECT_EQ(profile.journal, (std::map<int32_t, int32_t>{{0, 1}, {1, 1}, {2, 2}}));
    EXPECT_EQ(profile.journalCount, 3);
}

TEST_F(CheatOperationsTest, TheItemGrantsGrantNothing) {
    CheatGrantAllItems();
    EXPECT_FALSE(CheatGrantRandomItem());
}

}  // namespace
