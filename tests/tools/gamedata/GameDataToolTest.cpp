#include "tools/gamedata/GameDataXml.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>

#include "engine/core/fs/FsTestSupport.h"
#include "game/core/data/GameDataFiles.h"
#include "game/core/data/TextHelpers.h"
#include "tools/gamedata/GameDataCheck.h"

namespace {

using namespace TarnEngine;

std::string FileText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

const std::string kDemo = std::string(QUARNEL_SOURCE_DIR) + "/demo/gamedata/";

template <class T>
void ExpectRoundTrip(const std::string& name) {
    SCOPED_TRACE(name);
    const std::string source = FileText(kDemo + name + ".xml");
    XmlNode root;
    ASSERT_TRUE(root.Parse(source, false));
    T data;
    std::string fault;
    ASSERT_TRUE(GameDataTool::FromXml(root, data, fault)) << fault;
    EXPECT_TRUE(GameDataTool::CheckData(data).empty());
    const std::vector<uint8_t> bytes = GameDataTool::ToBinary(data);

    KV::CMemoryInputStream in(bytes);
    T read;
    KV::ReadRecord(in, read);
    EXPECT_FALSE(in.IsCorrupt());
    EXPECT_EQ(in.GetRemaining(), 0u);
    EXPECT_EQ(GameDataTool::ToBinary(read), bytes);
    EXPECT_EQ(ToUtf8(GameDataTool::ToXml(read)->ToString()), source);
    // The build writes the same bytes beside the program.
    EXPECT_EQ(FileText("bin/Binary/" + name + ".bin"), std::string(bytes.begin(), bytes.end()));
}

TEST(GameDataToolTest, DemoFilesRoundTripByteForByte) {
    ExpectRoundTrip<SLevelData>("leveldata");
    ExpectRoundTrip<SGameData>("gamedata");
}

// Every chapter level of the demo is a boss board on ground; chapter 1's keep
// their last column open and carry nothing but the boss, except the first
// level's blueprint hidden beside it; the later ones carry the quest objects.
TEST(GameDataToolTest, DemoChaptersHoldPlayableBossLevels) {
    XmlNode root;
    ASSERT_TRUE(root.Parse(FileText(kDemo + "leveldata.xml"), false));
    SLevelData data;
    std::string fault;
    ASSERT_TRUE(GameDataTool::FromXml(root, data, fault)) << fault;
    for (const char16_t* name : {u"Stage1_1", u"Stage1_2", u"Stage2_1", u"Stage2_2", u"Stage2_3", u"Stage2_4", u"Stage3_1"}) {
        SCOPED_TRACE(ToUtf8(name));
        ASSERT_TRUE(data.levels.contains(name));
        const SLevelRecord& level = data.levels.at(name);
        EXPECT_GE(level.rows, 10);
        EXPECT_GE(level.columns, 10);
        EXPECT_EQ(level.cells.size(), size_t(level.rows * level.columns));
        EXPECT_GT(level.floatValue2, 30);
        EXPECT_EQ(EnvironmentIndex(level), 0);
        const bool firstChapter = GetChapterFromStageName(name) == 1;
        if (firstChapter) {
            EXPECT_EQ(level.value1, 1);
            EXPECT_EQ(level.objects.size(), WString(name) == u"Stage1_1" ? 2u : 1u);
            for (int32_t row = 0; row < level.rows; ++row) EXPECT_EQ(level.cells[size_t(row * level.columns + level.columns - 1)].tileCode, 0);
        }
        const auto isBoss = [&](const SBoardObject& object) {
            return data.objectTypes.at(size_t(object.typeIndex)).attributes == std::vector<int32_t>{31};
        };
        ASSERT_EQ(std::ranges::count_if(level.objects, isBoss), 1);
        const SBoardObject& boss = *std::ranges::find_if(level.objects, isBoss);
        for (int32_t dy = 0; dy < boss.size.row; ++dy) {
            for (int32_t dx = 0; dx < boss.size.column; ++dx) {
                const size_t cell = size_t((boss.topLeft.row + dy) * level.columns + boss.topLeft.column + dx);
                EXPECT_EQ(level.cells[cell].tileCode, 1);
            }
        }
    }
    EXPECT_GE(data.chipTypes.size(), 24u);
    EXPECT_EQ(data.tileTypes.at(2).attributes, std::vector<int32_t>{32});
    EXPECT_TRUE(data.startStage.empty());
}

TEST(GameDataToolTest, StageIndexOutsideItsListIsReported) {
    SLevelData data;
    for (int32_t level : {1, 2}) {
        SLevelRecord& record = data.levels[WString::Format(u"Stage1_%d", level)];
        record.name = WString::Format(u"Stage1_%d", level);
        record.stageKind = 1;
        record.stageIndex = 0;
    }
    data.levels[u"Stage1_3"] = SLevelRecord{};
    data.levels[u"Stage1_3"].name = u"Stage1_3";
    data.levels[u"Stage1_3"].stageKind = kPanelSlotKind;
    data.levels[u"Stage1_3"].stageIndex = 2;
    EXPECT_EQ(GameDataTool::CheckData(data).size(), 2u);
}

template <class T>
bool ReadsAs(const XmlNode& root, std::string& fault) {
    T data;
    return GameDataTool::FromXml(root, data, fault);
}

TEST(GameDataToolTest, TextThatIsNotANumberOfItsFieldIsReportedWithTheField) {
    const struct {
        const char* what;
        const char* xml;
        const char* field;
    } cases[] = {
        {"word for an integer", R"(<LevelData><levels><item name="Stage1_1" rows="ten"/></levels></LevelData>)",
         "LevelData/levels/item[1]/@rows: \"ten\""},
        {"64-bit time", R"(<GameData><initialProfiles><profiles><item name="Ann"/><item created="soon"/></profiles></initialProfiles></GameData>)",
         "GameData/initialProfiles/profiles/item[2]/@created: \"soon\""},
        {"number list", R"(<LevelData><tileTypes><item attributes="1 x 3"/></tileTypes></LevelData>)",
         "LevelData/tileTypes/item[1]/@attributes: \"x\""},
        {"16-bit code out of range", R"(<LevelData><levels><item><cells><item tileCode="70000"/></cells></item></levels></LevelData>)",
         "LevelData/levels/item[1]/cells/item[1]/@tileCode: \"70000\""},
        {"float with trailing text", R"(<LevelData><levels><item rowStep="1.5.2"/></levels></LevelData>)",
         "LevelData/levels/item[1]/@rowStep: \"1.5.2\""},
        {"map key", R"(<GameData><initialProfiles><profiles><item><journal><item key="two" value="1"/></journal></item></profiles></initialProfiles></GameData>)",
         "GameData/initialProfiles/profiles/item[1]/journal/item[1]/@key: \"two\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        XmlNode root;
        ASSERT_TRUE(root.Parse(c.xml, false));
        std::string fault;
        const bool read = root.GetName() == u"LevelData" ? ReadsAs<SLevelData>(root, fault) : ReadsAs<SGameData>(root, fault);
        EXPECT_FALSE(read);
        EXPECT_NE(fault.find(c.field), std::string::npos) << fault;
    }
}

// The tool reports the field and fails; it neither packs a zero nor aborts.
TEST(GameDataToolTest, PackingAMalformedNumberExitsWithOne) {
    TarnEngine::Testing::ScratchFolder folder;
    const struct {
        const char* kind;
        const char* xml;
    } cases[] = {
        {"leveldata", R"(<LevelData><levels><item name="Stage1_1" rows="ten"/></levels></LevelData>)"},
        {"gamedata", R"(<GameData><initialProfiles><profiles><item created="soon"/></profiles></initialProfiles></GameData>)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        folder.Write("in.xml", std::string(c.xml));
        const std::string command = std::string(GAMEDATA_TOOL) + " pack " + c.kind + " in.xml out.bin 2> errors.txt";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1);
        EXPECT_FALSE(folder.Has("out.bin"));
        const TarnEngine::Testing::Bytes errors = folder.Read("errors.txt");
        EXPECT_NE(std::string(errors.begin(), errors.end()).find(c.kind[0] == 'l' ? "@rows" : "@created"), std::string::npos);
    }
}

// Floats whose value no int holds are written as floats and read back the same.
TEST(GameDataToolTest, FloatsBeyondTheIntRangeRoundTrip) {
    const float values[] = {1e10f, -1e10f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                            2147483648.0f, -2147483648.0f, 1e7f, 12.5f};
    for (float value : values) {
        SCOPED_TRACE(value);
        SLevelData data;
        data.levels[u"Stage1_1"].name = u"Stage1_1";
        data.levels[u"Stage1_1"].floatValue1 = value;
        SLevelData read;
        std::string fault;
        ASSERT_TRUE(GameDataTool::FromXml(*GameDataTool::ToXml(data), read, fault)) << fault;
        EXPECT_EQ(GameDataTool::ToBinary(read), GameDataTool::ToBinary(data));
    }
}

TEST(GameDataToolTest, FloatTextBeyondTheFloatRangeIsTheLargestFloat) {
    XmlNode root;
    ASSERT_TRUE(root.Parse(R"(<LevelData><levels><item name="Stage1_1" rowStep="1e39" columnStep="-1e300"/></levels></LevelData>)", false));
    SLevelData data;
    std::string fault;
    ASSERT_TRUE(GameDataTool::FromXml(root, data, fault)) << fault;
    EXPECT_EQ(data.levels.at(u"Stage1_1").rowStep, std::numeric_limits<float>::max());
    EXPECT_EQ(data.levels.at(u"Stage1_1").columnStep, -std::numeric_limits<float>::max());
}

}  // namespace
