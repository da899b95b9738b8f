/*
 * Exercises player profiles through CGameData: saving and loading, files that are cut or damaged,
 * and what level results, deletion, naming and settings do to a player. The load tests build file
 * bytes by hand, bend them, put them at the profile path and compare players by their written
 * bytes. The rule tests hold a reference from NewCurrentPlayer, so what game changes shows through
 * it at once. Where the outcome depends on a stage's kind and index, the stage is added before its
 * result is recorded.
 */
#include "game/core/profile/PlayerProfile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "game/core/GameDataTestSupport.h"
#include "engine/core/fs/FsTestSupport.h"
#include "engine/core/fs/Paths.h"
#include "engine/scene/ui/UserInterface.h"
#include "game/core/data/TextHelpers.h"

namespace {

using TarnEngine::Testing::Bytes;

// Two profiles with the same written bytes count as equal in these tests, so a field that
// WriteProfile leaves out is not compared.
Bytes ProfileBytes(const SPlayerProfile& profile) {
    KV::CMemoryOutputStream out;
    WriteProfile(profile, out);
    return out.GetBytes();
}

// Takes the bytes by value, so the caller's whole file can be damaged again for another case. The
// offset has to lie inside the bytes.
Bytes Damaged(Bytes bytes, size_t at) {
    bytes[at] = 0x7F;
    return bytes;
}

Bytes FollowedByZeros(Bytes bytes, size_t count) {
    bytes.resize(bytes.size() + count, 0);
    return bytes;
}

// The version and the player count come first and take 8 bytes together; the tests add that 8 when
// they work out where a player begins. The version is a parameter so that a file of another
// version can be made.
Bytes FileOf(int32_t version, const std::vector<SPlayerProfile>& profiles, const WString& current) {
    KV::CMemoryOutputStream out;
    out.WriteInt32(version);
    out.WriteInt32(static_cast<int32_t>(profiles.size()));
    for (const SPlayerProfile& profile : profiles) WriteProfile(profile, out);
    out.WriteWString(current);
    return out.GetBytes();
}

class ProfileTest : public GameDataTest {
protected:
    ProfileTest() { AddEquipment(); }

    // A failed ASSERT leaves only this helper, and the calling test goes on to its next line.
    void WriteProfileFile(const Bytes& bytes) {
        const WString path = game.GetProfilePath();
        ASSERT_FALSE(path.empty());
        ASSERT_TRUE(files.WriteReplacing(path, bytes.data(), bytes.size()));
    }
    // Loads the file over the players "gamedata.bin" gave: "Zed" alone.
    void LoadOverInitialPlayer(const Bytes& file) {
        WriteProfileFile(file);
        SProfileList initial;
        initial.profiles[u"Zed"].name = u"Zed";
        // Zed has to be in place before the load, because whether he is still there afterwards
        // tells if the file replaced the initial players.
        game.SetProfiles(initial);
        game.LoadProfiles();
    }
    // The copy of the last profile file that was not read whole.
    Bytes SetAside() {
        // With no copy on disk the stream fails to open and the result is empty, which then
        // differs from the bytes a test expects.
        const std::filesystem::path copy = TarnEngine::NativePathOf(game.GetProfilePath() + u".bad");
        std::ifstream file(copy, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

    // The won flag travels as rewardFound, the field these tests use to tell a win from a loss.
    static LevelResult Result(const WString& stage, bool won, int32_t score = 0, bool replay = false) {
        LevelResult result;
        result.levelName = stage;
        result.rewardFound = won;
        result.score = score;
        result.replay = replay;
        return result;
    }
};

TEST_F(ProfileTest, GameThatNeverReadTheProfileFileNeverWritesIt) {
    NewCurrentPlayer(u"Ann");
    ASSERT_TRUE(game.SaveProfiles());
    // No LoadProfiles call is made on this instance, so its save is refused and the file with Ann
    // stays as it was.
    CGameData unread;
    unread.CreatePlayer(u"Bob", true);
    EXPECT_FALSE(unread.SaveProfiles());

    CGameData loaded;
    loaded.LoadProfiles();
    EXPECT_TRUE(loaded.ProfileExists(u"Ann"));
    EXPECT_FALSE(loaded.ProfileExists(u"Bob"));
}

TEST_F(ProfileTest, NewPlayerGetsTheNewPlayerValues) {
    const SPlayerProfile& player = NewCurrentPlayer(u"Ann");
    EXPECT_EQ(player.name, u"Ann");
    EXPECT_EQ(player.chapter, 1);
    EXPECT_EQ(player.level, 1);
    EXPECT_FLOAT_EQ(player.musicVolume, 0.6f);
    EXPECT_FLOAT_EQ(player.effectsVolume, 1.0f);
    EXPECT_FLOAT_EQ(player.voiceVolume, 0.5f);
    EXPECT_TRUE(player.option3 && player.tips && player.tutorials && player.fullscreen);
    EXPECT_EQ(player.slots.size(), 6u);
    // State 3 marks an open slot. A new player thus starts with slots 0 to 3 open and 4 and 5
    // closed, and the slot tests below build on that.
    EXPECT_EQ(player.slotStates, (std::vector<int32_t>{3, 3, 3, 3, 0, 0}));
    EXPECT_EQ(player.frenzyPowerUps.size(), 8u);
    EXPECT_EQ(player.firstTime.at(kFirstTimeModes), (std::vector<WString>{u"Frenzy", u"Quest", u"Basic", u"Equipment"}));
    EXPECT_EQ(player.progress.at(1).prices, (std::vector<float>{100, 200, 300, 400}));
    EXPECT_EQ(player.progress.at(2).levelStates, (std::vector<int32_t>{0, 0, 0, 0}));
    EXPECT_TRUE(player.achievements.contains(kScoreAchievement));
    EXPECT_GT(player.created, 0);
}

TEST_F(ProfileTest, SavedProfilesReadBackTheSame) {
    SPlayerProfile& ann = NewCurrentPlayer(u"Ann");
    ann.results[u"Stage1_1"] = Result(u"Stage1_1", true, 1200);
    ann.journal[2] = 1;
    ann.idSet = {3, 9};
    ann.money = 77;
    // Bob is made last and is therefore the current player, whose name has to come back from the
    // file too.
    NewCurrentPlayer(u"Bob").untimed = true;
    ASSERT_TRUE(game.SaveProfiles());

    CGameData loaded;
    loaded.LoadProfiles();
    EXPECT_EQ(loaded.GetCurrentPlayerName(), u"Bob");
    EXPECT_EQ(ProfileBytes(loaded.GetProfile(u"Ann")), ProfileBytes(game.GetProfile(u"Ann")));
    EXPECT_EQ(ProfileBytes(loaded.GetProfile(u"Bob")), ProfileBytes(game.GetProfile(u"Bob")));
}

// A file that yields no player leaves the players "gamedata.bin" gave; a
// copy of it is kept beside it before any save writes over it.
TEST_F(ProfileTest, FileThatYieldsNoPlayerLeavesTheInitialPlayersAndIsKeptAside) {
    SPlayerProfile ann;
    ann.name = u"Ann";
    const Bytes whole = FileOf(kProfileFileVersion, {ann}, u"Ann");
    // The first file is sound but for its version. The second keeps the 8 leading bytes and half
    // of Ann, so its count of 1 announces a player who is never complete.
    const struct {
        const char* what;
        Bytes file;
    } cases[] = {
        {"another version", FileOf(49, {ann}, u"Ann")},
        {"cut inside the only player", Bytes(whole.begin(), whole.begin() + 8 + long(ProfileBytes(ann).size() / 2))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LoadOverInitialPlayer(c.file);
        EXPECT_TRUE(game.ProfileExists(u"Zed"));
        EXPECT_FALSE(game.ProfileExists(u"Ann"));
        ASSERT_TRUE(game.SaveProfiles());
        // The copy is compared after the save, which shows that saving the initial players over
        // the file did not touch it.
        EXPECT_EQ(SetAside(), c.file);
    }
}

// Of a damaged or cut file the players read whole before the fault are kept
// and saved again; the rest reads as zero and empty. A file too large to be
// read whole is read as far as a stream holds, and kept aside whole.
TEST_F(ProfileTest, DamagedFileKeepsThePlayersReadBeforeTheFault) {
    std::vector<SPlayerProfile> players(3);
    const char16_t* names[] = {u"Ann", u"Bob", u"Cid"};
    for (size_t i = 0; i < players.size(); ++i) {
        players[i].name = names[i];
        players[i].money = int32_t(i + 1);
        players[i].results[u"Stage1_1"].score = 100;
    }
    const Bytes whole = FileOf(kProfileFileVersion, players, u"Cid");
    // Offset of the third player's first byte: the 8 leading bytes, then Ann, then Bob.
    const size_t third = 8 + ProfileBytes(players[0]).size() + ProfileBytes(players[1]).size();
    // The kept number follows from where the fault lies. Ten bytes into the third player, or in
    // that player's first count, only the two before are whole. Offset 7 is the last byte of the
    // player count, and all three players are still read although the count is wrong. The lost
    // last byte and the added zeros come after the third player, so they cost no player.
    const struct {
        const char* what;
        Bytes file;
        size_t kept;
    } cases[] = {
        {"cut inside the third player", Bytes(whole.begin(), whole.begin() + long(third + 10)), 2},
        {"cut before the current player's name", Bytes(whole.begin(), whole.end() - 1), 3},
        {"third player's first count damaged", Damaged(whole, third + 3), 2},
        {"player count damaged", Damaged(whole, 7), 3},
        {"followed by more zero bytes than a data stream holds", FollowedByZeros(whole, KV::TROVA::kMaxDataFileBytes), 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LoadOverInitialPlayer(c.file);
        // One player read whole is enough to replace the initial players, unlike the files in the
        // test before.
        EXPECT_FALSE(game.ProfileExists(u"Zed"));
        for (size_t i = 0; i < players.size(); ++i) {
            // Checks both directions: with 2 kept, Ann and Bob must exist and Cid must not.
            EXPECT_EQ(game.ProfileExists(names[i]), i < c.kept) << i;
            if (i < c.kept) {
                EXPECT_EQ(ProfileBytes(game.GetProfile(names[i])), ProfileBytes(players[i])) << i;
            }
        }
        EXPECT_EQ(SetAside(), c.file);
        ASSERT_TRUE(game.SaveProfiles());

        // A fresh instance reads the file just saved, so this covers what was written and not what
        // game still holds in memory. Each player has a different amount of money, so a mix-up
        // would show.
        CGameData saved;
        saved.LoadProfiles();
        for (size_t i = 0; i < c.kept; ++i) EXPECT_EQ(saved.GetProfile(names[i]).money, players[i].money) << i;
    }
}

TEST_F(ProfileTest, OfTwoProfilesWithOneNameTheLaterWins) {
    SPlayerProfile first, second;
    first.name = second.name = u"Ann";
    first.money = 1;
    second.money = 2;
    WriteProfileFile(FileOf(kProfileFileVersion, {first, second}, u"Ann"));
    game.LoadProfiles();
    EXPECT_EQ(game.GetProfile(u"Ann").money, 2);
}

TEST_F(ProfileTest, FirstWinCompletesTheEquipmentLevelAndFillsTheFirstOpenSlot) {
    AddStage(u"Stage1_3", 1, 2);
    SPlayerProfile& player = NewCurrentPlayer(u"Ann");
    // Slot 0 is filled beforehand, so the new item has to go to slot 1. The stage has kind 1 and
    // index 2: the win sets state 2 of progress entry 1, and the slot receives the pair with the
    // index first, {2, 1}.
    player.slots[0] = {1, 2};
    game.RecordLevelResult(Result(u"Stage1_3", true, 500));
    EXPECT_EQ(player.progress[1].levelStates, (std::vector<int32_t>{0, 0, 3, 0}));
    EXPECT_EQ(player.slots[1], (SIntPair{2, 1}));
    EXPECT_EQ(player.score, 500);
    EXPECT_EQ(player.results.at(u"Stage1_3").score, 500);
}

TEST_F(ProfileTest, WithEveryOpenSlotTakenTheSlotsStayAsTheyAre) {
    AddStage(u"Stage1_3", 1, 2);
    SPlayerProfile& player = NewCurrentPlayer(u"Ann");
    // Only the four open slots are filled; 4 and 5 stay empty but closed, so they must not receive
    // the item. The level is still completed without a free slot.
    for (int i = 0; i < 4; ++i) player.slots[size_t(i)] = {i, 2};
    const std::vector<SIntPair> before = player.slots;
    game.RecordLevelResult(Result(u"Stage1_3", true));
    EXPECT_EQ(player.slots, before);
    EXPECT_EQ(player.progress[1].levelStates[2], kStageCompleted);
}

TEST_F(ProfileTest, LostLevelIsMarkedPlayed) {
    // Kind 2 and index 0 lead to the first state of progress entry 2. A loss changes that state
    // but puts nothing in a slot.
    AddStage(u"Stage1_1", 2, 0);
    SPlayerProfile& player = NewCurrentPlayer(u"Ann");
    game.RecordLevelResult(Result(u"Stage1_1", false));
    EXPECT_EQ(player.progress[2].levelStates[0], kStagePlayed);
    EXPECT_EQ(player.slots[0], SIntPair{});
}

TEST_F(ProfileTest, PositionAdvancesToTheNextLevelThenToTheNextChapter) {
    AddStage(u"Stage1_3", 1, 2);
    AddStage(u"Stage1_4", 1, 3);
    const struct {
        int32_t chapter, level;
        int32_t nextChapter, nextLevel;
    } cases[] = {{1, 3, 1, 4}, {1, 4, 2, 1}, {10, 1, 10, 1}};
    SPlayerProfile& player = NewCurrentPlayer(u"Ann");
    for (const auto& c : cases) {
        player.chapter = c.chapter;
        player.level = c.level;
        game.RecordLevelResult(Result(FormatString2(u"Stage{0}_{1}", c.chapter, c.level), true));
        EXPECT_EQ(player.chapter, c.nextChapter) << c.chapter << "_" << c.level;
        EXPECT_EQ(player.level, c.nextLevel) << c.chapter << "_" << c.level;
    }
}

TEST_F(ProfileTest, ReplayWithALowerScoreChangesNoScore) {
    AddStage(u"Stage1_1", 1, 0);
    SPlayerProfile& player = NewCurrentPlayer(u"Ann");
    game.RecordLevelResult(Result(u"Stage1_1", true, 900));
    game.RecordLevelResult(Result(u"Stage1_1", true, 400, true));
    EXPECT_EQ(player.score, 900);
    EXPECT_EQ(player.results.at(u"Stage1_1").score, 900);

    game.RecordLevelResult(Result(u"Stage1_1", true, 1500, true));
    // The total becomes 1500 and not 900 + 1500 = 2400: a better replay adds only the 600 by which
    // it beats the stored score.
    EXPECT_EQ(player.score, 1500);
}

TEST_F(ProfileTest, ReplayWonAfterALossCompletesTheStage) {
    AddStage(u"Stage1_1", 1, 0);
    SPlayerProfile& player = NewCurrentPlayer(u"Ann");
    game.RecordLevelResult(Result(u"Stage1_1", false, 100));
    game.RecordLevelResult(Result(u"Stage1_1", true, 50, true));
    EXPECT_EQ(player.progress[1].levelStates[0], kStageCompleted);
    // The stored result still says the reward was not found, although the stage is now completed.
    // Completion therefore has to be read from levelStates and not from results.
    EXPECT_FALSE(player.results.at(u"Stage1_1").rewardFound);
}

TEST_F(ProfileTest, JournalStageCountsAndKeepsItsPageWhenFound) {
    AddStage(u"Stage1_2", kJournalKind, 1);
    SPlayerProfile& player = NewCurrentPlayer(u"Ann");
    LevelResult found = Result(u"Stage1_2", true);
    found.journalFound = true;
    game.RecordLevelResult(found);
    // The stage's index 1 is the journal key, and the same number as text joins the first-time
    // list.
    EXPECT_EQ(player.journal.at(1), 1);
    EXPECT_EQ(player.firstTime.at(kFirstTimeJournal), (std::vector<WString>{u"1"}));
    EXPECT_EQ(player.journalCount, 1);
}

TEST_F(ProfileTest, PanelSlotStageOpensItsSlot) {
    AddStage(u"Stage1_1", kPanelSlotKind, 1);
    AddStage(u"Stage1_2", kPanelSlotKind, 7);  // no such slot
    SPlayerProfile& player = NewCurrentPlayer(u"Ann");
    game.RecordLevelResult(Result(u"Stage1_1", true));
    // Index 1 opens the slot at position 5, while position 4 stays closed. Index 7 lies past the
    // six slots, and the states stay the same after its result.
    EXPECT_EQ(player.slotStates, (std::vector<int32_t>{3, 3, 3, 3, 0, 3}));
    game.RecordLevelResult(Result(u"Stage1_2", false));
    EXPECT_EQ(player.slotStates, (std::vector<int32_t>{3, 3, 3, 3, 0, 3}));
}

TEST_F(ProfileTest, FinishedChapterMakesTheNextCutSceneDue) {
    AddStage(u"Stage1_1", 1, 0);
    SPlayerProfile& player = NewCurrentPlayer(u"Ann");
    LevelResult result = Result(u"Stage1_1", true);
    result.opensCutScene = true;
    game.RecordLevelResult(result);
    // The name carries the number of the chapter that follows, so finishing chapter 1 gives 2.
    EXPECT_EQ(player.firstTime.at(kFirstTimeCutScene), (std::vector<WString>{u"CutScene_2"}));
}

TEST_F(ProfileTest, FrenzyKeepsTheBestScoreOnly) {
    SPlayerProfile& player = NewCurrentPlayer(u"Ann");
    game.RecordLevelResult(Result(u"Frenzy_1", false, 300));
    game.RecordLevelResult(Result(u"Frenzy_1", false, 200, true));
    // A Frenzy result counts even when it is not won. It goes to bestFrenzyScore and never into
    // the player's total, which stays 0.
    EXPECT_EQ(player.bestFrenzyScore, 300);
    EXPECT_EQ(player.score, 0);
}

TEST_F(ProfileTest, DeletingTheOnlyPlayerIsRefused) {
    NewCurrentPlayer(u"Ann");
    EXPECT_FALSE(game.DeletePlayer(u"Ann"));
    EXPECT_FALSE(game.DeletePlayer(u""));
    EXPECT_TRUE(game.ProfileExists(u"Ann"));
}

TEST_F(ProfileTest, DeletingTheCurrentOfTwoSelectsTheOther) {
    NewCurrentPlayer(u"Bob");
    // Ann is made last and so is the current player; deleting her forces another choice.
    NewCurrentPlayer(u"Ann");
    EXPECT_TRUE(game.DeletePlayer(u"Ann"));
    EXPECT_EQ(game.GetCurrentPlayerName(), u"Bob");
    EXPECT_FALSE(game.ProfileExists(u"Ann"));
}

TEST_F(ProfileTest, NameIsTrimmedBeforeTheDuplicateTest) {
    NewCurrentPlayer(u"Ann");
    EXPECT_FALSE(game.CreatePlayer(u"Ann  ", false));
    // Trimming leaves nothing of a name made of spaces, and such a player is refused.
    EXPECT_FALSE(game.CreatePlayer(u"   ", false));
    EXPECT_FALSE(game.ProfileExists(u"Ann  "));
    EXPECT_TRUE(game.CreatePlayer(u" Bob ", false));
    EXPECT_TRUE(game.ProfileExists(u"Bob"));
}

TEST_F(ProfileTest, FirstTimeNameIsTrueOnceWhenRemoved) {
    NewCurrentPlayer(u"Ann");
    // The last argument takes the name off the list when it is found, so the same question is
    // answered with false the second time.
    EXPECT_TRUE(game.TestFirstTimeList(kFirstTimeModes, u"Quest", true));
    EXPECT_FALSE(game.TestFirstTimeList(kFirstTimeModes, u"Quest", true));
    EXPECT_TRUE(game.TestFirstTimeList(kFirstTimeModes, u"", false));
}

TEST_F(ProfileTest, CompletingTheFirstOpenStateCountsItsPosition) {
    SPlayerProfile& player = NewCurrentPlayer(u"Ann");
    player.progress[1].levelStates = {0, 1, 2, 0};
    EXPECT_EQ(game.FindStageInState2(), (SIntPair{2, 1}));
    const SProgressEntry& progress = game.CompleteFirstOpenState(1);
    EXPECT_EQ(progress.levelStates, (std::vector<int32_t>{0, 3, 2, 0}));
    // The count is the position plus one: the first state 1 stands at position 1, which gives 2,
    // although just one state in the list is now 3.
    EXPECT_EQ(progress.completedCount, 2);
    player.slots[3] = {1, 1};
    EXPECT_EQ(game.FindItemIndex({1, 1}), 3);
    // An item that is in no slot gives -1, so callers have to test the result before they use it
    // as an index.
    EXPECT_EQ(game.FindItemIndex({5, 5}), -1);
}

TEST_F(ProfileTest, ApplyingSettingsSwitchesTheGamesCursorToThePlayersChoice) {
    // The test never hands this object to game, yet game switches its cursor, so it has to exist
    // before the settings are applied.
    TarnEngine::UserInterface ui;
    NewCurrentPlayer(u"Ann").customCursor = true;
    game.ApplySettings(false);
    EXPECT_TRUE(ui.IsCustomCursorEnabled());
    game.CreatePlayer(u"Bob", false);
    // Creating Bob did not select him. Selecting him applies his settings at once, and a new
    // player has no custom cursor.
    game.SelectPlayer(u"Bob", true);
    EXPECT_FALSE(ui.IsCustomCursorEnabled());
    game.SelectPlayer(u"Ann", true);
    EXPECT_TRUE(ui.IsCustomCursorEnabled());
}

TEST_F(ProfileTest, ResetDeletesTheFileAndLeavesANewUnnamedPlayer) {
    NewCurrentPlayer(u"Ann");
    ASSERT_TRUE(game.SaveProfiles());
    game.ResetAll();
    EXPECT_FALSE(TarnEngine::FileExists(game.GetProfilePath()));
    EXPECT_FALSE(game.ProfileExists(u"Ann"));
    EXPECT_EQ(game.GetCurrentPlayerName(), u"");
    // There is still a current profile after the reset, with the values of a new player, so code
    // that asks for one keeps working.
    EXPECT_EQ(game.GetCurrentProfile().chapter, 1);
}

}  // namespace
