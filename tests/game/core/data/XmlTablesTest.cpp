/*
 * Loads small XML files from a scratch folder and checks what they leave in the game's tables and
 * what the text lookups return. The table loaders turn the names in a file into numeric ids, for
 * which the fixture fills the name tables first. Text groups are read when they are first looked
 * up and kept once read, so in the text tests it matters whether a file is written before or after
 * a lookup.
 */
#include "game/core/data/XmlTables.h"

#include <gtest/gtest.h>

#include "game/core/GameDataTestSupport.h"
#include "engine/core/config/XmlDocumentCache.h"
#include "engine/core/fs/FsTestSupport.h"
#include "game/core/data/TextLookup.h"

namespace {

using namespace TarnEngine;

// Data files in a scratch folder mounted as the only source.
class DataXmlTest : public GameDataTest {
protected:
    DataXmlTest() {
        files.AddSource(new FSLooseFiles(folder.EnginePath(), u"System"));
        // An item whose name has no entry here is skipped, as Unknown is in the equipment test.
        SNameTables& names = GetGameData().names;
        names.powerUpIds[u"Lantern"] = SIdName{1, u"Lantern"};
        names.achievementIds[u"TotalScore"] = SIdName{4, u"TotalScore"};
        names.settingIds[u"FrenzyRoom"] = SIdName{15, u"FrenzyRoom"};
        names.variableIds[u"Score"] = SIdName{7, u"Score"};
    }

    Testing::ScratchFolder folder;
    XmlDocumentCache documents;
};

TEST_F(DataXmlTest, EquipmentItemReplacesTheWholeRecordAbsentValuesZero) {
    // Old values that must vanish: a loader that merged the item into the record would leave the
    // nines.
    GetGameData().equipment[1].coinsMax = {9, 9, 9, 9};
    folder.Write("Equipments.xml", R"(<Equipments><Item name="Lantern" YL2="5.5"/><Item name="Unknown" YL1="1"/></Equipments>)");
    LoadEquipmentsXml();
    const SEquipmentDef& lantern = GetGameData().equipment.at(1);
    // YL2 is the second level's value and lands at index 1.
    EXPECT_EQ(lantern.yellowCost, (std::vector<float>{0, 5.5f, 0, 0}));
    EXPECT_EQ(lantern.coinsMax, (std::vector<float>{0, 0, 0, 0}));
    EXPECT_EQ(lantern.var2Values, (std::vector<float>{0, 0, 0, 0}));
    EXPECT_EQ(lantern.var1Id, 0);
    EXPECT_EQ(lantern.var2Id, 0);
    EXPECT_EQ(GetGameData().equipment.size(), 1u);
}

TEST_F(DataXmlTest, AchievementWithoutItsLevel3ThresholdGetsZero) {
    // The loader opens exactly this spelling of the file name; under another one the file would
    // count as missing.
    folder.Write("Achivements.xml", R"(<A><Item name="TotalScore" Var1="Score" Var1L1="10" Var1L2="20"/></A>)");
    LoadAchievementsXml();
    const SAchievementDef& achievement = GetGameData().achievements.at(4);
    EXPECT_EQ(achievement.thresholds, (std::vector<float>{10, 20, 0}));
    EXPECT_EQ(achievement.counterId, 7);
}

TEST_F(DataXmlTest, OfTwoSettingsWithOneNameTheLaterWins) {
    folder.Write("Settings.xml", R"(<S><param name="FrenzyRoom" value="2"/><param name="FrenzyRoom" value="3.5"/></S>)");
    // Both entries resolve to id 15, so 3.5 is written over 2.
    LoadSettingsXml();
    EXPECT_FLOAT_EQ(GetGameData().settings.at(15).value, 3.5f);
}

TEST_F(DataXmlTest, MissingOrBrokenFilesChangeNothing) {
    GetGameData().settings[15] = SSetting{15, 1.0f};
    // Broken off inside an attribute, so it cannot be parsed, while the other files do not exist.
    // Both cases are passed over and the setting made by hand survives.
    folder.Write("Equipments.xml", "<Equipments><Item name=");
    LoadDataXmlFiles();
    EXPECT_FLOAT_EQ(GetGameData().settings.at(15).value, 1.0f);
    EXPECT_TRUE(GetGameData().equipment.empty());
    EXPECT_TRUE(GetGameData().achievements.empty());
}

TEST_F(DataXmlTest, TextsAreFoundByGroupAndIdentifier) {
    folder.Write("texts/Common.xml", R"(<T><t ID="BuildVersion" Text="1.0"/><t ID="Empty"/><t ID="BuildVersion" Text="2.0"/></T>)");
    // Of two texts with one ID the first wins, the reverse of the settings. A text without its
    // attribute is empty, whereas an unknown ID gives back the key.
    EXPECT_EQ(LookupText(TextGroup(u"Common"), u"BuildVersion"), u"1.0");
    EXPECT_EQ(LookupText(TextGroup(u"Common"), u"Empty"), u"");
    EXPECT_EQ(LookupText(TextGroup(u"Common"), u"Missing"), u"Common.Missing");
    EXPECT_EQ(LookupTextByKey(u"Common.BuildVersion"), u"1.0");
}

TEST_F(DataXmlTest, KeysWithoutExactlyOneDotAreReturnedAsTheyAre) {
    EXPECT_EQ(LookupTextByKey(u"NoDot"), u"NoDot");
    EXPECT_EQ(LookupTextByKey(u"a.b.c"), u"a.b.c");
}

TEST_F(DataXmlTest, MissingGroupFileGivesTheKeyAndIsReadOnceItExists) {
    EXPECT_EQ(LookupText(TextGroup(u"Later"), u"Hello"), u"Later.Hello");
    // The failed lookup above was not cached, so the next one tries the file again.
    folder.Write("texts/Later.xml", R"(<T><t ID="Hello" Text="Hi"/></T>)");
    EXPECT_EQ(LookupText(TextGroup(u"Later"), u"Hello"), u"Hi");
}

TEST_F(DataXmlTest, GroupWithoutTextsStaysCachedAsEmpty) {
    folder.Write("texts/Bare.xml", "<T/>");
    EXPECT_EQ(LookupText(TextGroup(u"Bare"), u"Any"), u"Bare.Any");
    folder.Write("texts/Bare.xml", R"(<T><t ID="Any" Text="x"/></T>)");
    // Drops the parsed document, so a fresh read would find the new text. That the key still comes
    // back shows that the group itself was kept, even though it is empty.
    documents.Unload(u"texts\\Bare.xml");
    EXPECT_EQ(LookupText(TextGroup(u"Bare"), u"Any"), u"Bare.Any");
}

}  // namespace
