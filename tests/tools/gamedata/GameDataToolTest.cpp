#include "tools/gamedata/GameDataXml.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "game/core/data/GameDataFiles.h"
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
    ASSERT_TRUE(GameDataTool::FromXml(root, data));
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

TEST(GameDataToolTest, DemoHoldsAPlayableLevelForTwoChapters) {
    XmlNode root;
    ASSERT_TRUE(root.Parse(FileText(kDemo + "leveldata.xml"), false));
    SLevelData data;
    ASSERT_TRUE(GameDataTool::FromXml(root, data));
    for (const char16_t* name : {u"Stage1_1", u"Stage1_2", u"Stage2_1", u"Stage2_2"}) {
        SCOPED_TRACE(ToUtf8(name));
        ASSERT_TRUE(data.levels.contains(name));
        const SLevelRecord& level = data.levels.at(name);
        EXPECT_GE(level.rows, 10);
        EXPECT_GE(level.columns - 1, 10);
        EXPECT_EQ(level.cells.size(), size_t(level.rows * level.columns));
        EXPECT_GT(level.floatValue2, 30);
        EXPECT_EQ(level.value1, 1);
        EXPECT_EQ(EnvironmentIndex(level), 0);
        for (int32_t row = 0; row < level.rows; ++row) EXPECT_EQ(level.cells[size_t(row * level.columns + level.columns - 1)].tileCode, 0);
        ASSERT_EQ(level.objects.size(), 1u);
        const SBoardObject& boss = level.objects[0];
        EXPECT_EQ(data.objectTypes.at(size_t(boss.typeIndex)).attributes, std::vector<int32_t>{31});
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

}  // namespace
