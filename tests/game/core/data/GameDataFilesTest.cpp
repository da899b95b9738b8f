/*
 * Covers the way from the two binary data files to the lookups the game makes in them. The
 * stage-list and lookup tests fill the tables in memory; those that read the lists call
 * BuildStageLists after the last AddStage, because that call derives the lists from the levels.
 * The file tests write records with the game's own writer, cut or damage the bytes at computed
 * offsets, and load them back from a scratch folder.
 */
#include "game/core/data/GameDataFiles.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/core/fs/FsTestSupport.h"
#include "game/core/GameDataTestSupport.h"
#include "game/core/data/TextHelpers.h"

namespace {

using TarnEngine::Testing::Bytes;

class StageListTest : public GameDataTest {};

TEST_F(StageListTest, StagesAreListedByKindInChapterOrder) {
    AddStage(u"Stage1_1", 1);
    AddStage(u"Stage1_2", 1, 1);
    AddStage(u"Stage2_1", 2);
    game.BuildStageLists();
    EXPECT_EQ(game.stageLists[1], (std::vector<WString>{u"Stage1_1", u"Stage1_2"}));
    EXPECT_EQ(game.stageLists[2], (std::vector<WString>{u"Stage2_1"}));
    // One entry per chapter, not per stage: the two stages of chapter 1 give a single 1.
    EXPECT_EQ(game.chapterKinds, (std::vector<int32_t>{1, 2}));
}

TEST_F(StageListTest, AChapterEndsAtItsFirstMissingLevel) {
    AddStage(u"Stage1_1", 1);
    // Chapter 3 has no level 1, so the search leaves it before reaching Stage3_2 and kind 3 gets
    // no list at all.
    AddStage(u"Stage3_2", 3);
    game.BuildStageLists();
    EXPECT_FALSE(game.stageLists.contains(3));
}

TEST_F(StageListTest, JournalStagesKeepTheirChapterAndOtherKindsAreLeftOut) {
    AddStage(u"Stage1_1", kJournalKind);
    AddStage(u"Stage1_2", kPanelSlotKind);
    AddStage(u"Stage2_1", kJournalKind);
    game.BuildStageLists();
    EXPECT_EQ(game.stageLists[kJournalKind], (std::vector<WString>{u"Stage1_1", u"Stage2_1"}));
    // Chapters count from 0 here and run parallel to the journal list: Stage2_1 is its second
    // entry, so the second value is 1.
    EXPECT_EQ(game.journalChapters, (std::vector<int32_t>{0, 1}));
    EXPECT_FALSE(game.stageLists.contains(kPanelSlotKind));
    EXPECT_TRUE(game.chapterKinds.empty());
}

TEST_F(StageListTest, StageNamePastTheEndOfItsListIsTheDefault) {
    AddStage(u"Stage1_1", 1);
    game.BuildStageLists();
    EXPECT_EQ(game.GetStageName(0, 1), u"Stage1_1");
    // The first argument is a zero-based index and the second the kind. One past the end, a
    // negative index and a kind without a list all take the default name.
    EXPECT_EQ(game.GetStageName(1, 1), u"Stage0_0");
    EXPECT_EQ(game.GetStageName(-1, 1), u"Stage0_0");
    EXPECT_EQ(game.GetStageName(0, 7), u"Stage0_0");
}

TEST_F(StageListTest, LastLevelIndexCountsTheChaptersStages) {
    AddStage(u"Stage2_1", 2);
    AddStage(u"Stage2_2", 2, 1);
    // The chapter is zero-based too: 1 means the Stage2 levels, whose two stages end at index 1. A
    // chapter without stages gives -1, which is no valid index.
    EXPECT_EQ(game.GetLastLevelIndex(1), 1);
    EXPECT_EQ(game.GetLastLevelIndex(0), -1);
}

TEST_F(StageListTest, FrenzyLevelPlaysTheRoomOfSetting15WhateverNameIsGiven) {
    GetGameData().settings[15] = SSetting{15, 2.0f};
    // Mode 1 drops the given name and builds its own from the setting: 2.0 gives Frenzy_2. The
    // chapter is 1, as for other names that do not begin with Stage.
    const SLevelInfo info = game.MakeLevelInfo(1, u"Stage1_1");
    EXPECT_EQ(info.stageName, u"Frenzy_2");
    EXPECT_EQ(info.level, 2);
    EXPECT_EQ(info.stagePrefix, u"Frenzy");
    EXPECT_EQ(info.chapter, 1);
}

// The room number is the setting cut toward zero, held to the int range.
TEST_F(StageListTest, FrenzyRoomSettingOutsideTheIntRangeIsClamped) {
    // 2.9 is cut to 2, not rounded to 3. Converting a float outside the int range is undefined in
    // C++, so 1e10 and infinity have to be held at 2147483647 and -1e10 at -2147483648 first, and
    // NaN, which compares false with both limits, needs its own result, 0.
    const struct {
        float setting;
        const char16_t* stage;
    } cases[] = {
        {std::numeric_limits<float>::quiet_NaN(), u"Frenzy_0"},
        {1e10f, u"Frenzy_2147483647"},
        {-1e10f, u"Frenzy_-2147483648"},
        {std::numeric_limits<float>::infinity(), u"Frenzy_2147483647"},
        {2.9f, u"Frenzy_2"},
    };
    for (const auto& c : cases) {
        GetGameData().settings[15] = SSetting{15, c.setting};
        EXPECT_EQ(game.MakeLevelInfo(1, u"").stageName, c.stage) << c.setting;
    }
}

TEST_F(StageListTest, FrenzyLevelWithoutSetting15CreatesItAtRoom0) {
    // Making the level info is not a pure read: the missing setting is inserted into the table on
    // the way.
    EXPECT_EQ(game.MakeLevelInfo(1, u"").stageName, u"Frenzy_0");
    EXPECT_TRUE(GetGameData().settings.contains(15));
}

TEST_F(StageListTest, QuestLevelWithoutANameIsThePlayersPosition) {
    SPlayerProfile& player = NewCurrentPlayer(u"Ann");
    player.chapter = 2;
    player.level = 3;
    // With no name and no start stage the player's own chapter and level make the name: 2 and 3
    // give Stage2_3.
    const SLevelInfo info = game.MakeLevelInfo(0, u"");
    EXPECT_EQ(info.stageName, u"Stage2_3");
    EXPECT_EQ(info.chapter, 2);
    EXPECT_EQ(info.level, 3);
    EXPECT_FALSE(info.testStart);
    EXPECT_FALSE(info.played);
}

TEST_F(StageListTest, StartStageMakesATestStartAndPlayedFollowsTheResults) {
    // Creates the result entry that makes played true for Stage1_2. Stage4_1 gets no entry, so
    // played is false for it below.
    NewCurrentPlayer(u"Ann").results[u"Stage1_2"].score = 10;
    game.startStage = u"Stage1_2";
    SLevelInfo info = game.MakeLevelInfo(0, u"");
    EXPECT_EQ(info.stageName, u"Stage1_2");
    EXPECT_TRUE(info.testStart);
    EXPECT_TRUE(info.played);

    // With the game's own start stage cleared, the one stored in the level data is taken, and it
    // counts as a test start as well.
    game.startStage.clear();
    GetLevelData().startStage = u"Stage4_1";
    info = game.MakeLevelInfo(0, u"");
    EXPECT_EQ(info.stageName, u"Stage4_1");
    EXPECT_TRUE(info.testStart);
    EXPECT_FALSE(info.played);
}

TEST(TextHelpersTest, ChapterIsTheNumberAfterStage) {
    // A name without a number right after its leading Stage gives chapter 1. That holds for
    // StageStage2_1 too, where a second Stage follows instead of a digit.
    const struct {
        const char16_t* name;
        int32_t chapter;
    } cases[] = {{u"Stage7_3", 7}, {u"Frenzy_2", 1}, {u"Stage10_1", 10}, {u"", 1}, {u"StageStage2_1", 1}};
    for (const auto& c : cases) EXPECT_EQ(GetChapterFromStageName(c.name), c.chapter) << TarnEngine::ToUtf8(c.name);
}

TEST(TextHelpersTest, StagePrefixEndsAtTheFirstUnderscore) {
    // The rest after the first underscore is dropped whole, so Stage1_1_b gives Stage1. A name
    // without an underscore is its own prefix.
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"Stage2_5", u"Stage2"}, {u"Stage1_1_b", u"Stage1"}, {u"Frenzy", u"Frenzy"}, {u"_1", u""}, {u"", u""}};
    for (const auto& [name, prefix] : cases) EXPECT_EQ(StagePrefix(name), prefix) << TarnEngine::ToUtf8(name);
}

TEST(TextHelpersTest, PlaceholdersAreReplacedEverywhere) {
    EXPECT_EQ(FormatString(u"res_{0}", 3), u"res_3");
    EXPECT_EQ(FormatString(u"{0}x{0}", 5), u"5x5");
    EXPECT_EQ(FormatString2(u"Stage{0}_{1}", 2, 14), u"Stage2_14");
    // Only the given index is replaced, so {0} stays in the text for a later call.
    EXPECT_EQ(FormatPlaceholders(1, u"{0}-{1}", 9), u"{0}-9");
    // The limit counts cuts, not parts: one cut leaves b_c whole, and -1 sets no limit.
    EXPECT_EQ(SplitString(u"a_b_c", u'_', 1), (std::vector<WString>{u"a", u"b_c"}));
    EXPECT_EQ(SplitString(u"a_b_c", u'_', -1), (std::vector<WString>{u"a", u"b", u"c"}));
}

class LookupTest : public GameDataTest {};

TEST_F(LookupTest, IndexesOutsideTheirTablesGiveAnEmptyRecord) {
    GetLevelData().tileTypes.resize(2);
    GetLevelData().tileTypes[1].movie = u"tile_ground";
    EXPECT_EQ(GetTileType(1).movie, u"tile_ground");
    // Below the table, exactly at the tile table's size, and far beyond it. An empty record comes
    // back in each case, so a caller may read its fields without checking the index first.
    for (int32_t index : {-1, 2, 1 << 30}) {
        EXPECT_TRUE(GetTileType(index).movie.empty());
        EXPECT_TRUE(GetChipType(index).movie.empty());
        EXPECT_TRUE(GetObjectType(index).attributes.empty());
        EXPECT_TRUE(GetBackgroundType(index).movie.empty());
    }
}

TEST_F(LookupTest, CellsOutsideTheBoardOrItsCellListAreEmpty) {
    SLevelRecord& level = AddStage(u"Stage1_1", 1);
    level.rows = 2;
    level.columns = 2;
    level.cells = {{1, 0}, {2, 0}, {3, 0}};  // one cell short
    // The second argument is the one multiplied by the board's width: (0, 1) reads cell 0 + 1 * 2
    // = 2, which holds code 3. (1, 1) would be cell 3, which the list lacks.
    EXPECT_EQ(GetLevelCell(level, 0, 1).tileCode, 3);
    EXPECT_EQ(GetLevelCell(level, 1, 1).tileCode, 0);
    // The index 2 + 0 * 2 = 2 does exist in the list, so just the check against the board's size
    // keeps this from returning code 3.
    EXPECT_EQ(GetLevelCell(level, 2, 0).tileCode, 0);
    EXPECT_EQ(GetLevelCell(level, -1, 0).tileCode, 0);
}

TEST_F(LookupTest, OnlyQuestAndPanelStagesRewardEquipment) {
    // A rewarding kind is itself the equipment id, so 13 gives 13. The other kinds give 0, meaning
    // no equipment.
    const struct {
        int32_t kind;
        int32_t reward;
    } cases[] = {{1, 1}, {10, 10}, {12, 0}, {13, 13}, {0, 0}, {11, 0}};
    for (const auto& c : cases) EXPECT_EQ(RewardEquipmentId(AddStage(u"Stage1_1", c.kind)), c.reward) << c.kind;
}

// Gives the bytes of any record as the game writes them. The tests use it for whole files and also
// to measure a single inner record, so their offsets follow the layout when a field is added.
template <class T>
Bytes FileBytes(const T& data) {
    KV::CMemoryOutputStream out;
    KV::WriteRecord(out, data);
    return out.GetBytes();
}

class DataFileTest : public GameDataTest {
protected:
    TarnEngine::Testing::ScratchFolder folder;
};

TEST_F(DataFileTest, FilesAreFoundInTheWorkingFolderOrInBinary) {
    SLevelData levels;
    levels.levels[u"Stage1_1"].name = u"Stage1_1";
    SGameData data;
    data.initialProfiles.profiles[u"Ann"].name = u"Ann";
    data.initialProfiles.currentPlayer = u"Ann";
    // One file lies at the top and the other under Binary, so a single load has to try both
    // places.
    folder.Write("leveldata.bin", FileBytes(levels));
    folder.Write("Binary/gamedata.bin", FileBytes(data));

    EXPECT_TRUE(LoadGameData());
    EXPECT_NE(FindLevel(u"Stage1_1"), nullptr);
    EXPECT_EQ(game.GetCurrentPlayerName(), u"Ann");
    EXPECT_TRUE(game.ProfileExists(u"Ann"));
}

TEST_F(DataFileTest, MissingGameDataFileFailsTheLoad) {
    folder.Write("Binary/leveldata.bin", FileBytes(SLevelData{}));
    EXPECT_FALSE(LoadGameData());
}

// Of a file cut short or damaged the records before the fault stay.
TEST_F(DataFileTest, DamagedFilesKeepTheirIntactPart) {
    SLevelData levels;
    for (const char16_t* name : {u"Stage1_1", u"Stage1_2"}) {
        levels.levels[name].name = name;
        levels.levels[name].cells.resize(4);
    }
    // The object types follow the levels in the file, so a fault in the second level must lose
    // them as well.
    levels.objectTypes.resize(1);
    SGameData data;
    for (const char16_t* name : {u"Ann", u"Bob"}) data.initialProfiles.profiles[name].name = name;
    data.initialProfiles.currentPlayer = u"Bob";

    const Bytes levelBytes = FileBytes(levels);
    const Bytes dataBytes = FileBytes(data);
    // Three empty type lists and the level count come before the levels; the
    // current player's name ends "gamedata.bin".
    const size_t levelSize = FileBytes(levels.levels[u"Stage1_1"]).size();
    // Four counts of 4 bytes put the first level at byte 16, and the second starts one level size
    // later. Both levels have names of 8 characters and 4 cells, so one size fits both.
    const size_t secondLevel = 4 * 4 + levelSize;
    const size_t playerSize = FileBytes(data.initialProfiles.profiles[u"Bob"]).size();
    // Found from the end, so the size of everything before the profiles need not be known: the
    // total less the current player's name less one player record.
    const size_t secondPlayer = dataBytes.size() - FileBytes(data.initialProfiles.currentPlayer).size() - playerSize;
    const struct {
        const char* what;
        Bytes levelData;
        Bytes gameData;
    } cases[] = {
        {"cut inside the second level and the second player",
         Bytes(levelBytes.begin(), levelBytes.begin() + long(secondLevel + levelSize / 2)),
         Bytes(dataBytes.begin(), dataBytes.begin() + long(secondPlayer + playerSize / 2))},
        {"cell count of the second level damaged",
         [&] {
             Bytes bytes = levelBytes;
             // The 4 skips the count of the empty list and the 3 picks the last byte of the cell
             // count. With the low byte stored first this turns 4 cells into 0x7F000004, far more
             // than the file can hold, so the reader must not trust the count.
             bytes[secondLevel + 4 + 3] = 0x7F;  // after its empty first list
             return bytes;
         }(),
         dataBytes},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Empties what the previous case loaded, so a record found below can come from this case's
        // bytes alone.
        ClearTables();
        folder.Write("leveldata.bin", c.levelData);
        folder.Write("gamedata.bin", c.gameData);
        // Damage does not fail the load, unlike a missing game data file.
        EXPECT_TRUE(LoadGameData());
        ASSERT_NE(FindLevel(u"Stage1_1"), nullptr);
        EXPECT_EQ(FindLevel(u"Stage1_1")->cells.size(), 4u);
        EXPECT_EQ(FindLevel(u"Stage1_2"), nullptr);
        EXPECT_TRUE(GetLevelData().objectTypes.empty());
        EXPECT_TRUE(game.ProfileExists(u"Ann"));
        // Bob is lost just in the case that cuts the game data; the other passes those bytes
        // whole.
        EXPECT_EQ(game.ProfileExists(u"Bob"), c.gameData == dataBytes);
    }
}

TEST_F(DataFileTest, ShortFileReadsItsMissingValuesAsZero) {
    SLevelData levels;
    levels.startStage = u"Stage1_1";
    Bytes bytes = FileBytes(levels);
    // The name takes 8 characters of 2 bytes and one byte besides, 17 in all. The stream then ends
    // exactly where the name would begin, which counts as a short file and not as a corrupt one.
    bytes.resize(bytes.size() - 1 - 2 * 8);  // the start stage is cut off whole
    KV::CMemoryInputStream in(bytes);
    SLevelData read;
    KV::ReadRecord(in, read);
    EXPECT_FALSE(in.IsCorrupt());
    EXPECT_TRUE(read.startStage.empty());
}

}  // namespace
